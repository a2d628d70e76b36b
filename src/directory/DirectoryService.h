#pragma once

#include "directory/DirectoryWalk.h"
#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberDetail.h"
#include "directory/records/MemberRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// The stateless client of the Directory's procedures: the versioned page
// walk, member detail and connection actions, groups, invites and the
// workspace id. Each operation picks its client when it starts (the injected
// one, else the process-wide one), makes its calls and decodes strictly; the
// service may be destroyed while calls are in flight. Every call takes a
// cancel token: cancelling it aborts the request in flight.
//
// Unless stated otherwise an operation throws the backend client's errors
// (BackendError subclasses), JsonError naming the key of an answer of the
// wrong shape, DirectoryError for an empty answer where a row is required,
// and UnsafeNameError before sending to a name outside [a-z0-9_-].
class DirectoryService final
{
public:
    static constexpr char kPageProcedure[] = "orvo_tovel_directory_page";
    static constexpr char kDirectoryListProcedure[] = "orvo_console_directory_list";
    static constexpr char kMemberDetailProcedure[] = "orvo_console_get_member_detail";
    static constexpr char kMemberEventHistoryProcedure[] = "orvo_console_get_member_event_history";
    static constexpr char kMemberRequestHistoryProcedure[] = "orvo_console_get_member_request_history";
    static constexpr char kUpsertMemberMetaProcedure[] = "orvo_console_upsert_member_meta";
    static constexpr char kRequestConnectionProcedure[] = "orvo_console_request_connection";
    static constexpr char kWithdrawConnectionProcedure[] = "orvo_console_withdraw_connection_request";
    static constexpr char kDirectUpgradeProcedure[] = "orvo_console_request_direct_upgrade";
    static constexpr char kDowngradeProcedure[] = "orvo_console_downgrade_to_confirmed";
    static constexpr char kDisconnectProcedure[] = "orvo_console_disconnect_member";
    static constexpr char kCreateGroupProcedure[] = "orvo_console_create_group";
    static constexpr char kUpdateGroupProcedure[] = "orvo_console_update_group";
    static constexpr char kDeleteGroupProcedure[] = "orvo_console_delete_group";
    static constexpr char kAddGroupMemberProcedure[] = "orvo_console_add_group_member";
    static constexpr char kRemoveGroupMemberProcedure[] = "orvo_console_remove_group_member";
    static constexpr char kListLegacyProcedure[] = "orvo_tovel_list_legacy_contacts";
    static constexpr char kListInvitesProcedure[] = "orvo_console_list_member_invites";
    static constexpr char kIssueInviteProcedure[] = "orvo_console_issue_member_invite";
    static constexpr char kResendInviteProcedure[] = "orvo_console_resend_member_invite";
    static constexpr char kRevokeInviteProcedure[] = "orvo_console_revoke_member_invite";
    static constexpr char kDeleteInviteProcedure[] = "orvo_console_delete_member_invite";
    static constexpr char kCurrentTenantProcedure[] = "orvo_current_tenant_id";
    static constexpr char kTenantTable[] = "orvo_tenants";
    static constexpr char kLogoBucket[] = "orvo-tenant-logos";
    static constexpr char kInviteMailFunction[] = "orvo-send-member-invite";

    // The signed-in operator's user id, read when an invitation mail is sent.
    using SessionUserSource = std::function<QCoro::Task<QUuid>()>;

    // Without a client every operation uses the process-wide one (and its
    // session); with one, it never does.
    explicit DirectoryService(std::optional<BackendHttp> injectedClient = std::nullopt,
                              SessionUserSource sessionUser = {});

    // --- the page walk ---
    QCoro::Task<QByteArray> fetchPage(DirectoryPageParameters parameters, CancelToken token = CancelToken()) const;
    DirectoryScopeRequest fetchScopePage(QString scope, std::optional<QString> group,
                                         std::optional<DirectoryPerson> person, CancelToken token = CancelToken()) const;
    template <typename T>
    QCoro::Task<T> walk(std::optional<DirectoryAccess> access, DirectoryWalkBody<T> body,
                        CancelToken token = CancelToken()) const
    {
        DirectoryPageFetch fetch = pageFetch(token);
        return directoryWalk<T>(std::move(fetch), std::move(access), std::move(body), std::move(token));
    }
    template <typename Row>
    QCoro::Task<QList<Row>> walkScope(std::optional<DirectoryAccess> access, QString scope,
                                      std::optional<QString> group = std::nullopt,
                                      std::optional<DirectoryPerson> person = std::nullopt,
                                      CancelToken token = CancelToken()) const
    {
        DirectoryScopeRequest request = fetchScopePage(std::move(scope), std::move(group), std::move(person), token);
        DirectoryWalkBody<QList<Row>> body = [request, token](DirectoryAccess resolved, qint64 version) {
            return directoryPageLoop<Row>(std::move(resolved), version, request, token);
        };
        return walk<QList<Row>>(std::move(access), std::move(body), std::move(token));
    }
    // The group members read: no list when `knownVersion` equals the
    // checkpoint version (the members held are current), else the group's
    // members sorted by name in the current locale, ignoring case.
    QCoro::Task<std::optional<QList<GroupMemberRow>>> readGroupMembers(DirectoryAccess access, QString groupId,
                                                                       std::optional<qint64> knownVersion,
                                                                       CancelToken token = CancelToken()) const;
    // The unversioned list read; empty texts are left out, the limit is capped at 100.
    QCoro::Task<QList<DirectoryMember>> listDirectory(std::optional<QString> search, std::optional<QString> city,
                                                      qint64 limit, CancelToken token = CancelToken()) const;

