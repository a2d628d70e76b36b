#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/LegacyEventGuest.h"
#include "outcomes/OutcomeParams.h"
#include "outcomes/OutcomeRecords.h"
#include "outcomes/OutcomesService.h"
#include "platform/async/CancelToken.h"
#include "platform/async/KeyedSingleFlight.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

enum class OutcomesSubarea { eventOutcomes, reviewQueue, ledger };

// What a capture job shows of its latest run: a run changes them.
struct CaptureRunMarks
{
    std::optional<QString> lastRunAt;
    std::optional<QString> lastStoriesRunAt;
    std::optional<QString> providerRunId;
    bool operator==(const CaptureRunMarks &) const = default;
};
QString rawValue(OutcomesSubarea subarea);
std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text);

// The writes of the Outcomes store, one slot each (a capture run has one per job).
enum class OutcomesWrite {
    reportNote,
    evidenceAdd,
    evidenceUpdate,
    evidenceDelete,
    jobStatus,
    createJob,
    reviewDecision,
    seedTest,
};
inline constexpr std::size_t kOutcomesWriteKinds = 8;

// The store of the Outcomes module: the workspace's events with a search,
// one selected event at a time with its figures, evidence, capture jobs and
// client report, the review queue and the ledger.
//
// - One event at a time: every selection (and its clearing) takes a new
//   ticket; loads started for an earlier one publish nothing, and lists keep
//   the event they belong to.
// - Writes run through runWrite in the slot of their kind, each with a check
//   that settles a lost answer; `false`, an empty answer or a row that says
//   no is not applied. Job creation and a job's run are single-flight.
// - Loads report failures by a console line beginning "[Outcomes] " (never a
//   signed address) and by their flags; the event list keeps its error for
//   the Retry.
class OutcomesState final : public WorkspaceStore
{
    Q_OBJECT

public:
    // How long a signed thumbnail address is used before it is signed again
    // (they hold for an hour).
    static constexpr qint64 kResignAfterSeconds = 55 * 60;
    static constexpr char kSeedTestSetting[] = "ORVO_ENABLE_SEED_TEST";

    explicit OutcomesState(QObject *parent = nullptr, std::optional<BackendHttp> client = std::nullopt);
    ~OutcomesState() override;

    // The wall clock the thumbnail addresses are aged by (tests move it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Over the injected client, else the workspace's, else the process-wide one.
    OutcomesService service() const;

    // --- page ---
    OutcomesSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(OutcomesSubarea subarea);

