#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "events/roster/GuestRoster.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class EventsListTest : public EventsStateTest
{
};

// Sorted, so a comparison tells which events are there and nothing about the store's own order.
// Expected lists have to be written alphabetically.
QStringList titles(const QList<EventRow> &rows)
{
    QStringList out;
    for (const EventRow &row : rows)
        out.append(row.title);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(EventsListTest, NewStoreStartsOnTheActiveListSortedByFirstName)
{
    // Not attached to any app state, so these values come from construction alone.
    EventsState fresh;
    EXPECT_EQ(fresh.segment, EventsSegment::active);
    EXPECT_EQ(fresh.detailTab, EventDetailTab::overview);
    EXPECT_EQ(fresh.guestSortColumn, GuestSortColumn::name);
    EXPECT_TRUE(fresh.guestSortAscending);
    EXPECT_EQ(fresh.guestNameMode, GuestNameMode::first);
    EXPECT_EQ(EventsState::kEventContactsPageSize, 50);
    // The raw text is matched with its case: "Archived" is a segment, "archived" is none.
    EXPECT_EQ(eventsSegmentFromRaw(u"Archived"), EventsSegment::archived);
    EXPECT_EQ(eventsSegmentFromRaw(u"archived"), std::nullopt);
    EXPECT_EQ(eventsSegmentRawValue(EventsSegment::active), QStringLiteral("Active"));
}

// The list is shown from the cache, fetched only when forced, stale (120 s)
// or never shown.
TEST_F(EventsListTest, ListRestoredFromCacheThenRefreshedWhenStale)
{
    addEvent(QStringLiteral("Spring Preview"));
    // Only the difference to this count matters, so reads made before it do not disturb the test.
    const qsizetype before = eventTableReads();
    await(store->loadEvents(false), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), before + 1);
    EXPECT_EQ(titles(store->events), QStringList{QStringLiteral("Spring Preview")});
    EXPECT_TRUE(store->hasLoaded);
    EXPECT_FALSE(store->isLoading);

    // A second workspace store sees the cached list before any request.
    addEvent(QStringLiteral("Autumn Launch"));
    // A new store has no list in memory, so whatever it shows without a request comes from the
    // cache shared through the app state. It needs the fixture's clock too, or later() would not
    // age the list for it.
    EventsState second;
    second.attach(&appState());
    second.setClock([this] { return clock; });
    later(119);
    await(second.loadEvents(false), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), before + 1) << "a list synced 119 s ago is not fetched again";
    // Autumn Launch is on the server but not in the cache, so its absence shows where the list
    // came from.
    EXPECT_EQ(titles(second.events), QStringList{QStringLiteral("Spring Preview")});

    // 119 + 1 = 120 s since the first store's fetch. Showing the cached list did not renew its
    // mark, or the age would be 1 s here.
    later(1);
    await(second.loadEvents(false), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), before + 2) << "at 120 s the list is stale";
    EXPECT_EQ(titles(second.events), (QStringList{QStringLiteral("Autumn Launch"), QStringLiteral("Spring Preview")}));

    // Forced: fetched whatever the mark.
    await(second.loadEvents(true), kStandInFinishes);
    EXPECT_EQ(eventTableReads(), before + 3);
}

TEST_F(EventsListTest, FailedFetchShowsTheErrorOnlyWithoutAList)
{
    // Only the summaries fail. The load needs both answers, so readable events alone do not count
    // as a list.
    standIn.fail(QString::fromLatin1(EventsService::kCheckinSummaryProcedure), QStringLiteral("P0001"),
                 QStringLiteral("summaries unavailable"));
    await(store->loadEvents(true), kStandInFinishes);
    ASSERT_TRUE(store->errorMessage);
    EXPECT_TRUE(store->events.isEmpty()) << "fetched events are dropped when the summaries fail";
    EXPECT_FALSE(store->isLoading);

    // This row exists only in the store. A load that succeeded would replace it with the server's
    // events, so its staying shows that the second load failed too and touched nothing.
    EventRow shown;
    shown.id = QUuid::createUuid();
    shown.title = QStringLiteral("On screen");
    store->events = {shown};
    await(store->loadEvents(true), kStandInFinishes);
    EXPECT_FALSE(store->errorMessage) << "a list on screen stays and the failure is silent";
    EXPECT_EQ(store->events.size(), 1);
}

