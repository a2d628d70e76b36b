/*
 * Offers the Directory's reads and writes as tasks, each made from a procedure name, a JSON
 * parameter object and a function that unwraps the answer. Most methods are not coroutines: they
 * gather the client and the parameters at once and return a helper's task, which owns its
 * arguments and no longer needs the service. Versioned lists go through a walk that reads page
 * after page and are then sorted or turned into a set. The invite mail takes two steps, first
 * building the payload from several reads, then posting it to a function.
 */
#include "directory/DirectoryService.h"

#include "backend/SupabaseManager.h"
#include "directory/DirectoryRpc.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/OffsetPages.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QJsonArray>

#include <algorithm>
#include <chrono>

namespace orvo {

namespace directory_service_detail {

// The service's constants are plain char strings, and this makes the QString that the call helpers
// take.
QString name(const char *procedure)
{
    return QString::fromLatin1(procedure);
}

QJsonObject textMap(const char *key, const QString &value)
{
    return {{QString::fromLatin1(key), value}};
}

// Calls the procedure and unwraps its body with `unwrap`.
template <typename R>
QCoro::Task<R> callAndUnwrap(BackendHttp http, QString procedure, QJsonObject params, CancelToken token,
                             R (*unwrap)(const QByteArray &))
{
    // `unwrap` is a plain function pointer and so carries no state. What it throws on a body it
    // cannot read reaches the caller at co_await, just like a failed request.
    QCoro::Task<QByteArray> pending = directory_rpc::call(std::move(http), std::move(procedure), std::move(params),
                                                          std::move(token));
    const QByteArray body = co_await std::move(pending);
    co_return unwrap(body);
}

// One page of the invites the filter lists: the rows [offset, offset + limit).
QCoro::Task<QJsonArray> invitePage(BackendHttp http, QString procedure, ListInvitesParams params, qint64 offset,
                                   qint64 limit, CancelToken token)
{
    // `params` is this coroutine's own copy, so the offset and limit the caller's filter came with
    // are replaced for this page only. The rows stay undecoded JSON so that the pages can be
    // joined first.
    params.offset = offset;
    params.limit = limit;
    QCoro::Task<QByteArray> pending = directory_rpc::call(std::move(http), std::move(procedure), params.toJson(),
                                                          std::move(token));
    const QByteArray body = co_await std::move(pending);
    co_return JsonNode(parseJson(body), QString()).toArray();
}

// Calls the procedure; the answer body is not looked at.
QCoro::Task<void> callIgnoringAnswer(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // Success here means that the call ended without throwing. A caller that needs the procedure's
    // own yes or no goes through callExpectingTrue.
    QCoro::Task<QByteArray> pending = directory_rpc::call(std::move(http), std::move(procedure), std::move(params),
                                                          std::move(token));
    co_await std::move(pending);
}

// Calls a procedure that answers one boolean; false means it was not applied.
QCoro::Task<void> callExpectingTrue(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // `procedure` is copied into the call, not moved, because both refusals below still need its
    // name after the wait.
    QCoro::Task<QByteArray> pending = directory_rpc::call(http, procedure, std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    // This check comes first because it keeps the code the answer names. The boolean check after
    // it can only throw with an empty code.
    directory_rpc::refuseIfSaysNo(body, procedure);
    if (!directory_rpc::boolean(body))
        throw DirectoryWriteRefusedError(procedure);
}

// The mark as stored; no row stored nothing, and the procedure's own "no"
// is a refusal with its code.
std::optional<TenantMemberMeta> memberMetaUnlessRefused(const QByteArray &body)
{
    // The refusal has to be recognised before decoding, since a record that says no is not a
    // stored mark and must not be read as one. An empty array passes this point and gives nullopt
    // below.
    directory_rpc::refuseIfSaysNo(body, QString::fromLatin1(DirectoryService::kUpsertMemberMetaProcedure));
    return directory_rpc::firstRowOptional<TenantMemberMeta>(body);
}

void sortByDisplayName(QList<GroupMemberRow> &rows)
{
    // One collator serves the whole sort, so all comparisons follow the same rules. The sort is
    // stable: members with equal names keep the order in which the pages delivered them.
    const QCollator collator = consoleCollator(DigitRuns::AsText);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const GroupMemberRow &a, const GroupMemberRow &b) {
        return collator.compare(a.displayName, b.displayName) < 0;
    });
}

QCoro::Task<std::optional<QList<GroupMemberRow>>> groupMembersBody(DirectoryScopeRequest request,
                                                                   std::optional<qint64> knownVersion,
                                                                   CancelToken token, DirectoryAccess access,
                                                                   qint64 version)
{
    // With known version 7 and current version 7 no page is read and the answer is nullopt,
    // meaning that the caller's copy still holds. With current version 8 the pages are read. A
    // group without members gives an empty list, not nullopt, so callers must keep the two apart.
    if (knownVersion && *knownVersion == version)
        co_return std::nullopt;
    // The loop gets the access and version that the walk resolved, so the pages are read for the
    // same version that was compared above.
    QCoro::Task<QList<GroupMemberRow>> loop =
        directoryPageLoop<GroupMemberRow>(std::move(access), version, std::move(request), std::move(token));
    QList<GroupMemberRow> rows = co_await std::move(loop);
    sortByDisplayName(rows);
    co_return rows;
}

QCoro::Task<QList<GroupRow>> newestGroupsFirst(QCoro::Task<QList<GroupRow>> walk)
{
    QList<GroupRow> rows = co_await std::move(walk);
    // Greater sorts first, which puts the newest on top: "2024-03-02" comes before "2024-03-01".
    // The stamps are compared as text, never parsed, so the order holds only while they share one
    // format. Both sides are normalised so that equivalent spellings count as equal, and equal
    // stamps keep the walk's order.
    std::stable_sort(rows.begin(), rows.end(), [](const GroupRow &a, const GroupRow &b) {
        return compareCodePoints(a.updatedAt.normalized(QString::NormalizationForm_C),
                                 b.updatedAt.normalized(QString::NormalizationForm_C))
            > 0;
    });
    co_return rows;
}

QCoro::Task<QSet<QString>> asSet(QCoro::Task<QList<QString>> walk)
{
    // The list must stay alive in a local while the set is built from its two iterators. An id
    // delivered twice ends up in the set once.
    const QList<QString> ids = co_await std::move(walk);
    co_return QSet<QString>(ids.begin(), ids.end());
}

// The two tenant columns the invite mail needs. The names in wireFields must match those in the
// select of inviteMailBody, or the decoder looks for columns that were not read.
struct TenantBasic
{
    std::optional<QString> displayName;
    std::optional<QString> logoUrl;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"display_name", &TenantBasic::displayName), field(u"logo_url", &TenantBasic::logoUrl)};
    }
};

