// The service itself, the letter procedures and the stationery.
#include "publishing/services/PublishingService.h"

#include "backend/SupabaseManager.h"
#include "directory/records/LegacyContact.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/storage/StorageClient.h"
#include "publishing/records/WireText.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/records/StationeryRecords.h"
#include "workspace/WriteOutcome.h"

namespace orvo {

// Issues, amends, archives and lists letters through backend procedures and a read view, and keeps
// a workspace's stationery: footer, signatory, signature picture and sending address. A draft is
// turned into procedure parameters in one place, and the same conversion serves issuing, amending
// and the later check of whether an amendment arrived. The operations share one immutable
// connection; the simple writes hand it to a helper, while those that read an answer wait, decode
// it and throw when no usable row came back. The signature upload is the one with a strict order:
// read the old file, upload, record the path, and undo the upload on a refusal.
ORVO_WIRE_DEFINE_DECODING(RepresentationSheetReceipt)

namespace {

using namespace publishing_calls;

// The parameters of the issue and amendment procedures.
struct CredentialParams
{
    // Absent when a letter is issued; updateParameters sets it to name the letter being amended.
    std::optional<QUuid> credentialId;
    QUuid recipientId;
    QString projectTitle;
    QString bodyText;
    QString signatoryName;
    std::optional<QString> signatoryTitle;
    QString addresseeMode;
    std::optional<QString> issueLabel;
    std::optional<QString> seasonLabel;
    std::optional<QString> expectedRelease;
    std::optional<QString> pageExtent;
    std::optional<QString> photographerName;
    std::optional<QString> talentName;
    std::optional<QString> shootDate;
    std::optional<QString> shootLocation;
    std::optional<QString> issuedPlace;
    std::optional<QString> validUntil;
    // Set to true by issueParameters alone. An amendment leaves it absent, so it makes no
    // statement about the holding.
    std::optional<bool> writeHolding;

    // Pairs each member with the procedure's parameter name. A new member needs an entry here as
    // well, or it stays out of the encoded parameters.
    template <typename R = CredentialParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_credential_id", &R::credentialId), field(u"p_recipient_id", &R::recipientId),
            field(u"p_project_title", &R::projectTitle), field(u"p_body_text", &R::bodyText),
            field(u"p_signatory_name", &R::signatoryName), field(u"p_signatory_title", &R::signatoryTitle),
            field(u"p_addressee_mode", &R::addresseeMode), field(u"p_issue_label", &R::issueLabel),
            field(u"p_season_label", &R::seasonLabel), field(u"p_expected_release", &R::expectedRelease),
            field(u"p_page_extent", &R::pageExtent), field(u"p_photographer_name", &R::photographerName),
            field(u"p_talent_name", &R::talentName), field(u"p_shoot_date", &R::shootDate),
            field(u"p_shoot_location", &R::shootLocation), field(u"p_issued_place", &R::issuedPlace),
            field(u"p_valid_until", &R::validUntil), field(u"p_write_holding", &R::writeHolding)};
    }
};

