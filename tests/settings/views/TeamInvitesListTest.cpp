// The invitations list alone, offscreen: its painted actions answer where
// they are painted in either direction, its keys open a menu of what the
// row offers and act on the keyed invite, and a read anew never turns an
// open menu onto another invite.
#include "settings/views/TeamInvitesList.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvo::test {
namespace {

// Fields not set here keep their defaults. The tests tell rows apart by id, and what a row offers
// follows from the status given, so a new case needs a status that allows the action it presses.
TeamInvite invite(const QString &id, const QString &email, const QString &status)
{
    TeamInvite made;
    made.id = id;
    made.email = email;
    made.status = status;
    made.isExpired = false;
    return made;
}

// The order is part of the tests, which address rows by number: row 0 can be revoked, row 1
// removed and row 2 resent. Changing a status or the order here changes what the presses below may
// expect.
QList<TeamInvite> threeInvites()
{
    return {invite("a", "ana@studio.test", "pending"), invite("b", "ben@studio.test", "accepted"),
            invite("c", "cai@studio.test", "sent")};
}

struct ShownList
{
    // The direction is set before the invites and before the show, so the first layout on screen
    // already runs that way.
    explicit ShownList(Qt::LayoutDirection direction)
    {
        list.setLayoutDirection(direction);
        list.resize(720, 10);
        list.setInvites(threeInvites());
        list.show();
    }
    TeamInvitesList list;
};

TEST(TeamInvitesListTest, APaintedActionActsOnItsOwnInviteInEitherDirection)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        ShownList shown(direction);
        QTRY_VERIFY(shown.list.isVisible());
        QSignalSpy asked(&shown.list, &TeamInvitesList::actionRequested);
        // A different row and action per press, so a hit on the wrong row shows in the id and a
        // hit on the wrong action in the action.
        const struct { int row; InviteRowAction action; QString id; } presses[] = {
            {0, InviteRowAction::revoke, "a"}, {1, InviteRowAction::remove, "b"}, {2, InviteRowAction::resend, "c"}};
        for (const auto &press : presses) {
            const QRect at = shown.list.actionRect(press.row, press.action);
            ASSERT_FALSE(at.isEmpty());
            // The actions stay at the row's trailing side.
            const int middle = shown.list.viewport()->width() / 2;
            // Compares two answers, not two positions: in a viewport 720 wide the centre must lie
            // past 360 left to right, and must not right to left.
            EXPECT_EQ(direction == Qt::LeftToRight, at.center().x() > middle);
            QTest::mouseClick(shown.list.viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        }
        ASSERT_EQ(asked.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(asked.at(i).at(0).value<InviteRowAction>(), presses[i].action);
            EXPECT_EQ(asked.at(i).at(1).toString(), presses[i].id);
        }
    }
}

TEST(TeamInvitesListTest, EveryKeyThatOpensTheMenuShowsWhatTheKeyedRowOffersAndActsOnIt)
{
    const struct { Qt::Key key; Qt::KeyboardModifiers modifiers; } openers[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto &opener : openers) {
        SCOPED_TRACE(int(opener.key));
        ShownList shown(Qt::LeftToRight);
        shown.list.setFocus();
        // Starts on row 0 and moves by key, so the menu has to follow the row the keys reached and
        // not merely one set from code.
        shown.list.setCurrentIndex(shown.list.invitesModel()->index(0));
        QTest::keyClick(&shown.list, Qt::Key_Down);
        ASSERT_EQ(shown.list.currentIndex().row(), 1);
        QTest::keyClick(&shown.list, opener.key, opener.modifiers);
        QTRY_VERIFY(shown.list.rowMenu()->isVisible());
        EXPECT_TRUE(shown.list.menuAction(InviteRowAction::remove)->isVisible());
        EXPECT_FALSE(shown.list.menuAction(InviteRowAction::resend)->isVisible());
        EXPECT_FALSE(shown.list.menuAction(InviteRowAction::revoke)->isVisible());
        QSignalSpy asked(&shown.list, &TeamInvitesList::actionRequested);
        shown.list.menuAction(InviteRowAction::remove)->trigger();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.at(0).at(1).toString(), "b");
        shown.list.rowMenu()->close();
    }
}

TEST(TeamInvitesListTest, AReadAnewKeepsTheKeysOnTheirInviteOrOnNoneWhenItLeft)
{
    ShownList shown(Qt::LeftToRight);
    shown.list.setCurrentIndex(shown.list.invitesModel()->index(2));
    QList<TeamInvite> reordered = threeInvites();
    // The third element becomes the first, a b c turning into c a b. A list that kept its row
    // number would now stand on row 2 and answer b.
    std::rotate(reordered.begin(), reordered.begin() + 2, reordered.end());
    shown.list.setInvites(reordered);
    ASSERT_TRUE(shown.list.currentIndex().isValid());
    EXPECT_EQ(shown.list.invitesModel()->inviteAt(shown.list.currentIndex().row()).id, "c");

    // The keyed invite c is gone, while a is still pending and open to a resend; had the keys slid
    // to that neighbour, the trigger could send for a.
    shown.list.setInvites({threeInvites().at(0), threeInvites().at(1)});
    QSignalSpy asked(&shown.list, &TeamInvitesList::actionRequested);
    shown.list.menuAction(InviteRowAction::resend)->trigger();
    EXPECT_EQ(asked.size(), 0) << "an action reached an invite other than the one keyed";
}

} // namespace
} // namespace orvo::test