// The invite mail function's body; an absent name or logo is left out.
struct InviteMailBody
{
    QString inviteId;
    QUuid callerId;
    std::optional<QString> tenantName;
    std::optional<QString> tenantLogoUrl;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"invite_id", &InviteMailBody::inviteId), field(u"caller_id", &InviteMailBody::callerId),
                          field(u"tenant_name", &InviteMailBody::tenantName),
                          field(u"tenant_logo_url", &InviteMailBody::tenantLogoUrl)};
    }
};

// Gathers the mail's payload in order: the current tenant's id, that tenant's row, a usable logo
// address, then the signed-in user. Each step waits for the one before, and a failure in any of
// them ends the task before a payload exists. Nothing is mailed here.
QCoro::Task<QJsonObject> inviteMailBody(BackendHttp http, DirectoryService::SessionUserSource sessionUser,
                                        QString inviteId, CancelToken token)
{
    QCoro::Task<QByteArray> tenantCall =
        directory_rpc::call(http, name(DirectoryService::kCurrentTenantProcedure), QJsonObject(), token);
    const QByteArray tenantBody = co_await std::move(tenantCall);
    const QString tenantId = directory_rpc::text(tenantBody);

    // The filter uses the id the backend has just named, so the name and logo belong to the tenant
    // of the current session and not to one chosen by the caller.
    PostgrestQuery query(http, name(DirectoryService::kTenantTable));
    query.select(QStringLiteral("display_name, logo_url")).eq(QStringLiteral("id"), tenantId);
    QCoro::Task<PostgrestResponse> read = query.execute(token);
    const PostgrestResponse tenantRows = co_await std::move(read);
    const QList<TenantBasic> rows =
        JsonNode(tenantRows.data, name(DirectoryService::kTenantTable)).toList([](const JsonReader &row) {
            return wire::decode<TenantBasic>(row);
        });

    std::optional<QString> tenantName;
    std::optional<QString> logo;
    // Without a row both the name and the logo stay absent, and the payload is still made with the
    // invite and the caller.
    if (!rows.isEmpty()) {
        tenantName = rows.first().displayName;
        const std::optional<QString> stored = rows.first().logoUrl;
        // The stored logo takes one of three ways. A text starting with "http" is used unchanged,
        // another text such as "a/logo.png" is taken as a path in the logo bucket and signed, and
        // a null or empty one leaves the logo out.
        if (stored && stored->startsWith(QLatin1String("http"))) {
            logo = *stored;
        } else if (stored && !stored->isEmpty()) {
            // The signed link lasts 2592000 seconds, which is 30 days of 86400 seconds. After that
            // the address in the payload stops working, so a payload should not be kept for later
            // use beyond that time.
            const StorageClient storage(http);
            QCoro::Task<QUrl> signing = storage.createSignedUrl(name(DirectoryService::kLogoBucket), *stored,
                                                                std::chrono::seconds(2592000), token);
            const QUrl signedUrl = co_await std::move(signing);
            // Full encoding keeps the percent escapes of the signed address. QUrl's default form
            // may decode some of them for display.
            logo = signedUrl.toString(QUrl::FullyEncoded);
        }
    }

    // The source is called only now, so a failed tenant read or signing never asks for the user.
    QCoro::Task<QUuid> readUser = sessionUser();
    const QUuid caller = co_await std::move(readUser);

    co_return wire::encode(InviteMailBody{inviteId, caller, tenantName, logo});
}

