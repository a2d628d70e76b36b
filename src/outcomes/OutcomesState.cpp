#include "outcomes/OutcomesState.h"

#include "appstate/AppState.h"
#include "backend/ErrorDescription.h"
#include "backend/TenantService.h"
#include "outcomes/OutcomesStateDetail.h"
#include "platform/json/IsoDateTime.h"
#include "platform/settings/BuildSettings.h"
#include "workspace/WorkspaceWrites.h"
#include "workspace/WriteOutcome.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>

#include <array>
#include <utility>

namespace orvo {

namespace outcomes_state_detail {

QString describe(std::exception_ptr failure)
{
    return failure ? errorDescription(failure) : QString();
}

void logLine(const QString &text, std::exception_ptr failure)
{
    qInfo().noquote() << QStringLiteral("[Outcomes] ") + text + describe(failure);
}

QJsonObject firstRow(const QJsonValue &answer)
{
    const QJsonArray rows = answer.toArray();
    return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
}

std::optional<WriteOutcome> judgeFirstRow(const QJsonValue &answer, const QString &refusedText)
{
    if (!answer.isArray() || (!answer.toArray().isEmpty() && !answer.toArray().first().isObject())) {
        // A bare "no" or an error object answers for itself; anything else is unreadable.
        if (const std::optional<WriteOutcome> said = refusalInAnswer(answer, refusedText))
            return said;
        return WriteOutcome::unclear();
    }
    if (answer.toArray().isEmpty())
        return WriteOutcome::refused(refusedText);
    const QJsonObject row = firstRow(answer);
    if (const std::optional<WriteOutcome> said = refusalInAnswer(QJsonValue(row), refusedText))
        return said;
    if (!row.value(QStringLiteral("success")).isBool())
        return WriteOutcome::unclear();
    return std::nullopt;
}

std::optional<WriteOutcome> judgeBoolean(const QJsonValue &answer, const QString &refusedText)
{
    if (answer.isBool())
        return refusalInAnswer(answer, refusedText);
    if (const std::optional<WriteOutcome> said = refusalInAnswer(answer, refusedText))
        return said;
    return WriteOutcome::unclear();
}

bool updateFound(bool asSent, const std::optional<QString> &stamp, const std::optional<QString> &sentStamp)
{
    if (!asSent)
        return false;
    const std::optional<QDateTime> now = stamp ? parseIsoDateTime(*stamp) : std::nullopt;
    const std::optional<QDateTime> sent = sentStamp ? parseIsoDateTime(*sentStamp) : std::nullopt;
    if (now && sent && *now == *sent)
        return true;
    throw WriteCheckCannotTell();
}

QString wireInstant(const QDateTime &instant)
{
    return formatIsoDateTime(instant, IsoFraction::None);
}

} // namespace outcomes_state_detail

using namespace outcomes_state_detail;

namespace {

constexpr auto kOutcomesPages = std::to_array<const char *>({"Event Outcomes", "Review Queue", "Ledger"});

bool seedTestSettingOn()
{
    const std::optional<QString> value = BuildSettings().value(QString::fromLatin1(OutcomesState::kSeedTestSetting));
    if (!value)
        return false;
    const QString text = value->trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes")
        || text == QLatin1String("on");
}

bool containsFolded(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

} // namespace

QString rawValue(OutcomesSubarea subarea)
{
    return QString::fromLatin1(kOutcomesPages[static_cast<std::size_t>(subarea)]);
}

std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kOutcomesPages.size(); ++i) {
        if (text == QLatin1String(kOutcomesPages[i]))
            return static_cast<OutcomesSubarea>(i);
    }
    return std::nullopt;
}

OutcomesState::OutcomesState(QObject *parent, std::optional<BackendHttp> client)
    : WorkspaceStore(parent)
    , m_client(std::move(client))
    , m_seedTestEnabled(seedTestSettingOn())
{
}

OutcomesService OutcomesState::service() const
{
    if (m_client)
        return OutcomesService(m_client);
    if (AppState *state = appState())
        return OutcomesService(state->tenant().supabase());
    return OutcomesService(std::nullopt);
}

OutcomesState::~OutcomesState()
{
    m_life.cancel();
}

QCoro::Task<bool> OutcomesState::joined(QString key, std::function<QCoro::Task<bool>()> run)
{
    return m_pressed.run(std::move(key), std::move(run));
}

QString OutcomesState::pressKeyOf(const QJsonObject &sent)
{
    return QString::fromUtf8(QJsonDocument(sent).toJson(QJsonDocument::Compact));
}

std::optional<QString> OutcomesState::stampToSend(const QString &key, const std::optional<QString> &held) const
{
    // A list read since may show the lost attempt's own stamp.
    if (const auto kept = m_unsettledStamps.constFind(key); kept != m_unsettledStamps.cend())
        return *kept;
    return held;
}

void OutcomesState::keepStamp(const QString &key, const WriteOutcome &outcome, const std::optional<QString> &stamp)
{
    if (outcome.isUnsettled())
        m_unsettledStamps.insert(key, stamp);
    else
        m_unsettledStamps.remove(key);
}

