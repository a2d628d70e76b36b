/*
 * Checks the removal sheet as its caller sees it: texts and looks first, then behaviour. The first
 * test builds one sheet with the destructive flag and one without, and compares labels, colours
 * and button classes. The second keeps one sheet open while it switches the two permission flags,
 * sending clicks and keys and counting the back and remove signals after them. It also follows the
 * view that the caller places in the sheet, from its position to its deletion.
 */
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(OrvoRemovalSheet, TextsButtonsAndLooks)
{
    struct Case
    {
        const char *name;
        bool destructive;
        QColor titleColor;
        bool destructiveButton;
    };
    const Case cases[] = {
        {"destructive", true, palette::danger(), true},
        {"not destructive", false, palette::textMuted(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled by position: title, question, consequence, label of the remove button,
        // destructive flag.
        OrvoRemovalSheet sheet({"Remove from group", "Remove Ana Lima from Stylists?",
                                "She keeps her other groups. <b>not markup</b>", "Remove contact", c.destructive});
        EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("REMOVE FROM GROUP"));
        // The flag changes the colour of the title only; the consequence below is expected in the
        // same colour for both rows.
        EXPECT_EQ(sheet.titleLabel()->palette().color(QPalette::WindowText), c.titleColor);
        EXPECT_EQ(sheet.questionLabel()->text(), QStringLiteral("Remove Ana Lima from Stylists?"));
        EXPECT_EQ(sheet.consequenceLabel()->text(), QStringLiteral("She keeps her other groups. <b>not markup</b>"));
        EXPECT_EQ(sheet.consequenceLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(sheet.consequenceLabel()->palette().color(QPalette::WindowText), palette::textSecondary());
        EXPECT_EQ(sheet.backButton()->text(), QStringLiteral("[ BACK ]"));
        EXPECT_EQ(sheet.removeButton()->text(), QStringLiteral("[ REMOVE CONTACT ]"));
        EXPECT_NE(qobject_cast<OrvoSecondaryButton *>(sheet.backButton()), nullptr);
        EXPECT_EQ(qobject_cast<OrvoDestructiveButton *>(sheet.removeButton()) != nullptr, c.destructiveButton);
        // With the check before it, this makes the remove button exactly one of the two classes.
        EXPECT_EQ(qobject_cast<OrvoPrimaryButton *>(sheet.removeButton()) != nullptr, !c.destructiveButton);
        EXPECT_EQ(sheet.sizeHint().width(), OrvoRemovalSheet::sheetWidth);
    }
}

TEST(OrvoRemovalSheet, ButtonsFollowTheirFlagsAndEscapeGoesBackOnlyWhenItMay)
{
    OrvoRemovalSheet sheet({"End relationship", "End it?", "History is kept.", "End", true});
    // Created without a parent, because the sheet takes it over and deletes it when another view
    // is set, as the end of this test shows.
    auto *feedback = new QLabel(QStringLiteral("2 pending actions"));
    sheet.setFeedback(feedback);
    sheet.resize(sheet.sizeHint());
    sheet.show();
    sheet.activateWindow();
    // The keys below need an active window, and the position checks need a finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QSignalSpy back(&sheet, &OrvoRemovalSheet::back);
    QSignalSpy remove(&sheet, &OrvoRemovalSheet::remove);

    // The caller's view sits between the texts and the buttons.
    EXPECT_GT(feedback->geometry().top(), sheet.consequenceLabel()->geometry().bottom());
    EXPECT_LT(feedback->geometry().bottom(), sheet.removeButton()->geometry().top());
    // Back at the left, remove at the right.
    EXPECT_LT(sheet.backButton()->geometry().right(), sheet.removeButton()->geometry().left());

    sheet.setCanRemove(false);
    sheet.setCanGoBack(false);
    // With both flags off, the two clicks and Escape must leave both counts at 0.
    QTest::mouseClick(sheet.removeButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.backButton(), Qt::LeftButton);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(remove.count(), 0);
    EXPECT_EQ(back.count(), 0);

    sheet.setCanGoBack(true);
    // Escape obeys the same flag as the back button: this key gave no signal before and now gives
    // one.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(back.count(), 1);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(remove.count(), 0); // no keyboard shortcut for removal

    sheet.setCanRemove(true);
    QTest::mouseClick(sheet.removeButton(), Qt::LeftButton);
    EXPECT_EQ(remove.count(), 1);

    // Replacing the caller's view deletes the previous one.
    QPointer<QLabel> previous = feedback;
    sheet.setFeedback(new QLabel(QStringLiteral("Nothing pending")));
    // The QPointer turns null when its label is destroyed. No events are processed in between, so
    // the old view has to be deleted at once, not later.
    EXPECT_TRUE(previous.isNull());
}

} // namespace
} // namespace orvo