QCoro::Task<QJsonValue> sendInviteMailBody(BackendHttp http, QJsonObject payload, CancelToken token)
{
    // This request goes to a function and not through directory_rpc::call, so the name check that
    // call makes for procedures has to be made here as well.
    const QString function = name(DirectoryService::kInviteMailFunction);
    if (!directory_rpc::isSafeName(function))
        throw UnsafeNameError();
    const FunctionsClient functions(http);
    const FunctionInvocation invocation = FunctionInvocation::json(payload);
    QCoro::Task<FunctionResponse> mail = functions.invoke(function, invocation, token);
    const FunctionResponse answer = co_await std::move(mail);
    // An empty or blank body is a valid answer and becomes a JSON null. It is caught here because
    // an empty text is not a JSON document.
    if (answer.body.trimmed().isEmpty())
        co_return QJsonValue();
    co_return answer.json();
}

QCoro::Task<QSet<QString>> nothingToLookFor()
{
    throw DirectoryError();
    // Never reached, but a co_return makes this function a coroutine. The error is therefore kept
    // in the task and rethrown at co_await, as with the other reads, instead of leaving
    // groupIdsContaining directly.
    co_return {};
}

// The source used when the service was built without one: it asks the process-wide client's auth
// for its session and takes the user's id from it.
QCoro::Task<QUuid> processSessionUser()
{
    QCoro::Task<AuthSession> reading = SupabaseManager::shared().client().auth().session();
    const AuthSession session = co_await std::move(reading);
    co_return session.user.id;
}

} // namespace directory_service_detail

using namespace directory_service_detail;

// Both arguments may be empty. The fallbacks are looked up when a request needs them, not here, so
// building a service does not touch the shared manager.
DirectoryService::DirectoryService(std::optional<BackendHttp> injectedClient, SessionUserSource sessionUser)
    : m_injectedClient(std::move(injectedClient))
    , m_sessionUser(std::move(sessionUser))
{
}

BackendHttp DirectoryService::client() const
{
    // An injected client wins for every request that starts here. Otherwise the shared client is
    // asked anew each time.
    if (m_injectedClient)
        return *m_injectedClient;
    return SupabaseManager::shared().client().http();
}

