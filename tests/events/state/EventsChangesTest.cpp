#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "workspace/WriteOutcome.h"

namespace orvo::test {
namespace {

class EventsChangesTest : public EventsStateTest
{
protected:
    // Returns a copy of the first row of that kind, or nullopt when there is none. Being a copy,
    // it stays usable after the store reads its roster again, which the check-in test needs to
    // compare the row before and after. A test with two rows of one kind would see just the first.
    std::optional<DoorAttendee> attendee(DoorAttendee::Kind kind) const
    {
        for (const DoorAttendee &row : store->doorAttendees()) {
            if (row.kind == kind)
                return row;
        }
        return std::nullopt;
    }
};

// A companion checked in at the door is the same companion after the
// roster is read again, and a row kept from another event is refused.
TEST_F(EventsChangesTest, DoorCheckInOfACompanionFindsTheSameCompanionAfterAReload)
{
    // Companions have to be enabled on the event, or addCompanion() is refused, as
    // CompanionRefusalsAndSeatingLock shows.
    const QUuid eventId = addEvent(QStringLiteral("Gala"), QStringLiteral("party"),
                                   QJsonObject{{QStringLiteral("companions_enabled"), true},
                                               {QStringLiteral("companions_max"), 1},
                                               {QStringLiteral("companions_max_vip"), 2}});
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    ASSERT_TRUE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes))
        << store->legacyGuestActionError.value_or(QString()).toStdString();
    const std::optional<DoorAttendee> companion = attendee(DoorAttendee::Kind::legacyCompanion);
    ASSERT_TRUE(companion);
    EXPECT_FALSE(companion->checkedInAt);

    await(store->setCheckedIn(*companion, true, eventId), kStandInFinishes);
    EXPECT_FALSE(store->doorCheckInError);
    EXPECT_EQ(store->doorLastCheckedInName, QStringLiteral("Plus One"));
    await(store->loadLegacyGuests(eventId), kStandInFinishes);
    const std::optional<DoorAttendee> after = attendee(DoorAttendee::Kind::legacyCompanion);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->id, companion->id);
    EXPECT_EQ(after->legacyCompanionId, companion->legacyCompanionId);
    EXPECT_TRUE(after->checkedInAt);

    // The same row under another event: refused, nothing sent.
    const QUuid other = addEvent(QStringLiteral("Other"));
    openAndLoad(other);
    // Counted just before the refused call: an unchanged count shows that the store turned the row
    // down itself, while a refusal by the server would raise it by one.
    const qsizetype calls = callCount(EventsService::kLegacyCompanionCheckInProcedure);
    // The row belongs to the first event and is passed with the id of the second. It asks for
    // false because the companion is checked in by now, so the call would be a real change if it
    // went through.
    await(store->setCheckedIn(*after, false, other), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kLegacyCompanionCheckInProcedure), calls);
    ASSERT_TRUE(store->doorCheckInError);
    EXPECT_TRUE(store->doorCheckInError->contains(QStringLiteral("Plus One")));
}

