#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QTest>

namespace orvo::test {
namespace {

class EventsDetailTest : public EventsStateTest
{
protected:
    // Subscribing returns before the channel is up, so this waits for the connected flag. It gives
    // false when the wait runs out; callers assert on it, since a change pushed before the join
    // would reach no channel.
    bool subscribed(const QUuid &eventId)
    {
        store->subscribeRealtime(eventId);
        return waitUntil([this] { return store->isRealtimeConnected; }, kStandInFinishes);
    }
};

TEST_F(EventsDetailTest, FreshCachedRosterSkipsTheRosterLoadsUnlessForced)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    // The baseline comes after the first load, so the counts below show only what the later loads
    // ask for.
    const qsizetype calls = callCount(EventsService::kEventGuestsProcedure);

    // Opening some other event first makes the store leave this one; coming back, the roster has
    // to be put up again rather than simply still being there.
    store->openEvent(QUuid::createUuid(), EventDetailTab::overview);
    store->openEvent(eventId, EventDetailTab::overview);
    later(299);
    await(store->loadEventDetail(eventId, false), kStandInFinishes);
    EXPECT_EQ(guestNames(), QStringList{QStringLiteral("Ada One")}) << "shown from the cache";
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), calls);

    // Same event and same cache, only force differs: exactly one more guest call shows that force
    // alone passes over the fresh copy.
    await(store->loadEventDetail(eventId, true), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), calls + 1);
}

// A refresh of the open event never puts the cached copy over the roster
// read live: the copy on disk holds no door tokens, which the door needs.
TEST_F(EventsDetailTest, ARefreshKeepsTheLiveRosterOverItsCachedCopy)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    addLegacyGuest(eventId, QStringLiteral("Lea Contact"));
    openAndLoad(eventId);
    ASSERT_EQ(store->guests.size(), 1);
    ASSERT_EQ(store->legacyGuests.size(), 1);
    // Both tokens must be there before the refresh; without this the checks in the loop could not
    // tell a token lost from one never loaded.
    ASSERT_TRUE(store->guests.first().outQrToken && store->legacyGuests.first().qrToken);
    // The forced pass runs on the roster the unforced pass left behind, so a token dropped by
    // either one shows up.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        await(store->refreshEvent(eventId, force), kStandInFinishes);
        ASSERT_EQ(store->guests.size(), 1);
        ASSERT_EQ(store->legacyGuests.size(), 1);
        EXPECT_TRUE(store->guests.first().outQrToken) << "the member's door token stays";
        EXPECT_TRUE(store->legacyGuests.first().qrToken) << "the contact's door token stays";
    }
}

TEST_F(EventsDetailTest, FailedGuestLoadKeepsTheRosterAndClearsOnSuccess)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    const QString procedure = QString::fromLatin1(EventsService::kEventGuestsProcedure);
    // The fault stays in force until it is removed by the number returned here, so the first load
    // fails and the second, after removal, gets through.
    const auto fault = standIn.addFault(StandIn::rpcMatch(procedure),
                                        localbackend::Fault::status(400, QByteArray(R"({"code":"P0001","message":"nope"})")));
    await(store->loadGuests(eventId), kStandInFinishes);
    EXPECT_TRUE(store->guestsError);
    // The error stands beside the old roster and does not replace it: one guest was loaded before
    // the failure and one is still shown.
    EXPECT_EQ(store->guests.size(), 1);
    standIn.removeFault(fault);
    await(store->loadGuests(eventId), kStandInFinishes);
    EXPECT_FALSE(store->guestsError);
}