DirectoryPageFetch DirectoryService::pageFetch(CancelToken token) const
{
    // The client is taken once and held by value, so all pages fetched through this function use
    // the same one, even after the service is gone. They also share one token, so a single cancel
    // reaches whichever page is being read.
    return [http = client(), token](DirectoryPageParameters parameters) {
        return directory_rpc::call(http, name(kPageProcedure), parameters.toJson(), token);
    };
}

QCoro::Task<QByteArray> DirectoryService::fetchPage(DirectoryPageParameters parameters, CancelToken token) const
{
    return directory_rpc::call(client(), name(kPageProcedure), parameters.toJson(), std::move(token));
}

DirectoryScopeRequest DirectoryService::fetchScopePage(QString scope, std::optional<QString> group,
                                                       std::optional<DirectoryPerson> person, CancelToken token) const
{
    // Bundles the page fetch with what narrows it. An absent group or person stays absent in the
    // request, and no page is asked for yet.
    return DirectoryScopeRequest{pageFetch(std::move(token)), std::move(scope), std::move(group), std::move(person)};
}

QCoro::Task<std::optional<QList<GroupMemberRow>>> DirectoryService::readGroupMembers(DirectoryAccess access,
                                                                                     QString groupId,
                                                                                     std::optional<qint64> knownVersion,
                                                                                     CancelToken token) const
{
    using Members = std::optional<QList<GroupMemberRow>>;
    // The token is copied here because it is needed three times: by the page fetch, by the body
    // below and by the walk itself.
    DirectoryScopeRequest request = fetchScopePage(QStringLiteral("members"), std::move(groupId), std::nullopt, token);
    // The body runs once the walk knows the access and the version. It holds copies of the request
    // and passes on further copies, so calling it a second time starts from the same request.
    DirectoryWalkBody<Members> body = [request, knownVersion, token](DirectoryAccess resolved, qint64 version) {
        return groupMembersBody(request, knownVersion, token, std::move(resolved), version);
    };
    return walk<Members>(std::move(access), std::move(body), std::move(token));
}

QCoro::Task<QList<DirectoryMember>> DirectoryService::listDirectory(std::optional<QString> search,
                                                                    std::optional<QString> city, qint64 limit,
                                                                    CancelToken token) const
{
    DirectoryListParams params;
    // An empty search counts as no search: the parameter stays unset, exactly as for nullopt. The
    // city below follows the same rule.
    if (search && !search->isEmpty())
        params.query = search;
    if (city && !city->isEmpty())
        params.city = city;
    // Caps the limit from above only: 250 becomes 100, while 20 stays 20. A caller that asked for
    // more and gets 100 rows cannot take them for the whole list.
    params.limit = std::min<qint64>(limit, 100);
    return callAndUnwrap(client(), name(kDirectoryListProcedure), params.toJson(), std::move(token),
                         &directory_rpc::allRows<DirectoryMember>);
}

QCoro::Task<std::optional<MemberDetail>> DirectoryService::getMemberDetail(QString memberId, CancelToken token) const
{
    // An answer without rows gives nullopt, not an error. If there are several, the first is
    // returned, but all are decoded, so an unreadable later row still fails the read.
    return callAndUnwrap(client(), name(kMemberDetailProcedure), textMap("p_member_id", memberId), std::move(token),
                         &directory_rpc::firstRowOptional<MemberDetail>);
}

QCoro::Task<QList<MemberEventHistory>> DirectoryService::getMemberEventHistory(QString memberId,
                                                                               CancelToken token) const
{
    // A member without history gives an empty list, so a thrown error always means that the read
    // itself failed.
    return callAndUnwrap(client(), name(kMemberEventHistoryProcedure), textMap("p_member_id", memberId),
                         std::move(token), &directory_rpc::allRows<MemberEventHistory>);
}

QCoro::Task<QList<MemberRequestHistory>> DirectoryService::getMemberRequestHistory(QString memberId,
                                                                                   CancelToken token) const
{
    return callAndUnwrap(client(), name(kMemberRequestHistoryProcedure), textMap("p_member_id", memberId),
                         std::move(token), &directory_rpc::allRows<MemberRequestHistory>);
}