// Trims the text and turns a blank one into an absent value: " May " gives "May", while "" and "
// " give nothing. Optional letter fields and the contact search both rely on this.
std::optional<QString> letterCleaned(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The single conversion from draft to parameters. Issuing, amending and letterHoldsUpdate all go
// through it, so what is compared after a lost answer has been trimmed exactly as what was sent.
CredentialParams credentialParams(const QUuid &recipientId, const LORDraft &draft)
{
    CredentialParams params;
    params.recipientId = recipientId;
    // The project title, body and signatory name are trimmed but stay present when blank: "  "
    // becomes an empty text, not an absent one as with the optional fields below.
    params.projectTitle = draft.projectTitle.trimmed();
    params.bodyText = draft.bodyText.trimmed();
    params.signatoryName = draft.signatoryName.trimmed();
    params.signatoryTitle = letterCleaned(draft.signatoryTitle);
    // Passed on exactly as the draft has it, without trimming.
    params.addresseeMode = draft.addresseeMode;
    params.issueLabel = letterCleaned(draft.issueLabel);
    params.seasonLabel = letterCleaned(draft.seasonLabel);
    params.expectedRelease = letterCleaned(draft.expectedRelease);
    params.pageExtent = letterCleaned(draft.pageExtent);
    params.photographerName = letterCleaned(draft.photographerName);
    params.talentName = letterCleaned(draft.talentName);
    // Without a shoot date the parameter stays absent; the same holds for the end of validity
    // below.
    if (draft.shootDate)
        params.shootDate = localDayText(*draft.shootDate);
    params.shootLocation = letterCleaned(draft.shootLocation);
    params.issuedPlace = letterCleaned(draft.issuedPlace);
    if (draft.validUntil)
        params.validUntil = localDayText(*draft.validUntil);
    return params;
}

// Asks the manager for its session on each call instead of storing a token, so a token renewed
// between two calls is picked up by the second. The manager is held by bare pointer and must live
// until the task ends.
QCoro::Task<QString> managerSessionToken(SupabaseManager *manager)
{
    QCoro::Task<AuthSession> session = manager->client().auth().session();
    const AuthSession current = co_await std::move(session);
    co_return current.accessToken;
}

QCoro::Task<QString> processSessionToken()
{
    return managerSessionToken(&SupabaseManager::shared());
}

// The signature's extension and content type from its first bytes.
std::optional<std::pair<QString, QByteArray>> signatureImageType(const QByteArray &data)
{
    // The eight-byte PNG signature and, below, the three bytes that open a JPEG. The decision
    // rests on the content alone; a GIF, a shorter fragment or empty data matches neither and
    // gives nothing, which uploadSignature turns into an error.
    if (data.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return std::pair{QStringLiteral("png"), QByteArrayLiteral("image/png")};
    if (data.startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return std::pair{QStringLiteral("jpg"), QByteArrayLiteral("image/jpeg")};
    return std::nullopt;
}

} // namespace

PublishingService::PublishingService()
    : PublishingService(Connection{SupabaseManager::shared().client().http(), processSessionToken,
                                   PublishingSettings::process()})
{
}

// The token function captures the manager's bare pointer. Copies of the service and calls in
// flight share this connection, so the manager has to outlive all of them, not just the service
// made here.
PublishingService::Connection PublishingService::sessionConnection(BackendHttp http, SupabaseManager *manager)
{
    return Connection{std::move(http), [manager] { return managerSessionToken(manager); }, PublishingSettings::process()};
}

// The connection is moved into shared, constant storage. Copying the service then copies a
// pointer, and a running call can hold the connection after the service is gone.
PublishingService::PublishingService(Connection connection)
    : m_connection(std::make_shared<const Connection>(std::move(connection)))
{
}

// Joins a connection that is already shared, without making a second one.
PublishingService::PublishingService(std::shared_ptr<const Connection> connection)
    : m_connection(std::move(connection))
{
}

// Parameters for a new letter: no credential id, and the holding is asked for explicitly.
QJsonObject PublishingService::issueParameters(const QUuid &recipientId, const LORDraft &draft)
{
    CredentialParams params = credentialParams(recipientId, draft);
    params.writeHolding = true;
    return wire::encode(params);
}

// Parameters for an amendment: the same fields as issuing plus the letter's id, and without the
// holding flag.
QJsonObject PublishingService::updateParameters(const QUuid &id, const QUuid &recipientId, const LORDraft &draft)
{
    CredentialParams params = credentialParams(recipientId, draft);
    params.credentialId = id;
    return wire::encode(params);
}

namespace {

// An absent text and an empty one are one value: the service may keep either.
bool sameLetterText(const std::optional<QString> &held, const std::optional<QString> &sent)
{
    // Absent against "" counts as equal, absent against "May" does not.
    return held.value_or(QString()) == sent.value_or(QString());
}

// A day is compared by its date: the service may give it back as a timestamp.
bool sameLetterDay(const std::optional<QString> &held, const std::optional<QString> &sent)
{
    // With a day missing on either side there is no date to cut out, so the text rule decides:
    // absent and empty match, but a missing day never matches a set one.
    if (!held || !sent || held->isEmpty() || sent->isEmpty())
        return sameLetterText(held, sent);
    // A day written as year-month-day is ten characters long, so a time that follows it is
    // ignored. The date is taken as written, with no time zone conversion.
    return QStringView(*held).left(10) == QStringView(*sent).left(10);
}

} // namespace

// The draft is converted anew and compared field by field. The letter's own id is not compared, so
// the caller must pass the letter that was being amended.
bool PublishingService::letterHoldsUpdate(const VerifyCredential &letter, const QUuid &recipientId,
                                          const LORDraft &draft)
{
    const CredentialParams sent = credentialParams(recipientId, draft);
    // A field added to the amendment has to be added here too; otherwise a lost amendment that
    // changed only that field would be taken as applied. Required texts and the addressee mode
    // must match exactly, while optional ones treat absent and empty alike.
    return letter.recipientId == sent.recipientId && letter.projectTitle == sent.projectTitle
           && letter.bodyText == sent.bodyText && letter.signatoryName == sent.signatoryName
           && letter.addresseeMode == sent.addresseeMode && sameLetterText(letter.signatoryTitle, sent.signatoryTitle)
           && sameLetterText(letter.issueLabel, sent.issueLabel) && sameLetterText(letter.seasonLabel, sent.seasonLabel)
           && sameLetterText(letter.expectedRelease, sent.expectedRelease)
           && sameLetterText(letter.pageExtent, sent.pageExtent)
           && sameLetterText(letter.photographerName, sent.photographerName)
           && sameLetterText(letter.talentName, sent.talentName) && sameLetterDay(letter.shootDate, sent.shootDate)
           && sameLetterText(letter.shootLocation, sent.shootLocation)
           && sameLetterText(letter.issuedPlace, sent.issuedPlace) && sameLetterDay(letter.validUntil, sent.validUntil);
}

QCoro::Task<QList<VerifyCredential>> PublishingService::loadCredentials(QUuid tenantId) const
{
    // Holds the connection for the whole call. A QCoro task starts running at once, so this copy
    // is made before the caller gets the task back; after the first wait the service itself may be
    // gone, and the code must use c rather than m_connection. The other waiting operations do the
    // same.
    const std::shared_ptr<const Connection> c = m_connection;
    PostgrestQuery query(c->http, QStringLiteral("orvo_verify_credential_read"));
    // The id settles ties in created_at, so letters created at the same moment keep one fixed
    // order from one request to the next.
    query.select(VerifyCredential::selectList())
        .eq(QStringLiteral("tenant_id"), uuidText(tenantId))
        .order(QStringLiteral("created_at"), false)
        .order(QStringLiteral("id"));
    QCoro::Task<QJsonArray> read = allRows(std::move(query));
    const QJsonArray rows = co_await std::move(read);
    co_return decodeAll<VerifyCredential>(rows);
}

// Sends the draft and returns the first decoded row. There are two ways to fail after an answer
// arrived: an explicit refusal, thrown with its code or an empty one, and an answer without any
// row.
QCoro::Task<IssueCredentialResult> PublishingService::issueCredential(QUuid recipientId, LORDraft draft) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    QCoro::Task<QJsonValue> call =
        procedure(c->http, QStringLiteral("orvo_verify_issue_credential"), issueParameters(recipientId, draft));
    const auto callAnswer = co_await std::move(call);
    // Its own "no" (false, success false, an error) is a refusal: nothing to
    // look for, as there would be after a lost answer.
    if (const std::optional<WriteOutcome> refused = refusalInAnswer(callAnswer))
        throw PublishingChangeRefusedError(refused->code().value_or(QString()));
    const QList<IssueCredentialResult> rows = decodeAll<IssueCredentialResult>(callAnswer);
    if (rows.isEmpty())
        throw PublishingError(QStringLiteral("The letter could not be issued."));
    co_return rows.first();
}

// Not a coroutine: the parameters are built before the call returns, and the helper's task is
// handed straight to the caller. No copy of the connection pointer is therefore held here, and the
// same goes for the other one-statement writes below.
QCoro::Task<void> PublishingService::updateCredential(QUuid id, QUuid recipientId, LORDraft draft) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_update_credential"),
                                     updateParameters(id, recipientId, draft));
}