void OutcomesState::setSubarea(OutcomesSubarea subarea)
{
    m_subarea = subarea;
    publish();
}

void OutcomesState::setSearchQuery(const QString &query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    publish();
}

QList<qsizetype> OutcomesState::filteredEventIndexes() const
{
    QList<qsizetype> shown;
    shown.reserve(m_events.size());
    const QString query = m_searchQuery.toLower();
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const EventRow &event = m_events[i];
        if (event.archivedAt)
            continue;
        if (query.isEmpty() || event.title.toLower().contains(query) || containsFolded(event.city, query)
            || containsFolded(event.venueName, query))
            shown.append(i);
    }
    return shown;
}

QList<EventRow> OutcomesState::filteredEvents() const
{
    QList<EventRow> shown;
    for (const qsizetype i : filteredEventIndexes())
        shown.append(m_events[i]);
    return shown;
}

QCoro::Task<void> OutcomesState::enterEventOutcomes()
{
    QPointer<OutcomesState> self(this);
    QCoro::Task<void> events = loadEvents();
    co_await std::move(events);
    if (!self)
        co_return;
    QCoro::Task<void> counts = loadGlobalReviewCounts();
    co_await std::move(counts);
}

QCoro::Task<void> OutcomesState::loadEvents()
{
    QPointer<OutcomesState> self(this);
    const quint64 run = ++m_eventsRun;
    m_loadingEvents = true;
    publish();
    std::exception_ptr failure;
    QList<EventRow> rows;
    try {
        QCoro::Task<QList<EventRow>> reading = service().listEvents(m_life);
        rows = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load owns the list and its flag.
    if (!self || run != m_eventsRun)
        co_return;
    m_loadingEvents = false;
    if (failure) {
        logLine(QStringLiteral("Failed to load events: "), failure);
        m_eventsFailed = true;
        reportFailure(failure);
    } else {
        if (rows != m_events) {
            m_events = std::move(rows);
            ++m_eventsVersion;
        }
        m_eventsFailed = false;
        m_hasLoaded = true;
    }
    publish();
}

QCoro::Task<void> OutcomesState::loadGlobalReviewCounts()
{
    QPointer<OutcomesState> self(this);
    try {
        QCoro::Task<ReviewQueueCounts> reading = service().getReviewQueueCounts(std::nullopt, std::nullopt, m_life);
        ReviewQueueCounts counts = co_await std::move(reading);
        if (!self)
            co_return;
        m_workspaceCounts = counts;
        publish();
    } catch (...) {
        if (self)
            logLine(QStringLiteral("Failed to load global review counts: "), std::current_exception());
    }
}

std::function<bool()> OutcomesState::selectionTicket() const
{
    QPointer<const OutcomesState> self(this);
    const quint64 ticket = m_selection;
    return [self, ticket] { return self && self->m_selection == ticket; };
}

void OutcomesState::clearSelection()
{
    ++m_selection;
    m_selectedEventId.reset();
    m_selectedEvent.reset();
    m_summary.reset();
    m_loadingSummary = false;
    // Loads out for the left event land nowhere; their flags go down now.
    m_loadingEvidence = false;
    m_loadingReport = false;
    m_reviewItems.clear();
    m_reviewCounts.reset();
    m_reviewScope.reset();
    for (const OutcomesWrite kind : {OutcomesWrite::reportNote, OutcomesWrite::evidenceAdd,
                                     OutcomesWrite::evidenceUpdate, OutcomesWrite::evidenceDelete,
                                     OutcomesWrite::jobStatus, OutcomesWrite::createJob})
        slot(kind).reset();
    publish();
}

QCoro::Task<void> OutcomesState::selectEvent(EventRow event)
{
    QPointer<OutcomesState> self(this);
    // A new selection: what was out for the earlier one lands nowhere.
    ++m_selection;
    for (const OutcomesWrite kind : {OutcomesWrite::reportNote, OutcomesWrite::evidenceAdd,
                                     OutcomesWrite::evidenceUpdate, OutcomesWrite::evidenceDelete,
                                     OutcomesWrite::jobStatus, OutcomesWrite::createJob})
        slot(kind).reset();
    const std::function<bool()> ticket = selectionTicket();
    const QUuid eventId = event.id;
    m_selectedEventId = eventId;
    m_selectedEvent = event;
    m_summary.reset();
    m_loadingSummary = true;
    m_loadingEvidence = false;
    m_loadingReport = false;
    if (m_evidenceEventId != eventId) {
        m_evidence.clear();
        m_evidenceEventId = eventId;
    }
    publish();

    // The three reads run together; the first failure abandons the rest.
    CancelToken reads;
    const QMetaObject::Connection abandon = m_life.onCancel(this, [reads] { reads.cancel(); });
    QCoro::Task<QList<EventGuest>> guests = service().getEventGuests(eventId, reads);
    QCoro::Task<QList<LegacyEventGuest>> legacy = service().getEventLegacyGuests(eventId, reads);
    QCoro::Task<QList<LegacyEventInvitation>> invitations = service().getLegacyInvitationStatus(eventId, reads);
    std::exception_ptr failure;
    QList<EventGuest> g;
    QList<LegacyEventGuest> l;
    QList<LegacyEventInvitation> i;
    try {
        g = co_await std::move(guests);
    } catch (...) {
        failure = std::current_exception();
        reads.cancel();
    }
    try {
        l = co_await std::move(legacy);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
        reads.cancel();
    }
    try {
        i = co_await std::move(invitations);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self || !ticket())
        co_return;
    QObject::disconnect(abandon);
    m_loadingSummary = false;
    if (failure) {
        logLine(QStringLiteral("Failed to load summary for ") + event.title + QStringLiteral(": "), failure);
        reportFailure(failure);
        publish();
        co_return;
    }
    m_eventGuests = g;
    m_eventLegacyGuests = l;
    m_summary = countSummary(event, g, l, i, QDateTime::currentDateTimeUtc());
    publish();
    QCoro::Task<void> evidence = loadEvidence(eventId);
    co_await std::move(evidence);
}

EventOutcomeSummary OutcomesState::countSummary(const EventRow &event, const QList<EventGuest> &guests,
                                                const QList<LegacyEventGuest> &legacyGuests,
                                                const QList<LegacyEventInvitation> &invitations, QDateTime loadedAt)
{
    EventOutcomeSummary s;
    s.event = event;
    s.loadedAt = std::move(loadedAt);
    const auto kindIs = [](const EventGuest &guest, const char *kind) {
        return guest.outGuestKind && *guest.outGuestKind == QLatin1String(kind);
    };
    const auto answered = [](const std::optional<QString> &status, const char *answer) {
        return status.value_or(QString()).toLower() == QLatin1String(answer);
    };
    for (const EventGuest &guest : guests) {
        if (kindIs(guest, "companion")) {
            ++s.companionCount;
            continue;
        }
        if (kindIs(guest, "legacy"))
            continue;
        ++s.orvoInvited;
        if (answered(guest.outRsvpStatus, "accepted"))
            ++s.rsvpAccepted;
        if (answered(guest.outRsvpStatus, "declined"))
            ++s.rsvpDeclined;
        if (guest.outCheckedInAt)
            ++s.orvoCheckedIn;
        if (kindIs(guest, "member"))
            ++s.directRelationships;
        if (guest.outTenantIsVip.value_or(false))
            ++s.vipCount;
    }
    for (const LegacyEventGuest &guest : legacyGuests) {
        ++s.legacyInvited;
        if (answered(guest.rsvpStatus, "accepted"))
            ++s.rsvpAccepted;
        if (answered(guest.rsvpStatus, "declined"))
            ++s.rsvpDeclined;
        if (guest.isCheckedIn)
            ++s.legacyCheckedIn;
        if (guest.isVip.value_or(false))
            ++s.vipCount;
    }
    for (const LegacyEventInvitation &invitation : invitations) {
        if (invitation.deliveryStatus
            && (*invitation.deliveryStatus == QLatin1String("sent")
                || *invitation.deliveryStatus == QLatin1String("delivered")))
            ++s.legacyEmailInvitesSent;
    }
    s.totalInvited = s.orvoInvited + s.legacyInvited;
    s.rsvpPending = s.totalInvited - s.rsvpAccepted - s.rsvpDeclined;
    s.totalCheckedIn = s.orvoCheckedIn + s.legacyCheckedIn;
    s.confirmedRelationships = s.orvoInvited - s.directRelationships;
    return s;
}

QCoro::Task<void> OutcomesState::loadEvidence(QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    const std::function<bool()> ticket = selectionTicket();
    m_loadingEvidence = true;
    publish();
    try {
        QCoro::Task<QList<EvidenceItem>> reading = service().listEvidence(eventId, m_life);
        QList<EvidenceItem> items = co_await std::move(reading);
        if (!self || !ticket())
            co_return;
        m_evidence = std::move(items);
        m_evidenceEventId = eventId;
    } catch (...) {
        if (!self || !ticket())
            co_return;
        logLine(QStringLiteral("Failed to load evidence: "), std::current_exception());
    }
    m_loadingEvidence = false;
    publish();
}

qint64 OutcomesState::guestLinkedEvidenceCount() const
{
    return std::count_if(m_evidence.cbegin(), m_evidence.cend(),
                         [](const EvidenceItem &item) { return item.isGuestLinked(); });
}

void OutcomesState::setReportNote(const QString &note)
{
    m_reportNote = note;
    publish();
}

void OutcomesState::setShowReport(bool shown)
{
    m_showReport = shown;
    publish();
}

void OutcomesState::setReviewFilter(std::optional<QString> filter)
{
    m_reviewFilter = std::move(filter);
    publish();
}

void OutcomesState::setSeedTestEnabled(bool enabled)
{
    m_seedTestEnabled = enabled;
    publish();
}

std::optional<QString> OutcomesState::writeRefusal() const
{
    return workspaceWriteRefusalSentence(appState());
}

} // namespace orvo
