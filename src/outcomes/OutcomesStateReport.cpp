// The reporting side of the Outcomes store: the report note, the client
// report, its thumbnails and the ledger.
#include "outcomes/OutcomesState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "outcomes/OutcomesStateDetail.h"
#include "appstate/AppState.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"
#include "workspace/WriteUnlessRefused.h"

#include <QPointer>

#include <functional>
#include <stdexcept>
#include <utility>

namespace orvo {

using namespace outcomes_state_detail;

namespace {

// Reads the events again to learn whether a save with a lost answer took hold. A missing note and
// an empty one count as equal: if nullopt was sent and the row holds "", both become "" and the
// fields match, leaving updateFound to weigh the stamps. Parameters are taken by value so the
// coroutine's frame owns them while it is suspended.
QCoro::Task<bool> noteStored(OutcomesService service, QUuid eventId, std::optional<QString> note,
                             std::optional<QString> sentStamp, CancelToken token)
{
    QCoro::Task<QList<EventRow>> reading = service.listEvents(std::move(token));
    const QList<EventRow> events = co_await std::move(reading);
    for (const EventRow &event : events) {
        if (event.id == eventId)
            co_return updateFound(event.reportNote.value_or(QString()) == note.value_or(QString()), event.updatedAt,
                                  sentStamp);
    }
    // An event missing from the list proves nothing about the note, and returning false would
    // claim it was not stored.
    throw std::runtime_error("the event is not listed");
}

} // namespace

// Takes the note's text at the moment of the press, so typing during the save does not change what
// is sent.
QCoro::Task<bool> OutcomesState::saveReportNote(QUuid eventId)
{
    const std::optional<QString> note = m_reportNote.isEmpty() ? std::nullopt : std::optional<QString>(m_reportNote);
    // The text is part of this key, so a press after an edit gets a different key from the save
    // already running. The key in saveReportNoteOnce names just the event.
    const QString key = QStringLiteral("report-note:") + uuidText(eventId) + QLatin1Char(':') + note.value_or(QString());
    return joined(key, [this, eventId, note]() { return saveReportNoteOnce(eventId, note); });
}

QCoro::Task<bool> OutcomesState::saveReportNoteOnce(QUuid eventId, std::optional<QString> note)
{
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    // Stays empty when the event is not in m_events or its row has no stamp.
    std::optional<QString> held;
    for (const EventRow &event : m_events) {
        if (event.id == eventId)
            held = event.updatedAt;
    }
    const QString key = QStringLiteral("report-note:") + uuidText(eventId);
    const std::optional<QString> stamp = stampToSend(key, held);
    Write<QJsonValue> write;
    write.call = [service, eventId, note](CancelToken token) {
        return service.updateReportNote(eventId, note, std::move(token));
    };
    write.confirm = [service, eventId, note, stamp](CancelToken token) {
        return noteStored(service, eventId, note, stamp, token);
    };
    write.judge = [](const QJsonValue &answer) { return judgeBoolean(answer, QString()); };
    write.ticket = selectionTicket();
    write.key = key;
    // Must come after write.call is set, since it wraps that very function.
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::reportNote), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (self)
        keepStamp(key, result.outcome, stamp);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Failed to save report note: ") + result.outcome.message());
    // The save moved the event's "updated_at", which its answer does not
    // carry: the events are read again so the next save's check compares
    // with that stamp, not the one from before (whatever is selected now).
    if (self && result.outcome.isApplied()) {
        QCoro::Task<void> reload = loadEvents();
        co_await std::move(reload);
    }
    co_return result.outcome.isApplied();
}