// One procedure serves both directions: true archives the letter, false asks for the opposite.
QCoro::Task<void> PublishingService::setCredentialArchived(QUuid id, bool archived) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_archive_credential"),
                                     {{QStringLiteral("p_credential_id"), uuidText(id)},
                                      {QStringLiteral("p_archive"), archived}});
}

QCoro::Task<void> PublishingService::deleteCredential(QUuid id) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_delete_credential"),
                                     {{QStringLiteral("p_credential_id"), uuidText(id)}});
}

QCoro::Task<void> PublishingService::activateHolding(QUuid credentialId) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_tovel_activate_lor_holding"),
                                     {{QStringLiteral("p_credential_id"), uuidText(credentialId)}});
}

// Takes the id of the crew member's row on the sheet, not the id of the sheet.
QCoro::Task<void> PublishingService::activateCallSheetHolding(QUuid joinId) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_tovel_activate_call_sheet_holding"),
                                   {{QStringLiteral("p_join_id"), uuidText(joinId)}});
}

// A blank search text is sent as absent rather than as a search for spaces; the limit goes through
// unchanged.
QCoro::Task<QList<LegacyContact>> PublishingService::listLegacyContacts(QString query, qint64 limit) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    const LegacyListParams params{letterCleaned(query), false, limit};
    QCoro::Task<QJsonValue> call = procedure(c->http, QStringLiteral("orvo_tovel_list_legacy_contacts"), params.toJson());
    const auto callAnswer = co_await std::move(call);
    co_return decodeAll<LegacyContact>(callAnswer);
}

