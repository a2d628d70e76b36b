#include "events/door/DoorTestSupport.h"

#include "events/service/EventsService.h"

namespace orvo::test {
namespace {

class DoorCheckInFlowTest : public DoorTest
{
protected:
    // Opens the event and the door screen's model over it, roster loaded.
    DoorModeModel &openDoor(const QUuid &eventId)
    {
        openAndLoad(eventId);
        model = std::make_unique<DoorModeModel>(*store, *store->selectedEvent);
        await(model->reloadRoster(), kStandInFinishes);
        return *model;
    }

    void toggle(const QString &name)
    {
        const std::optional<DoorAttendee> row = attendeeNamed(name);
        ASSERT_TRUE(row) << name.toStdString();
        await(model->toggleAndWait(*row), kStandInFinishes);
    }

    std::unique_ptr<DoorModeModel> model;
};

// A member, a legacy guest and the legacy guest's companion are each checked
// in with their own procedure, the counts follow, and a check-out keeps the
// last name checked in.
TEST_F(DoorCheckInFlowTest, EveryKindIsCheckedInAndOut)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    addGuest(eventId, QStringLiteral("Ada Member"));
    const QUuid host = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    ASSERT_TRUE(await(store->addCompanion(eventId, host, QStringLiteral("Plus One")), kStandInFinishes))
        << store->legacyGuestActionError.value_or(QString()).toStdString();
    DoorModeModel &door = openDoor(eventId);
    ASSERT_EQ(door.roster().size(), 3);
    EXPECT_EQ(door.countLine().count, QStringLiteral("0"));

    for (const QString &name : {QStringLiteral("Ada Member"), QStringLiteral("Dora Host"), QStringLiteral("Plus One")}) {
        SCOPED_TRACE(name.toStdString());
        toggle(name);
        EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();
        ASSERT_TRUE(attendeeNamed(name));
        EXPECT_TRUE(attendeeNamed(name)->checkedInAt);
        EXPECT_EQ(store->doorLastCheckedInName, name);
        EXPECT_TRUE(door.togglingIds().isEmpty());
    }
    EXPECT_EQ(callCount(EventsService::kGuestCheckInProcedure), 1);
    EXPECT_EQ(callCount(EventsService::kLegacyGuestCheckInProcedure), 1);
    EXPECT_EQ(callCount(EventsService::kLegacyCompanionCheckInProcedure), 1);
    EXPECT_EQ(door.countLine(), (DoorCountLine{QStringLiteral("3"), QStringLiteral("/ 3"), QStringLiteral("CHECKED IN")}));

    toggle(QStringLiteral("Ada Member"));
    EXPECT_FALSE(attendeeNamed(QStringLiteral("Ada Member"))->checkedInAt);
    EXPECT_EQ(store->doorLastCheckedInName, QStringLiteral("Plus One"));
    EXPECT_EQ(door.countLine().count, QStringLiteral("2"));
}

// A check-in the server refuses is told in the banner and never makes the
// roster read as unavailable; one it answers is this operator's, whatever the
// row reads after it (another desk may have marked the guest again since).
TEST_F(DoorCheckInFlowTest, RefusedCheckInsAreToldAndAnsweredOnesStand)
{
    const QUuid eventId = addEvent(QStringLiteral("Gala"));
    addGuest(eventId, QStringLiteral("Ada Member"));
    DoorModeModel &door = openDoor(eventId);
    const QString told = QStringLiteral("Check-in could not be confirmed for Ada Member. Refresh the roster before trying again.");

    standIn.fail(QString::fromLatin1(EventsService::kGuestCheckInProcedure), QStringLiteral("P0001"),
                 QStringLiteral("check-in closed"));
    toggle(QStringLiteral("Ada Member"));
    EXPECT_EQ(store->doorCheckInError, told);
    EXPECT_FALSE(attendeeNamed(QStringLiteral("Ada Member"))->checkedInAt);
    EXPECT_FALSE(store->doorLastCheckedInName);
    EXPECT_FALSE(door.isRosterUnavailable());
    EXPECT_EQ(door.countLine().caption, QStringLiteral("CHECKED IN"));
    EXPECT_EQ(door.bannerMessage(), told);
    // Refreshing clears the told failure.
    await(door.reloadRoster(), kStandInFinishes);
    EXPECT_FALSE(door.bannerMessage());

    // Answered, and the row read after it is not checked in (as when another
    // desk checked the guest out at once): no failure is told, the roster
    // shows the row as the service holds it.
    standIn.answer(QString::fromLatin1(EventsService::kGuestCheckInProcedure), QJsonValue());
    toggle(QStringLiteral("Ada Member"));
    EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();
    EXPECT_FALSE(door.bannerMessage());
    EXPECT_EQ(store->doorLastCheckedInName, QStringLiteral("Ada Member"));
    EXPECT_FALSE(attendeeNamed(QStringLiteral("Ada Member"))->checkedInAt);
    EXPECT_EQ(callCount(EventsService::kGuestCheckInProcedure), 2) << "never sent again";
}

// A check-in that worked stays worked when a newer roster read (here
// REFRESH) starts before the one after the check-in answers: the outcome is
// never taken from a read that was superseded.
TEST_F(DoorCheckInFlowTest, ACheckInIsNotMisreportedWhenANewerReloadOvertakesIt)
{
    const QUuid eventId = addEvent(QStringLiteral("Gala"));
    addGuest(eventId, QStringLiteral("Ada Member"));
    DoorModeModel &door = openDoor(eventId);
    const std::optional<DoorAttendee> ada = attendeeNamed(QStringLiteral("Ada Member"));
    ASSERT_TRUE(ada);

    // Every read of the member guests waits until the test lets it answer.
    const quint64 hold = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kEventGuestsProcedure)),
                                          localbackend::Fault::suspend().persistent());
    RunningTask toggle(door.toggleAndWait(*ada));
    ASSERT_TRUE(standIn.waitForSuspended(1));
    EXPECT_EQ(callCount(EventsService::kGuestCheckInProcedure), 1) << "the check-in was answered";
    RunningTask refresh(door.reloadRoster());
    ASSERT_TRUE(standIn.waitForSuspended(2));
    standIn.removeFault(hold);
    const QList<localbackend::HttpRequest> held = standIn.suspendedRequests();
    ASSERT_EQ(held.size(), 2);
    standIn.releaseSuspended(held.first().id);
    ASSERT_TRUE(toggle.finish());
    standIn.releaseSuspended(held.last().id);
    ASSERT_TRUE(refresh.finish());

    EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();
    EXPECT_FALSE(door.bannerMessage());
    EXPECT_EQ(store->doorLastCheckedInName, QStringLiteral("Ada Member"));
    ASSERT_TRUE(attendeeNamed(QStringLiteral("Ada Member")));
    EXPECT_TRUE(attendeeNamed(QStringLiteral("Ada Member"))->checkedInAt);
    EXPECT_EQ(callCount(EventsService::kGuestCheckInProcedure), 1) << "sent once";
}

