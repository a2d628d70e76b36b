#include "events/seating_guests/SeatingGuestFixture.h"

#include "events/service/EventsService.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"

#include <QTest>

namespace orvo::test {
namespace {

using namespace seating;

// Long enough for a request that was wrongly started to reach the stand-in.
constexpr int kSeatingGuestsQuiet = 300;

// Fills in nothing but the guest id. That is enough for the move tests, because the seat being
// left is passed to beginMove separately; name, kind and seat fields keep their defaults.
GuestDetailData detailOf(const QUuid &guestId)
{
    GuestDetailData detail;
    detail.guestId = guestId;
    return detail;
}

// Walks one unshared dinner from three assigns through a move to an unassign. The steps build on
// each other: the first row leaves Ada on index 2, where the later move picks her up, so that row
// cannot be dropped or reseated alone.
TEST_F(SeatingGuestTest, UnsharedChangesRunAtOnceWithTheRightIdsAndMailNobody)
{
    seatDinner(false);
    const struct
    {
        // The keys are the exact set of parameters expected in the request, written in
        // alphabetical order. A member is named by one id, a legacy guest by another, and a
        // companion by its own id together with its legacy guest's.
        const char *who;
        QString name;
        int seat;
        QStringList keys;
    } assigns[] = {
        {"member", QStringLiteral("Ada Lovelace"), 2, {"p_guest_id", "p_layout_id", "p_seat_id"}},
        {"legacy guest", QStringLiteral("Cleo Laine"), 3, {"p_layout_id", "p_legacy_guest_id", "p_seat_id"}},
        {"legacy companion", QStringLiteral("Cleo's Guest"), 4,
         {"p_layout_id", "p_legacy_companion_id", "p_legacy_guest_id", "p_seat_id"}},
    };
    for (const auto &c : assigns) {
        SCOPED_TRACE(c.who);
        guests->assignGuest(unassignedNamed(c.name), seatIds[c.seat]);
        EXPECT_FALSE(guests->pendingLiveAction()) << "an unshared layout asks nothing";
        // Has to be an ASSERT: the next line takes the last recorded call, and last() on an empty
        // list is undefined if the request never went out.
        ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[c.seat]) == c.name; }));
        const QJsonObject sent = standIn.callsOf(EventsService::kAssignSeatProcedure).last();
        // Sorting makes the comparison depend on which keys were sent and not on the order they
        // come in.
        QStringList keys = sent.keys();
        keys.sort();
        EXPECT_EQ(keys, c.keys) << "optional ids are left out, never null";
        EXPECT_EQ(sent.value("p_seat_id").toString(), uuidText(seatIds[c.seat])) << "upper-case UUID text";
    }
    // The companion row ran last in the loop, so the last recorded assign is still its request.
    // Both ids are checked for value here, since the loop compared just the key names and the
    // seat.
    const QJsonObject companion = standIn.callsOf(EventsService::kAssignSeatProcedure).last();
    EXPECT_EQ(companion.value("p_legacy_guest_id").toString(), uuidText(cleoId));
    EXPECT_EQ(companion.value("p_legacy_companion_id").toString(), uuidText(cleoCompanionId));

    // Move Ada from T1-3 to T1-6, then empty T1-6.
    guests->beginMove(seatIds[2], detailOf(guestId(ada)));
    // Seat indexes count from zero while the captions count from one: index 2 is T1-3 and index 5
    // is T1-6.
    ASSERT_TRUE(guests->moveMode());
    EXPECT_EQ(editor->toastMessage(), QStringLiteral("Select an empty seat. Press ESC to cancel."));
    // The second argument is the assignment on the tapped seat. With nullopt the model treats the
    // seat as empty, which in move mode makes it the target.
    guests->handleSeatTap(seat(5), std::nullopt);
    EXPECT_FALSE(guests->moveMode()) << "move mode ends at the click";
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[5]) == QStringLiteral("Ada Lovelace"); }));
    // The new seat being filled is not enough: a move that merely added an assignment would leave
    // Ada on T1-3 as well.
    EXPECT_FALSE(seatedOn(seatIds[2]));
    const QJsonObject move = standIn.callsOf(EventsService::kMoveSeatProcedure).last();
    EXPECT_EQ(move.value("p_guest_id").toString(), uuidText(guestId(ada)));
    EXPECT_EQ(move.value("p_new_seat_id").toString(), uuidText(seatIds[5]));

    guests->unassignSeat(seatIds[5]);
    ASSERT_TRUE(waitForChange([&] { return !seatedOn(seatIds[5]); }));
    EXPECT_EQ(unassignedNamed(QStringLiteral("Ada Lovelace")).guestId, guestId(ada)) << "back on the unseated list";
    // A mail that should not exist cannot be waited for, so the test lets 300 ms pass before it
    // counts. Without the pause a mail sent slightly late would go unnoticed.
    QTest::qWait(kSeatingGuestsQuiet);
    EXPECT_TRUE(seatMails().isEmpty()) << "nothing is mailed while the layout is not shared";
    EXPECT_FALSE(store->seatingError);
}