// Reads the workspace's own row by id, so at most one can match. No row is an error rather than
// blank stationery, which keeps a failed read from passing for an empty letterhead.
QCoro::Task<LORStationery> PublishingService::loadStationery(QUuid tenantId) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    PostgrestQuery query(c->http, QStringLiteral("orvo_tenants"));
    query.select(LORStationery::selectList()).eq(QStringLiteral("id"), uuidText(tenantId)).limit(1);
    QCoro::Task<PostgrestResponse> read = query.execute();
    const PostgrestResponse response = co_await std::move(read);
    const QList<LORStationery> rows = decodeAll<LORStationery>(response.data);
    if (rows.isEmpty())
        throw StationeryReadError();
    co_return rows.first();
}

// Sends no workspace id: which workspace is meant is left to the procedure. An answer without a
// row throws, as in loadStationery.
QCoro::Task<DocumentServices> PublishingService::loadDocumentServices() const
{
    const std::shared_ptr<const Connection> c = m_connection;
    QCoro::Task<QJsonValue> call = procedure(c->http, QStringLiteral("orvo_current_document_services"), {});
    const auto callAnswer = co_await std::move(call);
    const QList<DocumentServices> rows = decodeAll<DocumentServices>(callAnswer);
    if (rows.isEmpty())
        throw StationeryReadError();
    co_return rows.first();
}

// The footer goes as typed, without trimming; an empty one is sent as an empty text, not as null.
QCoro::Task<void> PublishingService::setLetterheadFooter(QString footer) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_set_letterhead_footer"),
                                     {{QStringLiteral("p_footer"), footer}});
}

// Sends all three texts on every call, untrimmed, so a caller changing one has to supply the other
// two as well.
QCoro::Task<void> PublishingService::setLetterhead(QString footer, QString signatoryName, QString signatoryTitle) const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_set_letterhead"),
                                     {{QStringLiteral("p_footer"), footer},
                                      {QStringLiteral("p_signatory_name"), signatoryName},
                                      {QStringLiteral("p_signatory_title"), signatoryTitle}});
}

