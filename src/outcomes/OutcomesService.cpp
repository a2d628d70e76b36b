/*
 * Turns each Outcomes operation into one backend request: a database procedure, a storage call, an
 * edge function or a read handed to EventsService. The public methods take a client, build the
 * parameters and pass both to a free coroutine in the detail namespace, which owns them until the
 * answer arrives. Reads are decoded into the records of OutcomeRecords.h, while writes hand back
 * the backend's JSON undecoded. The only state is the optional injected client, so calls need no
 * set order and can overlap.
 */
#include "outcomes/OutcomesService.h"

#include "backend/SupabaseManager.h"
#include "events/service/EventsService.h"
#include "outcomes/OutcomeEvidenceFile.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"

#include <utility>

namespace orvo {

namespace outcomes_service_detail {

// Every call is a free coroutine over its own copy of the client, so a
// service may go while its calls are out.
QCoro::Task<QJsonValue> answer(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // The client, the procedure name and the parameters all live in this coroutine's frame, so
    // they outlast the suspended call even when the caller's own copies are gone.
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QJsonValue> call = rest.rpc(procedure, params, std::move(token));
    auto answered = co_await std::move(call);
    co_return answered;
}

// Adds decoding to answer(): the whole body is read as a list of Row, so a single row that lacks a
// required key fails the entire read rather than being skipped.
template <typename Row>
QCoro::Task<QList<Row>> rows(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> call = answer(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QJsonValue body = co_await std::move(call);
    co_return wire::decodeRows<Row>(body);
}

// The first row of a list answer, or the zero record for none.
template <typename Row>
QCoro::Task<Row> firstOrZero(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // The full list is decoded before its first row is picked, so a bad later row still fails the
    // call. Further rows are otherwise ignored. With no rows, Row() supplies its member defaults,
    // which for the count records are all 0, so the caller cannot tell "no row" from a row of
    // zeros.
    QCoro::Task<QList<Row>> call = rows<Row>(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QList<Row> all = co_await std::move(call);
    co_return all.isEmpty() ? Row() : all.first();
}

// Serves both the evidence and the thumbnail bucket, so links of either kind share
// kSignedUrlLifetime. A link kept longer than that stops working and has to be signed again.
QCoro::Task<QUrl> signedUrl(BackendHttp http, QString bucket, QString path, CancelToken token)
{
    const StorageClient storage(std::move(http));
    QCoro::Task<QUrl> signing = storage.createSignedUrl(bucket, path, OutcomesService::kSignedUrlLifetime, std::move(token));
    auto answered = co_await std::move(signing);
    co_return answered;
}

QCoro::Task<OutcomesService::UploadedFile> upload(BackendHttp http, QString path, QByteArray data, bool overwrite,
                                                  CancelToken token)
{
    const StorageClient storage(std::move(http));
    StorageUploadOptions options;
    // The type is worked out from the bytes, not from the file name's extension. The same value is
    // sent as the content type and returned in UploadedFile, so what a caller records agrees with
    // what was sent to storage.
    const QString mimeType = evidenceMimeTypeOf(data);
    options.contentType = mimeType.toUtf8();
    // With upsert off, storage refuses a path that is already taken; with it on, the existing
    // object is replaced.
    options.upsert = overwrite;
    QCoro::Task<StorageUploadResult> sending =
        storage.upload(QString::fromLatin1(OutcomesService::kEvidenceBucket), path, data, options, std::move(token));
    // The upload result itself is dropped. The caller gets back the path it asked for, and only
    // after the upload has been awaited.
    co_await std::move(sending);
    co_return OutcomesService::UploadedFile{path, mimeType};
}

QCoro::Task<void> removeFile(BackendHttp http, QString path, CancelToken token)
{
    const StorageClient storage(std::move(http));
    // Storage removes by list, so the single path is wrapped in one. The list it answers with is
    // not passed on to the caller.
    QCoro::Task<QList<StorageObject>> removing =
        storage.remove(QString::fromLatin1(OutcomesService::kEvidenceBucket), {path}, std::move(token));
    co_await std::move(removing);
}

// Reaches an edge function instead of a database procedure, so the response body has to be turned
// into JSON here before it matches what the other writes return.
QCoro::Task<QJsonValue> dispatch(BackendHttp http, QJsonObject body, CancelToken token)
{
    const FunctionsClient functions(std::move(http));
    QCoro::Task<FunctionResponse> calling = functions.invoke(QString::fromLatin1(OutcomesService::kTriggerCaptureFunction),
                                                             FunctionInvocation::json(body), std::move(token));
    const FunctionResponse response = co_await std::move(calling);
    co_return response.json();
}

// A file name safe in a storage path: its last component, letters, digits,
// ".", "-" and "_" kept, anything else "_", capped in characters.
QString safeFileName(const QString &fileName)
{
    QString name = fileName;
    // Both separators count, whichever comes last: "C:\pics/my photo.jpg" is cut to "my photo.jpg"
    // and ends as "my_photo.jpg". A name that ends in a separator is left empty here and becomes
    // "file" below.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    QString safe;
    qsizetype characters = 0;
    // Walking code points rather than UTF-16 units makes an emoji, which takes two units, a single
    // "_". Everything kept is ASCII, so the result's length equals the number of characters
    // counted against the cap.
    for (const char32_t c : name.toUcs4()) {
        if (characters == OutcomesService::kFileNameCap)
            break;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        // The narrowing to char16_t loses nothing, because only ASCII code points pass the test
        // above.
        safe.append(kept ? QChar(char16_t(c)) : QLatin1Char('_'));
        ++characters;
    }
    // No hidden or parent names.
    while (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe.isEmpty() ? QStringLiteral("file") : safe;
}

} // namespace outcomes_service_detail

using namespace outcomes_service_detail;

namespace {

// Used for bucket names as well as procedure names; both are plain character constants in the
// class.
QString name(const char *procedure)
{
    return QString::fromLatin1(procedure);
}

// The one parameter object shared by the reads that need nothing but an event: evidence, audience,
// handle quality, recipient preview and captured outcomes.
QJsonObject eventParam(const QUuid &eventId)
{
    return OutcomeEventParam{eventId}.toJson();
}

} // namespace

OutcomesService::OutcomesService(std::optional<BackendHttp> injectedClient)
    : m_injectedClient(std::move(injectedClient))
{
}

// Asked afresh for every call and returned by value. An injected client always wins; otherwise the
// shared manager's current client is used, so a change there reaches the next call but not those
// already out.
BackendHttp OutcomesService::client() const
{
    if (m_injectedClient)
        return *m_injectedClient;
    return SupabaseManager::shared().client().http();
}

QCoro::Task<QList<EventRow>> OutcomesService::listEvents(CancelToken token) const
{
    // This EventsService is a temporary, destroyed as soon as the method returns, while the task
    // it hands out may still be running. The three guest and invitation reads below have the same
    // shape.
    return EventsService(client()).fetchEvents(std::move(token));
}

QCoro::Task<QList<EventGuest>> OutcomesService::getEventGuests(QUuid eventId, CancelToken token) const
{
    return EventsService(client()).fetchEventGuests(eventId, std::move(token));
}

QCoro::Task<QList<LegacyEventGuest>> OutcomesService::getEventLegacyGuests(QUuid eventId, CancelToken token) const
{
    return EventsService(client()).fetchLegacyGuests(eventId, std::move(token));
}

QCoro::Task<QList<LegacyEventInvitation>> OutcomesService::getLegacyInvitationStatus(QUuid eventId,
                                                                                     CancelToken token) const
{
    return EventsService(client()).fetchLegacyInvitationStatus(eventId, std::move(token));
}

QCoro::Task<QList<EvidenceItem>> OutcomesService::listEvidence(QUuid eventId, CancelToken token) const
{
    return rows<EvidenceItem>(client(), name(kListEvidenceProcedure), eventParam(eventId), std::move(token));
}

QCoro::Task<QList<AudienceContextEntry>> OutcomesService::getAudienceContext(QUuid eventId, CancelToken token) const
{
    return rows<AudienceContextEntry>(client(), name(kAudienceContextProcedure), eventParam(eventId),
                                      std::move(token));
}

QString OutcomesService::evidencePath(const QUuid &eventId, const QUuid &fileId, const QString &fileName)
{
    return QStringLiteral("events/") + uuidText(eventId) + QLatin1Char('/') + uuidText(fileId) + QLatin1Char('_')
        + safeFileName(fileName);
}

QCoro::Task<OutcomesService::UploadedFile> OutcomesService::uploadEvidenceFile(QUuid eventId, QString fileName,
                                                                               QByteArray data,
                                                                               CancelToken token) const
{
    // A new file id on each call gives each upload its own path, so equal names do not collide and
    // overwriting stays off. Repeating the call stores a second object; to try the same path
    // again, use uploadEvidenceFileAt.
    return upload(client(), evidencePath(eventId, QUuid::createUuid(), fileName), std::move(data), false,
                  std::move(token));
}

QCoro::Task<OutcomesService::UploadedFile> OutcomesService::uploadEvidenceFileAt(QString path, QByteArray data,
                                                                                 bool overwrite,
                                                                                 CancelToken token) const
{
    return upload(client(), std::move(path), std::move(data), overwrite, std::move(token));
}

// Unlike the other methods, this one is itself a coroutine. It uses the service only to get the
// client, before the first suspension, and afterwards works on its own locals, so the service may
// go meanwhile.
QCoro::Task<bool> OutcomesService::evidenceFileExists(QString path, CancelToken token) const
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash means the bucket's root: the folder is empty and, as slash is -1,
    // mid(0) keeps the whole path as the name.
    const QString folder = slash >= 0 ? path.left(slash) : QString();
    const QString name = path.mid(slash + 1);
    StorageListOptions options;
    options.search = name;
    const StorageClient storage(client());
    QCoro::Task<QList<StorageObject>> listing =
        storage.list(QString::fromLatin1(kEvidenceBucket), folder, options, std::move(token));
    const QList<StorageObject> found = co_await std::move(listing);
    // The search only narrows the listing and may return names that merely resemble this one, so
    // an exact comparison decides.
    co_return std::any_of(found.cbegin(), found.cend(), [&](const StorageObject &object) { return object.name == name; });
}

QCoro::Task<void> OutcomesService::removeEvidenceFile(QString path, CancelToken token) const
{
    return removeFile(client(), std::move(path), std::move(token));
}

QCoro::Task<QUrl> OutcomesService::signedEvidenceFileURL(QString path, CancelToken token) const
{
    return signedUrl(client(), name(kEvidenceBucket), std::move(path), std::move(token));
}

// This and the other writes return the backend's raw answer, so a caller that needs the changed
// record has to read it from the JSON or list again.
QCoro::Task<QJsonValue> OutcomesService::createEvidence(CreateEvidenceParams params, CancelToken token) const
{
    return answer(client(), name(kCreateEvidenceProcedure), params.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::updateEvidence(UpdateEvidenceParams params, CancelToken token) const
{
    return answer(client(), name(kUpdateEvidenceProcedure), params.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::deleteEvidence(QUuid evidenceId, CancelToken token) const
{
    return answer(client(), name(kDeleteEvidenceProcedure), EvidenceIdParam{evidenceId}.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::updateReportNote(QUuid eventId, std::optional<QString> note,
                                                          CancelToken token) const
{
    return answer(client(), name(kReportNoteProcedure), ReportNoteParams{eventId, std::move(note)}.toJson(),
                  std::move(token));
}

QCoro::Task<QList<CaptureJob>> OutcomesService::listCaptureJobs(std::optional<QString> triggerType,
                                                                std::optional<QUuid> triggerId,
                                                                CancelToken token) const
{
    // Both halves of the trigger are optional and are passed on as given; getReviewQueueCounts
    // builds its parameters the same way.
    return rows<CaptureJob>(client(), name(kListCaptureJobsProcedure),
                            TriggerParams{std::move(triggerType), triggerId}.toJson(), std::move(token));
}

QCoro::Task<CaptureHandleQuality> OutcomesService::getCaptureHandleQuality(QUuid eventId, CancelToken token) const
{
    return firstOrZero<CaptureHandleQuality>(client(), name(kHandleQualityProcedure), eventParam(eventId),
                                             std::move(token));
}

QCoro::Task<QList<CaptureRecipientPreview>> OutcomesService::getEventRecipientPreview(QUuid eventId,
                                                                                      CancelToken token) const
{
    return rows<CaptureRecipientPreview>(client(), name(kRecipientPreviewProcedure), eventParam(eventId),
                                         std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::createCaptureJob(CreateCaptureJobParams params, CancelToken token) const
{
    return answer(client(), name(kCreateCaptureJobProcedure), params.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::updateCaptureJobStatus(QUuid jobId, QString status, CancelToken token) const
{
    return answer(client(), name(kCaptureJobStatusProcedure), CaptureJobStatusParams{jobId, std::move(status)}.toJson(),
                  std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::dispatchCaptureRun(QUuid jobId, CancelToken token) const
{
    // The body is built by hand with the single key "job_id", and the function has to find
    // everything else about the job from that id.
    return dispatch(client(), QJsonObject{{QStringLiteral("job_id"), uuidText(jobId)}}, std::move(token));
}

QCoro::Task<QList<ReviewQueueItem>> OutcomesService::listReviewQueue(ReviewQueueParams params, CancelToken token) const
{
    return rows<ReviewQueueItem>(client(), name(kListReviewQueueProcedure), params.toJson(), std::move(token));
}

QCoro::Task<ReviewQueueCounts> OutcomesService::getReviewQueueCounts(std::optional<QString> triggerType,
                                                                     std::optional<QUuid> triggerId,
                                                                     CancelToken token) const
{
    // An empty answer becomes zero totals, so the caller always has counts to show.
    return firstOrZero<ReviewQueueCounts>(client(), name(kReviewCountsProcedure),
                                          TriggerParams{std::move(triggerType), triggerId}.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::reviewQueueItem(QUuid itemId, QString action, std::optional<QString> note,
                                                         CancelToken token) const
{
    return answer(client(), name(kReviewItemProcedure),
                  ReviewDecisionParams{itemId, std::move(action), std::move(note)}.toJson(), std::move(token));
}

QCoro::Task<QJsonValue> OutcomesService::seedTestCandidate(SeedCandidateParams params, CancelToken token) const
{
    return answer(client(), name(kSeedCandidateProcedure), params.toJson(), std::move(token));
}

QCoro::Task<QUrl> OutcomesService::signedCaptureThumbnailURL(QString path, CancelToken token) const
{
    return signedUrl(client(), name(kThumbnailBucket), std::move(path), std::move(token));
}

QCoro::Task<QList<CapturedOutcome>> OutcomesService::listCapturedOutcomes(QUuid eventId, CancelToken token) const
{
    return rows<CapturedOutcome>(client(), name(kCapturedOutcomesProcedure), eventParam(eventId), std::move(token));
}

QCoro::Task<QList<LedgerRecipientEntry>> OutcomesService::ledgerRecipientSeed(qint64 limit, CancelToken token) const
{
    // The limit goes to the backend unchanged; no range is applied here.
    return rows<LedgerRecipientEntry>(client(), name(kLedgerProcedure), LedgerParams{limit}.toJson(),
                                      std::move(token));
}

} // namespace orvo
