#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

namespace orvo::localbackend {

class EventsStandIn;
class LocalBackend;

// The Outcomes backend of one workspace: every `orvo_tovel_` outcome
// procedure over its evidence, capture jobs, review queue and audience
// context; the evidence and thumbnail buckets; and the capture function
// `orvo-doc-trigger-capture` in simulated mode (a run of an active job
// collects a few made-up candidates into the event's queue). Captured
// outcomes and the ledger are the approved queue items. Report notes are
// written to the events area's event rows. Kept across restarts with a
// state folder; another workspace sees none of it.
class OutcomesStandIn
{
public:
    static constexpr char kKeptAreaName[] = "outcomes";
    static constexpr char kTriggerFunction[] = "orvo-doc-trigger-capture";
    static constexpr char kEvidenceBucket[] = "orvo-outcome-evidence";
    static constexpr char kThumbnailBucket[] = "orvo-capture-thumbnails";
    // Candidates one simulated run collects.
    static constexpr int kCandidatesPerRun = 2;

    explicit OutcomesStandIn(QUuid tenant);

    // Registers everything; the handlers keep `area` (and `events`) alive.
    static void install(LocalBackend &backend, const std::shared_ptr<OutcomesStandIn> &area,
                        const std::shared_ptr<EventsStandIn> &events);

    const QUuid &tenant() const noexcept { return m_tenant; }
    static std::shared_ptr<OutcomesStandIn> blankFor(const OutcomesStandIn &home, const QUuid &workspace);
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // --- the data: wire rows, ids in lower case ---
    QList<QJsonObject> evidence;                   // EvidenceItem rows
    QList<QJsonObject> jobs;                       // CaptureJob rows without their four review counts
    QList<QJsonObject> reviewItems;                // ReviewQueueItem rows
    QHash<QString, QList<QJsonObject>> audience;   // AudienceContextEntry rows by upper-case event id

    // Helpers for the demo and the tests.
    static QString key(const QString &id) { return id.toUpper(); }
    QJsonObject *jobWithId(const QString &id);
    QJsonObject *reviewItemWithId(const QString &id);
    // A job row with its review counts, as the list answers it.
    QJsonObject jobRow(const QJsonObject &job) const;
    // A new pending candidate of `job`'s event (the simulated run's and the seed's).
    QJsonObject candidate(const QString &eventId, const QString &jobId, const QString &platform,
                          const QString &matchType, const QString &title, const QString &recipientName) const;
    // A simulated run of the job: the run fields set and candidates queued.
    QJsonObject simulateRun(QJsonObject &job);

private:
    mutable procedure_kit::KeptListCache m_keptLists;
    QUuid m_tenant;
};

} // namespace orvo::localbackend