// A check-in's own reload answering while a newer read of the roster (the
// live channel's, here REFRESH) is still out: the row shows the guest in at
// once, not the rows from before the check-in until that read answers.
TEST_F(DoorCheckInFlowTest, ACheckInShowsOnceItsReloadAnswersWhileANewerReadIsOut)
{
    const QUuid eventId = addEvent(QStringLiteral("Gala"));
    addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    DoorModeModel &door = openDoor(eventId);
    const std::optional<DoorAttendee> dora = attendeeNamed(QStringLiteral("Dora Host"));
    ASSERT_TRUE(dora);
    ASSERT_FALSE(dora->checkedInAt);

    const quint64 hold = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyGuestsProcedure)),
                                          localbackend::Fault::suspend().persistent());
    RunningTask toggle(door.toggleAndWait(*dora));
    ASSERT_TRUE(standIn.waitForSuspended(1));
    ASSERT_EQ(callCount(EventsService::kLegacyGuestCheckInProcedure), 1) << "the check-in was answered";
    RunningTask refresh(door.reloadRoster());
    ASSERT_TRUE(standIn.waitForSuspended(2));
    standIn.removeFault(hold);
    const QList<localbackend::HttpRequest> held = standIn.suspendedRequests();
    ASSERT_EQ(held.size(), 2);
    standIn.releaseSuspended(held.first().id);
    ASSERT_TRUE(toggle.finish());
    EXPECT_TRUE(waitUntil([&] { return attendeeNamed(QStringLiteral("Dora Host"))->checkedInAt.has_value(); },
                          kStandInFinishes))
        << "shown in while the newer read is out";
    EXPECT_TRUE(door.isRosterUpdating()) << "the newer read still runs";
    EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();

    standIn.releaseSuspended(held.last().id);
    ASSERT_TRUE(refresh.finish());
    EXPECT_TRUE(attendeeNamed(QStringLiteral("Dora Host"))->checkedInAt);
    EXPECT_FALSE(door.isRosterUpdating());
    EXPECT_EQ(door.countLine().count, QStringLiteral("1"));
}

// A check-in answered while the roster cannot be read, the sign-in lost
// and found again: the door shows the guest in, and nothing reads as failed.
TEST_F(DoorCheckInFlowTest, ACheckInAnsweredWhileTheRosterFailsShowsOnceSignedInAgain)
{
    const QUuid eventId = addEvent(QStringLiteral("Gala"));
    addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    DoorModeModel &door = openDoor(eventId);
    const quint64 reads =
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyGuestsProcedure)),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                          500, QJsonObject{{"code", "XX000"}, {"message", "Failed for the test."}}))
                             .persistent());
    toggle(QStringLiteral("Dora Host"));
    EXPECT_EQ(callCount(EventsService::kLegacyGuestCheckInProcedure), 1);
    EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();

    await(appState().handleTerminalLoss(), kStandInFinishes);
    standIn.removeFault(reads);
    await(appState().completeSignIn(), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    EXPECT_TRUE(waitUntil([&] { return attendeeNamed(QStringLiteral("Dora Host"))->checkedInAt.has_value(); },
                          kStandInFinishes))
        << "the door shows the guest checked in";
    EXPECT_TRUE(waitUntil([&] { return !door.isRosterUpdating() && !door.bannerMessage(); }, kStandInFinishes))
        << door.bannerMessage().value_or(QString()).toStdString();
    EXPECT_EQ(door.countLine().count, QStringLiteral("1"));
    EXPECT_EQ(callCount(EventsService::kLegacyGuestCheckInProcedure), 1) << "never sent again";
}