// Builds the report from a copy of the summary plus three reads made in turn. A failed read does
// not stop it: the report goes out with that part empty. A changed selection ends it before
// m_report is touched.
QCoro::Task<void> OutcomesState::loadClientReport(std::optional<QString> tenantName)
{
    if (!m_summary)
        co_return;
    QPointer<OutcomesState> self(this);
    // Taken before the first suspension, so it stands for the selection the report was asked for.
    const std::function<bool()> ticket = selectionTicket();
    const EventOutcomeSummary summary = *m_summary;
    const QUuid eventId = summary.event.id;
    m_loadingReport = true;
    publish();

    bool audienceUnavailable = false;
    try {
        QCoro::Task<QList<AudienceContextEntry>> reading = service().getAudienceContext(eventId, m_life);
        QList<AudienceContextEntry> audience = co_await std::move(reading);
        if (!self || !ticket())
            co_return;
        m_audience = std::move(audience);
        // Kept beside the list because the assembly below uses m_audience only when this id
        // matches the report's event.
        m_audienceEventId = eventId;
    } catch (...) {
        if (!self || !ticket())
            co_return;
        logLine(QStringLiteral("Audience context load failed: "), std::current_exception());
        audienceUnavailable = true;
    }

    // A local list, so after a failed read the report has no captured outcomes instead of older
    // ones left in m_captured.
    QList<CapturedOutcome> outcomes;
    try {
        QCoro::Task<QList<CapturedOutcome>> reading = service().listCapturedOutcomes(eventId, m_life);
        outcomes = co_await std::move(reading);
        if (!self || !ticket())
            co_return;
        m_captured = outcomes;
    } catch (...) {
        if (!self || !ticket())
            co_return;
        logLine(QStringLiteral("Captured outcomes load failed: "), std::current_exception());
    }

    // Keyed by outcome id, with entries only for signed addresses. With three outcomes, one
    // without a path and one whose signing fails, the map holds one address while the report still
    // lists all three.
    QHash<QUuid, QUrl> thumbnails;
    for (const CapturedOutcome &outcome : outcomes) {
        if (!outcome.thumbnailStoragePath || outcome.thumbnailStoragePath->isEmpty())
            continue;
        try {
            QCoro::Task<QUrl> signing = service().signedCaptureThumbnailURL(*outcome.thumbnailStoragePath, m_life);
            QUrl url = co_await std::move(signing);
            if (!self)
                co_return;
            thumbnails.insert(outcome.id, url);
        } catch (...) {
            if (!self)
                co_return;
        }
    }
    // The loop checks only that the store is alive, so a selection changed during signing is
    // caught here, before anything is assembled.
    if (!ticket())
        co_return;

    ClientReportData report;
    report.summary = summary;
    // Only this event's evidence, and no audience after a failed read.
    if (m_evidenceEventId == eventId)
        report.evidence = m_evidence;
    if (!audienceUnavailable && m_audienceEventId == eventId)
        report.audienceContext = m_audience;
    report.audienceUnavailable = audienceUnavailable;
    report.capturedOutcomes = outcomes;
    report.capturedThumbnailURLs = thumbnails;
    // Read after the loads, so the report carries the text as it stands now, saved or not.
    if (!m_reportNote.isEmpty())
        report.reportNote = m_reportNote;
    report.tenantName = std::move(tenantName);
    report.assembledAt = QDateTime::currentDateTimeUtc();
    m_report = std::move(report);
    m_loadingReport = false;
    m_showReport = true;
    publish();
}

// Answers from m_thumbnails while the address is recent enough, otherwise signs a new one. A
// failure gives nullopt and is not remembered, so the next call tries again.
QCoro::Task<std::optional<QUrl>> OutcomesState::captureThumbnailURL(QString path)
{
    const QDateTime now = m_clock();
    const auto kept = m_thumbnails.constFind(path);
    // An entry aged exactly kResignAfterSeconds is signed again.
    if (kept != m_thumbnails.cend() && kept->signedAt.secsTo(now) < kResignAfterSeconds)
        co_return kept->url;
    QPointer<OutcomesState> self(this);
    try {
        QCoro::Task<QUrl> signing = service().signedCaptureThumbnailURL(path, m_life);
        QUrl url = co_await std::move(signing);
        if (!self)
            co_return std::nullopt;
        // Stamped with the time from before the request, so an address that took 3 seconds to
        // arrive already counts as 3 seconds old and is never taken for newer than it is.
        m_thumbnails.insert(path, SignedAddress{url, now});
        co_return url;
    } catch (...) {
        if (self)
            logLine(QStringLiteral("Capture thumbnail signed URL failed for ") + path + QStringLiteral(": "),
                    std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<void> OutcomesState::loadLedger()
{
    QPointer<OutcomesState> self(this);
    // The latest read decides: an earlier one answering after it changes nothing.
    const quint64 run = ++m_ledgerRun;
    m_loadingLedger = true;
    publish();
    try {
        QCoro::Task<QList<LedgerRecipientEntry>> reading = service().ledgerRecipientSeed(100, m_life);
        QList<LedgerRecipientEntry> entries = co_await std::move(reading);
        // If run 1 answers after run 2 has started, 1 no longer equals m_ledgerRun and it leaves
        // the entries and the loading flag to run 2.
        if (!self || run != m_ledgerRun)
            co_return;
        m_ledger = std::move(entries);
        m_ledgerFailed = false;
    } catch (...) {
        if (!self || run != m_ledgerRun)
            co_return;
        // Entries from an earlier successful read stay in m_ledger; this flag alone marks the
        // failure.
        m_ledgerFailed = true;
        logLine(QStringLiteral("Failed to load ledger seed: "), std::current_exception());
    }
    m_loadingLedger = false;
    publish();
}

} // namespace orvo