// On a shared layout every change asks first, in words that say what is
// sent, and mails only what the question said.
TEST_F(SeatingGuestTest, SharedChangesAskFirstAndMailWhatTheQuestionSays)
{
    // Sharing the layout is what turns the question on; the same calls on an unshared layout run
    // without one.
    seatDinner(true);
    struct Case
    {
        const char *what;
        // The change is kept as a function so that its guest is looked up when the row runs, not
        // when the table is built. By then the earlier rows have already changed who is seated.
        std::function<void()> start;
        // Compared as a prefix, so the full stop matters: the wording ending in "legacy guest."
        // cannot be satisfied by the companion wording, which goes on with "with updated".
        QString bodyStart;
        std::function<bool()> done;
        std::optional<bool> mailIsUpdate; // none: no mail
    };
    const QString cleo = uuidText(cleoId);
    // The rows share one dinner and must keep this order. Cleo is put on index 3, then moved to 5,
    // which frees 3 for the orphan companion coming from index 1, and finally the last row empties
    // 5. Ben on 2 and Cleo's companion on 4 stay where they are put.
    const Case cases[] = {
        {"assign a member",
         [&] { guests->assignGuest(unassignedNamed(QStringLiteral("Ben Okri")), seatIds[2]); },
         "This change will trigger a push notification",
         [&] { return seatedOn(seatIds[2]) == QStringLiteral("Ben Okri"); }, std::nullopt},
        {"assign a legacy guest",
         [&] { guests->assignGuest(unassignedNamed(QStringLiteral("Cleo Laine")), seatIds[3]); },
         "This change will trigger a seat assignment email to the legacy guest.",
         [&] { return seatedOn(seatIds[3]) == QStringLiteral("Cleo Laine"); }, false},
        {"assign a legacy companion",
         [&] { guests->assignGuest(unassignedNamed(QStringLiteral("Cleo's Guest")), seatIds[4]); },
         "This change will trigger a seat assignment email to the legacy guest with updated",
         [&] { return seatedOn(seatIds[4]) == QStringLiteral("Cleo's Guest"); }, true},
        {"move a legacy guest",
         [&] {
             // A move takes two calls: beginMove remembers the guest and the seat being left, and
             // the tap names the target. The question appears at the tap, not at the start of the
             // move.
             guests->beginMove(seatIds[3], detailOf(cleoId));
             guests->handleSeatTap(seat(5), std::nullopt);
         },
         "This change will trigger a seat assignment email to the legacy guest.",
         [&] { return seatedOn(seatIds[5]) == QStringLiteral("Cleo Laine"); }, true},
        {"move a companion without a legacy guest id",
         [&] {
             // This companion is legacy by kind but has no legacy guest id to write to, so the
             // question must not promise a mail and none may follow.
             guests->beginMove(seatIds[1], detailOf(orphanId));
             guests->handleSeatTap(seat(3), std::nullopt);
         },
         "This change will update the guest's seat assignment.",
         [&] { return seatedOn(seatIds[3]) == QStringLiteral("Orphan Plus-One"); }, std::nullopt},
        {"unassign a legacy guest", [&] { guests->unassignSeat(seatIds[5]); },
         "This change will remove the guest's seat from the shared layout. No notification or email is sent.",
         [&] { return !seatedOn(seatIds[5]); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype mailsBefore = seatMails().size();
        // Adds up the calls to all three procedures, so a change sent too early is noticed even if
        // it went through the wrong one.
        const qsizetype changesBefore = standIn.rpcRequests(EventsService::kAssignSeatProcedure).size()
            + standIn.rpcRequests(EventsService::kMoveSeatProcedure).size()
            + standIn.rpcRequests(EventsService::kUnassignSeatProcedure).size();
        c.start();
        // For the two move rows this shows that the tap has already ended move mode while the
        // question is still open; for the others it was never on.
        EXPECT_FALSE(guests->moveMode());
        // Stops the test here when no question is open, because the next line reads through the
        // optional.
        ASSERT_TRUE(guests->pendingLiveAction());
        EXPECT_TRUE(guests->pendingLiveAction()->texts.body.startsWith(c.bodyStart))
            << guests->pendingLiveAction()->texts.body.toStdString();
        // Gives a request sent without asking 50 ms to be recorded before the counts are compared.
        QTest::qWait(50);
        EXPECT_EQ(standIn.rpcRequests(EventsService::kAssignSeatProcedure).size()
                      + standIn.rpcRequests(EventsService::kMoveSeatProcedure).size()
                      + standIn.rpcRequests(EventsService::kUnassignSeatProcedure).size(),
                  changesBefore)
            << "nothing is sent before the operator proceeds";
        guests->proceedLiveAction();
        EXPECT_FALSE(guests->pendingLiveAction()) << "the question closes before the change runs";
        ASSERT_TRUE(waitForChange(c.done));
        // Tests whether a mail is expected at all, not whether it is an update. The legacy assign
        // row holds false, which is still a value, so it enters this branch and expects is_update
        // to be false.
        if (c.mailIsUpdate) {
            ASSERT_TRUE(waitForSeatMails(mailsBefore + 1));
            const QJsonObject mail = seatMails().last();
            // The companion row expects the same single id as the rows for Cleo herself: the mail
            // about a companion goes to the legacy guest it belongs to.
            EXPECT_EQ(mail.value("legacy_guest_ids").toArray(), QJsonArray{cleo});
            EXPECT_EQ(mail.value("is_update").toBool(), *c.mailIsUpdate);
            EXPECT_EQ(mail.value("event_id").toString(), uuidText(eventId));
        } else {
            QTest::qWait(kSeatingGuestsQuiet);
        }
        // An exact count, so a second mail already sent for the same change fails the row as well
        // as a missing one.
        EXPECT_EQ(seatMails().size(), mailsBefore + (c.mailIsUpdate ? 1 : 0));
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
    }
}

// Covers the two ways a question can go away without its change running: the operator cancels it,
// or another change is asked about before the first is answered. The model holds a single pending
// question, so proceeding always means the latest one.
TEST_F(SeatingGuestTest, CancelledOrReplacedQuestionsRunNothing)
{
    seatDinner(true);
    guests->assignGuest(unassignedNamed(QStringLiteral("Ada Lovelace")), seatIds[2]);
    ASSERT_TRUE(guests->pendingLiveAction());
    guests->cancelLiveAction();
    EXPECT_FALSE(guests->pendingLiveAction());

    // A second question replaces the first; only the second change runs.
    guests->assignGuest(unassignedNamed(QStringLiteral("Ada Lovelace")), seatIds[2]);
    // Uses another guest and another seat than the replaced question, so the outcome tells which
    // of the two changes ran.
    guests->assignGuest(unassignedNamed(QStringLiteral("Ben Okri")), seatIds[3]);
    guests->proceedLiveAction();
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[3]) == QStringLiteral("Ben Okri"); }));
    QTest::qWait(kSeatingGuestsQuiet);
    // Counts over the whole test: three assigns were asked for, one cancelled and one replaced, so
    // a single call may have been sent.
    EXPECT_EQ(standIn.callsOf(EventsService::kAssignSeatProcedure).size(), 1);
    EXPECT_FALSE(seatedOn(seatIds[2]));
}