// A companion stored without an id of its own shows at the door but offers no
// check-in: nothing is sent under an id the server does not know.
TEST_F(DoorCheckInFlowTest, ACompanionWithoutAServerIdIsNotWritten)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    addLegacyGuest(eventId, QStringLiteral("Dora Host"),
                   QJsonObject{{QStringLiteral("companions"), QJsonArray{QJsonObject{{"name", "Nameless Friend"}}}}});
    DoorModeModel &door = openDoor(eventId);
    const std::optional<DoorAttendee> friendRow = attendeeNamed(QStringLiteral("Nameless Friend"));
    ASSERT_TRUE(friendRow);
    EXPECT_FALSE(friendRow->legacyCompanionId);
    EXPECT_FALSE(doorAttendeeIsWritable(*friendRow));
    await(door.toggleAndWait(*friendRow), kStandInFinishes);
    EXPECT_EQ(callCount(EventsService::kLegacyCompanionCheckInProcedure), 0);
    EXPECT_FALSE(store->doorCheckInError);
}

// A roster longer than one answer of the backend is read in pages: every
// guest is at the door.
TEST_F(DoorCheckInFlowTest, ARosterOverTheAnswerCapIsFullyPresent)
{
    const QUuid eventId = addEvent(QStringLiteral("Runway"));
    for (int i = 0; i < 1500; ++i)
        addGuest(eventId, QStringLiteral("Guest %1").arg(i, 4, 10, QLatin1Char('0')));
    DoorModeModel &door = openDoor(eventId);
    EXPECT_EQ(store->guests.size(), 1500);
    EXPECT_EQ(store->invitations.size(), 1500);
    EXPECT_EQ(door.roster().size(), 1500);
    EXPECT_EQ(door.countLine().total, QStringLiteral("/ 1500"));
    door.setSearch(QStringLiteral("guest 1499"));
    ASSERT_EQ(door.visibleAttendees().size(), 1);
    // The last guest, from the second page, checks in like any other.
    await(door.toggleAndWait(door.visibleAttendees().first()), kStandInFinishes);
    EXPECT_TRUE(attendeeNamed(QStringLiteral("Guest 1499"))->checkedInAt);
}

// A refused companion grant writes the store's action error, not a load
// failure: the door still counts.
TEST_F(DoorCheckInFlowTest, ARefusedCompanionIsNoRosterFailure)
{
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    const QUuid host = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    DoorModeModel &door = openDoor(eventId);
    EXPECT_FALSE(await(store->addCompanion(eventId, host, QStringLiteral("Plus One")), kStandInFinishes));
    EXPECT_EQ(store->legacyGuestActionError, QStringLiteral("Companions are not enabled for this event."));
    EXPECT_FALSE(door.isRosterUnavailable());
    EXPECT_EQ(door.countLine().caption, QStringLiteral("CHECKED IN"));
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo season's show tonight: its door list loads and a guest checks in.
class DemoDoorTest : public DoorTest
{
protected:
    DemoDoorTest() { ownEventsArea = false; }
};

TEST_F(DemoDoorTest, TheDemoShowChecksGuestsInAtTheDoor)
{
    await(store->loadEvents(true), kStandInFinishes);
    std::optional<EventRow> show;
    for (const EventRow &row : std::as_const(store->events)) {
        if (row.eventType == QStringLiteral("show"))
            show = row;
    }
    ASSERT_TRUE(show);
    openAndLoad(show->id);
    DoorModeModel door(*store, *store->selectedEvent);
    await(door.reloadRoster(), kStandInFinishes);
    ASSERT_FALSE(door.roster().isEmpty());
    EXPECT_FALSE(door.isRosterUnavailable());
    std::optional<DoorAttendee> waiting;
    for (const DoorAttendee &row : door.roster()) {
        if (!row.checkedInAt && doorAttendeeIsWritable(row))
            waiting = row;
    }
    ASSERT_TRUE(waiting);
    await(door.toggleAndWait(*waiting), kStandInFinishes);
    EXPECT_FALSE(store->doorCheckInError) << store->doorCheckInError.value_or(QString()).toStdString();
    EXPECT_EQ(store->doorLastCheckedInName, waiting->displayName);
}

} // namespace
} // namespace orvo::test