// A failed switch goes back to the value it had, not to the opposite of the
// one asked for.
TEST_F(EventsChangesTest, WalletSwitchRevertsToItsPreviousValue)
{
    // The event is seeded without wallet_pass_enabled, so walletPassEnabled holds no value at all.
    // That third state is what tells a true revert from a negation: after a failed request for
    // true, a revert written as "not true" would leave false, and the has_value() check below
    // would catch it.
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    openAndLoad(eventId);
    ASSERT_TRUE(store->selectedEvent);
    // On an optional this asks whether a value is present, not whether it is false.
    ASSERT_FALSE(store->selectedEvent->walletPassEnabled);
    standIn.fail(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Wallet passes are not available."));
    await(store->setWalletEnabled(eventId, true), kStandInFinishes);
    EXPECT_FALSE(store->selectedEvent->walletPassEnabled.has_value()) << "back to no value, not to false";
    ASSERT_TRUE(store->errorMessage);
    EXPECT_FALSE(store->isUpdatingWalletEnabled());
}

// A switch the server turned down (a 5xx, not applied) is checked on the
// event before anything is said. The detail closed while that check was out
// (the list shown again), the failure is the list's line: never unsaid.
TEST_F(EventsChangesTest, WalletSwitchTurnedDownIsSaidWhereTheOperatorLooks)
{
    // Each pass makes its own event, so the second does not start from a switch or selection left
    // by the first.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "detail closed meanwhile" : "detail open");
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
        openAndLoad(eventId);
        ASSERT_TRUE(store->selectedEvent);
        const quint64 failed = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure)),
            localbackend::Fault::status(500).persistent());
        // Added once the event is loaded: the prefix matches reads of the events table, so an
        // earlier fault could hold the load's own read instead of the one that checks the switch.
        const quint64 late = standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")),
                                              localbackend::Fault::holdAnswer());
        // Started without awaiting it, because the test has to act while the check's answer is
        // held. Awaiting here would wait for an answer that is released further down.
        RunningTask running(store->setWalletEnabled(eventId, true));
        ASSERT_TRUE(standIn.waitForSuspended()) << "the check's read reached the stand-in";
        if (closed) {
            // As the list's back and its segment switch leave the detail.
            store->selectedEventId.reset();
            store->selectedEvent.reset();
        }
        // Released after the detail is closed, so in the closed pass the store learns the result
        // with no event selected. The other order would test the open detail twice.
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        // Both faults come off before the next pass, whose openAndLoad() reads events again and
        // must not be held.
        standIn.removeFault(late);
        standIn.removeFault(failed);
        EXPECT_FALSE(store->isUpdatingWalletEnabled());
        // With no detail open, errorMessage has to stay empty, or it would turn up on whichever
        // event is opened next; the failure goes to the list's outcome instead.
        if (closed) {
            EXPECT_FALSE(store->errorMessage);
            ASSERT_TRUE(store->eventChangeWrite().outcome()) << "the list says the switch was not saved";
            EXPECT_FALSE(store->eventChangeWrite().outcome()->isApplied());
        } else {
            ASSERT_TRUE(store->errorMessage) << "a switch not saved says so on its event";
            // No value and false both pass here, unlike in the revert test: the point is just that
            // the switch is not shown as on.
            EXPECT_FALSE(store->selectedEvent->walletPassEnabled.value_or(false));
        }
    }
}

// A switch saved is the latest change to end, whether its detail closed
// before it ended or the operator goes back to the list once it has: the
// list's line no longer reads an older change's failure as the switch's.
TEST_F(EventsChangesTest, ASwitchSavedWithItsDetailClosedTakesTheListsLine)
{
    for (const bool closedBeforeItEnds : {true, false}) {
        SCOPED_TRACE(closedBeforeItEnds ? "the detail closed while the switch is out" : "the detail closed once it ended");
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
        openAndLoad(eventId);
        ASSERT_TRUE(store->selectedEvent);
        // This refused status change leaves a failure on the list's line, the older message that
        // the wallet switch must replace. Without it the line would start empty and the last check
        // would pass whatever the switch did.
        const quint64 refused = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure)),
            localbackend::Fault::status(400, R"({"code":"P0001","message":"Publishing is not allowed."})"));
        await(store->setEventStatus(eventId, QStringLiteral("active"), std::nullopt), kStandInFinishes);
        standIn.removeFault(refused);
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        ASSERT_FALSE(store->eventChangeWrite().outcome()->isApplied()) << "the list says the status was not saved";

        // Holds the switch's request so that the first pass can close the detail while the change
        // is still out. waitForSuspended() makes sure the request has arrived before that happens.
        const quint64 held = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure)), localbackend::Fault::suspend());
        RunningTask running(store->setWalletEnabled(eventId, true));
        ASSERT_TRUE(standIn.waitForSuspended());
        // Used by both passes, before the release in one and after the task's end in the other, so
        // the two differ in nothing but the order.
        const auto leaveTheDetail = [this] {
            // As the list's back leaves the detail.
            store->selectedEventId.reset();
            store->selectedEvent.reset();
        };
        if (closedBeforeItEnds)
            leaveTheDetail();
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.removeFault(held);
        if (!closedBeforeItEnds)
            leaveTheDetail();
        ASSERT_TRUE(events->event(uuidText(eventId))->value(QStringLiteral("wallet_pass_enabled")).toBool());
        // An empty line and an applied one both pass; what must not remain is the refused status
        // change. The message is read only when the check fails, and then the line is known to
        // hold an outcome.
        const std::optional<WriteOutcome> &line = store->eventChangeWrite().outcome();
        EXPECT_TRUE(!line || line->isApplied()) << line->message().toStdString();
    }
}