// A change refused because the seat was taken meanwhile is a conflict: the
// layout is read again, the conflict is said, nobody is mailed, and nothing
// closed before it comes back.
TEST_F(SeatingGuestTest, RefusedChangesShowTheErrorAndMailNobody)
{
    seatDinner(true);
    // The seat was taken by someone else since the layout was read.
    QJsonObject &layout = events->layouts[layoutKey()];
    QJsonArray taken = layout.value(QStringLiteral("assignments")).toArray();
    taken.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                             {"seat_id", uuidText(seatIds[2])},
                             {"guest_id", uuidText(QUuid::createUuid())},
                             {"guest_name", "Someone Else"},
                             {"guest_kind", "member"}});
    layout.insert(QStringLiteral("assignments"), taken);
    // Taken before the change so that the later comparison counts reads caused by the refusal and
    // not those made while setting up.
    const qsizetype reads = callCount(EventsService::kSeatingLayoutProcedure);

    // Taps the seat as the operator still sees it, with nobody on it, which opens the assign modal
    // for that seat.
    guests->handleSeatTap(seat(2), std::nullopt);
    ASSERT_EQ(guests->assignModalSeatId(), seatIds[2]);
    // Cleo is used because seating a legacy guest on a shared layout normally sends a mail. With a
    // member, the empty mail list at the end would prove nothing.
    guests->assignGuest(unassignedNamed(QStringLiteral("Cleo Laine")), seatIds[2]);
    EXPECT_FALSE(guests->assignModalSeatId()) << "the modal closes first";
    guests->proceedLiveAction();
    // Taken meanwhile is a conflict: it says so, and the layout is read again.
    ASSERT_TRUE(waitForChange([&] {
        // Waits for the text and also for the change to have finished ending. The checks below
        // look at the reloaded layout, and the text alone does not show that this work is over.
        return store->seatingError == QString::fromUtf8(EventsState::kSeatingConflictText) && !store->isSeatingChangeEnding();
    }))
        << store->seatingError.value_or(QString()).toStdString();
    EXPECT_GT(callCount(EventsService::kSeatingLayoutProcedure), reads) << "the layout is read again";
    EXPECT_EQ(seatedOn(seatIds[2]), QStringLiteral("Someone Else")) << "the seat shows who took it";
    EXPECT_FALSE(guests->assignModalSeatId());

    // A move onto that seat is refused the same way; move mode stays off.
    guests->beginMove(seatIds[0], detailOf(guestId(dan)));
    // The reloaded layout now has someone on this seat, but the tap still passes no assignment, as
    // a click on an outdated view would. The model goes by that argument, so the move gets as far
    // as the backend and is refused there.
    guests->handleSeatTap(seat(2), std::nullopt);
    guests->proceedLiveAction();
    // The conflict text from the refused assign may still be set, and would satisfy the next wait
    // at once. Waiting for the move request first ties what follows to the second refusal.
    ASSERT_TRUE(waitForChange([&] { return standIn.rpcRequests(EventsService::kMoveSeatProcedure).size() == 1; }));
    ASSERT_TRUE(waitForChange([&] {
        return store->seatingError == QString::fromUtf8(EventsState::kSeatingConflictText) && !store->isSeatingChangeEnding();
    }));
    EXPECT_FALSE(guests->moveMode());
    // Dan must still be on his old seat: a refused move may not empty the seat he was leaving.
    EXPECT_EQ(seatedOn(seatIds[0]), QStringLiteral("Dan Brown"));
    QTest::qWait(kSeatingGuestsQuiet);
    EXPECT_TRUE(seatMails().isEmpty());
}

