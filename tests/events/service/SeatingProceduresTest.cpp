/*
 * Checks reading, editing, locking and publishing of a seating layout through the events service.
 * Each test starts from the same seeded layout at version 3, calls the service, and then reads the
 * layout again or looks at the last procedure call to see what changed. The version ties the
 * element edits together: an edit sends the version it was based on and gets back the next one,
 * which the following edit has to send.
 */
#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "platform/json/JsonError.h"

#include <functional>

namespace orvo::test {
namespace {

// A dinner with a layout at version 3: a round table of two seats (the first
// taken by a member guest) and a rectangular table of four.
class SeatingProceduresTest : public EventsServiceTest
{
protected:
    // The order matters: the event and members must exist before the guests can be added, and the
    // layout needs the resulting guest id for its one assignment.
    void SetUp() override
    {
        EventsServiceTest::SetUp();
        event = addEvent(QStringLiteral("Seated Dinner"), QStringLiteral("2026-10-02T19:00:00Z"));
        const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
        const QUuid ben = addMember(QStringLiteral("Ben Ito"), QStringLiteral("ben@example.test"));
        // addGuest answers the id of the guest, which is not the member id passed in. Seat
        // assignments and moves work with this guest id.
        anaGuest = run(service().addGuest(event, ana));
        benGuest = run(service().addGuest(event, ben));
        QJsonArray roundSeats;
        for (const QUuid &seat : {seatA, seatB})
            roundSeats.append(QJsonObject{{"id", uuidText(seat)}, {"seat_label", "T1"}});
        QJsonArray rectSeats;
        for (int i = 0; i < 4; ++i)
            rectSeats.append(QJsonObject{{"id", uuidText(QUuid::createUuid())}});
        events->layouts.insert(localbackend::EventsStandIn::key(uuidText(event)),
                               QJsonObject{{"layout_id", uuidText(layout)},
                                           {"layout_type", "dinner"},
                                           {"layout_version", 3},
                                           {"transform_version", 1},
                                           {"is_locked", false},
                                           {"elements", QJsonArray{QJsonObject{{"id", uuidText(round)},
                                                                               {"element_type", "round_table"},
                                                                               {"label", "Table 1"},
                                                                               {"capacity", 2},
                                                                               {"seats", roundSeats}},
                                                                   QJsonObject{{"id", uuidText(rect)},
                                                                               {"element_type", "rect_table"},
                                                                               {"label", "Table 2"},
                                                                               {"capacity", 4},
                                                                               {"seats", rectSeats}}}},
                                           {"assignments", QJsonArray{QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                                                  {"seat_id", uuidText(seatA)},
                                                                                  {"guest_id", uuidText(anaGuest)}}}}});
    }

    // Reads the layout anew on every call, so it shows the state after the latest edit. value()
    // throws when there is no layout, so this is only for the seeded event.
    SeatingLayout layoutNow() { return run(service().fetchSeatingLayout(event)).value(); }

    QUuid event;
    QUuid anaGuest;
    QUuid benGuest;
    // These ids are set before SetUp runs, which uses them to build the layout. A new fixture
    // object is made for each test, so ids differ between tests.
    const QUuid layout = QUuid::createUuid();
    const QUuid round = QUuid::createUuid();
    const QUuid rect = QUuid::createUuid();
    const QUuid seatA = QUuid::createUuid();
    const QUuid seatB = QUuid::createUuid();
};

TEST_F(SeatingProceduresTest, LayoutReadAndTheEmptyForms)
{
    const SeatingLayout read = layoutNow();
    EXPECT_EQ(read.layoutId, layout);
    EXPECT_EQ(read.layoutVersion, 3);
    ASSERT_TRUE(read.elements.has_value());
    EXPECT_EQ(read.elements->size(), 2);
    // An event without a layout answers an empty optional and not an error.
    const QUuid bare = addEvent(QStringLiteral("No plan yet"), QStringLiteral("2026-11-02T19:00:00Z"));
    EXPECT_FALSE(run(service().fetchSeatingLayout(bare)).has_value());

    struct Case
    {
        QByteArray body;
        bool decodes; // false: a decoding failure
    };
    // Three exact bodies mean "no layout": null, [] and nothing at all. The same JSON with one
    // extra space, as in " null" or "[ ]", is no longer one of them and has to fail. In the last
    // case the version is text where a number is needed.
    const QList<Case> cases{{"null", true}, {"[]", true}, {"", true}, {" null", false}, {"[ ]", false}, {"{\"layout_version\":\"7\"}", false}};
    for (const Case &c : cases) {
        // The fixed answer takes the place of the procedure for this one case. The route number is
        // kept so that it can be removed before the next body is tried.
        const quint64 route = backend->answer(StandIn::rpcMatch(procedureName(EventsService::kSeatingLayoutProcedure)),
                                              localbackend::HttpResponse::text(200, c.body, "application/json"));
        if (c.decodes)
            EXPECT_FALSE(run(service().fetchSeatingLayout(event)).has_value()) << c.body.constData();
        else
            EXPECT_TRUE(runExpecting<JsonError>(service().fetchSeatingLayout(event)).has_value()) << c.body.constData();
        backend->removeRoute(route);
    }
}

TEST_F(SeatingProceduresTest, UnseatedGuestsFollowTheAssignments)
{
    // Ana holds seat A from the start, so Ben is the only one left over.
    const QList<UnassignedGuest> before = run(service().fetchUnassignedGuests(event));
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before.first().guestId, benGuest);