// Covers the list's segment and search together, then the number of tabs for each event type. One
// event is active and one archived, so each segment has exactly one candidate title.
TEST_F(EventsChangesTest, FilteredEventsAndTabs)
{
    addEvent(QStringLiteral("Spring Preview"), QStringLiteral("dinner"), QJsonObject{{QStringLiteral("city"), QStringLiteral("Lyon")}});
    addEvent(QStringLiteral("Old Launch"), QStringLiteral("reception"),
             QJsonObject{{QStringLiteral("archived_at"), QStringLiteral("2030-01-01T00:00:00Z")}});
    await(store->loadEvents(true), kStandInFinishes);
    struct Case
    {
        EventsSegment segment;
        QString query;
        QStringList titles;
    };
    // Blanks alone count as no search, and "lyon" finds the event by its city whatever the case.
    // "launch" finds nothing among active events because its match is archived. "preview " with a
    // trailing space also finds nothing, so a query with text in it is matched with its spaces and
    // not trimmed.
    const Case cases[] = {
        {EventsSegment::active, QStringLiteral("   "), {QStringLiteral("Spring Preview")}},
        {EventsSegment::active, QStringLiteral("lyon"), {QStringLiteral("Spring Preview")}},
        {EventsSegment::active, QStringLiteral("launch"), {}},
        {EventsSegment::archived, QString(), {QStringLiteral("Old Launch")}},
        {EventsSegment::active, QStringLiteral("preview "), {}},
    };
    for (const Case &c : cases) {
        store->segment = c.segment;
        store->searchQuery = c.query;
        QStringList titles;
        for (const EventRow &row : store->filteredEvents())
            titles.append(row.title);
        EXPECT_EQ(titles, c.titles) << c.query.toStdString();
    }
    for (const EventRow &row : std::as_const(store->events)) {
        // Set directly, with no load, since the number of tabs is expected to follow from the
        // selected row's type: four for the dinner, three for the reception.
        store->selectedEvent = row;
        EXPECT_EQ(store->detailTabs().size(), row.eventType == QStringLiteral("dinner") ? 4 : 3);
    }
}

TEST_F(EventsChangesTest, ArchivingTheSelectedEventEmptiesTheDetail)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    // Gives the detail a guest to lose; with none, the empty guest list checked below would prove
    // nothing.
    addGuest(eventId, QStringLiteral("Ada One"));
    openAndLoad(eventId);
    await(store->archiveEvent(eventId), kStandInFinishes);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent);
    EXPECT_TRUE(store->guests.isEmpty());
    // Archiving keeps the row in the store's events and marks it, while the delete further down
    // removes it from both the list and the cache.
    ASSERT_EQ(store->events.size(), 1);
    EXPECT_TRUE(store->events.first().archivedAt);

    await(store->deleteEvent(eventId), kStandInFinishes);
    EXPECT_TRUE(store->events.isEmpty());
    EXPECT_FALSE(cachedEvent(cache(), eventId));
}