// The seating line belongs to the latest seat change pressed: an older one
// that ends after it (its read held while the operator went on) never puts
// its refusal over the newer change's outcome, nor clears the newer's.
TEST_F(SeatingGuestTest, AnOlderSeatChangeEndingLaterLeavesTheNewerOnesLine)
{
    // Left unshared so that both changes start at the press, with no question in between that
    // could alter their order.
    seatDinner(false);
    // Dan shown on T1-1; a colleague may have moved him on to T1-6.
    const auto colleagueMovesDan = [&](int to) {
        QJsonObject &layout = events->layouts[layoutKey()];
        QJsonArray assignments = layout.value(QStringLiteral("assignments")).toArray();
        // Array elements are read as copies, so the altered object is written back into the array,
        // and the array into the layout. If Dan has no assignment the loop finds nothing and
        // changes nothing; it never seats him anew.
        for (qsizetype i = 0; i < assignments.size(); ++i) {
            QJsonObject a = assignments.at(i).toObject();
            if (a.value(QStringLiteral("guest_name")).toString() == QLatin1String("Dan Brown")) {
                a.insert(QStringLiteral("seat_id"), uuidText(seatIds[to]));
                assignments[i] = a;
            }
        }
        layout.insert(QStringLiteral("assignments"), assignments);
    };
    const QString assign = QString::fromLatin1(EventsService::kAssignSeatProcedure);
    struct Row
    {
        const char *name;
        bool colleagueMovedDan; // the older unassign is refused, else made
        bool newerRefused;      // the newer assign is refused by a rule, else made
    };
    // The two rows are opposites. In the first the newer change leaves no line and the older
    // refusal must not add one; in the second the newer refusal leaves a line and the older
    // success must not clear it.
    const Row rows[] = {
        {"an older refusal over a newer change made", true, false},
        {"an older change made over a newer refusal", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Puts Dan back on index 0, where the first row has left him on index 5. This works as
        // long as he still has an assignment, so the row in which his unassign goes through has to
        // stay last.
        colleagueMovesDan(0);
        await(store->loadSeatingLayout(eventId), kStandInFinishes);
        ASSERT_EQ(seatedOn(seatIds[0]), QStringLiteral("Dan Brown"));
        // Done after the load on purpose: the store goes on showing Dan on index 0 while the
        // backend already has him on index 5, and that difference is what gets the unassign
        // refused.
        if (row.colleagueMovedDan)
            colleagueMovesDan(5);
        // The unassign of Dan as shown reads the layout first: held.
        standIn.suspendNext(QString::fromLatin1(EventsService::kSeatingLayoutProcedure));
        guests->unassignSeat(seatIds[0]);
        // Makes sure the older change is really under way and stuck in its layout read before the
        // newer one is pressed. Without this wait the two could run in either order.
        ASSERT_TRUE(standIn.waitForSuspended());
        // Zero stands for "no fault added" and is tested again before the removal. The refusal
        // uses a rule's own message and not a taken seat, so the line it leaves differs from the
        // conflict text.
        const quint64 refusal = row.newerRefused
            ? standIn.addFault(StandIn::rpcMatch(assign),
                               localbackend::Fault::status(400, R"({"code":"P0001","message":"That seat is held for the host."})"))
            : 0;
        guests->assignGuest(unassignedNamed(QStringLiteral("Ada Lovelace")), seatIds[3]);
        ASSERT_TRUE(waitForChange([&] {
            // Waits for the newer assign alone. The older unassign is still held at this point, so
            // waiting for that one would never end.
            return !store->rosterWrite(EventsState::RosterWrite::assignSeat).busy() && !store->isLoadingSeating;
        }));
        QTest::qWait(kSeatingGuestsQuiet);
        if (refusal)
            standIn.removeFault(refusal);
        // Keeps the line as the newer change left it, whether a text or nothing. After the older
        // change has ended the line is compared with this copy, so one check serves both rows.
        const std::optional<QString> shown = store->seatingError;
        EXPECT_EQ(shown.has_value(), row.newerRefused) << shown.value_or(QString()).toStdString();
        standIn.releaseSuspended();
        ASSERT_TRUE(waitForChange([&] { return !store->rosterWrite(EventsState::RosterWrite::unassignSeat).busy(); }));
        QTest::qWait(kSeatingGuestsQuiet);
        EXPECT_EQ(store->seatingError, shown) << store->seatingError.value_or(QString()).toStdString();
        // In the first row the refused unassign leaves Dan on index 5, where the colleague put
        // him. In the second he was never moved there, so the seat stays empty.
        EXPECT_EQ(seatedOn(seatIds[5]).has_value(), row.colleagueMovedDan) << "the layout as it is";
        // Ada and Dan off their seats for the next row.
        QJsonObject &layout = events->layouts[layoutKey()];
        QJsonArray kept;
        for (const QJsonValue &a : layout.value(QStringLiteral("assignments")).toArray()) {
            if (a.toObject().value(QStringLiteral("guest_name")).toString() != QLatin1String("Ada Lovelace"))
                kept.append(a);
        }
        layout.insert(QStringLiteral("assignments"), kept);
    }
}

// A seat change's answer is a server error. When the reloaded layout shows
// the change, it ran: no failure, the guest is mailed once and nothing is
// sent again. When it does not, the failure shows and nobody is mailed.
TEST_F(SeatingGuestTest, AnUnclearAnswerIsCheckedAgainstTheLayout)
{
    seatDinner(true);
    // Counts the calls that reach either handler in this test, the unassign one included, so the
    // expected totals run on from 1 to 2 to 3.
    int calls = 0;
    // Read by the handler through a reference, so turning it off later changes how the route
    // already in place behaves: the same 500 answer, but no seat taken first.
    bool statementRuns = true;
    const quint64 route = standIn.backend().route(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kAssignSeatProcedure)),
        [&](const localbackend::HttpRequest &request, localbackend::Responder responder) {
            ++calls;
            if (statementRuns) {
                seatCleoAsAsked(request);
            }
            responder.respond(localbackend::HttpResponse::text(
                500, R"({"code":"57014","message":"canceling statement due to statement timeout"})", "application/json"));
        });
    const UnassignedGuest cleo = unassignedNamed(QStringLiteral("Cleo Laine"));
    guests->assignGuest(cleo, seatIds[3]);
    guests->proceedLiveAction();
    ASSERT_TRUE(waitForChange([&] { return seatedOn(seatIds[3]) == QStringLiteral("Cleo Laine"); }));
    ASSERT_TRUE(waitForSeatMails(1));
    QTest::qWait(kSeatingGuestsQuiet);
    // Both outcomes of the check matter here: a retry would push the count to 2, and a change
    // taken as failed would leave Cleo without her mail.
    EXPECT_EQ(calls, 1) << "never sent twice";
    EXPECT_EQ(seatMails().size(), 1);
    EXPECT_FALSE(store->seatingError) << "the seat was taken: no failure to show";

    statementRuns = false;
    // Seating this companion would mail Cleo if it worked, so the mail count staying at 1 is a
    // real check on the failed change.
    guests->assignGuest(unassignedNamed(QStringLiteral("Cleo's Guest")), seatIds[4]);
    guests->proceedLiveAction();
    ASSERT_TRUE(waitForChange([&] { return store->seatingError.has_value(); }));
    // The handler refers to local variables of this test, so it is taken out once its part is
    // done; the unassign route below is removed for the same reason.
    standIn.backend().removeRoute(route);
    QTest::qWait(kSeatingGuestsQuiet);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(seatedOn(seatIds[4]));
    EXPECT_EQ(seatMails().size(), 1) << "a change that did not happen mails nobody";
    // The check read the layout back and found nobody seated: the backend
    // answered, so the session was not paused for it.
    EXPECT_EQ(appState().sessionGate(), TovelSessionGate::open);
    recoverWorkspace();

    // An unassign whose statement ran but answered a server error.
    const quint64 unassignRoute = standIn.backend().route(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kUnassignSeatProcedure)),
        [&](const localbackend::HttpRequest &, localbackend::Responder responder) {
            ++calls;
            QJsonObject &layout = events->layouts[layoutKey()];
            QJsonArray kept;
            for (const QJsonValue &a : layout.value(QStringLiteral("assignments")).toArray()) {
                // Compares parsed ids and not their text, so the case of the letters and the
                // braces around a UUID make no difference.
                if (QUuid(a.toObject().value("seat_id").toString()) != seatIds[3])
                    kept.append(a);
            }
            layout.insert(QStringLiteral("assignments"), kept);
            responder.respond(localbackend::HttpResponse::text(
                503, R"({"code":"57P01","message":"terminating connection due to administrator command"})",
                "application/json"));
        });
    guests->unassignSeat(seatIds[3]);
    guests->proceedLiveAction();
    // An unassign is confirmed the other way round from an assign: here the layout shows success
    // when the seat has nobody on it.
    ASSERT_TRUE(waitForChange([&] { return !seatedOn(seatIds[3]); }));
    standIn.backend().removeRoute(unassignRoute);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(store->seatingError) << "the seat is empty: done";
}