// A newer list load aborts an older one: the older answer never replaces it.
TEST_F(EventsListTest, NewerListLoadWinsOverAnOlderOne)
{
    addEvent(QStringLiteral("Spring Preview"));
    // Holds one request only: the second load asks for the same summaries and passes.
    standIn.suspendNext(QString::fromLatin1(EventsService::kCheckinSummaryProcedure));
    RunningTask older(store->loadEvents(true));
    ASSERT_TRUE(standIn.waitForSuspended());
    addEvent(QStringLiteral("Autumn Launch"));
    await(store->loadEvents(true), kStandInFinishes);
    EXPECT_EQ(store->events.size(), 2);
    standIn.releaseSuspended();
    ASSERT_TRUE(older.finish());
    // Checked again after the older load has ended, since only then could its answer have replaced
    // the list.
    EXPECT_EQ(titles(store->events), (QStringList{QStringLiteral("Autumn Launch"), QStringLiteral("Spring Preview")}));
    EXPECT_FALSE(store->isLoading);
}

TEST_F(EventsListTest, OverviewCountersRecoverAfterAFailure)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QString procedure = QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure);
    standIn.fail(procedure, QStringLiteral("P0001"), QStringLiteral("nope"));
    await(store->loadOverviewRsvp(eventId), kStandInFinishes);
    EXPECT_EQ(store->overviewRsvpErrors.value(eventId), QStringLiteral("Could not load."));
    // A mark left behind by a failure would show the event as loading for good.
    EXPECT_FALSE(store->overviewRsvpLoadingIDs.contains(eventId));
    standIn.answer(procedure, QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(eventId)},
                                                     {QStringLiteral("confirmed"), 3},
                                                     {QStringLiteral("unanswered"), 4}}});
    await(store->loadOverviewRsvp(eventId), kStandInFinishes);
    // Errors and counts are kept apart, each by event, so a success has to remove the old error
    // besides storing the counts.
    EXPECT_FALSE(store->overviewRsvpErrors.contains(eventId));
    EXPECT_TRUE(store->overviewRsvpByEvent.contains(eventId));
}