    // --- events ---
    const QList<EventRow> &events() const { return m_events; }
    bool isLoadingEvents() const { return m_loadingEvents; }
    // The first successful event list load has ended.
    bool hasLoaded() const { return m_hasLoaded; }
    // The last event list load failed (the list shows an error with Retry).
    bool eventsLoadFailed() const { return m_eventsFailed; }
    const QString &searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &query);
    // `events` without archived ones, narrowed by the search (title, city,
    // venue; lower-cased, not trimmed).
    QList<EventRow> filteredEvents() const;
    // The same as positions in `events`, without copying the rows.
    QList<qsizetype> filteredEventIndexes() const;
    // Goes up each time `events` is replaced.
    quint64 eventsVersion() const noexcept { return m_eventsVersion; }
    // The Event Outcomes page came on screen: reads the events again (keeping
    // the old list meanwhile), then the workspace-wide review counts.
    QCoro::Task<void> enterEventOutcomes();
    QCoro::Task<void> loadEvents();
    QCoro::Task<void> loadGlobalReviewCounts();
    // Workspace-wide, apart from the queue's own scope.
    const std::optional<ReviewQueueCounts> &workspaceReviewCounts() const { return m_workspaceCounts; }

    // --- selection and summary ---
    const std::optional<QUuid> &selectedEventId() const { return m_selectedEventId; }
    const std::optional<EventRow> &selectedEvent() const { return m_selectedEvent; }
    const std::optional<EventOutcomeSummary> &summary() const { return m_summary; }
    bool isLoadingSummary() const { return m_loadingSummary; }
    const QList<EventGuest> &eventGuests() const { return m_eventGuests; }
    const QList<LegacyEventGuest> &eventLegacyGuests() const { return m_eventLegacyGuests; }
    QCoro::Task<void> selectEvent(EventRow event);
    // Forgets the event and review data of a left module.
    void clearSelection();
    // Counts the figures of `event` from its three reads.
    static EventOutcomeSummary countSummary(const EventRow &event, const QList<EventGuest> &guests,
                                            const QList<LegacyEventGuest> &legacyGuests,
                                            const QList<LegacyEventInvitation> &invitations, QDateTime loadedAt);

    // --- evidence ---
    const QList<EvidenceItem> &evidenceItems() const { return m_evidence; }
    // The event the evidence list belongs to.
    const std::optional<QUuid> &evidenceEventId() const { return m_evidenceEventId; }
    bool isLoadingEvidence() const { return m_loadingEvidence; }
    qint64 guestLinkedEvidenceCount() const;
    QCoro::Task<void> loadEvidence(QUuid eventId);
    struct EvidenceFile
    {
        QString name;
        QByteArray data;
    };
    // Uploads the file (when there is one), then creates the record; reloads.
    // A file too large or whose bytes the type does not accept is refused
    // before anything is sent; a refused add removes the file it uploaded.
    QCoro::Task<bool> addEvidence(CreateEvidenceParams params, std::optional<EvidenceFile> file = std::nullopt);
    QCoro::Task<bool> updateEvidence(UpdateEvidenceParams params);
    // Deletes the record, then its file; reloads the event's evidence.
    QCoro::Task<bool> deleteEvidence(QUuid id, std::optional<QString> storagePath, QUuid eventId);

    // --- client report, note and ledger ---
    const std::optional<ClientReportData> &reportData() const { return m_report; }
    bool isLoadingReport() const { return m_loadingReport; }
    const QList<AudienceContextEntry> &audienceContext() const { return m_audience; }
    const QString &reportNote() const { return m_reportNote; }
    void setReportNote(const QString &note);
    bool showReport() const { return m_showReport; }
    void setShowReport(bool shown);
    const QList<CapturedOutcome> &capturedOutcomes() const { return m_captured; }
    QCoro::Task<void> loadClientReport(std::optional<QString> tenantName);
    QCoro::Task<bool> saveReportNote(QUuid eventId);
    // A signed thumbnail address, signed once and again after kResignAfterSeconds.
    QCoro::Task<std::optional<QUrl>> captureThumbnailURL(QString path);
    const QList<LedgerRecipientEntry> &ledgerEntries() const { return m_ledger; }
    bool isLoadingLedger() const { return m_loadingLedger; }
    // The last ledger load failed (the page says so over the rows it kept).
    bool ledgerLoadFailed() const { return m_ledgerFailed; }
    QCoro::Task<void> loadLedger();

    // --- capture jobs ---
    const QList<CaptureJob> &captureJobs() const { return m_jobs; }
    const std::optional<QUuid> &captureJobsEventId() const { return m_jobsEventId; }
    bool isLoadingJobs() const { return m_loadingJobs; }
    bool isCreatingJob() const { return m_writes[std::size_t(OutcomesWrite::createJob)].busy(); }
    QCoro::Task<void> loadCaptureJobs(std::optional<QUuid> eventId);
    QCoro::Task<bool> createCaptureJob(QUuid eventId, QDateTime captureStartAt, QDateTime captureEndAt,
                                       bool autoActivate, QStringList hashtags, QStringList mentions,
                                       QStringList keywords, bool storiesEnabled);
    QCoro::Task<bool> triggerCapture(QUuid jobId, QUuid eventId);
    bool isRunningCapture() const;
    bool isRunningCapture(const QUuid &jobId) const;
    const std::optional<TriggerCaptureResult> &lastTriggerResult() const { return m_lastTrigger; }
    const std::optional<QUuid> &lastTriggerResultJobId() const { return m_lastTriggerJobId; }
    QCoro::Task<bool> updateJobStatus(QUuid jobId, QString status, QUuid eventId);
    QCoro::Task<void> loadHandleQuality(QUuid eventId);
    QCoro::Task<void> loadRecipientPreview(QUuid eventId);
    const QHash<QUuid, CaptureHandleQuality> &handleQualityByEvent() const { return m_quality; }
    const QHash<QUuid, bool> &handleQualityLoadedByEvent() const { return m_qualityLoaded; }
    const QHash<QUuid, QString> &handleQualityErrorByEvent() const { return m_qualityError; }
    const QHash<QUuid, QList<CaptureRecipientPreview>> &recipientPreviewByEvent() const { return m_preview; }
    const QHash<QUuid, bool> &recipientPreviewLoadedByEvent() const { return m_previewLoaded; }
    const QHash<QUuid, QString> &recipientPreviewErrorByEvent() const { return m_previewError; }

    // --- review queue ---
    const QList<ReviewQueueItem> &reviewItems() const { return m_reviewItems; }
    // The scope the queue shows: an event, or none for the workspace.
    const std::optional<QUuid> &reviewScope() const { return m_reviewScope; }
    const std::optional<ReviewQueueCounts> &reviewCounts() const { return m_reviewCounts; }
    bool isLoadingQueue() const { return m_loadingQueue; }
    const std::optional<QString> &reviewFilter() const { return m_reviewFilter; }
    void setReviewFilter(std::optional<QString> filter);
    bool isReviewingItem() const { return m_writes[std::size_t(OutcomesWrite::reviewDecision)].busy(); }
    bool isSeedingTest() const { return m_writes[std::size_t(OutcomesWrite::seedTest)].busy(); }
    QCoro::Task<void> loadReviewQueue(std::optional<QUuid> eventId);
    QCoro::Task<bool> reviewItem(QUuid itemId, QString action, std::optional<QString> note,
                                 std::optional<QUuid> eventId);
    // Only while the seed-test setting is on (it writes made-up captures into a live queue).
    bool seedTestEnabled() const { return m_seedTestEnabled; }
    void setSeedTestEnabled(bool enabled);
    QCoro::Task<bool> seedTestCandidate(QUuid eventId, std::optional<QUuid> captureJobId);

    // --- writes ---
    bool writeBusy(OutcomesWrite kind) const { return m_writes[std::size_t(kind)].busy(); }
    const std::optional<WriteOutcome> &writeOutcome(OutcomesWrite kind) const
    {
        return m_writes[std::size_t(kind)].outcome();
    }
    const std::optional<WriteOutcome> &captureRunOutcome(const QUuid &jobId) const;
    // Why writes are refused now (read-only workspace, paused session); none while they may be sent.
    std::optional<QString> writeRefusal() const;