// A seat change the backend made whose answer was lost (a 504 after the
// statement ran, a connection dropped after it) is settled by the layout
// read back before the loss reaches the session: the guest is seated, no
// failure shows, the guest is mailed once and nothing is sent twice.
TEST_F(SeatingGuestTest, ALostSeatChangeAnswerIsReconciledAndMailed)
{
    seatDinner(true);
    const QString assign = QString::fromLatin1(EventsService::kAssignSeatProcedure);
    // Each entry installs its fault when called and returns the id, so just one is in place per
    // row. Both let the seat be taken and differ in how the answer is lost: a 504 with a plain
    // text body, or no answer at all.
    const std::function<quint64()> faults[] = {
        [&] {
            return standIn.backend().route(
                StandIn::rpcMatch(assign), [&](const localbackend::HttpRequest &request, localbackend::Responder responder) {
                    seatCleoAsAsked(request);
                    responder.respond(localbackend::HttpResponse::text(504, "gateway time-out", "text/plain"));
                });
        },
        [&] { return standIn.addFault(StandIn::rpcMatch(assign), localbackend::Fault::applyThenDrop()); },
    };
    const char *names[] = {"504 after the statement ran", "connection dropped after it"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const quint64 fault = faults[i]();
        const qsizetype sent = standIn.rpcRequests(assign).size();
        const qsizetype mails = seatMails().size();
        guests->assignGuest(unassignedNamed(QStringLiteral("Cleo Laine")), seatIds[3 + i]);
        guests->proceedLiveAction();
        // The mail follows the settled seat change, so once it has arrived the seat and the error
        // line can be checked. A failure prints the store's error, which tells a refused change
        // from a mail that never left.
        ASSERT_TRUE(waitForSeatMails(mails + 1)) << store->seatingError.value_or("").toStdString();
        QTest::qWait(kSeatingGuestsQuiet);
        EXPECT_EQ(seatedOn(seatIds[3 + i]), QStringLiteral("Cleo Laine"));
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or("").toStdString();
        EXPECT_EQ(seatMails().size(), mails + 1);
        EXPECT_EQ(standIn.rpcRequests(assign).size(), sent + 1) << "never sent twice";
        // The first row's id belongs to a route, which stays until it is removed and could answer
        // the second row's call with a 504. The second id comes from addFault and is not a route
        // id.
        if (i == 0)
            standIn.backend().removeRoute(fault);
        // Free the seat for the next row.
        QJsonObject &layout = events->layouts[layoutKey()];
        QJsonArray kept;
        for (const QJsonValue &a : layout.value(QStringLiteral("assignments")).toArray()) {
            if (a.toObject().value("guest_name").toString() != QStringLiteral("Cleo Laine"))
                kept.append(a);
        }
        layout.insert(QStringLiteral("assignments"), kept);
        // Brings the store in line with the edited layout, so that Cleo can be found on the
        // unseated list again when the next row looks her up.
        await(store->loadSeatingLayout(eventId), kStandInFinishes);
    }
}