    // --- one member ---
    QCoro::Task<std::optional<MemberDetail>> getMemberDetail(QString memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<MemberEventHistory>> getMemberEventHistory(QString memberId,
                                                                 CancelToken token = CancelToken()) const;
    QCoro::Task<QList<MemberRequestHistory>> getMemberRequestHistory(QString memberId,
                                                                     CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<TenantMemberMeta>> upsertMemberMeta(QString memberId, bool isVip,
                                                                  CancelToken token = CancelToken()) const;
    QCoro::Task<ConnectionRequestResult> requestConnection(QString memberId, std::optional<QString> note,
                                                           CancelToken token = CancelToken()) const;
    // A false answer is a failure (DirectoryWriteRefusedError): the request was not withdrawn.
    QCoro::Task<void> withdrawConnectionRequest(QString memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<RelationshipActionResult> requestDirectUpgrade(QString memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<RelationshipActionResult> downgradeToConfirmed(QString memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<RelationshipActionResult> disconnectMember(QString memberId, CancelToken token = CancelToken()) const;

    // --- groups ---
    // Newest `updatedAt` first (code-point order of the texts); ties keep the walk's order.
    QCoro::Task<QList<GroupRow>> fetchGroups(CancelToken token = CancelToken()) const;
    // DirectoryError, with nothing sent, for a person without ids.
    QCoro::Task<QSet<QString>> groupIdsContaining(DirectoryPerson person, CancelToken token = CancelToken()) const;
    QCoro::Task<GroupCreateResult> createGroup(QString name, std::optional<QString> description,
                                               CancelToken token = CancelToken()) const;
    QCoro::Task<void> updateGroup(QString groupId, QString name, std::optional<QString> description,
                                  CancelToken token = CancelToken()) const;
    QCoro::Task<void> deleteGroup(QString groupId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> addGroupMember(QString groupId, std::optional<QString> memberId,
                                     std::optional<QString> legacyContactId, std::optional<QString> notes,
                                     CancelToken token = CancelToken()) const;
    QCoro::Task<void> removeGroupMember(QString groupId, std::optional<QString> memberId,
                                        std::optional<QString> legacyContactId, CancelToken token = CancelToken()) const;

    // --- legacy contacts, invites, workspace ---
    // Empty search text left out; the limit is capped at 500.
    QCoro::Task<QList<LegacyContact>> listLegacyContacts(std::optional<QString> query, bool archived, qint64 limit,
                                                         CancelToken token = CancelToken()) const;
    QCoro::Task<QList<MemberInvite>> listMemberInvites(ListInvitesParams params, CancelToken token = CancelToken()) const;
    // Every invite the filter lists, in pages of `pageSize` (params' own
    // limit and offset are not read): an invite made or removed between two
    // pages neither repeats nor drops one.
    QCoro::Task<QList<MemberInvite>> listAllMemberInvites(ListInvitesParams params, qint64 pageSize,
                                                          CancelToken token = CancelToken()) const;
    QCoro::Task<InviteIssueResult> issueMemberInvite(QString email, std::optional<QString> fullName,
                                                     CancelToken token = CancelToken()) const;
    QCoro::Task<InviteActionResult> resendMemberInvite(QString inviteId, CancelToken token = CancelToken()) const;
    QCoro::Task<InviteActionResult> revokeMemberInvite(QString inviteId, CancelToken token = CancelToken()) const;
    QCoro::Task<InviteActionResult> deleteMemberInvite(QString inviteId, CancelToken token = CancelToken()) const;
    // Workspace name and logo, the operator's id, then the mail function; no
    // mail is requested when any earlier step fails. Answers the function's
    // body, which may say no (`false`, `success: false`, an error); null when
    // it is empty.
    QCoro::Task<QJsonValue> sendMemberInviteEmail(QString inviteId, CancelToken token = CancelToken()) const;
    // The two halves of it: the mail's body (the reads), and the mail
    // function called with it. A failure of the first requested no mail.
    QCoro::Task<QJsonObject> inviteMailPayload(QString inviteId, CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> sendInviteMailPayload(QJsonObject payload, CancelToken token = CancelToken()) const;
    QCoro::Task<QString> currentTenantId(CancelToken token = CancelToken()) const;

private:
    BackendHttp client() const;
    DirectoryPageFetch pageFetch(CancelToken token) const;

    std::optional<BackendHttp> m_injectedClient;
    SessionUserSource m_sessionUser;
};

} // namespace orvo
