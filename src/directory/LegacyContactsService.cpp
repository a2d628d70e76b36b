/*
 * Carries a workspace's legacy contact requests to the backend: the service methods build the
 * arguments and name the procedure, and the helper coroutines send them and turn the answer into a
 * value or an error. Address look-ups are split into parts that run together, and the bulk create
 * does its JSON work off the calling thread. A photo is a storage object plus its path recorded on
 * the contact, and the order of those two steps decides what a failure leaves behind. The methods
 * are not coroutines themselves; they hand values to the helpers, so a running task does not
 * depend on the service object.
 */
#include "directory/LegacyContactsService.h"

#include "platform/backend/AnswerRefusal.h"

#include "backend/SupabaseManager.h"
#include "directory/DirectoryRpc.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/async/CancelledError.h"
#include "platform/async/OffThread.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <chrono>
#include <exception>
#include <vector>

namespace orvo {

namespace legacy_contacts_detail {

QString procedureName(const char *procedure)
{
    return QString::fromLatin1(procedure);
}

QString lowerUuid(const QUuid &id)
{
    return lowerUuidText(id);
}

// The id argument shared by the calls about one contact; callers add their further keys to the
// returned object.
QJsonObject contactParams(const QUuid &contactId)
{
    return {{QStringLiteral("p_contact_id"), uuidText(contactId)}};
}

// Sends one procedure call and lets `unwrap` decide what the body means, including whether an
// answer without rows is an empty value or an error. The parameters are taken by value because the
// service methods return the task without awaiting it, and their own locals are gone by the time
// the answer arrives.
template <typename R>
QCoro::Task<R> legacyCallAndUnwrap(BackendHttp http, QString procedure, QJsonObject params, CancelToken token,
                             R (*unwrap)(const QByteArray &))
{
    QCoro::Task<QByteArray> pending = directory_rpc::call(std::move(http), std::move(procedure), std::move(params),
                                                          std::move(token));
    const QByteArray body = co_await std::move(pending);
    co_return unwrap(body);
}

QCoro::Task<void> legacyCallExpectingTrue(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // `procedure` is copied here, not moved, because the refusals below still name it.
    QCoro::Task<QByteArray> pending = directory_rpc::call(http, procedure, std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    directory_rpc::refuseIfSaysNo(body, procedure);
    // An answer that is no explicit refusal must still read as true; otherwise the write counts as
    // refused.
    if (!directory_rpc::boolean(body))
        throw DirectoryWriteRefusedError(procedure);
}

// The dietary save's stamps; its own "no" (false, success false, an error)
// is a refusal, never an answer to check like a lost one.
QList<LegacyContactDietaryStamp> dietaryStampsUnlessRefused(const QByteArray &body)
{
    directory_rpc::refuseIfSaysNo(body, procedureName(LegacyContactsService::kSaveDietaryProcedure));
    return directory_rpc::allRows<LegacyContactDietaryStamp>(body);
}

// An already finished task with no rows, so a look-up without addresses has the same return type
// as one that asks the service.
template <typename R>
QCoro::Task<QList<R>> noRequest()
{
    co_return QList<R>();
}

// The service answers at most this many rows; an answer that long may have been cut.
constexpr qsizetype kServiceRowCap = 1000;
// Addresses asked at once: each answers a row or two, well under the cap.
constexpr qsizetype kAddressPart = 400;

template <typename R>
QCoro::Task<QList<R>> rowsForPart(BackendHttp http, QString procedure, QStringList part, CancelToken token);

// Every task awaited in order, their rows joined; the first failure is
// rethrown once the others have ended (none is left running).
template <typename R>
QCoro::Task<QList<R>> joinedInOrder(std::vector<QCoro::Task<QList<R>>> asked)
{
    QList<R> all;
    std::exception_ptr failure;
    // The loop goes on after a failure: the remaining tasks are still awaited, but their rows are
    // dropped.
    for (QCoro::Task<QList<R>> &task : asked) {
        try {
            QList<R> rows = co_await std::move(task);
            if (!failure)
                all.append(std::move(rows));
        } catch (...) {
            // The first failure in list order is kept, not the first in time: if the second and
            // third parts both fail, the caller gets the second part's error.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return all;
}

// One part of the addresses: an answer that reaches the cap may have been
// cut, so the part is asked again in halves (both at once).
template <typename R>
QCoro::Task<QList<R>> rowsForPart(BackendHttp http, QString procedure, QStringList part, CancelToken token)
{
    const QJsonObject params{{QStringLiteral("p_emails"), QJsonArray::fromStringList(part)}};
    QCoro::Task<QList<R>> asking = legacyCallAndUnwrap(http, procedure, params, token, &directory_rpc::allRows<R>);
    QList<R> answer = co_await std::move(asking);
    // For example, 400 addresses answered with 1000 rows are asked again as 200 and 200, while 999
    // rows are taken as whole. A single address cannot be divided, so its answer is returned even
    // at the cap.
    if (answer.size() < kServiceRowCap || part.size() <= 1)
        co_return answer;
    // The capped answer is dropped and the halves replace it, so no row is joined twice. An odd
    // part of 5 becomes 2 and 3; both halves are smaller than the part and never empty, so the
    // splitting ends.
    const qsizetype half = part.size() / 2;
    std::vector<QCoro::Task<QList<R>>> halves;
    halves.push_back(rowsForPart<R>(http, procedure, part.first(half), token));
    halves.push_back(rowsForPart<R>(http, procedure, part.mid(half), token));
    QCoro::Task<QList<R>> joining = joinedInOrder<R>(std::move(halves));
    QList<R> joined = co_await std::move(joining);
    co_return joined;
}

// One look-up over every address, asked in parts the service answers whole,
// every part on its way before any answer is awaited (asked one after
// another, a larger book waited a round trip per part); the rows come back
// in the parts' order.
template <typename R>
QCoro::Task<QList<R>> rowsForAddresses(BackendHttp http, QString procedure, QStringList emails, CancelToken token)
{
    std::vector<QCoro::Task<QList<R>>> asked;
    // For example, 900 addresses start at 0, 400 and 800 and make parts of 400, 400 and 100; `mid`
    // shortens the last one by itself.
    for (qsizetype from = 0; from < emails.size(); from += kAddressPart)
        asked.push_back(rowsForPart<R>(http, procedure, emails.mid(from, kAddressPart), token));
    QCoro::Task<QList<R>> joining = joinedInOrder<R>(std::move(asked));
    QList<R> joined = co_await std::move(joining);
    co_return joined;
}

// Reads the answer of both the create and the member enrichment. These must give back a row, so an
// answer without one becomes createFailed, not an empty result.
LegacyContactCreateResult createdRow(const QByteArray &body)
{
    std::optional<LegacyContactCreateResult> row = directory_rpc::firstRowOptional<LegacyContactCreateResult>(body);
    if (!row)
        throw LegacyContactError(LegacyContactError::Case::createFailed);
    return *row;
}

// An answer without a row is no error here: the caller gets a default-constructed check.
SovereignEmailCheck sovereignCheck(const QByteArray &body)
{
    return directory_rpc::firstRowOptional<SovereignEmailCheck>(body).value_or(SovereignEmailCheck());
}

// A missing row and a row that fails isWellFormed end in the same notFound error, so a caller
// never receives a half-readable dietary record.
LegacyContactDietary wellFormedDietary(const QByteArray &body)
{
    std::optional<LegacyContactDietary> row = directory_rpc::firstRowOptional<LegacyContactDietary>(body);
    if (!row || !row->isWellFormed())
        throw LegacyContactError(LegacyContactError::Case::notFound);
    return *row;
}

BulkCreateResult bulkResult(const QByteArray &body)
{
    return BulkCreateResult::fromJson(JsonReader::fromValue(parseJson(body)));
}

// The bulk create: its arguments written and its answer read off the calling thread.
QCoro::Task<BulkCreateResult> bulkCreateCall(BackendHttp http, QString procedure, QList<BulkCreateRow> rows,
                                             std::optional<QString> filename, CancelToken token)
{
    // The worker owns the rows and the file name through its captures, so the encoding touches
    // nothing that belongs to the calling thread.
    QCoro::Task<QByteArray> writing = runOffThread([rows = std::move(rows), filename] {
        QJsonArray encoded;
        for (const BulkCreateRow &row : rows)
            encoded.append(row.toJson());
        QJsonObject params{{QStringLiteral("p_rows"), encoded}};
        // Without a file name the key is left out altogether, not sent as null.
        if (filename)
            params.insert(QStringLiteral("p_filename"), *filename);
        return QJsonDocument(params).toJson(QJsonDocument::Compact);
    });
    QByteArray params = co_await std::move(writing);
    // The arguments are already JSON bytes, so they go through callEncoded; `call` takes an
    // object, as the other helpers give it.
    QCoro::Task<QByteArray> pending =
        directory_rpc::callEncoded(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    // The body is captured by value, which gives the worker its own handle on the bytes. A
    // decoding error thrown there surfaces at the await below.
    QCoro::Task<BulkCreateResult> reading = runOffThread([body] { return bulkResult(body); });
    BulkCreateResult answer = co_await std::move(reading);
    co_return answer;
}

bool isHttpsAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Makes a temporary address for a stored photo path. It is valid for 3600 seconds, one hour, so it
// suits display and should not be stored in place of the path.
QCoro::Task<std::optional<QString>> signedAvatar(BackendHttp http, QString path, CancelToken token)
{
    const StorageClient storage(http);
    QCoro::Task<QUrl> signing = storage.createSignedUrl(procedureName(LegacyContactsService::kPhotoBucket), path,
                                                        std::chrono::seconds(3600), token);
    const QUrl url = co_await std::move(signing);
    // Full encoding keeps reserved and non-ASCII characters percent-encoded, so the text can be
    // used as an address as it stands.
    co_return std::optional<QString>(url.toString(QUrl::FullyEncoded));
}

// Wraps a value that is already known in a task, so avatarURL can answer without a request where
// none is needed.
QCoro::Task<std::optional<QString>> givenAddress(std::optional<QString> address)
{
    co_return address;
}

// The extension becomes part of the object's path. removeAvatar rebuilds the paths from it to
// recognize a contact's own photo, so changing one here would leave photos already stored under
// the old extension unrecognized.
QString extensionOf(ContactPhotoType type)
{
    switch (type) {
    case ContactPhotoType::jpeg:
        return QStringLiteral("jpg");
    case ContactPhotoType::png:
        return QStringLiteral("png");
    case ContactPhotoType::webp:
        return QStringLiteral("webp");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

QByteArray contentTypeOf(ContactPhotoType type)
{
    switch (type) {
    case ContactPhotoType::jpeg:
        return "image/jpeg";
    case ContactPhotoType::png:
        return "image/png";
    case ContactPhotoType::webp:
        return "image/webp";
    }
    return {};
}

// Stores the picture first and records its path afterwards. If the storage step throws, the
// contact still refers to its earlier photo; the new path is returned only once the backend has
// confirmed it.
QCoro::Task<QString> upload(BackendHttp http, QUuid contactId, QString path, QByteArray bytes, QByteArray contentType,
                            CancelToken token)
{
    diagnostic(QStringLiteral("LegacyContacts"), QStringLiteral("Uploading avatar to path: ") + path);
    const StorageClient storage(http);
    StorageUploadOptions options;
    options.contentType = std::move(contentType);
    options.cacheMaxAge = std::chrono::seconds(3600);
    // The path may already hold an object, for example from an earlier photo of the same type, and
    // upsert lets the upload overwrite it instead of failing.
    options.upsert = true;
    QCoro::Task<StorageUploadResult> uploading =
        storage.upload(procedureName(LegacyContactsService::kPhotoBucket), path, bytes, options, token);
    co_await std::move(uploading);
    diagnostic(QStringLiteral("LegacyContacts"), QStringLiteral("Storage upload succeeded"));

    QJsonObject params = contactParams(contactId);
    // With this key the procedure records a path; removePhoto calls the same procedure without it
    // to clear the reference.
    params.insert(QStringLiteral("p_avatar_url"), path);
    const QString procedure = procedureName(LegacyContactsService::kSetAvatarProcedure);
    QCoro::Task<QByteArray> recording = directory_rpc::call(http, procedure, params, token);
    const QByteArray body = co_await std::move(recording);
    const std::optional<AnswerRefusal> refused = answerRefusal(body);
    // The body is read as a boolean only when it is not a refusal. Both a refusal and a plain
    // false count as not recorded.
    const bool recorded = !refused && directory_rpc::boolean(body);
    diagnostic(QStringLiteral("LegacyContacts"), QStringLiteral("Avatar URL set in DB: ")
                                                     + (recorded ? QStringLiteral("true") : QStringLiteral("false")));
    // The error carries the backend's refusal code when there is one; a plain false gives an empty
    // code.
    if (!recorded)
        throw DirectoryWriteRefusedError(procedure, refused ? refused->code : QString());
    co_return path;
}

QCoro::Task<QString> refusedPhoto()
{
    throw ContactPhotoTypeError();
    // Never reached, but it makes this function a coroutine: the error is then delivered through
    // the task when it is awaited, like an upload failure, and not thrown at the call.
    co_return QString();
}

QCoro::Task<void> removePhoto(BackendHttp http, QUuid contactId, std::optional<QString> ownObject, CancelToken token)
{
    // The reference goes first: a removal the backend refuses leaves the
    // contact its photo whole, never a reference to a deleted picture.
    QCoro::Task<void> clearing = legacyCallExpectingTrue(http, procedureName(LegacyContactsService::kSetAvatarProcedure),
                                                         contactParams(contactId), token);
    // This throws unless the backend answers true, so the deletion below starts only after the
    // reference is gone.
    co_await std::move(clearing);
    // Without an own object there is nothing to delete, and clearing the reference was the whole
    // job.
    if (ownObject) {
        try {
            const StorageClient storage(http);
            QCoro::Task<QList<StorageObject>> removing =
                storage.remove(procedureName(LegacyContactsService::kPhotoBucket), QStringList{*ownObject}, token);
            co_await std::move(removing);
        } catch (const CancelledError &) {
            // Cancellation is passed on, not treated as a failed clean-up. The reference has been
            // cleared by then, so a cancelled removal may still have taken the photo off the
            // contact.
            throw;
        } catch (const std::exception &) {
            // The reference is cleared: a stray object is harmless.
        }
    }
}

} // namespace legacy_contacts_detail

using namespace legacy_contacts_detail;

// Judges the picture by its leading bytes, not by a file name or a declared type. Empty, short or
// unknown content gives nullopt, which replaceAvatar turns into ContactPhotoTypeError before
// anything is sent.
std::optional<ContactPhotoType> detectContactPhotoType(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return ContactPhotoType::jpeg;
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return ContactPhotoType::png;
    // RIFF also opens other formats such as WAV, so the tag at bytes 8 to 11 must read WEBP as
    // well. Bytes 4 to 7 hold a length and are skipped; 4 + 4 + 4 gives the minimum of 12.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return ContactPhotoType::webp;
    return std::nullopt;
}

ContactPhotoTypeError::ContactPhotoTypeError()
    : BackendError(QStringLiteral("Choose a JPEG, PNG or WebP image."))
{
}

// The tenant goes into the photo paths alone; the procedure calls in this class are not given it.
LegacyContactsService::LegacyContactsService(QUuid tenant, std::optional<BackendHttp> injectedClient)
    : m_tenant(tenant)
    , m_injectedClient(std::move(injectedClient))
{
}

// Resolved anew for each request: an injected client wins, otherwise the shared manager's current
// one is used.
BackendHttp LegacyContactsService::client() const
{
    if (m_injectedClient)
        return *m_injectedClient;
    return SupabaseManager::shared().client().http();
}

// The main photo path, for example "tenants/T/contacts/C.jpg" for tenant T and contact C. Both ids
// are written in lower case because stored paths are later compared as exact text.
QString LegacyContactsService::avatarPath(const QUuid &contactId, const QString &extension) const
{
    return QStringLiteral("tenants/") + lowerUuid(m_tenant) + QStringLiteral("/contacts/") + lowerUuid(contactId)
        + QLatin1Char('.') + extension;
}

// The alternate path, "tenants/T/contacts/C-b.jpg" in the same example, used when the main one is
// the photo now in use.
QString LegacyContactsService::avatarPathBeside(const QUuid &contactId, const QString &extension) const
{
    return QStringLiteral("tenants/") + lowerUuid(m_tenant) + QStringLiteral("/contacts/") + lowerUuid(contactId)
        + QStringLiteral("-b.") + extension;
}

QCoro::Task<QList<OpportunityResult>> LegacyContactsService::detectOpportunities(QStringList emails,
                                                                                 CancelToken token) const
{
    // No addresses means no request, and no client is resolved either.
    if (emails.isEmpty())
        return noRequest<OpportunityResult>();
    return rowsForAddresses<OpportunityResult>(client(), procedureName(kDetectOpportunitiesProcedure),
                                               std::move(emails), std::move(token));
}

QCoro::Task<QList<ImportDuplicateResult>> LegacyContactsService::checkImportDuplicates(QStringList emails,
                                                                                       CancelToken token) const
{
    if (emails.isEmpty())
        return noRequest<ImportDuplicateResult>();
    return rowsForAddresses<ImportDuplicateResult>(client(), procedureName(kCheckImportDuplicatesProcedure),
                                                   std::move(emails), std::move(token));
}

// An answer without a row gives nullopt; it is not an error, unlike in readLegacyContactDietary.
QCoro::Task<std::optional<LegacyContact>> LegacyContactsService::getLegacyContact(QUuid contactId,
                                                                                  CancelToken token) const
{
    return legacyCallAndUnwrap(client(), procedureName(kGetProcedure), contactParams(contactId), std::move(token),
                         &directory_rpc::firstRowOptional<LegacyContact>);
}

QCoro::Task<LegacyContactCreateResult> LegacyContactsService::createLegacyContact(LegacyCreateParams params,
                                                                                  CancelToken token) const
{
    return legacyCallAndUnwrap(client(), procedureName(kCreateProcedure), params.toJson(), std::move(token), &createdRow);
}

QCoro::Task<void> LegacyContactsService::updateLegacyContact(LegacyUpdateParams params, CancelToken token) const
{
    return legacyCallExpectingTrue(client(), procedureName(kUpdateProcedure), params.toJson(), std::move(token));
}

QCoro::Task<void> LegacyContactsService::archiveLegacyContact(QUuid contactId, bool archive, CancelToken token) const
{
    QJsonObject params = contactParams(contactId);
    // Both directions use one procedure, so the flag is always sent, false included.
    params.insert(QStringLiteral("p_archive"), archive);
    return legacyCallExpectingTrue(client(), procedureName(kArchiveProcedure), params, std::move(token));
}

QCoro::Task<void> LegacyContactsService::deleteLegacyContact(QUuid contactId, CancelToken token) const
{
    return legacyCallExpectingTrue(client(), procedureName(kDeleteProcedure), contactParams(contactId), std::move(token));
}

QCoro::Task<QList<LegacyContactDuplicate>> LegacyContactsService::checkLegacyContactDuplicate(QString email,
                                                                                             CancelToken token) const
{
    const QJsonObject params{{QStringLiteral("p_email"), email}};
    return legacyCallAndUnwrap(client(), procedureName(kCheckDuplicateProcedure), params, std::move(token),
                         &directory_rpc::allRows<LegacyContactDuplicate>);
}

QCoro::Task<SovereignEmailCheck> LegacyContactsService::checkSovereignEmail(QString email, CancelToken token) const
{
    const QJsonObject params{{QStringLiteral("p_email"), email}};
    return legacyCallAndUnwrap(client(), procedureName(kCheckSovereignEmailProcedure), params, std::move(token),
                         &sovereignCheck);
}

QCoro::Task<void> LegacyContactsService::linkLegacyToMember(QUuid contactId, QUuid memberId, CancelToken token) const
{
    QJsonObject params = contactParams(contactId);
    params.insert(QStringLiteral("p_member_id"), uuidText(memberId));
    return legacyCallExpectingTrue(client(), procedureName(kLinkProcedure), params, std::move(token));
}

QCoro::Task<void> LegacyContactsService::unlinkLegacyFromMember(QUuid contactId, CancelToken token) const
{
    return legacyCallExpectingTrue(client(), procedureName(kUnlinkProcedure), contactParams(contactId), std::move(token));
}

QCoro::Task<QList<MemberMatch>> LegacyContactsService::findMemberMatches(QString email, CancelToken token) const
{
    const QJsonObject params{{QStringLiteral("p_email"), email}};
    return legacyCallAndUnwrap(client(), procedureName(kFindMemberMatchesProcedure), params, std::move(token),
                         &directory_rpc::allRows<MemberMatch>);
}

QCoro::Task<std::optional<LegacyForMember>> LegacyContactsService::getLegacyForMember(QUuid memberId,
                                                                                      CancelToken token) const
{
    const QJsonObject params{{QStringLiteral("p_member_id"), uuidText(memberId)}};
    return legacyCallAndUnwrap(client(), procedureName(kLegacyForMemberProcedure), params, std::move(token),
                         &directory_rpc::firstRowOptional<LegacyForMember>);
}

QCoro::Task<LegacyContactCreateResult> LegacyContactsService::enrichMember(EnrichMemberParams params,
                                                                           CancelToken token) const
{
    return legacyCallAndUnwrap(client(), procedureName(kEnrichMemberProcedure), params.toJson(), std::move(token),
                         &createdRow);
}

// The rows go out in a single request whatever their number; unlike the address look-ups, they are
// not divided into parts.
QCoro::Task<BulkCreateResult> LegacyContactsService::bulkCreateLegacyContacts(QList<BulkCreateRow> rows,
                                                                              std::optional<QString> filename,
                                                                              CancelToken token) const
{
    return bulkCreateCall(client(), procedureName(kBulkCreateProcedure), std::move(rows), std::move(filename),
                          std::move(token));
}

QCoro::Task<QList<LegacyContact>> LegacyContactsService::listLegacyContacts(std::optional<QString> query,
                                                                            bool archived, qint64 limit,
                                                                            CancelToken token) const
{
    LegacyListParams params;
    // An empty search text is treated like none and leaves the parameter unset.
    if (query && !query->isEmpty())
        params.query = query;
    params.archived = archived;
    // At most 500 rows are asked for: a limit of 2000 becomes 500, while 50 stays 50. That keeps
    // the answer below the service's cap of 1000 rows.
    params.limit = std::min<qint64>(limit, 500);
    return legacyCallAndUnwrap(client(), procedureName(kListProcedure), params.toJson(), std::move(token),
                         &directory_rpc::allRows<LegacyContact>);
}

QCoro::Task<LegacyContactDietary> LegacyContactsService::readLegacyContactDietary(QUuid contactId,
                                                                                  CancelToken token) const
{
    return legacyCallAndUnwrap(client(), procedureName(kReadDietaryProcedure), contactParams(contactId), std::move(token),
                         &wellFormedDietary);
}

QCoro::Task<QList<LegacyContactDietaryStamp>> LegacyContactsService::saveLegacyContactDietary(
    QUuid contactId, QString mode, QStringList selections, std::optional<QString> note,
    std::optional<QString> expectedUpdatedAt, CancelToken token) const
{
    QJsonObject params = contactParams(contactId);
    params.insert(QStringLiteral("p_mode"), mode);
    params.insert(QStringLiteral("p_selections"), QJsonArray::fromStringList(selections));
    // A missing note is left out of the call, whereas a note that is present but empty is sent as
    // an empty text. The expected time stamp below is likewise sent only when given.
    if (note)
        params.insert(QStringLiteral("p_note"), *note);
    if (expectedUpdatedAt)
        params.insert(QStringLiteral("p_expected_updated_at"), *expectedUpdatedAt);
    return legacyCallAndUnwrap(client(), procedureName(kSaveDietaryProcedure), params, std::move(token),
                         &dietaryStampsUnlessRefused);
}

QCoro::Task<std::optional<QString>> LegacyContactsService::avatarURL(QString stored, CancelToken token) const
{
    if (stored.startsWith(QLatin1String("http")))
        return givenAddress(isHttpsAddress(stored) ? std::optional<QString>(stored) : std::nullopt);
    return signedAvatar(client(), std::move(stored), std::move(token));
}

QCoro::Task<QString> LegacyContactsService::uploadAvatar(QUuid contactId, QByteArray bytes, CancelToken token) const
{
    // With no current path given, the photo goes to the main path for its type and overwrites what
    // is there. A caller that knows the photo in use should call replaceAvatar with it.
    return replaceAvatar(contactId, std::move(bytes), std::nullopt, std::move(token));
}

// Expects a storage path inside the photo bucket, not the signed address that avatarURL returns.
QCoro::Task<QByteArray> LegacyContactsService::downloadAvatar(QString path, CancelToken token) const
{
    const StorageClient storage(client());
    return storage.download(procedureName(kPhotoBucket), path, std::move(token));
}

std::optional<QString> LegacyContactsService::replacementAvatarPath(const QUuid &contactId, const QByteArray &bytes,
                                                                    const std::optional<QString> &current) const
{
    const std::optional<ContactPhotoType> type = detectContactPhotoType(bytes);
    if (!type)
        return std::nullopt;
    const QString path = avatarPath(contactId, extensionOf(*type));
    // The new picture never lands on the object in use, so a refused recording leaves the current
    // photo intact. With C.jpg current, a new JPEG goes to C-b.jpg and the one after it to C.jpg
    // again; a PNG goes straight to C.png.
    return current != path ? path : avatarPathBeside(contactId, extensionOf(*type));
}

QCoro::Task<QString> LegacyContactsService::replaceAvatar(QUuid contactId, QByteArray bytes,
                                                          std::optional<QString> current, CancelToken token) const
{
    const std::optional<ContactPhotoType> type = detectContactPhotoType(bytes);
    const std::optional<QString> path = replacementAvatarPath(contactId, bytes, current);
    // Both values are empty for the same reason, an unrecognized type, so the picture is refused
    // before a client is resolved or a byte is sent.
    if (!type || !path)
        return refusedPhoto();
    return upload(client(), contactId, *path, std::move(bytes), contentTypeOf(*type), std::move(token));
}

QCoro::Task<void> LegacyContactsService::removeAvatar(QUuid contactId, std::optional<QString> stored,
                                                      CancelToken token) const
{
    std::optional<QString> ownObject;
    for (ContactPhotoType type : {ContactPhotoType::jpeg, ContactPhotoType::png, ContactPhotoType::webp}) {
        const QString own = avatarPath(contactId, extensionOf(type));
        // The object is deleted only when the stored value equals one of the six paths this
        // contact can own: three types, each with a main and an alternate path. For a web address
        // or another contact's path, ownObject stays empty and only the reference is cleared.
        if (stored && (*stored == own || *stored == avatarPathBeside(contactId, extensionOf(type))))
            ownObject = stored;
    }
    return removePhoto(client(), contactId, std::move(ownObject), std::move(token));
}

} // namespace orvo
