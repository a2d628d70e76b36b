// The layout's marks (locked, published) whose answer is lost: the layout
// holds no stamp that moves with a mark, so a read that does not show the
// mark cannot tell a change not made from one made and changed back since.
#include "events/seating_guests/SeatingGuestFixture.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"
#include "support/WriteFaultRows.h"

namespace orvo::test {
namespace {

struct MarkRow
{
    const char *name;
    const char *procedure;
    std::function<QCoro::Task<void>(EventsState &, QUuid)> press;
    // The mark as the stand-in's row holds it once the press is made.
    const char *column;
    std::function<bool(const QJsonValue &)> pressed;
};

QCoro::Task<void> ended(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

// In this order over one layout, unpublished and unlocked at first.
const std::vector<MarkRow> &markRows()
{
    static const std::vector<MarkRow> rows{
        {"lock", EventsService::kLockLayoutProcedure, [](EventsState &s, QUuid e) { return s.toggleSeatingLock(e); },
         "is_locked", [](const QJsonValue &v) { return v.toBool(); }},
        {"publish", EventsService::kPublishSeatingProcedure,
         [](EventsState &s, QUuid e) { return ended(s.publishSeating(e)); }, "published_at",
         [](const QJsonValue &v) { return v.isString(); }},
        {"unpublish", EventsService::kUnpublishSeatingProcedure,
         [](EventsState &s, QUuid e) { return ended(s.unpublishSeating(e)); }, "published_at",
         [](const QJsonValue &v) { return !v.isString(); }},
    };
    return rows;
}

// The answer lost (a gateway time-out): the layout read back shows the mark
// as it was, which is what a change not made shows, and what one made and
// taken back by a colleague before the read shows too. It is never shown as
// not saved; the operator's press again, over the layout as it is now, is
// checked first, then made once and shown done.
TEST_F(SeatingGuestTest, ALostMarkChangeTheReadCannotSettleIsNeverShownNotSaved)
{
    seatDinner(false);
    for (const MarkRow &row : markRows()) {
        SCOPED_TRACE(row.name);
        const QString procedure = QString::fromLatin1(row.procedure);
        const QString column = QString::fromLatin1(row.column);
        const QJsonValue before = events->layouts[layoutKey()].value(column);
        ASSERT_FALSE(row.pressed(before));
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(procedure), [](const localbackend::HttpRequest &, localbackend::Responder responder) {
                responder.respond(localbackend::HttpResponse::text(504, "gateway time-out", "text/plain"));
            });
        await(row.press(*store, eventId), kStandInFinishes);
        standIn.backend().removeRoute(route);
        const ShownOutcome first = shownFromErrorText(store->seatingError);
        EXPECT_EQ(first.kind, ShownOutcome::Kind::unclear) << shownKindName(first.kind) << ": " << first.text.toStdString();
        recoverWorkspace();

        const qsizetype sent = standIn.rpcRequests(procedure).size();
        await(row.press(*store, eventId), kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(procedure).size(), sent + 1) << "sent again once";
        EXPECT_TRUE(row.pressed(events->layouts[layoutKey()].value(column))) << "made";
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
    }
}

// The lock pressed again before the press before it has ended, that one's
// request held at the stand-in (made at once with its answer held back, or
// held whole, not made yet). Were the later press sent beside it, or checked
// on a layout read before it was made, the backend could end up holding the
// earlier one's word while the switch shows the later one's, shown saved;
// and a lock again after an unlock is her newer word, never taken for the
// first lock's end. Each press waits for the one before it, then goes out:
// the stand-in holds what the last press asked and the switch shows it.
struct LockTurnRow
{
    const char *name;
    // What each held lock request meets, in the order they arrive.
    std::vector<localbackend::Fault::Action> held;
    int presses = 0;
};

class SeatingLockTurnTest : public SeatingGuestTest, public ::testing::WithParamInterface<LockTurnRow>
{
};

TEST_P(SeatingLockTurnTest, ALockPressWaitsForTheLockPressBeforeIt)
{
    const LockTurnRow &row = GetParam();
    const QString procedure = QString::fromLatin1(EventsService::kLockLayoutProcedure);
    seatDinner(false);
    for (const localbackend::Fault::Action action : row.held) {
        localbackend::Fault fault;
        fault.action = action;
        standIn.addFault(StandIn::rpcMatch(procedure), fault);
    }
    const qsizetype before = standIn.rpcRequests(procedure).size();
    std::vector<std::shared_ptr<detail::AwaitState<void>>> presses;
    const auto press = [&] {
        presses.push_back(std::make_shared<detail::AwaitState<void>>());
        detail::drive<void>(store->toggleSeatingLock(eventId), presses.back());
    };
    press();
    ASSERT_TRUE(standIn.waitForSuspended());
    for (int i = 1; i < row.presses; ++i)
        press();
    EXPECT_FALSE(waitUntil([&] { return standIn.rpcRequests(procedure).size() > before + 1; }, std::chrono::milliseconds(300)))
        << "a later press went out while the first was held";
    // What is held goes on, until every press has ended.
    ASSERT_TRUE(waitUntil(
        [&] {
            standIn.releaseSuspended();
            return std::all_of(presses.cbegin(), presses.cend(), [](const auto &p) { return p->done; });
        },
        kStandInFinishes));
    QList<bool> sent;
    for (const localbackend::HttpRequest &request : standIn.rpcRequests(procedure).mid(before))
        sent.append(request.jsonBody().toObject().value("p_locked").toBool());
    EXPECT_EQ(sent.size(), row.presses) << "each press sent once";
    for (qsizetype i = 0; i < sent.size(); ++i)
        EXPECT_EQ(sent.at(i), i % 2 == 0) << "press " << i << " sent out of turn";
    const bool last = row.presses % 2 == 1;
    EXPECT_EQ(events->layouts[layoutKey()].value("is_locked").toBool(), last) << "the last press holds";
    ASSERT_TRUE(store->seatingLayout);
    EXPECT_EQ(store->seatingLayout->isLocked.value_or(false), last) << "shown as the last press asked";
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    SeatingMarks, SeatingLockTurnTest,
    ::testing::Values(LockTurnRow{"AnUnlockWhileTheLockIsHeldWhole", {localbackend::Fault::Action::Suspend}, 2},
                      LockTurnRow{"ALockAgainAfterAnUnlockWhileTheFirstsAnswerIsOut",
                                  {localbackend::Fault::Action::HoldAnswer}, 3},
                      LockTurnRow{"ALockAgainWhileTheFirstsAnswerAndTheUnlockAreHeld",
                                  {localbackend::Fault::Action::HoldAnswer, localbackend::Fault::Action::Suspend}, 3}),
    [](const ::testing::TestParamInfo<LockTurnRow> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
