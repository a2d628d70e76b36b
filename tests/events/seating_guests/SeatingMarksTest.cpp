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

// The lock's answer slow on its way (made at once), the layout unlocked
// again meanwhile, then locked again while that first answer is still out:
// the last press is sent, not taken for the first one's end.
TEST_F(SeatingGuestTest, ALockPressedAgainAfterAnUnlockIsSentWhileTheFirstAnswerIsOut)
{
    seatDinner(false);
    const QString procedure = QString::fromLatin1(EventsService::kLockLayoutProcedure);
    localbackend::Fault held;
    held.action = localbackend::Fault::Action::HoldAnswer;
    standIn.addFault(StandIn::rpcMatch(procedure), held);
    QCoro::Task<void> first = store->toggleSeatingLock(eventId);
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->toggleSeatingLock(eventId), kStandInFinishes);
    ASSERT_FALSE(events->layouts[layoutKey()].value("is_locked").toBool()) << "unlocked again";
    QCoro::Task<void> again = store->toggleSeatingLock(eventId);
    standIn.releaseSuspended();
    await(std::move(first), kStandInFinishes);
    await(std::move(again), kStandInFinishes);
    EXPECT_TRUE(events->layouts[layoutKey()].value("is_locked").toBool()) << "the last press holds";
    ASSERT_TRUE(store->seatingLayout);
    EXPECT_TRUE(store->seatingLayout->isLocked.value_or(false)) << "shown locked";
    EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
}

} // namespace
} // namespace orvo::test