private:
    struct Detail;
    friend struct Detail;

    WriteSlot &slot(OutcomesWrite kind) { return m_writes[std::size_t(kind)]; }
    // A press of a write whose same input is still out waits for that one and
    // shares its result: the same request never goes out twice at once.
    QCoro::Task<bool> joined(QString key, std::function<QCoro::Task<bool>()> run);
    static QString pressKeyOf(const QJsonObject &sent);
    QCoro::Task<bool> addEvidenceOnce(CreateEvidenceParams params, std::optional<EvidenceFile> file);
    QCoro::Task<bool> updateEvidenceOnce(UpdateEvidenceParams params);
    QCoro::Task<bool> deleteEvidenceOnce(QUuid id, std::optional<QString> storagePath, QUuid eventId);
    QCoro::Task<bool> saveReportNoteOnce(QUuid eventId, std::optional<QString> note);
    QCoro::Task<bool> updateJobStatusOnce(QUuid jobId, QString status, QUuid eventId);
    // The record's "updated_at" an update under `key` is judged against: the
    // one kept from its attempt whose outcome stayed unclear, else `held`.
    std::optional<QString> stampToSend(const QString &key, const std::optional<QString> &held) const;
    void keepStamp(const QString &key, const WriteOutcome &outcome, const std::optional<QString> &stamp);
    QCoro::Task<bool> reviewItemOnce(QUuid itemId, QString action, std::optional<QString> note,
                                     std::optional<QUuid> eventId);
    WriteSlot &runSlot(const QUuid &jobId);
    // The ticket of the selection now; a load compares it after every await.
    std::function<bool()> selectionTicket() const;
    void publish() { emit changed(); }

    std::optional<BackendHttp> m_client;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    CancelToken m_life;
    quint64 m_selection = 0;

    OutcomesSubarea m_subarea = OutcomesSubarea::eventOutcomes;
    QList<EventRow> m_events;
    quint64 m_eventsRun = 0;
    quint64 m_eventsVersion = 0;
    bool m_loadingEvents = false;
    bool m_hasLoaded = false;
    bool m_eventsFailed = false;
    QString m_searchQuery;
    std::optional<ReviewQueueCounts> m_workspaceCounts;

    std::optional<QUuid> m_selectedEventId;
    std::optional<EventRow> m_selectedEvent;
    std::optional<EventOutcomeSummary> m_summary;
    bool m_loadingSummary = false;
    QList<EventGuest> m_eventGuests;
    QList<LegacyEventGuest> m_eventLegacyGuests;

    QList<EvidenceItem> m_evidence;
    // The files of evidence adds whose outcome stayed unclear (or is still
    // out): a retry with the same bytes for the same event uploads to the
    // same path, so the check can find the record it may have made.
    struct EvidenceUpload
    {
        QUuid eventId;
        QString name;
        QByteArray digest;
        QString path;
    };
    QList<EvidenceUpload> m_evidenceUploads;
    std::optional<QUuid> m_evidenceEventId;
    bool m_loadingEvidence = false;

    std::optional<ClientReportData> m_report;
    bool m_loadingReport = false;
    QList<AudienceContextEntry> m_audience;
    std::optional<QUuid> m_audienceEventId;
    QString m_reportNote;
    bool m_showReport = false;
    QList<CapturedOutcome> m_captured;
    struct SignedAddress
    {
        QUrl url;
        QDateTime signedAt;
    };
    QHash<QString, SignedAddress> m_thumbnails;
    QList<LedgerRecipientEntry> m_ledger;
    quint64 m_ledgerRun = 0;
    bool m_loadingLedger = false;
    bool m_ledgerFailed = false;

    QList<CaptureJob> m_jobs;
    std::optional<QUuid> m_jobsEventId;
    bool m_loadingJobs = false;
    std::optional<TriggerCaptureResult> m_lastTrigger;
    std::optional<QUuid> m_lastTriggerJobId;
    QHash<QUuid, CaptureHandleQuality> m_quality;
    QHash<QUuid, bool> m_qualityLoaded;
    QHash<QUuid, QString> m_qualityError;
    QHash<QUuid, QList<CaptureRecipientPreview>> m_preview;
    QHash<QUuid, bool> m_previewLoaded;
    QHash<QUuid, QString> m_previewError;

    QList<ReviewQueueItem> m_reviewItems;
    std::optional<QUuid> m_reviewScope;
    std::optional<ReviewQueueCounts> m_reviewCounts;
    quint64 m_queueRun = 0;
    bool m_loadingQueue = false;
    std::optional<QString> m_reviewFilter;
    bool m_seedTestEnabled = false;

    std::array<WriteSlot, kOutcomesWriteKinds> m_writes;
    QHash<QUuid, std::shared_ptr<WriteSlot>> m_runs;
    // What a job showed of its runs just before a run whose outcome stayed
    // unclear: a retry's check compares with these, not with a list read
    // since (which may show that very run).
    QHash<QUuid, std::optional<CaptureRunMarks>> m_unsettledRuns;
    // The same for an add of evidence, by its write's key: the records the
    // event listed just before the add's first attempt.
    QHash<QString, QSet<QUuid>> m_unsettledAdds;
    // The same for an update, by its write's key: the record's "updated_at"
    // the store held when its first attempt went out.
    QHash<QString, std::optional<QString>> m_unsettledStamps;
    KeyedSingleFlight<bool> m_pressed;
};

} // namespace orvo
