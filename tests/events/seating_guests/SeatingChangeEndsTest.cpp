// A seating change the backend refused: the layout is read again, so the
// editor draws what the backend holds (a colleague's change may be why), and
// the line keeps saying what became of the press while that read is out.
#include "events/seating_guests/SeatingGuestFixture.h"

#include "events/service/EventsService.h"
#include "support/WriteFaultRows.h"

namespace orvo::test {
namespace {

class SeatingChangeEndsTest : public SeatingGuestTest
{
protected:
    AssignSeatParam adaTo(int seat) const
    {
        AssignSeatParam params;
        params.pLayoutId = store->seatingLayout->layoutId.value_or(QUuid());
        params.pSeatId = seatIds[seat];
        params.pGuestId = guestId(ada);
        return params;
    }
    // Another desk seats Ben there.
    void benTakes(int seat)
    {
        QJsonObject &layout = events->layouts[layoutKey()];
        QJsonArray assignments = layout.value(QStringLiteral("assignments")).toArray();
        assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                       {"seat_id", uuidText(seatIds[seat])},
                                       {"guest_id", ben.value("out_id")},
                                       {"guest_name", "Ben Okri"},
                                       {"guest_kind", "member"},
                                       {"member_id", ben.value("out_member_id")}});
        layout.insert(QStringLiteral("assignments"), assignments);
    }
};

QCoro::Task<void> pressEnded(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

struct EndRow
{
    const char *name;
    // Done at the stand-in before the press (another desk's change).
    std::function<void()> before;
    std::function<QCoro::Task<void>()> press;
    // The line while the layout is read again and after; none: the refusal's own.
    const char *lineWhileRead;
    // The editor's layout once it ended: what the stand-in holds.
    std::function<bool()> drawsHeld;
};

// The conflict's read of the layout overtaken by a newer read that fails:
// the layout shown is not the latest, and the line says so.
TEST_F(SeatingChangeEndsTest, AConflictWhoseReadANewerFailingReadOvertookSaysSo)
{
    seatDinner(false);
    benTakes(2);
    const QString layoutRead = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
    standIn.suspendNext(layoutRead);
    QCoro::Task<void> pressing = pressEnded(store->assignSeat(adaTo(2), eventId));
    ASSERT_TRUE(standIn.waitForSuspended()) << "the layout is read again";
    standIn.fail(layoutRead, QStringLiteral("XX000"), QStringLiteral("read failed"));
    await(store->loadSeatingLayout(eventId), kStandInFinishes);
    standIn.releaseSuspended();
    await(std::move(pressing), kStandInFinishes);
    EXPECT_NE(seatedOn(seatIds[2]), QStringLiteral("Ben Okri")) << "the layout shown is the one before";
    EXPECT_EQ(store->seatingError, QString::fromUtf8(EventsState::kSeatingConflictUnreadText));
}

TEST_F(SeatingChangeEndsTest, AChangeRefusedShowsTheLayoutHeld)
{
    const auto lock = [this] {
        events->layouts[layoutKey()].insert(QStringLiteral("is_locked"), true);
    };
    const auto shownLocked = [this] {
        return store->seatingLayout && store->seatingLayout->isLocked.value_or(false);
    };
    const std::vector<EndRow> rows{
        {"a seat another desk took (a conflict)", [this] { benTakes(2); },
         [this] { return pressEnded(store->assignSeat(adaTo(2), eventId)); },
         EventsState::kSeatingConflictText,
         [this] { return seatedOn(seatIds[2]) == QStringLiteral("Ben Okri"); }},
        {"a seat change on a layout another desk locked", lock,
         [this] { return pressEnded(store->assignSeat(adaTo(2), eventId)); },
         nullptr, shownLocked},
        {"an element deleted on a layout another desk locked", lock,
         [this] {
             return store->deleteSeatingElement(tableId, store->seatingLayout->layoutVersion.value_or(0), eventId);
         },
         nullptr, shownLocked},
    };
    const QString layoutRead = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
    for (const EndRow &row : rows) {
        SCOPED_TRACE(row.name);
        seatIds.clear();
        seatDinner(false);
        row.before();
        // The read of the layout after the change ends is held.
        standIn.suspendNext(layoutRead);
        QCoro::Task<void> pressing = row.press();
        ASSERT_TRUE(standIn.waitForSuspended()) << "the layout is read again";
        const ShownOutcome during = shownFromErrorText(store->seatingError);
        EXPECT_EQ(during.kind, ShownOutcome::Kind::failure) << "while the layout is read: " << shownKindName(during.kind);
        if (row.lineWhileRead)
            EXPECT_EQ(store->seatingError, QString::fromUtf8(row.lineWhileRead));
        standIn.releaseSuspended();
        await(std::move(pressing), kStandInFinishes);
        const ShownOutcome shown = shownFromErrorText(store->seatingError);
        EXPECT_EQ(shown.kind, ShownOutcome::Kind::failure) << shownKindName(shown.kind) << ": " << shown.text.toStdString();
        if (row.lineWhileRead)
            EXPECT_EQ(store->seatingError, QString::fromUtf8(row.lineWhileRead));
        EXPECT_TRUE(row.drawsHeld()) << "the editor draws the layout the stand-in holds";
    }
}

} // namespace
} // namespace orvo::test