// The bytes are stored first and the path recorded second, so the record does not name a file that
// was never uploaded. The price is that a refused record leaves the upload to be undone, which the
// second half does.
QCoro::Task<QString> PublishingService::uploadSignature(QUuid tenantId, QByteArray data) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    const std::optional<std::pair<QString, QByteArray>> type = signatureImageType(data);
    if (!type)
        throw PublishingError(QStringLiteral("The signature must be a PNG or JPEG image."));
    // One fixed path per workspace and image type. A second PNG lands on the first one, while a
    // JPEG after a PNG goes to signature.jpg and leaves signature.png as it is.
    const QString path = QStringLiteral("tenants/") + lowerUuidText(tenantId)
        + QStringLiteral("/signature.") + type->first;
    StorageUploadOptions options;
    options.contentType = type->second;
    options.cacheMaxAge = std::chrono::seconds(3600);
    // The path is reused, so the upload must be allowed to replace an existing file; otherwise a
    // second signature of the same type would be turned away.
    options.upsert = true;
    const StorageClient storage(c->http);
    const QString bucket = QString::fromLatin1(kStationeryBucket);
    // The upload replaces the file at the path, which the record may already
    // name: what lies there is read first, to be put back should the record
    // be refused (otherwise letters would print a picture nobody saved).
    std::optional<QByteArray> earlier;
    try {
        QCoro::Task<QByteArray> reading = storage.download(bucket, path);
        earlier = co_await std::move(reading);
    } catch (const StorageError &e) {
        // Not found just means there is nothing to put back, and earlier stays unset. Any other
        // read failure stops here, before the upload could overwrite a file whose content is
        // unknown.
        if (!e.isNotFound())
            throw;
    }
    QCoro::Task<StorageUploadResult> upload = storage.upload(bucket, path, data, options);
    // A failed upload throws from here, so the path is not recorded and no restoring is tried.
    co_await std::move(upload);
    const QJsonObject params{{QStringLiteral("p_path"), path}};
    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and restoring the file has to wait for the storage.
    std::exception_ptr refusal;
    try {
        QCoro::Task<void> record = procedureIgnoringAnswer(c->http, QStringLiteral("orvo_verify_set_signature"), params);
        co_await std::move(record);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (!refusal)
        co_return path;
    // Only a definite refusal: a lost answer may have been applied, and its
    // check reads the file at the path.
    if (WriteOutcome::ofFailure(refusal).kind() == WriteOutcome::Kind::refused) {
        try {
            // Tests whether a file was there, not whether it had content: an empty earlier file is
            // put back, not removed. Its type matches the options, since the extension is part of
            // the path.
            if (earlier) {
                QCoro::Task<StorageUploadResult> restoring = storage.upload(bucket, path, *earlier, options);
                co_await std::move(restoring);
            } else {
                QCoro::Task<QList<StorageObject>> removing = storage.remove(bucket, {path});
                co_await std::move(removing);
            }
        } catch (...) {
            // The new picture stays at the path: in effect if the record
            // names it already, which only the write's check can read.
            throw SignatureLeftUnrestored(refusal);
        }
    }
    // Reached after a successful restore and also when the outcome is unclear and the file was
    // left alone. The caller receives the original failure in both cases.
    std::rethrow_exception(refusal);
}

// Uses the same procedure as the upload, with an explicit null as the path. Only the record is
// addressed; this call removes no file from the bucket.
QCoro::Task<void> PublishingService::clearSignature() const
{
    return procedureIgnoringAnswer(m_connection->http, QStringLiteral("orvo_verify_set_signature"),
                                     {{QStringLiteral("p_path"), QJsonValue(QJsonValue::Null)}});
}

// This answer carries its own success flag and sentence, so it is decoded instead of ignored.
QCoro::Task<QString> PublishingService::setLetterSender(QString address) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    QCoro::Task<QJsonValue> call =
        procedure(c->http, QStringLiteral("orvo_verify_set_lor_sender"), {{QStringLiteral("p_sender_email"), address}});
    const auto callAnswer = co_await std::move(call);
    const QList<LetterSenderAnswer> rows = decodeAll<LetterSenderAnswer>(callAnswer);
    const QString refused = QStringLiteral("The sending address could not be saved.");
    if (rows.isEmpty())
        throw PublishingError(refused);
    // A refusal with a message throws that message, one without throws the general sentence above.
    // On success the order is the same: the service's own sentence first, then "Saved.".
    if (!rows.first().success)
        throw PublishingError(rows.first().message.value_or(refused));
    co_return rows.first().message.value_or(QStringLiteral("Saved."));
}

// Makes a link to the stored picture that lapses after 3600 seconds, one hour. It should be asked
// for again when needed, not kept; the path is the one uploadSignature answered.
QCoro::Task<QUrl> PublishingService::signatureURL(QString path) const
{
    const StorageClient storage(m_connection->http);
    QCoro::Task<QUrl> sign = storage.createSignedUrl(QString::fromLatin1(kStationeryBucket), path, std::chrono::seconds(3600));
    auto awaited = co_await std::move(sign);
    co_return awaited;
}

} // namespace orvo
