/*
 * Checks the confirmation card on its own, then the in-place confirmation that lays a card over
 * one widget's content. The two card tests are table driven: every row builds a fresh card from
 * its texts and compares labels, button classes or geometry. The fixture for the in-place
 * confirmation puts a second widget beside it in the same window, so a test can tell covered
 * content from its surroundings. Presenting and withdrawing go through setPresented, while answers
 * come from simulated clicks and keys and are counted by signal spies.
 */
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(OrvoConfirmationCard, TextsAndButtonLabels)
{
    struct Case
    {
        const char *name;
        // The rows fill this by position: title, message, confirm label, cancel label, destructive
        // flag, and last an optional left unset, which goes with the null secondary button
        // expected below.
        OrvoConfirmationCard::Texts texts;
        QString title;
        // No value means that the card must have no message label at all. The row with an empty
        // message relies on this; a label holding empty text would fail it.
        std::optional<QString> message;
        QString confirm;
        QString cancel;
        bool destructive;
    };
    const Case cases[] = {
        {"destructive with a message",
         {"Delete contact", "Ana Lima leaves every group.", "Delete", "Cancel", true, std::nullopt},
         "DELETE CONTACT", QStringLiteral("Ana Lima leaves every group."), "[ DELETE ]", "[ CANCEL ]", true},
        {"plain, no message", {"discard draft?", "", "Discard", "Keep editing", false, std::nullopt}, "DISCARD DRAFT?",
         std::nullopt, "[ DISCARD ]", "[ KEEP EDITING ]", false},
        {"server text is not markup", {"<b>x</b>", "<i>y</i> & z", "ok", "no", false, std::nullopt}, "<B>X</B>",
         QStringLiteral("<i>y</i> & z"), "[ OK ]", "[ NO ]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvoConfirmationCard card(c.texts);
        // Titles and button labels are shown in capitals, so "discard draft?" becomes "DISCARD
        // DRAFT?", while the message keeps the case it was given.
        EXPECT_EQ(card.titleLabel()->text(), c.title);
        // QLabel guesses the format by default and would render text that looks like rich text, so
        // plain text has to be set explicitly.
        EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
        if (c.message) {
            ASSERT_NE(card.messageLabel(), nullptr);
            EXPECT_EQ(card.messageLabel()->text(), *c.message);
            EXPECT_EQ(card.messageLabel()->textFormat(), Qt::PlainText);
        } else {
            EXPECT_EQ(card.messageLabel(), nullptr);
        }
        EXPECT_EQ(card.confirmButton()->text(), c.confirm);
        EXPECT_EQ(card.cancelButton()->text(), c.cancel);
        EXPECT_NE(qobject_cast<OrvoSecondaryButton *>(card.cancelButton()), nullptr);
        // Together with the next check this pins the confirm button to exactly one of the two
        // classes, chosen by the flag.
        EXPECT_EQ(qobject_cast<OrvoDestructiveButton *>(card.confirmButton()) != nullptr, c.destructive);
        EXPECT_EQ(qobject_cast<OrvoPrimaryButton *>(card.confirmButton()) != nullptr, !c.destructive);
        EXPECT_EQ(card.secondaryButton(), nullptr);
        EXPECT_EQ(card.sizeHint().width(), OrvoConfirmationCard::cardWidth);
    }
}

TEST(OrvoConfirmationCard, ButtonsSitSideBySideOrStackWhenTheyDoNotFit)
{
    struct Case
    {
        const char *name;
        QString confirm;
        QString cancel;
        bool stacked;
    };
    const Case cases[] = {
        {"short labels", "Delete", "Cancel", false},
        {"long labels", "Remove every pending invitation now", "Keep the invitations as they are", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvoConfirmationCard card({"Title", "Message", c.confirm, c.cancel, false, std::nullopt});
        card.resize(card.sizeHint());
        card.show();
        // Lets pending layout and resize events run, so that the geometry read below is final.
        QCoreApplication::processEvents();
        EXPECT_EQ(card.buttonsStacked(), c.stacked);
        const QRect cancel = card.cancelButton()->geometry();
        const QRect confirm = card.confirmButton()->geometry();
        const int innerRight = card.width() - 24;
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: a button at x 100
        // that is 80 wide has right() 179 and ends at 180.
        EXPECT_EQ(confirm.right() + 1, innerRight);
        if (c.stacked) {
            EXPECT_LT(cancel.bottom(), confirm.top()); // cancel above confirm
            EXPECT_EQ(cancel.right() + 1, innerRight);
        } else {
            EXPECT_EQ(cancel.top(), confirm.top());
            EXPECT_LT(cancel.right(), confirm.left());
        }
        // The whole card is as tall as its content, fully inside.
        EXPECT_LE(confirm.bottom(), card.height() - 24);
    }
}

class LocalConfirmation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(700, 500);
        auto *layout = new QVBoxLayout(&window);
        outside = new QWidget;
        outside->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(outside);
        confirmation = new OrvoConfirmation;
        inside = new QWidget;
        inside->setMinimumHeight(320);
        confirmation->setContent(inside);
        layout->addWidget(confirmation);
        confirmation->setTitle(QStringLiteral("Cancel loan"));
        confirmation->setMessage(QStringLiteral("Samples go back to stock."));
        confirmation->setConfirmLabel(QStringLiteral("Cancel loan"));
        confirmation->setCancelLabel(QStringLiteral("Back"));
        confirmation->setDestructive(true);
        confirmation->setSecondaryLabel(QStringLiteral("Mark lost"));
        window.show();
        window.activateWindow();
        // Key presses and focus need an active window. A fatal failure in SetUp also keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QWidget *outside = nullptr;
    QWidget *inside = nullptr;
    OrvoConfirmation *confirmation = nullptr;
};

TEST_F(LocalConfirmation, CoversOnlyItsOwnContentAndOffersASecondaryAction)
{
    QSignalSpy confirmed(confirmation, &OrvoConfirmation::confirmed);
    QSignalSpy cancelled(confirmation, &OrvoConfirmation::cancelled);
    QSignalSpy secondary(confirmation, &OrvoConfirmation::secondaryAction);
    confirmation->setPresented(true);
    OrvoConfirmationCard *card = confirmation->card();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(inside->isEnabled());
    EXPECT_TRUE(outside->isEnabled());
    // The scrim fills the confirmation's own rectangle, which starts at 0,0, and so leaves the
    // rest of the window uncovered.
    EXPECT_EQ(confirmation->scrim()->geometry(), confirmation->rect());

    // The third button is destructive-looking, below the others, at the right.
    QAbstractButton *third = card->secondaryButton();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("[ MARK LOST ]"));
    EXPECT_NE(qobject_cast<OrvoDestructiveButton *>(third), nullptr);
    EXPECT_GT(third->geometry().top(), card->confirmButton()->geometry().bottom());
    EXPECT_EQ(third->geometry().right(), card->confirmButton()->geometry().right());

    // Starts as true so that the check after the click also fails if the handler never ran.
    bool presentedWhenEmitted = true;
    QObject::connect(confirmation, &OrvoConfirmation::secondaryAction,
                     [&] { presentedWhenEmitted = confirmation->isPresented(); });
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_EQ(secondary.count(), 1);
    EXPECT_FALSE(presentedWhenEmitted);
    // The secondary action is a third outcome, counted neither as confirming nor as cancelling.
    EXPECT_EQ(confirmed.count() + cancelled.count(), 0);
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_FALSE(confirmation->scrim()->isVisible());

    // Escape cancels; setting presented false answers nothing.
    confirmation->setPresented(true);
    // Asks for the card again, because the pointer taken earlier belongs to the first
    // presentation.
    QTest::keyClick(confirmation->card()->cancelButton(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    confirmation->setPresented(true);
    confirmation->setPresented(false);
    EXPECT_EQ(cancelled.count() + confirmed.count(), 1);
    EXPECT_EQ(secondary.count(), 1);
}

} // namespace
} // namespace orvo