// The events list's check-in figure, the door's and the overview snapshot's
// count the same people, and the RSVP widget's unanswered are the snapshot's
// pending: a roster where a guest row's own answer disagrees with the
// invitation's, a declined guest brings a companion, an unusual answer
// stands for none yet and companions are checked in.
TEST_F(EventsListTest, EveryScreenCountsTheSamePeople)
{
    const QUuid eventId = addEvent(QStringLiteral("SS27"));
    const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
    // Changes the invitation only, found by its member id; the guest's own row keeps its former
    // answer. That is how the two come to disagree.
    const auto answer = [&](const QJsonObject &guest, const QString &rsvp) {
        for (QJsonObject &invitation : events->invitations[key]) {
            if (invitation.value("member_id") == guest.value("out_member_id"))
                invitation.insert("rsvp_status", rsvp);
        }
    };
    // A companion of a member is a guest row of its own, tied to the guest by the parent id. Its
    // answer stays pending whatever the guest says, so a count that trusted it would be wrong for
    // Lea and Ola alike.
    const auto companion = [&](const QJsonObject &guest, const QString &name, const QJsonValue &checkedIn) {
        events->guests[key].append(QJsonObject{{"out_id", uuidText(QUuid::createUuid())},
                                               {"out_event_id", uuidText(eventId)},
                                               {"out_guest_kind", "companion"},
                                               {"out_parent_guest_id", guest.value("out_id")},
                                               {"out_guest_name", name},
                                               {"out_rsvp_status", "pending"},
                                               {"out_checked_in_at", checkedIn}});
    };
    const QString at = QStringLiteral("2031-05-01T18:30:00Z");
    QJsonObject noor = addGuest(eventId, QStringLiteral("Noor Haddad")); // her own row still says pending
    answer(noor, QStringLiteral("accepted"));
    companion(noor, QStringLiteral("Lea"), at);
    QJsonObject sami = addGuest(eventId, QStringLiteral("Sami Olsen"));
    answer(sami, QStringLiteral("declined"));
    companion(sami, QStringLiteral("Ola"), QJsonValue());
    QJsonObject kai = addGuest(eventId, QStringLiteral("Kai Berg"));
    // Neither accepted nor declined, so Kai counts as unanswered and is still expected.
    answer(kai, QStringLiteral("invited"));
    for (QJsonObject &row : events->guests[key]) {
        if (row.value("out_id") == kai.value("out_id"))
            row.insert("out_checked_in_at", at);
    }
    // Legacy guests carry their companions inside their own row, each with a check-in of its own:
    // Paul is in, Marie is not.
    addLegacyGuest(eventId, QStringLiteral("Ines Vauclair"),
                   {{"rsvp_status", "accepted"},
                    {"companions", QJsonArray{QJsonObject{{"name", "Paul"}, {"checked_in_at", at}},
                                              QJsonObject{{"name", "Marie"}}}}});
    // This answer counts as staying away, and Ebba stays away with Bo.
    addLegacyGuest(eventId, QStringLiteral("Bo Lind"),
                   {{"rsvp_status", "unavailable"}, {"companions", QJsonArray{QJsonObject{{"name", "Ebba"}}}}});
    addLegacyGuest(eventId, QStringLiteral("Cleo Marsh"));

    // The roster has to be complete by now, because the list, the widget and the open event each
    // load their figures separately and are compared afterwards.
    await(store->loadEvents(true), kStandInFinishes);
    await(store->loadOverviewRsvp(eventId), kStandInFinishes);
    openAndLoad(eventId);
    ASSERT_TRUE(store->checkinSummaries.contains(eventId));
    ASSERT_TRUE(store->overviewRsvpByEvent.contains(eventId));
    const CheckinSummary list = store->checkinSummaries.value(eventId);
    const DoorTally door = doorTally(store->doorAttendees());
    const GuestTotals snapshot = guestTotals(store->guests, store->invitations, store->legacyGuests);
    const OverviewRsvpCounts widget = store->overviewRsvpByEvent.value(eventId);

    // Eleven people, of whom Sami, Ola, Bo and Ebba stay away.
    EXPECT_EQ(door.expected, 7);
    // The seven are Noor, Lea, Kai, Ines, Paul, Marie and Cleo.
    EXPECT_EQ(list.totalGuests, door.expected) << "the events list";
    EXPECT_EQ(snapshot.expectedHeadcount, door.expected) << "the snapshot's \"of\"";
    EXPECT_EQ(door.checkedIn, 3); // Lea, Kai, Paul
    EXPECT_EQ(list.checkedInCount, door.checkedIn);
    EXPECT_EQ(snapshot.checkedInHeadcount, door.checkedIn);
    // Lea's own row says pending as well, but she goes by Noor's acceptance and is not among them.
    EXPECT_EQ(widget.unanswered, snapshot.pendingHeadcount) << "Kai and Cleo";
    EXPECT_EQ(widget.unanswered, 2);
    // By the answers set above these are Noor, Ines, Lea, Paul and Marie: 5, which with the 2
    // unanswered makes the 7 expected.
    EXPECT_EQ(widget.confirmed, snapshot.confirmedMemberCount + snapshot.confirmedLegacyCount
                                    + snapshot.confirmedMemberCompanionCount + snapshot.confirmedLegacyCompanionCount);
}