// A failed row action is the list's to show: it never turns up under the
// next event opened.
TEST_F(EventsChangesTest, FailedEventChangeStaysWithItsEvent)
{
    const QUuid first = addEvent(QStringLiteral("Spring Preview"));
    const QUuid second = addEvent(QStringLiteral("Autumn Launch"));
    await(store->loadEvents(true), kStandInFinishes);
    // This refusal stands for both archive calls below, the one from the list and the one from the
    // open event.
    standIn.fail(QString::fromLatin1(EventsService::kArchiveEventProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Archiving is not allowed."));

    // From the list: the outcome is the list's, the detail's field stays empty.
    await(store->archiveEvent(first), kStandInFinishes);
    ASSERT_TRUE(store->eventChangeWrite().outcome());
    EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), WriteOutcome::Kind::refused);
    // The line carries the general "not saved" text, and the server's own sentence is kept apart
    // in code(). A change that showed the server's sentence as the message would fail here.
    EXPECT_EQ(store->eventChangeWrite().outcome()->message(), QString::fromUtf8(WriteOutcome::kNotSavedText));
    EXPECT_EQ(store->eventChangeWrite().outcome()->code(), QStringLiteral("Archiving is not allowed."));
    EXPECT_FALSE(store->errorMessage);
    EXPECT_FALSE(store->eventChangeWrite().busy());

    // From the open event: shown under it, and gone once another opens.
    openAndLoad(first);
    await(store->archiveEvent(first), kStandInFinishes);
    ASSERT_TRUE(store->errorMessage);
    EXPECT_EQ(*store->errorMessage, QString::fromUtf8(WriteOutcome::kNotSavedText));
    // Not followed by a load: the old event's error has to be gone as soon as the other event is
    // opened, not once its data arrives.
    store->openEvent(second, EventDetailTab::overview);
    EXPECT_FALSE(store->errorMessage);
}

// An archive whose answer is lost is settled by reading the event back.
TEST_F(EventsChangesTest, LostArchiveAnswerIsCheckedOnTheEvent)
{
    // Each case pairs what the backend holds after the lost answer with the outcome the store must
    // report.
    struct Case
    {
        const char *name;
        bool alreadyOnTheBackend; // the change was made before the answer got lost
        WriteOutcome::Kind kind;
    };
    const Case cases[] = {
        {"made", true, WriteOutcome::Kind::applied},
        {"not made", false, WriteOutcome::Kind::refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The change that got through is played by seeding archived_at beforehand. In "made", the
        // read after the 502 finds the event archived, so the outcome is applied, the detail
        // closes and no error is shown. In "not made", it finds no archived_at, so the outcome is
        // refused and the detail stays open with its error.
        const QJsonObject fields = c.alreadyOnTheBackend
            ? QJsonObject{{QStringLiteral("archived_at"), QStringLiteral("2030-01-01T00:00:00Z")}}
            : QJsonObject{};
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"), fields);
        openAndLoad(eventId);
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kArchiveEventProcedure)),
                                               localbackend::Fault::status(502).persistent());
        await(store->archiveEvent(eventId), kStandInFinishes);
        standIn.removeFault(fault);
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), c.kind);
        // Applied: the detail of the archived event closes; not made: it stays, saying so.
        EXPECT_EQ(store->selectedEventId.has_value(), !c.alreadyOnTheBackend);
        EXPECT_EQ(store->errorMessage.has_value(), !c.alreadyOnTheBackend);
    }
}