// A reveal applies at the end of its event's detail load: the member's
// primary row is highlighted for three seconds.
TEST_F(EventsDetailTest, RevealHighlightsThePrimaryRowThenEnds)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QJsonObject guest = addGuest(eventId, QStringLiteral("Ada One"));
    // The two ids differ in use: a reveal names the member, while the highlight is kept by the
    // guest row's own id, so the store has to find the row from the member.
    const QUuid memberId(guest.value(QStringLiteral("out_member_id")).toString());
    const QUuid guestId(guest.value(QStringLiteral("out_id")).toString());

    // Two reveals in a row: the later one replaces the earlier, which names an event that was
    // never added, and the selection follows the later.
    store->revealGuest({QUuid::createUuid(), memberId, std::nullopt});
    store->revealGuest({eventId, memberId, std::nullopt});
    EXPECT_EQ(store->selectedEventId, eventId);
    await(store->loadEventDetail(eventId, false), kStandInFinishes);
    EXPECT_EQ(store->detailTab, EventDetailTab::guests);
    EXPECT_EQ(store->revealedGuestId, guestId);
    EXPECT_FALSE(store->pendingGuestReveal);
    // The limit is twice the three seconds of the highlight, which leaves room for a slow machine
    // without hanging if it never ends.
    EXPECT_TRUE(waitUntil([this] { return !store->revealedGuestId; }, std::chrono::seconds(6)));

    // A member or a legacy guest no longer on the list: the guest list,
    // nothing highlighted, and it says so.
    for (const EventsState::GuestReveal &gone : {EventsState::GuestReveal{eventId, QUuid::createUuid(), std::nullopt},
                                                 EventsState::GuestReveal{eventId, std::nullopt, QUuid::createUuid()}}) {
        // The previous pass leaves its text behind, so it is cleared to make each pass prove its
        // own message.
        store->guestActionError.reset();
        store->pendingGuestReveal = gone;
        // Starting from another tab makes the check below prove a switch; the earlier reveal had
        // already left the guests tab open.
        store->detailTab = EventDetailTab::overview;
        // Called directly, without a load: the roster already in the store is what the ids are
        // looked up in, and neither random id is on it.
        store->applyPendingGuestReveal(eventId);
        EXPECT_EQ(store->detailTab, EventDetailTab::guests);
        EXPECT_FALSE(store->revealedGuestId);
        EXPECT_EQ(store->guestActionError, QString::fromLatin1(EventsState::kRevealedGuestGoneText));
    }
    // Only the guest list asked for: nothing to say.
    store->guestActionError.reset();
    store->pendingGuestReveal = EventsState::GuestReveal{eventId, std::nullopt, std::nullopt};
    store->applyPendingGuestReveal(eventId);
    EXPECT_FALSE(store->guestActionError);
}

// One channel per subscribed event, bound to the five roster tables with the
// event's filter; a burst of changes reloads the roster once, after the quiet
// period; leaving the event leaves the channel.
TEST_F(EventsDetailTest, RealtimeChangeReloadsTheRosterOnceAfterTheDebounce)
{
    const QUuid eventA = addEvent(QStringLiteral("Event A"));
    const QUuid eventB = addEvent(QStringLiteral("Event B"));
    addGuest(eventB, QStringLiteral("Bob of B"));
    openAndLoad(eventB);
    ASSERT_TRUE(subscribed(eventB));

    // The most recently opened socket is the one looked at, as the store's channel was joined just
    // now.
    const QList<int> sockets = standIn.realtime().openSockets();
    ASSERT_FALSE(sockets.isEmpty());
    QList<localbackend::RealtimeService::Joined> joined = standIn.realtime().joined(sockets.last());
    ASSERT_EQ(joined.size(), 1);
    // Only the start of the topic is fixed: the first eight characters of the event id and a dash.
    // What follows the dash is left open.
    EXPECT_TRUE(joined.first().topic.startsWith(QStringLiteral("realtime:tovel-event-") + uuidText(eventB).left(8) + "-"));
    ASSERT_EQ(joined.first().bindings.size(), 5);
    for (const auto &binding : joined.first().bindings)
        EXPECT_EQ(binding.filter, QStringLiteral("event_id=eq.") + uuidText(eventB));

    store->subscribeRealtime(eventB);
    EXPECT_EQ(standIn.realtime().joined(sockets.last()).size(), 1) << "subscribing again keeps the one channel";

    const qsizetype before = callCount(EventsService::kEventGuestsProcedure);
    addGuest(eventB, QStringLiteral("Carla of B"));
    // A change of another event reaches nobody.
    EXPECT_EQ(events->pushRosterChange(standIn.backend(), QStringLiteral("orvo_invitations"), uuidText(eventA)), 0);
    // The push returns how many channels it reached, hence 1 for this event and 0 for the other.
    // Three pushes 100 ms apart fall within one quiet period, so they must end in one reload, not
    // three.
    for (const QString &table : {QStringLiteral("orvo_event_guests"), QStringLiteral("orvo_invitations"),
                                 QStringLiteral("orvo_legacy_event_invitations")}) {
        EXPECT_EQ(events->pushRosterChange(standIn.backend(), table, uuidText(eventB)), 1) << table.toStdString();
        QTest::qWait(100);
    }
    ASSERT_TRUE(waitUntil([this] { return store->guests.size() == 2; }, kStandInFinishes));
    // The roster is already right here; the extra wait gives a second, unwanted reload time to
    // start before the calls are counted.
    QTest::qWait(800);
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), before + 1) << "one reload for the burst";
    EXPECT_EQ(callCount(EventsService::kSeatingLayoutProcedure), 0) << "a meeting has no seating";

    store->stopRealtime();
    EXPECT_FALSE(store->isRealtimeConnected);
    EXPECT_FALSE(store->subscribedEventId);
    // Leaving is not finished when stopRealtime returns, so the push is repeated until it reaches
    // no channel.
    ASSERT_TRUE(waitUntil([&] {
        return events->pushRosterChange(standIn.backend(), QStringLiteral("orvo_event_guests"), uuidText(eventB)) == 0;
    }, kStandInFinishes)) << "the channel was left";
}

