#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "outcomes/OutcomeParams.h"
#include "outcomes/OutcomeRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

// The stateless client of every Outcomes backend call: the outcome
// procedures, the events table, the two outcome buckets and the capture
// dispatch. Each operation picks its client when it starts (the injected
// one, else the process-wide one) and passes the client's failures on
// unchanged. Reads decode their rows; writes answer what the backend said
// (the store's write rules judge it). Nothing is retried, kept or logged.
class OutcomesService final
{
public:
    static constexpr char kEvidenceBucket[] = "orvo-outcome-evidence";
    static constexpr char kThumbnailBucket[] = "orvo-capture-thumbnails";
    static constexpr char kTriggerCaptureFunction[] = "orvo-doc-trigger-capture";
    static constexpr char kListEvidenceProcedure[] = "orvo_tovel_list_evidence";
    static constexpr char kCreateEvidenceProcedure[] = "orvo_tovel_create_evidence";
    static constexpr char kUpdateEvidenceProcedure[] = "orvo_tovel_update_evidence";
    static constexpr char kDeleteEvidenceProcedure[] = "orvo_tovel_delete_evidence";
    static constexpr char kAudienceContextProcedure[] = "orvo_tovel_get_audience_context";
    static constexpr char kReportNoteProcedure[] = "orvo_tovel_update_report_note";
    static constexpr char kListCaptureJobsProcedure[] = "orvo_tovel_list_capture_jobs";
    static constexpr char kCreateCaptureJobProcedure[] = "orvo_tovel_create_capture_job";
    static constexpr char kCaptureJobStatusProcedure[] = "orvo_tovel_update_capture_job_status";
    static constexpr char kHandleQualityProcedure[] = "orvo_tovel_get_capture_handle_quality";
    static constexpr char kRecipientPreviewProcedure[] = "orvo_tovel_get_event_recipient_preview";
    static constexpr char kListReviewQueueProcedure[] = "orvo_tovel_list_review_queue";
    static constexpr char kReviewItemProcedure[] = "orvo_tovel_review_queue_item";
    static constexpr char kReviewCountsProcedure[] = "orvo_tovel_get_review_queue_counts";
    static constexpr char kCapturedOutcomesProcedure[] = "orvo_tovel_list_captured_outcomes";
    static constexpr char kLedgerProcedure[] = "orvo_tovel_ledger_recipient_seed";
    static constexpr char kSeedCandidateProcedure[] = "orvo_tovel_seed_test_candidate";
    static constexpr std::chrono::seconds kSignedUrlLifetime{3600};
    // The most characters of a file's own name kept in its storage path.
    static constexpr qsizetype kFileNameCap = 120;

    explicit OutcomesService(std::optional<BackendHttp> injectedClient = std::nullopt);

    // --- events and guests (the events feature's reads) ---
    // Every visible event, latest start first, paged past the answer cap.
    QCoro::Task<QList<EventRow>> listEvents(CancelToken token = CancelToken()) const;
    QCoro::Task<QList<EventGuest>> getEventGuests(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyEventGuest>> getEventLegacyGuests(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyEventInvitation>> getLegacyInvitationStatus(QUuid eventId,
                                                                        CancelToken token = CancelToken()) const;

    // --- evidence, audience and report note ---
    // At most kAnswerRowCap rows (the backend's cap on one answer): a list
    // that long may hold more than it shows.
    QCoro::Task<QList<EvidenceItem>> listEvidence(QUuid eventId, CancelToken token = CancelToken()) const;
    static constexpr qsizetype kAnswerRowCap = 1000;
    QCoro::Task<QList<AudienceContextEntry>> getAudienceContext(QUuid eventId, CancelToken token = CancelToken()) const;

    struct UploadedFile
    {
        QString path;
        QString mimeType; // from the bytes, never from the name
    };
    // "events/<ID>/<UUID>_<name>", the name cleaned to a safe file name.
    static QString evidencePath(const QUuid &eventId, const QUuid &fileId, const QString &fileName);
    QCoro::Task<UploadedFile> uploadEvidenceFile(QUuid eventId, QString fileName, QByteArray data,
                                                 CancelToken token = CancelToken()) const;
    // The same to a path of its own; `overwrite` for a path an earlier try
    // may have filled with these bytes.
    QCoro::Task<UploadedFile> uploadEvidenceFileAt(QString path, QByteArray data, bool overwrite,
                                                   CancelToken token = CancelToken()) const;
    // Whether the evidence bucket holds a file at `path` (a lost upload's check).
    QCoro::Task<bool> evidenceFileExists(QString path, CancelToken token = CancelToken()) const;
    QCoro::Task<void> removeEvidenceFile(QString path, CancelToken token = CancelToken()) const;
    QCoro::Task<QUrl> signedEvidenceFileURL(QString path, CancelToken token = CancelToken()) const;

    // The answers as sent: the new id's text, and booleans.
    QCoro::Task<QJsonValue> createEvidence(CreateEvidenceParams params, CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> updateEvidence(UpdateEvidenceParams params, CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> deleteEvidence(QUuid evidenceId, CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> updateReportNote(QUuid eventId, std::optional<QString> note,
                                             CancelToken token = CancelToken()) const;

    // --- capture jobs and dispatch ---
    QCoro::Task<QList<CaptureJob>> listCaptureJobs(std::optional<QString> triggerType, std::optional<QUuid> triggerId,
                                                   CancelToken token = CancelToken()) const;
    // Five zeros when the backend answers no row.
    QCoro::Task<CaptureHandleQuality> getCaptureHandleQuality(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<CaptureRecipientPreview>> getEventRecipientPreview(QUuid eventId,
                                                                         CancelToken token = CancelToken()) const;
    // The reply rows as sent.
    QCoro::Task<QJsonValue> createCaptureJob(CreateCaptureJobParams params, CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> updateCaptureJobStatus(QUuid jobId, QString status, CancelToken token = CancelToken()) const;
    // The function's 2xx body as JSON; another status throws FunctionsHttpError
    // (TriggerCaptureResult::fromFailure reads it).
    QCoro::Task<QJsonValue> dispatchCaptureRun(QUuid jobId, CancelToken token = CancelToken()) const;

    // --- review queue, captured outcomes and ledger ---
    QCoro::Task<QList<ReviewQueueItem>> listReviewQueue(ReviewQueueParams params,
                                                        CancelToken token = CancelToken()) const;
    // Zeros when the backend answers no row.
    QCoro::Task<ReviewQueueCounts> getReviewQueueCounts(std::optional<QString> triggerType,
                                                        std::optional<QUuid> triggerId,
                                                        CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> reviewQueueItem(QUuid itemId, QString action, std::optional<QString> note,
                                            CancelToken token = CancelToken()) const;
    QCoro::Task<QJsonValue> seedTestCandidate(SeedCandidateParams params, CancelToken token = CancelToken()) const;
    QCoro::Task<QUrl> signedCaptureThumbnailURL(QString path, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<CapturedOutcome>> listCapturedOutcomes(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LedgerRecipientEntry>> ledgerRecipientSeed(qint64 limit, CancelToken token = CancelToken()) const;

private:
    BackendHttp client() const;

    std::optional<BackendHttp> m_injectedClient;
};

} // namespace orvo
