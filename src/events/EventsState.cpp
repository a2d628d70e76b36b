// The events store's frame (client, clock, failures, the selection epoch)
// and the operations that choose which event the area shows.
#include "events/EventsState.h"

#include "appstate/AppState.h"
#include "backend/BackendFailureText.h"
#include "backend/ConfigurationError.h"
#include "backend/TovelRequestFacts.h"
#include "backend/SupabaseManager.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/FailedWith.h"

#include <utility>

namespace orvo {

// The strings are the inverse of eventsSegmentFromRaw, so the two change together. A segment other
// than archived comes out as "Active".
QString eventsSegmentRawValue(EventsSegment segment)
{
    return segment == EventsSegment::archived ? QStringLiteral("Archived") : QStringLiteral("Active");
}

// The match is exact and case-sensitive: "Archived" gives the archived segment, while "archived"
// or an empty string gives none, and the caller picks the fallback.
std::optional<EventsSegment> eventsSegmentFromRaw(QStringView raw)
{
    if (raw == u"Active")
        return EventsSegment::active;
    if (raw == u"Archived")
        return EventsSegment::archived;
    return std::nullopt;
}

// Passing no client makes backendClient() look the client up through the application state on each
// call, so a change of session is followed.
EventsState::EventsState(QObject *parent)
    : EventsState(std::nullopt, parent)
{
}

EventsState::EventsState(std::optional<BackendHttp> client, QObject *parent)
    : WorkspaceStore(parent)
    , m_client(std::move(client))
{
}

EventsState::~EventsState()
{
    // The pending reload and the list load are cancelled before the channel is given back. Both
    // channel pointers are QPointers, so removal is skipped when either object has already been
    // destroyed.
    m_realtimeDebounce.cancel();
    m_listToken.cancel();
    if (m_channel && m_channelClient)
        m_channelClient->removeChannel(m_channel);
}

void EventsState::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void EventsState::setImageWarmUp(ImageWarmUp warmUp)
{
    m_warmUp = std::move(warmUp);
}

void EventsState::setImageInvalidate(ImageInvalidate invalidate)
{
    m_invalidate = std::move(invalidate);
}

void EventsState::setRealtime(RealtimeLookup lookup)
{
    m_realtimeLookup = std::move(lookup);
}

std::optional<BackendHttp> EventsState::backendClient() const
{
    // A client given at construction wins over the session's. With neither, the service is still
    // built, around no client.
    if (m_client)
        return m_client;
    if (AppState *state = appState())
        return state->tenant().supabase();
    return std::nullopt;
}

EventsService EventsState::service() const
{
    return EventsService(backendClient());
}

RealtimeClient *EventsState::realtimeClient() const
{
    if (m_realtimeLookup)
        return m_realtimeLookup();
    // Only a configuration error turns into "no realtime"; another exception from the shared
    // client passes through to the caller. A lookup set with setRealtime bypasses this path, and
    // its answer is returned as it is, null included.
    try {
        return &SupabaseManager::shared().client().realtime();
    } catch (const ConfigurationError &) {
        return nullptr;
    }
}

QDateTime EventsState::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

CacheStore *EventsState::cacheStore() const
{
    AppState *state = appState();
    return state ? state->cache().store() : nullptr;
}

std::optional<QString> EventsState::failureText(std::exception_ptr failure)
{
    // Cancellation is sorted out before reportFailure, so a cancelled call neither reaches the
    // application state nor gives the operator a text.
    if (failedWith<CancelledError>(failure))
        return std::nullopt;
    reportFailure(failure);
    // The operator reads the console's sentence, never the server's text.
    return backend_failure_text::forFacts(TovelRequestFacts::fromError(failure, true));
}

// A success hands back the row without checking the store or the selection, so the caller must
// check both before applying it. Only the failure path looks at them here.
QCoro::Task<std::optional<EventRow>> EventsState::savedEvent(QUuid eventId, QCoro::Task<EventRow> call)
{
    auto self = QPointer<EventsState>(this);
    try {
        auto awaited = co_await std::move(call);
        co_return awaited;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        // The store is tested again after failureText, because that call first hands the failure
        // on to other code. The text is then written only if the event is still the one shown.
        if (const std::optional<QString> text = failureText(std::current_exception());
            text && self && shownEventId() == eventId) {
            errorMessage = text;
            emit changed();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> EventsState::reloadStale(QUuid eventId, StaleReads stale)
{
    auto self = QPointer<EventsState>(this);
    // The table fixes the order of the reads, and each is awaited before the next begins. The
    // store may be destroyed during an await, so it is checked before the next member pointer is
    // called through `this`.
    const std::pair<bool, QCoro::Task<void> (EventsState::*)(QUuid)> reads[] = {
        {stale.guests, &EventsState::loadGuests},
        {stale.legacyGuests, &EventsState::loadLegacyGuests},
        {stale.invitations, &EventsState::loadInvitations},
        {stale.saveTheDate, &EventsState::reloadSaveTheDateIfEnabled},
    };
    for (const auto &[wanted, read] : reads) {
        if (!wanted)
            continue;
        QCoro::Task<void> load = (this->*read)(eventId);
        co_await std::move(load);
        if (!self)
            co_return;
    }
    if (stale.eventList) {
        QCoro::Task<void> list = loadEvents(true);
        co_await std::move(list);
    }
}

void EventsState::warmImages(QList<RemoteImageSource> sources) const
{
    if (m_warmUp && !sources.isEmpty())
        m_warmUp(std::move(sources));
}

QCoro::Task<void> EventsState::invalidateImage(std::optional<QString> address, QString key) const
{
    if (!m_invalidate)
        co_return;
    // Eviction never fails outward.
    try {
        QCoro::Task<void> eviction = m_invalidate(std::move(address), std::move(key));
        co_await std::move(eviction);
    } catch (...) {
    }
}

std::optional<QUrl> EventsState::httpsAddress(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// --- the selection ---

std::optional<QUuid> EventsState::shownEventId() const
{
    // The selected id wins over the loaded record, which may be absent or still belong to the
    // event shown before.
    if (selectedEventId)
        return selectedEventId;
    if (selectedEvent)
        return selectedEvent->id;
    return std::nullopt;
}

// The id alone is not enough. If event A is asked at epoch 5, then B is selected (6) and A again
// (7), the late answer for A matches the id but not the epoch, and is dropped.
bool EventsState::applies(const EventTicket &ticket) const
{
    return ticket.epoch == m_selectionEpoch && shownEventId() == ticket.eventId;
}

void EventsState::bumpSelection()
{
    ++m_selectionEpoch;
    // A call still running for the previous event no longer blocks this one.
    m_legacySend.reset();
    m_reminderWrite.reset();
    m_stdSendWrite.reset();
    m_stdMembersWrite.reset();
    m_stdHeroWrite.reset();
    // A run number of 0 means that no run holds the flag, so a run begun before the bump can no
    // longer lower a flag raised after it.
    for (int kind = 0; kind < stdBusyCount; ++kind) {
        stdBusyFlag(StdBusy(kind)) = false;
        m_stdBusyRun[kind] = 0;
    }
}

bool &EventsState::stdBusyFlag(StdBusy)
{
    return isUpdatingStdEnabled;
}

// The caller keeps the returned number and passes it to lowerStdBusy. Numbers come from one
// counter shared by the kinds, which bumpSelection does not reset, so an old run's number is not
// handed out again.
quint64 EventsState::raiseStdBusy(StdBusy kind)
{
    stdBusyFlag(kind) = true;
    m_stdBusyRun[kind] = ++m_stdBusyRuns;
    return m_stdBusyRun[kind];
}

void EventsState::lowerStdBusy(StdBusy kind, quint64 run)
{
    // If run 3 was raised, the selection moved on and run 4 was raised for the same kind, then the
    // late end of run 3 finds 4 here and leaves the flag up.
    if (m_stdBusyRun[kind] != run)
        return;
    stdBusyFlag(kind) = false;
    m_stdBusyRun[kind] = 0;
}

std::optional<QUuid> EventsState::sessionTenantId() const
{
    if (AppState *state = appState())
        return state->currentStamp().tenantId;
    return std::nullopt;
}

void EventsState::selectEvent(std::optional<QUuid> eventId)
{
    if (eventId)
        openedEventGone.reset();
    // Selecting the same event again keeps the epoch, so answers on their way for it still apply.
    if (selectedEventId != eventId)
        bumpSelection();
    selectedEventId = eventId;
    emit changed();
}

void EventsState::setPartOwner(RosterPart part, std::optional<QUuid> eventId)
{
    m_partOwner[part] = eventId;
}

void EventsState::openEvent(QUuid eventId, EventDetailTab tab)
{
    pendingOverviewCreate = false;
    pendingGuestReveal.reset();
    // Both the id and the record must match, because the id can be set while the record is missing
    // or another event's. Only then is switching the tab enough; otherwise the detail is emptied
    // and opened anew.
    if (selectedEventId == eventId && selectedEvent && selectedEvent->id == eventId) {
        detailTab = tab;
        emit changed();
        return;
    }
    selectedEvent.reset();
    clearEventDetail();
    // A failure of the event left behind never shows under this one.
    errorMessage.reset();
    openedEventGone.reset();
    // The tab is set after clearEventDetail, which puts it back to the overview.
    detailTab = tab;
    bumpSelection();
    selectedEventId = eventId;
    emit changed();
}

// Empties the detail but leaves selectedEventId, selectedEvent, errorMessage and the pending
// reveal alone; callers that change the selection reset those themselves.
void EventsState::clearEventDetail()
{
    guests.clear();
    legacyGuests.clear();
    invitations.clear();
    legacyInvitations.clear();
    seatingLayout.reset();
    unassignedGuests.clear();
    guestSearchQuery.clear();
    selectedGuestId.reset();
    selectedLegacyGuestId.reset();
    // A guest line is composed from the words of several guests, so it is cleared through
    // clearGuestLine rather than by resetting the field alone.
    clearGuestLine(&EventsState::legacyGuestActionError);
    revealedGuestId.reset();
    detailTab = EventDetailTab::overview;
    heroMediaURL.reset();
    stdHeroMediaURL.reset();
    tenantLogoURL.reset();
    tenantWordmarkURL.reset();
    addLegacySearchResults.clear();
    // The add-contact sheet never offers another event's hits.
    m_contactPaging.clear();
    eventContactResults.clear();
    isLoadingEventContacts = false;
    isLoadingMoreEventContacts = false;
    eventContactsHasMore = false;
    clearGuestLine(&EventsState::guestActionError);
    legacySendFeedback.reset();
    // Another event's links and send failure never show under this one.
    legacyInvitationsError.reset();
    guestListShares.clear();
    shareError.reset();
    stdState.reset();
    stdGuestSignals.clear();
    stdSendFeedback.reset();
    stdError.reset();
    stdMemberFeedback.reset();
    // The emptied parts belong to no event until a load or the cache fills them.
    m_partOwner.fill(std::nullopt);
    // Answers asked for the data just emptied no longer apply.
    bumpSelection();
    emit changed();
}

// For an event already selected, the detail is loaded again here, without being awaited. For
// another event only the selection changes and nothing is loaded here; the reveal stays pending.
void EventsState::revealGuest(GuestReveal reveal)
{
    openedEventGone.reset();
    pendingGuestReveal = reveal;
    if (selectedEventId == reveal.eventId) {
        emit changed();
        AppState *state = appState();
        QCoro::Task<void> load = loadEventDetail(reveal.eventId, false);
        if (state)
            state->runDetached(std::move(load));
        return;
    }
    bumpSelection();
    selectedEventId = reveal.eventId;
    emit changed();
}

void EventsState::openEventGuestList(QUuid eventId)
{
    if (selectedEventId == eventId) {
        detailTab = EventDetailTab::guests;
        emit changed();
        return;
    }
    // The reveal carries only the event, with its other two values left empty.
    pendingGuestReveal = GuestReveal{eventId, std::nullopt, std::nullopt};
    bumpSelection();
    selectedEventId = eventId;
    emit changed();
}

void EventsState::resetToEventList()
{
    pendingOverviewCreate = false;
    pendingGuestReveal.reset();
    bumpSelection();
    selectedEventId.reset();
    selectedEvent.reset();
    // Comes last and also announces the change, so views hear of it once, with the selection
    // already gone.
    clearEventDetail();
}

// Reloads the event list if its cache is stale, then the shown event if its cached roster is too
// old. Without a cache store nothing can count as fresh, so both are loaded.
QCoro::Task<void> EventsState::refreshIfStale()
{
    auto self = QPointer<EventsState>(this);
    CacheStore *store = cacheStore();
    if (!store || store->isStale(CacheSyncEntity::events, now())) {
        QCoro::Task<void> list = loadEvents(true);
        co_await std::move(list);
        if (!self)
            co_return;
    }
    // Read after the list load, during which the operator may have selected another event or left
    // the detail.
    const std::optional<QUuid> eventId = shownEventId();
    if (!eventId)
        co_return;
    // The store is looked up again because the pointer taken before the await may no longer be
    // valid.
    store = cacheStore();
    if (store) {
        const std::optional<CachedEventRoster> row = store->eventRosterRow(cachedEventKey(*eventId));
        // A missing row or an invalid time does not count as fresh, so the refresh goes ahead.
        if (row && row->cachedAt.isValid() && row->cachedAt.secsTo(now()) < kRosterFreshSeconds)
            co_return;
    }
    QCoro::Task<void> refresh = refreshEvent(*eventId, true);
    co_await std::move(refresh);
    if (!self)
        co_return;
    QCoro::Task<void> detail = loadEventDetail(*eventId, true);
    co_await std::move(detail);
}

} // namespace orvo