// A debounce that fires after the detail moved on reloads nothing.
TEST_F(EventsDetailTest, DebouncedReloadForAnEventLeftDoesNothing)
{
    const QUuid eventB = addEvent(QStringLiteral("Event B"));
    openAndLoad(eventB);
    ASSERT_TRUE(subscribed(eventB));
    const qsizetype before = callCount(EventsService::kEventGuestsProcedure);
    EXPECT_EQ(events->pushRosterChange(standIn.backend(), QStringLiteral("orvo_event_guests"), uuidText(eventB)), 1);
    // Long enough for the change to arrive and start the quiet period, short enough that the
    // reload has not run when realtime is stopped.
    QTest::qWait(100);
    store->stopRealtime();
    // Outlasts what is left of the quiet period; a reload that was still going to happen would be
    // counted below.
    QTest::qWait(800);
    EXPECT_EQ(callCount(EventsService::kEventGuestsProcedure), before);
}

TEST_F(EventsDetailTest, RefusedJoinLogsOneLineAndLeavesTheStoreUsable)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    // The capture has to exist before the subscribe, or the line could be logged unseen.
    DiagnosticCapture capture;
    standIn.realtime().setJoinAnswer(localbackend::RealtimeService::JoinAnswer::Refuse,
                                     QStringLiteral("Unauthorized: not allowed"));
    store->subscribeRealtime(eventId);
    ASSERT_TRUE(waitUntil([&] { return capture.contains(u"channel subscribe failed"); }, kStandInFinishes));
    // Waits on after the first line so that a repeated failure line would be counted too.
    QTest::qWait(300);
    QStringList failures;
    for (const QString &line : capture.lines()) {
        if (line.contains(QStringLiteral("channel subscribe failed")))
            failures.append(line);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("[Tovel realtime] channel subscribe failed: ")));
    EXPECT_FALSE(store->isRealtimeConnected);
    // A refused channel costs only live updates: an ordinary guest load still works afterwards.
    await(store->loadGuests(eventId), kStandInFinishes);
    EXPECT_EQ(store->guests.size(), 1);
}

// Media addresses are https only; a signed address is reused for 2700 s.
TEST_F(EventsDetailTest, MediaAddressesAreHttpsOnly)
{
    struct Case
    {
        const char *name;
        QString mediaUrl;
        bool shown;
    };
    // The order matters a little: plain http comes second, when the store has just shown a
    // picture, so it also proves that the earlier event's address is not carried over.
    const Case cases[] = {
        {"https", QStringLiteral("https://cdn.example.test/hero.jpg"), true},
        {"plain http", QStringLiteral("http://cdn.example.test/hero.jpg"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Hero"), QStringLiteral("meeting"),
                                       QJsonObject{{QStringLiteral("invitation_media_path"), c.mediaUrl},
                                                   {QStringLiteral("invitation_media_kind"), QStringLiteral("image")}});
        openAndLoad(eventId);
        EXPECT_EQ(store->heroMediaURL.has_value(), c.shown);
        if (c.shown) {
            EXPECT_EQ(store->heroMediaURL->scheme(), QStringLiteral("https"));
        }
    }
}

} // namespace
} // namespace orvo::test
