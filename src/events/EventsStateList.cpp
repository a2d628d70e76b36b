// The event list: cache first, then the backend when forced, stale or never
// shown; the Overview's RSVP counters; the hero prefetch; the list partitions.
#include "events/EventsState.h"

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "events/records/EventTimestamp.h"
#include "platform/json/UuidText.h"

#include <limits>

namespace orvo {

namespace events_state_list {

// The prefix keeps this image apart from the same event's stdKey image, which shares the id.
QString heroKey(const QUuid &eventId)
{
    return QStringLiteral("event_hero_") + uuidText(eventId);
}

QString stdKey(const QUuid &eventId)
{
    return QStringLiteral("event_std_") + uuidText(eventId);
}

// The start as a point in time; an unreadable start is none.
std::optional<QDateTime> startOf(const EventRow &event)
{
    return parseEventTimestamp(event.startsAt);
}

bool isCancelled(const EventRow &event)
{
    // A missing status counts as not cancelled, and the comparison is case-sensitive.
    return event.status && *event.status == QLatin1String("cancelled");
}

} // namespace events_state_list

using namespace events_state_list;

// An empty cache changes nothing, hasLoaded included, so on a first run loadEvents still goes on
// to the backend.
void EventsState::restoreEventsFromCache()
{
    CacheStore *store = cacheStore();
    if (!store)
        return;
    QList<EventRow> cached = cachedEventRows(*store);
    if (cached.isEmpty())
        return;
    events = std::move(cached);
    checkinSummaries = cachedCheckinSummaries(*store);
    hasLoaded = true;
    emit changed();
    prefetchEventHeroImages();
}

// Rows, summaries and the saved cache change together, and only when both requests succeed. A
// failure leaves the shown rows alone.
QCoro::Task<void> EventsState::loadEvents(bool force)
{
    auto self = QPointer<EventsState>(this);
    if (!force)
        restoreEventsFromCache();
    if (!force) {
        CacheStore *store = cacheStore();
        // All three must hold to stop here: a store, a fresh cache and something loaded. A fresh
        // but empty cache on a first run has hasLoaded false, so the backend is asked.
        if (store && !store->isStale(CacheSyncEntity::events, now()) && hasLoaded)
            co_return;
    }
    // A newer load aborts this one's requests and drops its answers.
    m_listToken.cancel();
    m_listToken = CancelToken();
    const CancelToken token = m_listToken;
    // Cancelling alone can't rule out an answer already on its way, so each load also carries a
    // number. If load 1 is waiting when load 2 begins, load 1 resumes with 1 against 2 and leaves
    // without touching isLoading, which load 2 will lower.
    const quint64 generation = ++m_listGeneration;
    // A refresh over rows already on screen doesn't raise the loading flag.
    if (events.isEmpty())
        isLoading = true;
    // The list's own failure goes with a load; an event change's failure on
    // the line (a list on screen, or an event open: its line) stays for the
    // operator to read.
    if ((events.isEmpty() && !shownEventId()) || ownsLine(&EventsState::errorMessage, m_listErrorPress))
        errorMessage.reset();
    emit changed();

    const EventsService calls = service();
    // QCoro tasks start when called, so both requests are under way before the first is awaited.
    QCoro::Task<QList<EventRow>> eventsCall = calls.fetchEvents(token);
    QCoro::Task<QList<CheckinSummary>> summariesCall = calls.fetchCheckinSummaries(token);
    std::optional<QList<EventRow>> fetched;
    std::optional<QList<CheckinSummary>> summaries;
    std::exception_ptr failure;
    try {
        fetched = co_await std::move(eventsCall);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The summaries are not wanted any more.
        if (self && generation == m_listGeneration)
            m_listToken.cancel();
        // The second task is still awaited so that it ends here; its own error is dropped because
        // the first failure is the one reported.
        try {
            co_await std::move(summariesCall);
        } catch (...) {
        }
    } else {
        try {
            summaries = co_await std::move(summariesCall);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self || generation != m_listGeneration)
        co_return;
    if (!failure) {
        // With no failure both awaits returned, so fetched and summaries each hold a value.
        events = std::move(*fetched);
        QHash<QUuid, CheckinSummary> byEvent;
        // Should two summaries name the same event, the later one wins.
        for (const CheckinSummary &summary : *summaries)
            byEvent.insert(summary.eventId, summary);
        checkinSummaries = std::move(byEvent);
        hasLoaded = true;
        if (CacheStore *store = cacheStore())
            saveEvents(*store, events, checkinSummaries, now());
        prefetchEventHeroImages();
    } else {
        const std::optional<QString> text = failureText(failure);
        if (!self)
            co_return;
        // A failed refresh over shown rows stays silent; the message appears only when there is no
        // list to show.
        if (text && events.isEmpty()) {
            // Keeping the press number lets the next load recognise this message as the list's own
            // and clear it, while a message from a later press is left standing.
            m_listErrorPress = beginLinePress(&EventsState::errorMessage);
            errorMessage = text;
        }
    }
    isLoading = false;
    emit changed();
}

// For each event the invitation media path comes before the hero image path, and a cached signed
// address for that path replaces the row's invitationMediaUrl. Without a store only
// invitationMediaUrl can be used.
void EventsState::prefetchEventHeroImages()
{
    CacheStore *store = cacheStore();
    QList<RemoteImageSource> sources;
    for (const EventRow &event : std::as_const(events)) {
        const std::optional<QString> reference = event.invitationMediaPath ? event.invitationMediaPath
                                                                           : event.heroImagePath;
        std::optional<QString> hero = event.invitationMediaUrl;
        if (reference && store) {
            if (const std::optional<CachedSignedURL> cached = store->signedURL(*reference))
                hero = cached->url;
        }
        if (httpsAddress(hero))
            sources.append(RemoteImageSource{hero, heroKey(event.id)});
        if (event.stdHeroImagePath && store) {
            if (const std::optional<CachedSignedURL> cached = store->signedURL(*event.stdHeroImagePath)) {
                if (httpsAddress(cached->url))
                    sources.append(RemoteImageSource{cached->url, stdKey(event.id)});
            }
        }
    }
    warmImages(std::move(sources));
}

QCoro::Task<void> EventsState::loadOverviewRsvp(QUuid eventId)
{
    auto self = QPointer<EventsState>(this);
    // An event's counter starts at zero, so its first load is number 1. Counting per event keeps a
    // load for one event from discarding the answer for another.
    const quint64 generation = ++m_overviewRsvpGeneration[eventId];
    overviewRsvpLoadingIDs.insert(eventId);
    emit changed();
    QCoro::Task<OverviewRsvpCounts> call = service().fetchOverviewRsvpCounts(eventId);
    std::optional<OverviewRsvpCounts> counts;
    std::exception_ptr failure;
    try {
        counts = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load for the event owns the counts and the loading mark.
    if (!self || m_overviewRsvpGeneration.value(eventId) != generation)
        co_return;
    if (counts) {
        overviewRsvpByEvent.insert(eventId, *counts);
        // Success clears the earlier error. A failure keeps the earlier counts, and one without a
        // failureText records no error either.
        overviewRsvpErrors.remove(eventId);
    } else if (failureText(failure)) {
        overviewRsvpErrors.insert(eventId, QString::fromLatin1(kCouldNotLoadText));
    }
    overviewRsvpLoadingIDs.remove(eventId);
    emit changed();
}

bool EventsState::selectedEventSupportsSeating() const
{
    return selectedEvent && isSeatedEventType(selectedEvent->eventType);
}

// A start equal to now is still upcoming. Cancelled events and those with an unreadable start are
// not.
bool EventsState::isUpcomingEvent(const EventRow &event, const QDateTime &now)
{
    const std::optional<QDateTime> start = startOf(event);
    return start && *start >= now && !isCancelled(event);
}

// The exact opposite of isUpcomingEvent, so for the same now an event falls in one list and not
// both. An event cancelled today but starting next week therefore counts as past.
bool EventsState::isPastEvent(const EventRow &event, const QDateTime &now)
{
    return !isUpcomingEvent(event, now);
}

// Soonest first, undated last. Two undated events give false both ways, which sorting needs in
// order to treat them as equal.
bool EventsState::upcomingEventOrder(const EventRow &a, const EventRow &b)
{
    const std::optional<QDateTime> first = startOf(a);
    const std::optional<QDateTime> second = startOf(b);
    if (!first)
        return false;
    if (!second)
        return true;
    return *first < *second;
}

// Latest first, but undated events still go last: only the final comparison is turned round, not
// the checks for a missing start.
bool EventsState::pastEventOrder(const EventRow &a, const EventRow &b)
{
    const std::optional<QDateTime> first = startOf(a);
    const std::optional<QDateTime> second = startOf(b);
    if (!first)
        return false;
    if (!second)
        return true;
    return *first > *second;
}

} // namespace orvo