    // Freeing seat A puts Ana back among the unseated, which makes two.
    run(service().unassignSeat(layout, seatA));
    EXPECT_EQ(lastCall(EventsService::kUnassignSeatProcedure),
              (QJsonObject{{"p_layout_id", uuidText(layout)}, {"p_seat_id", uuidText(seatA)}}));
    EXPECT_EQ(run(service().fetchUnassignedGuests(event)).size(), 2);
    // The seat is empty by now, so freeing it a second time is an error and does not pass
    // silently.
    EXPECT_EQ(runExpecting<PostgrestError>(service().unassignSeat(layout, seatA))->code(), QStringLiteral("PT404"));
}

TEST_F(SeatingProceduresTest, ElementEditsCarryAndAdvanceTheLayoutVersion)
{
    // The versions form a chain: sending 3 gives 4, and the next edit sends that 4 and gives 5.
    // Sending 3 again would be refused as stale.
    EXPECT_EQ(run(service().updateElementCapacity(rect, 3, 6)), 4);
    EXPECT_EQ(run(service().updateElementEndSeats(rect, 4, 2)), 5);
    // 5 - 1 is the version the edit was based on. The request carries 4, not the 5 it produced.
    EXPECT_EQ(lastCall(EventsService::kUpdateElementEndSeatsProcedure),
              (QJsonObject{{"p_element_id", uuidText(rect)}, {"p_layout_version", 5 - 1}, {"p_end_seats", 2}}));
    const SeatingLayout edited = layoutNow();
    EXPECT_EQ(edited.layoutVersion, 5);
    EXPECT_EQ(edited.elements->at(1).capacity, 6);
    // Raising the capacity from 4 to 6 also adds the two missing seats, so the seat list and the
    // capacity agree.
    EXPECT_EQ(edited.elements->at(1).seats->size(), 6);
    EXPECT_EQ(edited.elements->at(1).endSeats(), 2);

    // Deleting the round table takes its seated guest with it.
    run(service().deleteElement(round, 5));
    EXPECT_EQ(layoutNow().elements->size(), 1);
    // The layout had a single assignment, Ana on seat A of the round table, so none is left once
    // that table is gone.
    EXPECT_TRUE(layoutNow().assignments->isEmpty());
    EXPECT_EQ(layoutNow().layoutVersion, 6);
}