// The stand-in refuses a seat as the hosted procedure does.
TEST_F(SeatingGuestTest, TheAssignProcedureRefusesWhatCannotBeSeated)
{
    seatDinner(false);
    const QUuid layout = *store->seatingLayout->layoutId;
    // Taken while Ada is still unseated and kept as a value. After the first assign she is off
    // that list, yet the row for a guest seated already needs her ids again.
    const UnassignedGuest ada = unassignedNamed(QStringLiteral("Ada Lovelace"));
    // Calls the service directly, without the model or its questions, so that the refusal codes
    // can be read as the backend gives them.
    const EventsService service = store->service();
    // Not just the good case: it seats Ada on index 2, which the row for a guest seated already
    // relies on.
    EXPECT_EQ(refusalCode(service.assignSeat(AssignSeatParam::forUnassigned(layout, seatIds[2], ada))), std::nullopt);
    struct Case
    {
        const char *what;
        AssignSeatParam params;
        std::optional<QString> code;
    };
    // Index 0 holds Dan from the start. A taken seat and a guest seated twice both give 23505,
    // PostgreSQL's unique violation, while a request naming nobody gives 22023, its code for an
    // invalid parameter value. No row succeeds, so none affects another.
    const Case cases[] = {
        {"a taken seat", AssignSeatParam::forUnassigned(layout, seatIds[0], unassignedNamed(QStringLiteral("Ben Okri"))), "23505"},
        {"a guest seated already", AssignSeatParam::forUnassigned(layout, seatIds[3], ada), "23505"},
        {"an unknown seat", AssignSeatParam::forUnassigned(layout, QUuid::createUuid(), unassignedNamed(QStringLiteral("Ben Okri"))),
         "PT404"},
        {"nobody", AssignSeatParam{layout, seatIds[3], std::nullopt, std::nullopt, std::nullopt}, "22023"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalCode(service.assignSeat(c.params)), c.code);
    }
    // The lock comes last so that the refusals above are given for their own reasons. Ben and
    // index 3 are both free, which leaves the lock as the one thing that can refuse this call.
    events->layouts[layoutKey()].insert(QStringLiteral("is_locked"), true);
    EXPECT_EQ(refusalCode(service.assignSeat(AssignSeatParam::forUnassigned(layout, seatIds[3], unassignedNamed(QStringLiteral("Ben Okri"))))),
              QStringLiteral("55000"));
}

