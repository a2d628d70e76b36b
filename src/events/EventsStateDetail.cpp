// The selected event: its cached copy and roster first, the single-event
// refresh, the media addresses, the detail load and the guest reveal.
#include "events/EventsState.h"

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/UuidText.h"

#include <QTimer>

namespace orvo {

namespace events_state_detail {

// The same key is spelled out by hand in applySavedEvent, which drops the hero after a save.
// Changing the prefix here alone would leave the old picture cached under a key nobody evicts.
QString heroImageKey(const QUuid &eventId)
{
    return QStringLiteral("event_hero_") + uuidText(eventId);
}

QString stdImageKey(const QUuid &eventId)
{
    return QStringLiteral("event_std_") + uuidText(eventId);
}

QString wordmarkKey(const QUuid &tenantId)
{
    // Keyed by tenant, not by event, so events of one tenant share a single cached wordmark.
    return QStringLiteral("tenant_wordmark_") + uuidText(tenantId);
}

// The invitation media wins over the hero image. With invitation path "a" and hero path "b" the
// answer is "a", so a change of "b" alone does not count as a changed hero in evictChangedImages.
std::optional<QString> heroReference(const EventRow &event)
{
    return event.invitationMediaPath ? event.invitationMediaPath : event.heroImagePath;
}

std::optional<QString> addressText(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    // Eviction and warming both take their address text from here, so the two spell one address
    // identically.
    return url->toString(QUrl::FullyEncoded);
}

} // namespace events_state_detail

using namespace events_state_detail;

// Runs without waiting, so the kept copy can show before any request is answered. With no kept
// copy the current selectedEvent stays, and its cached addresses are still applied.
void EventsState::restoreSelectedEventFromCache(QUuid eventId)
{
    CacheStore *store = cacheStore();
    if (!store || shownEventId() != eventId)
        return;
    if (std::optional<EventRow> cached = cachedEvent(*store, eventId))
        selectedEvent = std::move(cached);
    applyCachedMediaURLs(selectedEvent);
    emit changed();
}

void EventsState::restoreRosterFromCache(QUuid eventId)
{
    CacheStore *store = cacheStore();
    if (!store || shownEventId() != eventId)
        return;
    std::optional<EventRosterSnapshot> snapshot = cachedEventRoster(*store, eventId);
    if (!snapshot)
        return;
    // Only the parts not read for this event yet: one read live is as new as
    // the copy (which is written from it) and holds what the copy leaves off
    // the disk, the door's tokens.
    const auto restore = [&](RosterPart part, auto &field, auto &cached) {
        if (m_partOwner[part] == eventId)
            return;
        field = std::move(cached);
        // Claiming the part makes a second restore for the same event leave it alone. That matters
        // because refreshEvent and loadEventDetail both restore, and the later one must not put
        // the copy back over a live read.
        m_partOwner[part] = eventId;
    };
    restore(guestsPart, guests, snapshot->guests);
    restore(legacyGuestsPart, legacyGuests, snapshot->legacyGuests);
    restore(invitationsPart, invitations, snapshot->invitations);
    restore(legacyInvitationsPart, legacyInvitations, snapshot->legacyInvitations);
    // Two fields share this one owner entry, so they are filled together instead of through the
    // lambda, which would claim the part after the first field and skip the second.
    if (m_partOwner[saveTheDatePart] != eventId) {
        stdState = std::move(snapshot->stdState);
        stdGuestSignals = std::move(snapshot->stdGuestSignals);
        m_partOwner[saveTheDatePart] = eventId;
    }
    emit changed();
}

// Only fills in addresses the store holds; a reference with no stored address leaves the shown one
// untouched. Age is not looked at here, since refreshMediaURLs decides whether to ask for a new
// one.
void EventsState::applyCachedMediaURLs(const std::optional<EventRow> &event)
{
    if (!event)
        return;
    CacheStore *store = cacheStore();
    if (!store)
        return;
    if (const std::optional<QString> reference = heroReference(*event)) {
        if (const std::optional<CachedSignedURL> cached = store->signedURL(*reference))
            heroMediaURL = httpsAddress(cached->url);
    }
    if (event->stdHeroImagePath) {
        if (const std::optional<CachedSignedURL> cached = store->signedURL(*event->stdHeroImagePath))
            stdHeroMediaURL = httpsAddress(cached->url);
    }
}

namespace {

// The single-row read found no row (the event was deleted or never was).
bool eventRowMissing(std::exception_ptr failure)
{
    const auto error = failedWith<PostgrestError>(failure);
    // A failure of another type or code answers false, so a lost connection never closes the
    // opened event.
    return error && error->code() == QLatin1String("PGRST116");
}

} // namespace

// Shows the kept copy first, then reads the row from the service if forced or if the copy is
// missing, undated or too old, and finally refreshes the media. The event can change during each
// wait, so the ticket and the run number are tested again before anything shown is written.
QCoro::Task<void> EventsState::refreshEvent(QUuid eventId, bool force)
{
    auto self = QPointer<EventsState>(this);
    if (shownEventId() != eventId)
        co_return;
    const EventTicket asked = ticket(eventId);
    // Only the latest refresh owns the loading state.
    const quint64 run = startLoad(eventLoad);
    restoreSelectedEventFromCache(eventId);
    restoreRosterFromCache(eventId);

    bool fetch = force;
    if (CacheStore *store = cacheStore()) {
        const std::optional<CachedEvent> row = store->eventRow(cachedEventKey(eventId));
        // An age exactly at the limit already counts as stale.
        if (!row || !row->cachedAt.isValid() || row->cachedAt.secsTo(now()) >= kEventRowFreshSeconds)
            fetch = true;
    } else {
        fetch = true;
    }
    // A fresh timestamp is not enough: if restoring left nothing to show, the row must still be
    // read.
    if (!selectedEvent)
        fetch = true;
    // The loading state is raised only over an empty screen; with a copy showing, the refresh goes
    // on quietly.
    if (!selectedEvent) {
        isLoadingDetail = true;
        emit changed();
    }
    if (fetch) {
        QCoro::Task<EventRow> call = service().fetchEvent(eventId);
        std::optional<EventRow> fetched;
        std::exception_ptr failure;
        try {
            fetched = co_await std::move(call);
        } catch (...) {
            // The exception is carried out of the handler so that the check for a destroyed store
            // comes first for both outcomes.
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (fetched) {
            // The copy is this event's whatever is on screen now, but never
            // a row read before the event's kept one.
            CacheStore *store = run > m_eventRowKeptRun.value(eventId, 0) ? cacheStore() : nullptr;
            // If run 5 has already been kept and run 4 answers late, 4 > 5 is false, the pointer
            // is null and the newer copy stays on disk.
            if (store) {
                saveEvent(*store, *fetched, checkinSummaries.contains(eventId)
                                                ? std::optional(checkinSummaries.value(eventId))
                                                : std::nullopt, now());
                m_eventRowKeptRun.insert(eventId, run);
            }
            // A row read before the one shown never goes back over it.
            if (applies(asked) && newerThanShown(eventLoad, run)) {
                // A hero stored under a new path (or removed) elsewhere: the
                // old picture leaves the image cache before the row shows.
                QCoro::Task<void> eviction = evictChangedImages(selectedEvent, *fetched);
                co_await std::move(eviction);
                if (!self)
                    co_return;
                // Tested a second time because the operator may have opened another event, or a
                // newer row may have been shown, while the eviction was awaited.
                if (applies(asked) && newerThanShown(eventLoad, run)) {
                    selectedEvent = std::move(fetched);
                    m_loadShownRun[eventLoad] = run;
                }
            }
        } else if (failure) {
            // The cached copy (or nothing) stays on screen.
            failureText(failure);
            if (!self)
                co_return;
            // Nothing of the event to show and the server has no such row:
            // the list returns, saying so, never a blank or another event.
            if (!selectedEvent && applies(asked) && eventRowMissing(failure)) {
                openedEventGone = QString::fromLatin1(kOpenedEventGoneText);
                pendingGuestReveal.reset();
                selectedEventId.reset();
                // A newer refresh may be under way and still need the loading state, so an older
                // run leaves it raised.
                if (latestLoad(eventLoad, run))
                    isLoadingDetail = false;
                emit changed();
                co_return;
            }
        }
    }
    if (latestLoad(eventLoad, run) && isLoadingDetail) {
        isLoadingDetail = false;
        emit changed();
    }
    if (!applies(asked))
        co_return;
    // Reached without a fetch as well: a fresh row still gets its media addresses checked.
    emit changed();
    QCoro::Task<void> media = refreshMediaURLs();
    co_await std::move(media);
}

// Both rows are taken by value because selectedEvent may be replaced while an eviction is awaited.
// Rows of two different events are not compared, as their paths differ without any picture having
// changed.
QCoro::Task<void> EventsState::evictChangedImages(std::optional<EventRow> before, EventRow after)
{
    auto self = QPointer<EventsState>(this);
    if (!before || before->id != after.id)
        co_return;
    if (before->stdHeroImagePath != after.stdHeroImagePath) {
        QCoro::Task<void> eviction = invalidateImage(addressText(stdHeroMediaURL), stdImageKey(after.id));
        co_await std::move(eviction);
        if (!self)
            co_return;
        // Another event may be selected by now, and its address must not be cleared for this one's
        // change.
        if (selectedEvent && selectedEvent->id == after.id)
            stdHeroMediaURL.reset();
    }
    if (heroReference(*before) != heroReference(after)) {
        QCoro::Task<void> eviction = invalidateImage(addressText(heroMediaURL), heroImageKey(after.id));
        co_await std::move(eviction);
        if (!self)
            co_return;
        ++heroMediaRevision;
        if (selectedEvent && selectedEvent->id == after.id)
            heroMediaURL.reset();
    }
}

QCoro::Task<void> EventsState::refreshMediaURLs()
{
    auto self = QPointer<EventsState>(this);
    if (!selectedEvent) {
        heroMediaURL.reset();
        stdHeroMediaURL.reset();
        tenantLogoURL.reset();
        tenantWordmarkURL.reset();
        emit changed();
        co_return;
    }
    // A copy, so every request below is about the same event even if selectedEvent is replaced
    // during a wait.
    const EventRow event = *selectedEvent;
    const EventTicket asked = ticket(event.id);
    applyCachedMediaURLs(event);
    emit changed();
    const EventsService calls = service();

    // Hero, then the save-the-date hero: a cached address under 2700 s is
    // trusted only while one is already shown.
    for (int pass = 0; pass < 2; ++pass) {
        const bool isHero = pass == 0;
        const std::optional<QString> reference = isHero ? heroReference(event) : event.stdHeroImagePath;
        // This reference points into the store object, so it is read only before the wait;
        // afterwards the member is named again, once self has been checked.
        std::optional<QUrl> &shown = isHero ? heroMediaURL : stdHeroMediaURL;
        CacheStore *store = cacheStore();
        if (reference && store && shown) {
            const std::optional<CachedSignedURL> cached = store->signedURL(*reference);
            // With the 2700 s limit, an address fetched 600 s ago is kept and one fetched exactly
            // 2700 s ago is asked for again.
            if (cached && cached->fetchedAt.secsTo(now()) < kSignedAddressReuseSeconds)
                continue;
        }
        QCoro::Task<std::optional<QString>> call = isHero ? calls.fetchInvitationMediaURL(event)
                                                          : calls.fetchStdHeroURL(event);
        std::optional<QString> answer;
        try {
            answer = co_await std::move(call);
        } catch (...) {
            // Only a cancellation is thrown here.
            co_return;
        }
        if (!self)
            co_return;
        const std::optional<QUrl> address = httpsAddress(answer);
        if (reference && address) {
            // Saved before the check on the shown event: the entry is keyed by the media path, so
            // it stays useful after the operator has moved on.
            if (CacheStore *current = cacheStore())
                current->saveSignedURL(*reference, *answer, now(), now());
        }
        if (!self || !showsEvent(asked))
            co_return;
        (isHero ? heroMediaURL : stdHeroMediaURL) = address;
        emit changed();
    }

    QCoro::Task<std::optional<QString>> logoCall = calls.fetchTenantLogoURL(event.tenantId);
    std::optional<QString> logo;
    try {
        logo = co_await std::move(logoCall);
    } catch (...) {
        co_return;
    }
    if (!self || !showsEvent(asked))
        co_return;
    tenantLogoURL = httpsAddress(logo);
    emit changed();
    QCoro::Task<std::optional<QString>> wordmarkCall = calls.fetchTenantWordmarkURL(event.tenantId);
    std::optional<QString> wordmark;
    try {
        wordmark = co_await std::move(wordmarkCall);
    } catch (...) {
        co_return;
    }
    if (!self || !showsEvent(asked))
        co_return;
    tenantWordmarkURL = httpsAddress(wordmark);
    emit changed();

    // No wait lies between the last check and this list, so the addresses read here still belong
    // to the event asked for.
    QList<RemoteImageSource> sources;
    if (heroMediaURL)
        sources.append(RemoteImageSource{addressText(heroMediaURL), heroImageKey(event.id)});
    if (stdHeroMediaURL)
        sources.append(RemoteImageSource{addressText(stdHeroMediaURL), stdImageKey(event.id)});
    if (tenantWordmarkURL)
        sources.append(RemoteImageSource{addressText(tenantWordmarkURL), wordmarkKey(event.tenantId)});
    warmImages(std::move(sources));
}

// Brings up the roster, then the seating, then the waiting guest reveal. The reveal comes last
// because it searches the guest lists filled by the earlier steps.
QCoro::Task<void> EventsState::loadEventDetail(QUuid eventId, bool force)
{
    auto self = QPointer<EventsState>(this);
    if (shownEventId() != eventId)
        co_return;
    const EventTicket asked = ticket(eventId);
    restoreRosterFromCache(eventId);

    bool fresh = false;
    if (CacheStore *store = cacheStore(); store && !force) {
        const std::optional<CachedEventRoster> row = store->eventRosterRow(cachedEventKey(eventId));
        // The timestamp alone does not make the roster fresh; the snapshot must also be readable,
        // or the parts are loaded again.
        fresh = row && row->cachedAt.isValid() && row->cachedAt.secsTo(now()) < kRosterFreshSeconds
                && cachedEventRoster(*store, eventId).has_value();
    }
    if (fresh) {
        QCoro::Task<void> media = refreshMediaURLs();
        co_await std::move(media);
    } else {
        QCoro::Task<void> parts = loadRosterParts(eventId, true);
        co_await std::move(parts);
        if (!self)
            co_return;
        // Saved only after all parts have finished, so the snapshot is not written from a
        // half-loaded roster.
        saveRosterSnapshot(eventId);
    }
    if (!self || !applies(asked))
        co_return;
    if (selectedEventSupportsSeating()) {
        QCoro::Task<void> seating = loadSeatingLayout(eventId);
        co_await std::move(seating);
        if (!self || !applies(asked))
            co_return;
    }
    applyPendingGuestReveal(eventId);
}

// A QCoro task starts running when it is called, so the waits overlap and the total is near that
// of the slowest part, not the sum. The caller resumes only when every part is done.
QCoro::Task<void> EventsState::loadRosterParts(QUuid eventId, bool withMedia)
{
    // Started together, awaited one after the other: each writes its own fields.
    QCoro::Task<void> guestsRun = loadGuests(eventId);
    QCoro::Task<void> legacyRun = loadLegacyGuests(eventId);
    QCoro::Task<void> invitationsRun = loadInvitations(eventId);
    QCoro::Task<void> legacyInvitationsRun = loadLegacyInvitations(eventId);
    std::optional<QCoro::Task<void>> mediaRun;
    if (withMedia)
        mediaRun.emplace(refreshMediaURLs());
    QCoro::Task<void> stdRun = loadSaveTheDate(eventId);
    co_await std::move(guestsRun);
    co_await std::move(legacyRun);
    co_await std::move(invitationsRun);
    co_await std::move(legacyInvitationsRun);
    if (mediaRun)
        co_await std::move(*mediaRun);
    co_await std::move(stdRun);
}

// A reveal for another event is left waiting for that event's own load.
void EventsState::applyPendingGuestReveal(QUuid eventId)
{
    if (!pendingGuestReveal || pendingGuestReveal->eventId != eventId)
        return;
    const GuestReveal reveal = *pendingGuestReveal;
    // Cleared before the search, so a later reload does not switch the tab or highlight the guest
    // again.
    pendingGuestReveal.reset();
    detailTab = EventDetailTab::guests;
    std::optional<QUuid> target;
    if (reveal.legacyGuestId
        && std::any_of(legacyGuests.cbegin(), legacyGuests.cend(),
                       [&](const LegacyEventGuest &guest) { return guest.id == *reveal.legacyGuestId; }))
        target = reveal.legacyGuestId;
    if (!target && reveal.memberId) {
        for (const EventGuest &guest : std::as_const(guests)) {
            const bool companion = guest.outGuestKind && *guest.outGuestKind == QLatin1String("companion");
            // A companion's row can carry the same member id, so it is passed over. Given a
            // companion row 1 and an ordinary row 2 for the same member, the target is row 2.
            if (guest.outMemberId == reveal.memberId && !companion) {
                target = guest.outId;
                break;
            }
        }
    }
    if (target) {
        revealedGuestId = target;
        // If nothing matched, the guest is reported gone only when both lists were read without
        // error, because a failed read does not prove absence.
        clearRevealedGuestLater(*target);
    } else if ((reveal.memberId || reveal.legacyGuestId) && !guestsError && !legacyGuestsError) {
        // The lists read and the guest named is on neither: said, not another highlighted.
        noteOnGuestLine(&EventsState::guestActionError, QString::fromLatin1(kRevealedGuestGoneText));
    }
    emit changed();
}

void EventsState::clearRevealedGuestLater(QUuid guestId)
{
    // Each reveal ends only its own highlight.
    QTimer::singleShot(kRevealHighlight, this, [this, guestId] {
        // If guest B is revealed before A's timer fires, that timer finds B and leaves it lit.
        // Passing this object as the timer's context means Qt drops the callback once the store is
        // destroyed.
        if (revealedGuestId == guestId) {
            revealedGuestId.reset();
            emit changed();
        }
    });
}

} // namespace orvo