// Two loads for one event: an older answer never replaces the newer counts,
// nor clears the loading mark of a load still running.
TEST_F(EventsListTest, OverviewCountersKeepTheNewestLoad)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QString procedure = QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure);
    auto counts = [&](int confirmed) {
        standIn.answer(procedure, QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(eventId)},
                                                         {QStringLiteral("confirmed"), confirmed},
                                                         {QStringLiteral("unanswered"), 0}}});
    };
    counts(1);
    standIn.suspendNext(procedure);
    RunningTask older(store->loadOverviewRsvp(eventId));
    ASSERT_TRUE(standIn.waitForSuspended());
    // Two requests will be held at once, so each is released by its id; they are listed in the
    // order they came.
    const quint64 olderCall = standIn.suspendedRequests().at(0).id;
    standIn.suspendNext(procedure);
    RunningTask newer(store->loadOverviewRsvp(eventId));
    ASSERT_TRUE(standIn.waitForSuspended(2));
    const quint64 newerCall = standIn.suspendedRequests().at(1).id;

    standIn.releaseSuspended(olderCall);
    ASSERT_TRUE(older.finish());
    EXPECT_TRUE(store->overviewRsvpLoadingIDs.contains(eventId)) << "the newer load is still running";
    EXPECT_FALSE(store->overviewRsvpByEvent.contains(eventId)) << "an outdated answer is dropped";

    // Set after the older answer was dropped, so a 5 in the store can only come from the newer
    // request.
    counts(5);
    standIn.releaseSuspended(newerCall);
    ASSERT_TRUE(newer.finish());
    EXPECT_EQ(store->overviewRsvpByEvent.value(eventId).confirmed, 5);
    EXPECT_FALSE(store->overviewRsvpLoadingIDs.contains(eventId));

    // The newer answer first, the older last: the newer counts stay.
    counts(7);
    standIn.suspendNext(procedure);
    RunningTask slow(store->loadOverviewRsvp(eventId));
    ASSERT_TRUE(standIn.waitForSuspended());
    const quint64 slowCall = standIn.suspendedRequests().at(0).id;
    counts(9);
    await(store->loadOverviewRsvp(eventId), kStandInFinishes);
    EXPECT_EQ(store->overviewRsvpByEvent.value(eventId).confirmed, 9);
    // Back to 7 before the release: if the late answer also said 9, the check below could not tell
    // whether it had been dropped.
    counts(7);
    standIn.releaseSuspended(slowCall);
    ASSERT_TRUE(slow.finish());
    EXPECT_EQ(store->overviewRsvpByEvent.value(eventId).confirmed, 9);
    EXPECT_FALSE(store->overviewRsvpLoadingIDs.contains(eventId));
    // An outdated answer is dropped quietly and is not recorded as a failure.
    EXPECT_FALSE(store->overviewRsvpErrors.contains(eventId));
}

TEST_F(EventsListTest, ListPartitionsAndSeatedTypes)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2030-01-01T12:00:00Z"), Qt::ISODate);
    // The start stays text, as in a loaded row, so one that cannot be read as a date can be tried
    // too.
    auto row = [](const QString &start, const QString &status = QStringLiteral("active")) {
        EventRow event;
        event.startsAt = start;
        event.status = status;
        return event;
    };
    struct Case
    {
        const char *name;
        EventRow event;
        bool upcoming;
    };
    // A start equal to now is still upcoming. A cancelled event is not, even with its start ahead,
    // and neither is one whose start cannot be read.
    const Case cases[] = {
        {"starting now", row(QStringLiteral("2030-01-01T12:00:00Z")), true},
        {"tomorrow", row(QStringLiteral("2030-01-02T12:00:00Z")), true},
        {"cancelled tomorrow", row(QStringLiteral("2030-01-02T12:00:00Z"), QStringLiteral("cancelled")), false},
        {"yesterday", row(QStringLiteral("2029-12-31T12:00:00Z")), false},
        {"unreadable", row(QStringLiteral("soon")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventsState::isUpcomingEvent(c.event, now), c.upcoming);
        // Past must be the exact opposite, so each event is in one of the two lists and never in
        // both or neither. The cancelled event of tomorrow is therefore past.
        EXPECT_NE(EventsState::isPastEvent(c.event, now), c.upcoming);
    }
    // An unreadable start sorts behind a readable one in both lists. The swapped call checks that
    // the order holds one way only, as a sort needs.
    EXPECT_TRUE(EventsState::pastEventOrder(row(QStringLiteral("2029-12-31T12:00:00Z")), row(QStringLiteral("soon"))));
    EXPECT_FALSE(EventsState::pastEventOrder(row(QStringLiteral("soon")), row(QStringLiteral("2029-12-31T12:00:00Z"))));
    EXPECT_TRUE(EventsState::upcomingEventOrder(row(QStringLiteral("2030-01-02T12:00:00Z")), row(QStringLiteral("soon"))));

    // The type is matched with its case, so "Dinner" has no seating though "dinner" has, and an
    // event without a type has none.
    for (const auto &[type, seated] : std::initializer_list<std::pair<std::optional<QString>, bool>>{
             {QStringLiteral("dinner"), true}, {QStringLiteral("Dinner"), false}, {std::nullopt, false},
             {QStringLiteral("screening"), true}}) {
        EventRow event;
        event.eventType = type;
        store->selectedEvent = event;
        EXPECT_EQ(store->selectedEventSupportsSeating(), seated) << type.value_or(QStringLiteral("(none)")).toStdString();
    }
}

} // namespace
} // namespace orvo::test