// Follows what a click means in each state: an empty seat opens the modal, a taken one opens its
// guest, and in move mode the click is a target and opens nothing. The steps share one model, so
// what is left open by one is the start of the next.
TEST_F(SeatingGuestTest, ClicksMoveModeAndEscape)
{
    seatDinner(false);
    // An empty seat without a caption opens the modal with an em dash.
    SeatingSeat bare = seat(3);
    // Both captions are cleared on a copy of the seat, since the label is used when the identifier
    // is missing. The store's own layout keeps its names.
    bare.seatIdentifier.reset();
    bare.seatLabel.reset();
    guests->handleSeatTap(bare, std::nullopt);
    EXPECT_EQ(guests->assignModalSeatId(), seatIds[3]);
    EXPECT_EQ(guests->assignModalSeatIdentifier(), QStringLiteral("\u2014"));
    guests->closeAssignModal();
    EXPECT_EQ(guests->assignModalSeatIdentifier(), QStringLiteral("\u2014")) << "the caption stays until the next click";

    // A taken seat opens its guest.
    const std::optional<SeatingAssignment> danSeat = assignmentOnSeat(store->seatingLayout, seatIds[0]);
    // The same kind of tap as before, but with an assignment passed along, which is what sends it
    // to the guest panel and not to the assign modal.
    guests->handleSeatTap(seat(0), danSeat);
    EXPECT_EQ(guests->guestDetailId(), guestId(dan));
    ASSERT_TRUE(guests->guestDetail());
    EXPECT_EQ(guests->guestDetail()->seatIdentifier, QStringLiteral("T1-1"));
    EXPECT_EQ(guests->guestDetail()->elementLabel, QStringLiteral("Table 1"));

    // Move mode: a taken seat (also the guest's own) says so and stays on.
    guests->beginMove(seatIds[0], *guests->guestDetail());
    EXPECT_FALSE(guests->guestDetailId()) << "starting a move closes the panel";
    // Dan's own seat counts as occupied too, so tapping it is no way to cancel a move.
    guests->handleSeatTap(seat(0), danSeat);
    EXPECT_EQ(editor->toastMessage(), QStringLiteral("Target seat is already occupied."));
    EXPECT_TRUE(guests->moveMode());
    EXPECT_FALSE(guests->guestDetailId()) << "a click in move mode opens nothing";

    // Escape: the panel first, then the modal, then move mode, then nothing.
    guests->setGuestDetailId(guestId(dan));
    EXPECT_TRUE(guests->handleEscape());
    EXPECT_FALSE(guests->guestDetailId());
    EXPECT_TRUE(guests->moveMode());
    EXPECT_TRUE(guests->handleEscape());
    EXPECT_FALSE(guests->moveMode());
    EXPECT_FALSE(guests->handleEscape()) << "nothing open and not full window: the key passes on";

    // Without a layout id a click ends no move.
    guests->beginMove(seatIds[0], detailOf(guestId(dan)));
    // Removes the id from the store's own layout, which leaves nothing to send a move against.
    // This comes last because the store is not restored afterwards.
    store->seatingLayout->layoutId.reset();
    guests->handleSeatTap(seat(4), std::nullopt);
    EXPECT_TRUE(guests->moveMode());
    EXPECT_FALSE(guests->pendingLiveAction());
    QTest::qWait(kSeatingGuestsQuiet);
    EXPECT_EQ(standIn.rpcRequests(EventsService::kMoveSeatProcedure).size(), 0);
}