TEST_F(SeatingProceduresTest, RefusedSeatingEdits)
{
    // Each case holds one refused call with the code and HTTP status it must produce. A PostgREST
    // code such as PT409 carries its status in its digits; the others are PostgreSQL codes, such
    // as 23505 for a unique violation, whose status is listed beside them.
    struct Case
    {
        const char *what;
        // All calls share one type that returns nothing. Edits that answer a new version are
        // wrapped in discarded() to fit it.
        std::function<QCoro::Task<void>(const EventsService &)> call;
        QString code;
        int status;
    };
    // Local copies let the lambdas capture single ids by value instead of the whole fixture. Seat
    // A, used for the taken seat, is the one Ana herself holds.
    const QUuid r = round, t = rect, l = layout, b = benGuest, a = anaGuest, s2 = seatB, s1 = seatA;
    const QList<Case> cases{
        {"a stale version", [t](const EventsService &s) { return discarded(s.updateElementCapacity(t, 2, 6)); },
         "PT409", 409},
        {"a capacity below the seated guests", [r](const EventsService &s) {
             // The version 3 is current here, so the refusal comes from the capacity: 0 seats
             // cannot hold the one guest already at the round table.
             return discarded(s.updateElementCapacity(r, 3, 0));
         }, "22023", 400},
        {"end seats on a round table", [r](const EventsService &s) { return discarded(s.updateElementEndSeats(r, 3, 1)); },
         "22023", 400},
        {"three end seats", [t](const EventsService &s) { return discarded(s.updateElementEndSeats(t, 3, 3)); },
         "22023", 400},
        {"deleting with a stale version", [r](const EventsService &s) { return s.deleteElement(r, 1); }, "PT409", 409},
        {"an unknown element", [](const EventsService &s) { return s.deleteElement(QUuid::createUuid(), 3); }, "PT404",
         404},
        {"moving a guest without a seat", [l, b, s2](const EventsService &s) { return s.moveSeat(l, b, s2); }, "PT404",
         404},
        {"moving onto a taken seat", [l, a, s1](const EventsService &s) { return s.moveSeat(l, a, s1); }, "23505", 409},
        {"moving to no seat of the layout", [l, a](const EventsService &s) { return s.moveSeat(l, a, QUuid::createUuid()); },
         "PT404", 404},
    };
    for (const Case &c : cases) {
        const std::optional<PostgrestError> error = runExpecting<PostgrestError>(c.call(service()));
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        EXPECT_EQ(error->status(), c.status) << c.what;
    }
    // Still 3 after all the refused edits: none of them advanced the version. The steps below rely
    // on this when they send 3.
    EXPECT_EQ(layoutNow().layoutVersion, 3);

    // A locked layout refuses every edit until it is unlocked.
    run(service().lockLayout(event, true));
    // Both edits would be valid on an open layout, since seat B is free and version 3 is current.
    // The lock is the only thing that can refuse them.
    EXPECT_EQ(runExpecting<PostgrestError>(service().moveSeat(layout, anaGuest, seatB))->code(), QStringLiteral("55000"));
    EXPECT_EQ(runExpecting<PostgrestError>(service().updateElementCapacity(rect, 3, 5))->code(), QStringLiteral("55000"));
    run(service().lockLayout(event, false));
    // Unlocking uses the same procedure as locking, with p_locked set to false.
    EXPECT_EQ(lastCall(EventsService::kLockLayoutProcedure),
              (QJsonObject{{"p_event_id", uuidText(event)}, {"p_locked", false}}));
    // The very move that the lock refused now goes through with the same arguments.
    run(service().moveSeat(layout, anaGuest, seatB));
    EXPECT_EQ(layoutNow().assignments->first().seatId, seatB);
}

TEST_F(SeatingProceduresTest, PublishingAndTheVersionAnswer)
{
    run(service().publishSeating(event));
    EXPECT_TRUE(layoutNow().publishedAt.has_value());
    run(service().unpublishSeating(event));
    EXPECT_FALSE(layoutNow().publishedAt.has_value());
    const QUuid bare = addEvent(QStringLiteral("No plan yet"), QStringLiteral("2026-11-02T19:00:00Z"));
    // Publishing needs a layout, so an event without one answers 404.
    EXPECT_EQ(runExpecting<PostgrestError>(service().publishSeating(bare))->status(), 404);

    // The new version is required: an edit applied without it is still a failure.
    const QString capacity = procedureName(EventsService::kUpdateElementCapacityProcedure);
    // The canned answer is 8 although the edit sends 3, so a result of 8 shows that the version is
    // taken from the answer and not counted up locally to 4.
    standIn.answer(capacity, QJsonObject{{"layout_version", 8}});
    EXPECT_EQ(run(service().updateElementCapacity(rect, 3, 5)), 8);
    // Three answers that must not decode: one without the version, one with a fraction, and one
    // with a good version but wrapped in an array, which this procedure does not use.
    for (const QJsonValue &answer : {QJsonValue(QJsonObject()), QJsonValue(QJsonObject{{"layout_version", 8.5}}),
                                     QJsonValue(QJsonArray{QJsonObject{{"layout_version", 8}}})}) {
        standIn.answer(capacity, answer);
        EXPECT_TRUE(runExpecting<JsonError>(service().updateElementCapacity(rect, 3, 5)).has_value());
    }
}

} // namespace
} // namespace orvo::test
