#include "design/controls/OrvoFilterMenu.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include "support/Await.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

TEST(OrvoFilterMenu, ShowsTheValueInUpperCaseAndCutsItAtTheMaximum)
{
    OrvoFilterMenu chip;
    chip.setValue(QStringLiteral("Confirmed guests"));
    EXPECT_EQ(chip.shownText(), QStringLiteral("CONFIRMED GUESTS"));
    EXPECT_EQ(chip.sizeHint().height(), 24);
    const int natural = chip.sizeHint().width();

    // Without a maximum the chip grows with its value.
    chip.setValue(QStringLiteral("Confirmed guests and their companions"));
    EXPECT_GT(chip.sizeHint().width(), natural);

    chip.setMaximumLabelWidth(60);
    EXPECT_TRUE(chip.shownText().endsWith(QChar(0x2026))) << chip.shownText().toStdString();
    EXPECT_LE(QFontMetricsF(chip.font()).horizontalAdvance(chip.shownText()), 60.0);
    EXPECT_LT(chip.sizeHint().width(), natural);

    // A short value is not cut.
    chip.setValue(QStringLiteral("all"));
    EXPECT_EQ(chip.shownText(), QStringLiteral("ALL"));
}

TEST(OrvoFilterMenu, ActiveChipIsFilledAndInactiveIsClear)
{
    test::ScopedReduceMotion instant;
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(a);
        test::Backdrop window(palette::canvas());
        auto *chip = new OrvoFilterMenu(&window);
        chip->setValue(QStringLiteral("Status"));
        chip->adjustSize();
        chip->move(10, 10);
        window.resize(200, 50);
        window.show();
        // On the capsule's middle, left of the label.
        auto inside = [&] { return pixel(test::grabImage(chip), 4, 12); };
        EXPECT_TRUE(colorNear(inside(), palette::canvas()));
        chip->setActive(true);
        EXPECT_TRUE(colorNear(inside(), palette::surfaceInset()));
    }
}

TEST(OrvoFilterMenu, ClickOpensTheChoicesAndReportsThePick)
{
    test::Backdrop window(palette::canvas());
    auto *chip = new OrvoFilterMenu(&window);
    chip->setValue(QStringLiteral("All"));
    chip->setAccessibilityTitle(QStringLiteral("Guest status"));
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Guest status"));
    chip->addChoice(QStringLiteral("All"), QStringLiteral("all"));
    chip->addChoice(QStringLiteral("Confirmed"), QStringLiteral("confirmed"));
    chip->addChoice(QStringLiteral("Declined"), QStringLiteral("declined"));
    chip->adjustSize();
    window.resize(200, 200);
    window.show();

    QSignalSpy picks(chip, &OrvoFilterMenu::choiceTriggered);
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return chip->menu()->isVisible(); }, std::chrono::seconds(5)));
    const QList<QAction *> actions = chip->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Confirmed"));
    // The menu opens under the chip.
    EXPECT_GE(chip->menu()->geometry().top(), chip->mapToGlobal(QPoint(0, chip->height())).y());

    actions[2]->trigger();
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("declined"));
    chip->menu()->hide();
}

// Given more width than its label asks (a filter of a set width), the chip
// keeps its label at the start and its chevron at the end, as a pull-down
// does, rather than leave an empty tail after the chevron.
TEST(OrvoFilterMenu, AWiderChipKeepsItsChevronAtTheEnd)
{
    test::Backdrop window(palette::canvas());
    auto *chip = new OrvoFilterMenu(&window);
    chip->setValue(QStringLiteral("All statuses"));
    const int natural = chip->sizeHint().width();
    chip->setFixedWidth(natural + 60);
    chip->move(0, 0);
    window.resize(natural + 80, 40);
    window.show();
    const QImage shot = test::grabImage(chip);
    // Where ink differs from the ground along the chip's middle line.
    auto inkedColumns = [&](int from, int to) {
        int inked = 0;
        for (int x = from; x < to; ++x) {
            bool any = false;
            for (int y = chip->height() / 2 - 3; y <= chip->height() / 2 + 3; ++y)
                any = any || !colorNear(pixel(shot, x, y), palette::canvas(), 24);
            inked += any ? 1 : 0;
        }
        return inked;
    };
    const int end = chip->width() - 4;
    EXPECT_GT(inkedColumns(end - 14, end), 3) << "no chevron at the chip's end";
    EXPECT_EQ(inkedColumns(natural + 4, end - 20), 0) << "something drawn in the middle of the chip";
}

} // namespace
} // namespace orvo