QCoro::Task<std::optional<TenantMemberMeta>> DirectoryService::upsertMemberMeta(QString memberId, bool isVip,
                                                                                CancelToken token) const
{
    // The flag is sent whether true or false, so the same call sets the mark and clears it.
    const QJsonObject params{{QStringLiteral("p_member_id"), memberId}, {QStringLiteral("p_is_vip"), isVip}};
    return callAndUnwrap(client(), name(kUpsertMemberMetaProcedure), params, std::move(token),
                         &memberMetaUnlessRefused);
}

QCoro::Task<ConnectionRequestResult> DirectoryService::requestConnection(QString memberId, std::optional<QString> note,
                                                                         CancelToken token) const
{
    QJsonObject params = textMap("p_member_id", memberId);
    // Only nullopt leaves the note out. An empty note is sent as an empty string, unlike the empty
    // filters of listDirectory.
    if (note)
        params.insert(QStringLiteral("p_note"), *note);
    // An answer without a row throws DirectoryError. The request had been answered by then, so
    // this error does not prove that nothing was changed.
    return callAndUnwrap(client(), name(kRequestConnectionProcedure), params, std::move(token),
                         &directory_rpc::firstRowRequired<ConnectionRequestResult>);
}

QCoro::Task<void> DirectoryService::withdrawConnectionRequest(QString memberId, CancelToken token) const
{
    // The answer must be a yes: a refusal, or a plain false, arrives as DirectoryWriteRefusedError
    // with this procedure's name.
    return callExpectingTrue(client(), name(kWithdrawConnectionProcedure), textMap("p_member_id", memberId),
                             std::move(token));
}

QCoro::Task<RelationshipActionResult> DirectoryService::requestDirectUpgrade(QString memberId, CancelToken token) const
{
    // This and the two actions after it send only the member's id and must get a result row back.
    // The new state is to be read from that row, not assumed from the absence of an error.
    return callAndUnwrap(client(), name(kDirectUpgradeProcedure), textMap("p_member_id", memberId), std::move(token),
                         &directory_rpc::firstRowRequired<RelationshipActionResult>);
}

QCoro::Task<RelationshipActionResult> DirectoryService::downgradeToConfirmed(QString memberId, CancelToken token) const
{
    return callAndUnwrap(client(), name(kDowngradeProcedure), textMap("p_member_id", memberId), std::move(token),
                         &directory_rpc::firstRowRequired<RelationshipActionResult>);
}

QCoro::Task<RelationshipActionResult> DirectoryService::disconnectMember(QString memberId, CancelToken token) const
{
    return callAndUnwrap(client(), name(kDisconnectProcedure), textMap("p_member_id", memberId), std::move(token),
                         &directory_rpc::firstRowRequired<RelationshipActionResult>);
}

QCoro::Task<QList<GroupRow>> DirectoryService::fetchGroups(CancelToken token) const
{
    // Neither a group nor a person narrows this walk, so it covers the whole "groups" scope.
    QCoro::Task<QList<GroupRow>> rows = walkScope<GroupRow>(std::nullopt, QStringLiteral("groups"), std::nullopt,
                                                            std::nullopt, std::move(token));
    // The running walk is handed over without waiting for it here. The helper waits, sorts and
    // passes on the walk's exception if there is one.
    return newestGroupsFirst(std::move(rows));
}

QCoro::Task<QSet<QString>> DirectoryService::groupIdsContaining(DirectoryPerson person, CancelToken token) const
{
    // One of the two ids is enough. With neither there is nobody to look for, and the task fails
    // before any request is made.
    if (!person.contactId && !person.memberId)
        return nothingToLookFor();
    // The rows of this scope are bare group ids, so they are read as strings and not as records.
    QCoro::Task<QList<QString>> ids = walkScope<QString>(std::nullopt, QStringLiteral("memberships"), std::nullopt,
                                                         std::move(person), std::move(token));
    return asSet(std::move(ids));
}