// The open guest's extras: a late answer for a guest no longer shown, or
// from an event no longer selected, is dropped.
class SeatingGuestExtrasTest : public SeatingGuestTest
{
protected:
    void SetUp() override
    {
        SeatingGuestTest::SetUp();
        media = std::make_shared<localbackend::EventMediaStandIn>(localbackend::demo::tenantId());
        localbackend::EventMediaStandIn::install(standIn.backend(), media);
    }

    // Adds a guest to two tables, the event guest row with the dietary snapshot and the member row
    // with the avatar, linked by the member id. The tables are published after both rows are in,
    // so a read never finds one without the other.
    void describe(const QJsonObject &guest, const QJsonObject &dietary, const QString &avatar)
    {
        media->eventGuests.append(QJsonObject{{"id", guest.value("out_id")},
                                              {"event_id", uuidText(eventId)},
                                              {"member_id", guest.value("out_member_id")},
                                              {"dietary_snapshot", dietary},
                                              {"dietary_preferences", QJsonValue()}});
        media->members.append(QJsonObject{{"id", guest.value("out_member_id")}, {"avatar_url", avatar}});
        media->publishTables(standIn.backend());
    }

    std::shared_ptr<localbackend::EventMediaStandIn> media;
};

// Plays four orders of opening, closing and answering against delayed reads. Each wait is longer
// than the delay before it, so a dropped answer has really arrived by the time its absence is
// checked.
TEST_F(SeatingGuestExtrasTest, OnlyTheOpenGuestsAnswerApplies)
{
    seatDinner(false);
    // The snapshot mixes true and false with a text value. The text is there to be left out: Ada's
    // extras are later expected to hold just the two yes-or-no entries.
    describe(ada, QJsonObject{{"vegan", true}, {"halal", false}, {"note", "window seat"}},
             QStringLiteral("https://img.example.test/ada.png"));
    describe(ben, QJsonObject{{"nut_allergy", true}}, QStringLiteral("https://img.example.test/ben.png"));
    // Matches by path prefix and method, so the query that follows the path does not matter. The
    // delays below apply to one request each.
    const auto guestsRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_event_guests"), QStringLiteral("GET"));

    // Ada's read is slow; Ben is opened before it answers.
    standIn.addFault(guestsRead, localbackend::Fault::delay(std::chrono::milliseconds(600)).times(1));
    // Uses up the single 600 ms delay, so the read for Ben two lines further down is answered at
    // once and overtakes this one.
    guests->setGuestDetailId(guestId(ada));
    EXPECT_FALSE(guests->guestExtra());
    guests->setGuestDetailId(guestId(ben));
    ASSERT_TRUE(waitUntil([&] { return guests->guestExtra().has_value(); }, kStandInFinishes));
    const GuestExtraState benExtra{QStringLiteral("https://img.example.test/ben.png"),
                                   QMap<QString, bool>{{"nut_allergy", true}}};
    EXPECT_EQ(guests->guestExtra(), benExtra);
    // Ada's answer is due 600 ms after her panel was opened, so 900 ms from here is well past it.
    QTest::qWait(900);
    EXPECT_EQ(guests->guestExtra(), benExtra) << "Ada's late answer is dropped";

    // Closed before the answer: nothing comes back.
    standIn.addFault(guestsRead, localbackend::Fault::delay(std::chrono::milliseconds(300)).times(1));
    guests->setGuestDetailId(guestId(ada));
    EXPECT_FALSE(guests->guestExtra()) << "a new guest starts without extras";
    guests->closeGuestDetail();
    QTest::qWait(600);
    EXPECT_FALSE(guests->guestExtra());

    // Ada's own answer, when she stays open.
    guests->setGuestDetailId(guestId(ada));
    ASSERT_TRUE(waitUntil([&] { return guests->guestExtra().has_value(); }, kStandInFinishes));
    // The false entry for halal is kept, so a recorded "no" stays distinct from a key that is
    // absent. The extra parentheses keep the macro from splitting the map at its commas.
    EXPECT_EQ(guests->guestExtra()->dietary, (QMap<QString, bool>{{"halal", false}, {"vegan", true}}));

    // Another event selected while the read runs: its answer is dropped.
    const QUuid other = addEvent(QStringLiteral("Another Night"), QStringLiteral("dinner"));
    standIn.addFault(guestsRead, localbackend::Fault::delay(std::chrono::milliseconds(400)).times(1));
    guests->setGuestDetailId(guestId(ben));
    // Selected while Ben's read still has most of its 400 ms to go. The guest asked about has not
    // been replaced by another, so it is the change of event that makes the answer out of date.
    store->openEvent(other, EventDetailTab::seating);
    QTest::qWait(800);
    EXPECT_FALSE(guests->guestExtra());
}

} // namespace
} // namespace orvo::test
