#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"

namespace orvo::test {
namespace {

class EventsSelectionTest : public EventsStateTest
{
};

TEST_F(EventsSelectionTest, OpeningTheShownEventOnlySwitchesTheTab)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    // The roster has to be filled here, or the check for an empty list at the end would pass
    // without anything having been cleared.
    ASSERT_EQ(store->guests.size(), 1);
    store->openEvent(eventId, EventDetailTab::invitations);
    EXPECT_EQ(store->detailTab, EventDetailTab::invitations);
    EXPECT_EQ(store->guests.size(), 1) << "the shown event keeps its roster";

    // The same id while no record is shown clears and re-selects.
    store->selectedEvent.reset();
    store->openEvent(eventId, EventDetailTab::guests);
    EXPECT_TRUE(store->guests.isEmpty());
    EXPECT_EQ(store->selectedEventId, eventId);
}

TEST_F(EventsSelectionTest, OpeningDiscardsPendingRevealAndCreate)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    store->pendingOverviewCreate = true;
    store->revealGuest({eventId, QUuid::createUuid(), std::nullopt});
    // Both pending marks must be set before the event is opened; otherwise the two checks after
    // openEvent would prove nothing.
    ASSERT_TRUE(store->pendingGuestReveal);
    store->openEvent(eventId, EventDetailTab::overview);
    EXPECT_FALSE(store->pendingGuestReveal);
    EXPECT_FALSE(store->pendingOverviewCreate);
}

TEST_F(EventsSelectionTest, OverviewShortcuts)
{
    const QUuid shown = addEvent(QStringLiteral("Shown"));
    const QUuid other = addEvent(QStringLiteral("Other"));
    addGuest(shown, QStringLiteral("Ada One"));
    openAndLoad(shown);
    // For the event already shown this is a mere tab change, so its one loaded guest stays.
    store->openEventGuestList(shown);
    EXPECT_EQ(store->detailTab, EventDetailTab::guests);
    EXPECT_EQ(store->guests.size(), 1);

    store->pendingOverviewCreate = true;
    // For another event the shortcut leaves a reveal that names just the event, with no guest in
    // it. Unlike openEvent, it does not clear pendingOverviewCreate.
    store->openEventGuestList(other);
    EXPECT_EQ(store->selectedEventId, other);
    EXPECT_EQ(store->pendingGuestReveal, (EventsState::GuestReveal{other, std::nullopt, std::nullopt}));
    EXPECT_TRUE(store->pendingOverviewCreate) << "left for the events screen";
    EXPECT_EQ(store->guests.size(), 1) << "the old roster stays until the new event loads";

    // Going back to the list drops what the shortcut kept: the pending create, the reveal, the
    // selected id, the record and the old roster.
    store->resetToEventList();
    EXPECT_FALSE(store->pendingOverviewCreate);
    EXPECT_FALSE(store->pendingGuestReveal);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent);
    EXPECT_TRUE(store->guests.isEmpty());
}

// Switching from A to B while A's guests load never shows A's guests under B,
// and B's cached roster holds only B's people.
TEST_F(EventsSelectionTest, LateGuestsOfThePreviousEventAreDropped)
{
    const QUuid eventA = addEvent(QStringLiteral("Event A"));
    const QUuid eventB = addEvent(QStringLiteral("Event B"));
    addGuest(eventA, QStringLiteral("Alice of A"));
    addGuest(eventB, QStringLiteral("Bob of B"));

    store->openEvent(eventA, EventDetailTab::guests);
    // Armed after A is opened and before its load starts, so that A's guests call is the one held.
    // B's load further down runs to its end while A still waits.
    standIn.suspendNext(QString::fromLatin1(EventsService::kEventGuestsProcedure));
    RunningTask loadA(store->loadEventDetail(eventA, false));
    ASSERT_TRUE(standIn.waitForSuspended());

    store->openEvent(eventB, EventDetailTab::guests);
    await(store->loadEventDetail(eventB, false), kStandInFinishes);
    // Checked while A's answer is still held, so a wrong name after the release can come from
    // nothing but that late answer.
    EXPECT_EQ(guestNames(), QStringList{QStringLiteral("Bob of B")});

    standIn.releaseSuspended();
    ASSERT_TRUE(loadA.finish());
    EXPECT_EQ(guestNames(), QStringList{QStringLiteral("Bob of B")});
    // The loading mark must be down once both loads have ended, although A's load ended after the
    // store had left A.
    EXPECT_FALSE(store->isLoadingGuests);

    const std::optional<EventRosterSnapshot> cachedB = cachedEventRoster(cache(), eventB);
    ASSERT_TRUE(cachedB);
    ASSERT_EQ(cachedB->guests.size(), 1);
    EXPECT_EQ(cachedB->guests.first().outDisplayName, QStringLiteral("Bob of B"));
    EXPECT_FALSE(cachedEventRoster(cache(), eventA)) << "A's parts never all arrived under A";
}