QCoro::Task<GroupCreateResult> DirectoryService::createGroup(QString groupName, std::optional<QString> description,
                                                             CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_name"), groupName}};
    // Without a description the key is missing from the parameters, while an empty one is sent as
    // an empty string.
    if (description)
        params.insert(QStringLiteral("p_description"), *description);
    return callAndUnwrap(client(), name(kCreateGroupProcedure), params, std::move(token),
                         &directory_rpc::firstRowRequired<GroupCreateResult>);
}

QCoro::Task<void> DirectoryService::updateGroup(QString groupId, QString groupName, std::optional<QString> description,
                                                CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_group_id"), groupId}, {QStringLiteral("p_name"), groupName}};
    // A missing description leaves the key out altogether, so what then happens to the stored text
    // is the procedure's decision. A caller that means to send an empty text must pass an empty
    // string, not nullopt.
    if (description)
        params.insert(QStringLiteral("p_description"), *description);
    return callIgnoringAnswer(client(), name(kUpdateGroupProcedure), params, std::move(token));
}

QCoro::Task<void> DirectoryService::deleteGroup(QString groupId, CancelToken token) const
{
    return callIgnoringAnswer(client(), name(kDeleteGroupProcedure), textMap("p_group_id", groupId), std::move(token));
}

QCoro::Task<void> DirectoryService::addGroupMember(QString groupId, std::optional<QString> memberId,
                                                   std::optional<QString> legacyContactId,
                                                   std::optional<QString> notes, CancelToken token) const
{
    QJsonObject params = textMap("p_group_id", groupId);
    // Each id is sent only when given, never as null. Whether the group gets a member or a legacy
    // contact is the caller's choice, passed on as it stands.
    if (memberId)
        params.insert(QStringLiteral("p_member_id"), *memberId);
    if (legacyContactId)
        params.insert(QStringLiteral("p_legacy_contact_id"), *legacyContactId);
    if (notes)
        params.insert(QStringLiteral("p_notes"), *notes);
    return callIgnoringAnswer(client(), name(kAddGroupMemberProcedure), params, std::move(token));
}

QCoro::Task<void> DirectoryService::removeGroupMember(QString groupId, std::optional<QString> memberId,
                                                      std::optional<QString> legacyContactId, CancelToken token) const
{
    QJsonObject params = textMap("p_group_id", groupId);
    // The keys are the same as in addGroupMember, and again an absent id is left out.
    if (memberId)
        params.insert(QStringLiteral("p_member_id"), *memberId);
    if (legacyContactId)
        params.insert(QStringLiteral("p_legacy_contact_id"), *legacyContactId);
    return callIgnoringAnswer(client(), name(kRemoveGroupMemberProcedure), params, std::move(token));
}

QCoro::Task<QList<LegacyContact>> DirectoryService::listLegacyContacts(std::optional<QString> query, bool archived,
                                                                       qint64 limit, CancelToken token) const
{
    LegacyListParams params;
    if (query && !query->isEmpty())
        params.query = query;
    params.archived = archived;
    // At most 500 rows are asked for: 800 becomes 500 and 50 stays 50. The archived flag above is
    // set on each call, so the list follows the caller's choice and not the default in the
    // parameters.
    params.limit = std::min<qint64>(limit, 500);
    return callAndUnwrap(client(), name(kListLegacyProcedure), params.toJson(), std::move(token),
                         &directory_rpc::allRows<LegacyContact>);
}

QCoro::Task<QList<MemberInvite>> DirectoryService::listMemberInvites(ListInvitesParams params, CancelToken token) const
{
    // A single request with the caller's own offset and limit, so it may return only part of the
    // list. listAllMemberInvites reads page by page instead.
    return callAndUnwrap(client(), name(kListInvitesProcedure), params.toJson(), std::move(token),
                         &directory_rpc::allRows<MemberInvite>);
}