TEST_F(EventsChangesTest, CompanionRefusalsAndSeatingLock)
{
    // Seeded without companions_enabled, which is what makes addCompanion() fail; the type is
    // dinner because the same event gets a seating layout below.
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    EXPECT_FALSE(await(store->addCompanion(eventId, guestId, QStringLiteral("Plus One")), kStandInFinishes));
    EXPECT_EQ(store->legacyGuestActionError, QStringLiteral("Companions are not enabled for this event."));
    EXPECT_FALSE(store->legacyGuestsError) << "a refused change is no load failure";

    ASSERT_TRUE(await(store->createSeatingLayout(eventId, QStringLiteral("dinner")), kStandInFinishes))
        << store->seatingError.value_or(QString()).toStdString();
    ASSERT_TRUE(store->seatingLayout);
    // A lock that has no value counts as unlocked, so the toggle below asks for a lock. Once that
    // is refused the layout must read as unlocked again, with the failure in seatingError.
    EXPECT_FALSE(store->seatingLayout->isLocked.value_or(false));
    standIn.fail(QString::fromLatin1(EventsService::kLockLayoutProcedure), QStringLiteral("P0001"), QStringLiteral("nope"));
    await(store->toggleSeatingLock(eventId), kStandInFinishes);
    EXPECT_FALSE(store->seatingLayout->isLocked.value_or(false));
    EXPECT_TRUE(store->seatingError);
}

// The demo workspace answers every call the store makes.
class DemoEventsStoreTest : public EventsStateTest
{
protected:
    // Set in the constructor because GoogleTest builds the fixture before it calls SetUp(), so the
    // flag is already in place when the base class sets up.
    DemoEventsStoreTest() { ownEventsArea = false; }
};

TEST_F(DemoEventsStoreTest, DemoWorkspaceAnswersTheStore)
{
    await(store->loadEvents(true), kStandInFinishes);
    ASSERT_FALSE(store->events.isEmpty()) << store->errorMessage.value_or(QString()).toStdString();
    // Keeps the first event of a seated type, since the test goes on to expect a seating layout.
    // The demo data must therefore contain at least one such event.
    std::optional<EventRow> seated;
    for (const EventRow &row : std::as_const(store->events)) {
        if (isSeatedEventType(row.eventType) && !seated)
            seated = row;
    }
    ASSERT_TRUE(seated);
    openAndLoad(seated->id);
    // Each part of the detail keeps its own error, so a single failed part would go unnoticed if
    // just one field were read. A part added to the load needs its field added here.
    for (const std::optional<QString> &error : {store->guestsError, store->legacyGuestsError, store->invitationsError,
                                                store->legacyInvitationsError, store->stdError, store->seatingError})
        EXPECT_FALSE(error) << error.value_or(QString()).toStdString();
    // Fails only when both guest lists are empty: a demo event may use either kind of guest.
    EXPECT_FALSE(store->guests.isEmpty() && store->legacyGuests.isEmpty());
    EXPECT_TRUE(store->seatingLayout);

    await(store->loadGuestListShares(seated->id), kStandInFinishes);
    EXPECT_FALSE(store->shareError);
    await(store->loadGroups(), kStandInFinishes);
    EXPECT_FALSE(store->availableGroups.isEmpty());
    await(store->loadOverviewRsvp(seated->id), kStandInFinishes);
    EXPECT_TRUE(store->overviewRsvpByEvent.contains(seated->id));
    await(store->searchLegacyContactsForEvent(seated->id, QString()), kStandInFinishes);
    EXPECT_FALSE(store->addLegacySearchResults.isEmpty());
    await(store->searchMembersForEvent(seated->id, QString()), kStandInFinishes);
    EXPECT_FALSE(store->addGuestSearchResults.isEmpty());
    await(store->searchEventContacts(seated->id, QString(), std::nullopt), kStandInFinishes);
    EXPECT_FALSE(store->eventContactResults.isEmpty());
    await(store->sendReminders(seated->id), kStandInFinishes);
    EXPECT_FALSE(store->reminderFailed) << store->reminderMessage.value_or(QString()).toStdString();
    await(store->refreshMediaURLs(), kStandInFinishes);
}

} // namespace
} // namespace orvo::test