// A stale answer to the single-event refresh does not replace the record of
// the event now shown.
TEST_F(EventsSelectionTest, LateEventRecordIsDropped)
{
    const QUuid eventA = addEvent(QStringLiteral("Event A"));
    const QUuid eventB = addEvent(QStringLiteral("Event B"));
    store->openEvent(eventA, EventDetailTab::overview);
    // A's answer cannot arrive before the event loop runs again.
    RunningTask refreshA(store->refreshEvent(eventA, true));
    // B is selected before A's answer can be handled, so that answer finds another event shown,
    // whether it comes before or after B's own.
    store->openEvent(eventB, EventDetailTab::overview);
    await(store->refreshEvent(eventB, true), kStandInFinishes);
    ASSERT_TRUE(refreshA.finish());
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Event B"));
    // The fetched copy of A still went to the cache.
    EXPECT_TRUE(cachedEvent(cache(), eventA));
}

TEST_F(EventsSelectionTest, RefreshIfStaleChecksTheOpenRoster)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    // Taken after openAndLoad, so the calls of the first load do not count as refreshes.
    const qsizetype guestsCalls = callCount(EventsService::kEventGuestsProcedure);
    later(299);
    await(store->refreshIfStale(), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), guestsCalls) << "a roster cached 299 s ago is kept";
    // The two steps add up to 299 + 1 = 300 s since the load, which is where the roster becomes
    // stale. The check at 299 s must not renew the roster's age, or it would be 1 s old here and
    // no call would follow.
    later(1);
    await(store->refreshIfStale(), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), guestsCalls + 1);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The single-event refresh asks the backend only when forced, when nothing
// is shown or when the cached copy is 300 s old.
TEST_F(EventsSelectionTest, EventRefreshFetchesOnlyWhenItMust)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    openAndLoad(eventId);
    // The number of reads after the first load; the steps below expect it to grow by 0, then 1,
    // then 2 in total.
    const qsizetype reads = eventTableReads();
    later(10);
    await(store->refreshEvent(eventId, false), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), reads) << "a copy cached 10 s ago with the event shown";
    await(store->refreshEvent(eventId, true), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), reads + 1);
    // The 300 s count from the forced fetch just above, which renewed the cached copy; the copy of
    // the first load would be 310 s old by now.
    later(300);
    await(store->refreshEvent(eventId, false), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), reads + 2) << "a copy 300 s old is fetched again";
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_FALSE(store->isLoadingDetail);
}

// The paged contact search keeps only the latest query's hits.
TEST_F(EventsSelectionTest, ContactSearchShowsOnlyTheLatestQuery)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    // Three members fit "ada" and one fits "bruno", so hits of the older query that replaced or
    // joined the newer ones would show in the count, which must be 1.
    for (int i = 0; i < 3; ++i)
        events->addMember({{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                                {QStringLiteral("display_name"), QStringLiteral("Ada %1").arg(i)},
                                {QStringLiteral("email"), QStringLiteral("ada%1@example.test").arg(i)},
                                {QStringLiteral("tenant_is_vip"), false}});
    events->addMember({{QStringLiteral("member_id"), uuidText(QUuid::createUuid())},
                            {QStringLiteral("display_name"), QStringLiteral("Bruno")},
                            {QStringLiteral("email"), QStringLiteral("bruno@example.test")},
                            {QStringLiteral("tenant_is_vip"), false}});
    openAndLoad(eventId);
    // Holds the older search alone; the newer one is sent while it waits and gets its answer
    // first.
    standIn.suspendNext(QStringLiteral("orvo_tovel_search_event_contacts"));
    RunningTask older(store->searchEventContacts(eventId, QStringLiteral("ada"), QStringLiteral("member")));
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->searchEventContacts(eventId, QStringLiteral("bruno"), QStringLiteral("member")), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(older.finish());
    ASSERT_EQ(store->eventContactResults.size(), 1);
    EXPECT_EQ(store->eventContactResults.first().displayName, QStringLiteral("Bruno"));
    // The older search ends last, and it must neither leave the loading mark up nor bring its own
    // paging state into the newer result.
    EXPECT_FALSE(store->isLoadingEventContacts);
    EXPECT_FALSE(store->eventContactsHasMore);
}

} // namespace
} // namespace orvo::test