QCoro::Task<QList<MemberInvite>> DirectoryService::listAllMemberInvites(ListInvitesParams params, qint64 pageSize,
                                                                        CancelToken token) const
{
    // The filter is held by value and copied for each page, so a page changes only its own offset
    // and limit: offset 200 with limit 100 asks for rows 200 to 299. Any offset or limit the
    // caller put in `params` has no effect here.
    OffsetPageRead page = [http = client(), procedure = name(kListInvitesProcedure), params, token](qint64 offset,
                                                                                                   qint64 limit) {
        return invitePage(http, procedure, params, offset, limit, token);
    };
    QCoro::Task<QJsonArray> reading = allRowsByOffset(std::move(page), pageSize);
    const QJsonArray all = co_await std::move(reading);
    // Decoding waits until the pages are joined, so the caller gets the complete list or an
    // exception, never the pages read before a failure.
    co_return JsonNode(QJsonValue(all), QString()).toList([](const JsonReader &row) { return MemberInvite::fromJson(row); });
}

QCoro::Task<InviteIssueResult> DirectoryService::issueMemberInvite(QString email, std::optional<QString> fullName,
                                                                   CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_email"), email}};
    if (fullName)
        params.insert(QStringLiteral("p_full_name"), *fullName);
    // Nothing here calls the mail function. The mail is a separate step, started with
    // sendMemberInviteEmail and the invite's id.
    return callAndUnwrap(client(), name(kIssueInviteProcedure), params, std::move(token),
                         &directory_rpc::firstRowRequired<InviteIssueResult>);
}

QCoro::Task<InviteActionResult> DirectoryService::resendMemberInvite(QString inviteId, CancelToken token) const
{
    // Like revoking and deleting below, this sends only the invite's id and throws DirectoryError
    // when no result row comes back. It does not call the mail function either.
    return callAndUnwrap(client(), name(kResendInviteProcedure), textMap("p_invite_id", inviteId), std::move(token),
                         &directory_rpc::firstRowRequired<InviteActionResult>);
}

QCoro::Task<InviteActionResult> DirectoryService::revokeMemberInvite(QString inviteId, CancelToken token) const
{
    return callAndUnwrap(client(), name(kRevokeInviteProcedure), textMap("p_invite_id", inviteId), std::move(token),
                         &directory_rpc::firstRowRequired<InviteActionResult>);
}

QCoro::Task<InviteActionResult> DirectoryService::deleteMemberInvite(QString inviteId, CancelToken token) const
{
    return callAndUnwrap(client(), name(kDeleteInviteProcedure), textMap("p_invite_id", inviteId), std::move(token),
                         &directory_rpc::firstRowRequired<InviteActionResult>);
}

QCoro::Task<QJsonValue> DirectoryService::sendMemberInviteEmail(QString inviteId, CancelToken token) const
{
    // The payload must be complete before the mail request starts, so a failed tenant, logo or
    // user read means that no mail was asked for. The member call after this wait still uses the
    // service, which must therefore outlive the task.
    QCoro::Task<QJsonObject> preparing = inviteMailPayload(std::move(inviteId), token);
    const QJsonObject payload = co_await std::move(preparing);
    QCoro::Task<QJsonValue> mailing = sendInviteMailPayload(payload, std::move(token));
    auto awaited = co_await std::move(mailing);
    co_return awaited;
}

QCoro::Task<QJsonObject> DirectoryService::inviteMailPayload(QString inviteId, CancelToken token) const
{
    // An injected source replaces the shared session, so the caller id in the payload can come
    // from somewhere other than the process-wide client.
    SessionUserSource sessionUser = m_sessionUser ? m_sessionUser : SessionUserSource(&processSessionUser);
    return inviteMailBody(client(), std::move(sessionUser), std::move(inviteId), std::move(token));
}

QCoro::Task<QJsonValue> DirectoryService::sendInviteMailPayload(QJsonObject payload, CancelToken token) const
{
    // The payload goes out as given, so a caller that kept one can send it again without repeating
    // the reads behind it.
    return sendInviteMailBody(client(), std::move(payload), std::move(token));
}

QCoro::Task<QString> DirectoryService::currentTenantId(CancelToken token) const
{
    // The same procedure that inviteMailBody starts with. The tenant comes from the session, which
    // is why no parameters are sent.
    return callAndUnwrap(client(), name(kCurrentTenantProcedure), QJsonObject(), std::move(token),
                         &directory_rpc::text);
}

} // namespace orvo
