// The Story sheet's reference panel and its two columns, shown offscreen.

#include "design/theme/DesignTestSupport.h"
#include "publishing/production/views/StoryReferenceColumns.h"
#include "publishing/production/views/StoryReferenceDisclosure.h"
#include "support/Await.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo::test {

namespace {

// Minimum and maximum are set to the same number so no layout can stretch or squeeze the panel.
// The heights checked below therefore come from the panels themselves. The parent owns the panel.
QWidget *referencePanel(int height, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setMinimumHeight(height);
    panel->setMaximumHeight(height);
    return panel;
}

} // namespace

TEST(StoryReferenceColumns, Widths)
{
    struct Case
    {
        qreal width, main, side, sideX;
    };
    // In each row sideX is main plus 24, and side is what is left of the width, never below zero.
    // For 1000 that is 654.5 + 24 = 678.5 and 1000 - 678.5 = 321.5. At 30 main has already run out
    // and side gets 6; at 20 the gap alone is wider than the space, so side stops at 0 while sideX
    // stays 24.
    for (const Case c : {Case{1000, 654.5, 321.5, 678.5}, Case{800, 517, 259, 541}, Case{48, 0, 24, 24},
                         Case{30, 0, 6, 24}, Case{20, 0, 0, 24}}) {
        SCOPED_TRACE(c.width);
        const StoryColumnWidths widths = StoryColumnWidths::across(c.width);
        EXPECT_DOUBLE_EQ(widths.main, c.main);
        EXPECT_DOUBLE_EQ(widths.side, c.side);
        EXPECT_DOUBLE_EQ(widths.sideX, c.sideX);
    }
}

TEST(StoryReferenceColumns, PlacesTwoColumnsAsTallAsTheTaller)
{
    QWidget host;
    auto *columns = new StoryReferenceColumns(&host);
    QWidget *main = referencePanel(120, &host);
    QWidget *side = referencePanel(300, &host);
    // The order of adding decides the place: the first widget becomes the main column at x 0, the
    // second the side column.
    columns->addWidget(main);
    columns->addWidget(side);
    EXPECT_EQ(columns->sizeHint(), QSize(1000, 300)) << "no width to go by: 1000 wide";
    host.resize(800, 400);
    host.show();
    QApplication::processEvents();
    // The same split as the 800 row above. Each panel keeps its own height and is not stretched to
    // the taller one or to the host's 400.
    EXPECT_EQ(main->geometry(), QRect(0, 0, 517, 120));
    EXPECT_EQ(side->geometry(), QRect(541, 0, 259, 300));
    EXPECT_EQ(columns->heightForWidth(800), 300);
}

class StoryReferenceDisclosureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without margins, and with the stretch taking the room underneath, the disclosure's own
        // height can be compared directly with a panel's.
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        disclosure = new StoryReferenceDisclosure(
            [this](const QString &key, QWidget *parent) {
                // Each call is noted in order, so a test can tell a newly built panel from one
                // merely shown. A key that panelHeights lacks would give a panel of height 0.
                built.append(key);
                return referencePanel(panelHeights.value(key), parent);
            },
            &window);
        column->addWidget(disclosure);
        column->addStretch();
        window.resize(400, 600);
    }

    QWidget window;
    // Owned by the window through Qt's parent link, so the fixture doesn't delete it.
    StoryReferenceDisclosure *disclosure = nullptr;
    QHash<QString, int> panelHeights{{QStringLiteral("Team"), 240}, {QStringLiteral("Shoot"), 180}};
    QStringList built;
};

TEST_F(StoryReferenceDisclosureTest, OpensSwitchesAndClosesAtOnceWithMotionReduced)
{
    ScopedReduceMotion motion;
    window.show();
    EXPECT_FALSE(disclosure->renderedKey());
    EXPECT_EQ(disclosure->visibleHeight(), 0);
    EXPECT_FALSE(disclosure->isEnabled());

    disclosure->setKey(QStringLiteral("Team"));
    EXPECT_EQ(disclosure->renderedKey(), QStringLiteral("Team"));
    EXPECT_EQ(disclosure->opacity(), 1);
    EXPECT_EQ(disclosure->visibleHeight(), 240);
    EXPECT_TRUE(disclosure->isEnabled());
    // With motion reduced the new height holds as soon as setKey returns, so nothing is waited for
    // here.
    disclosure->setKey(QStringLiteral("Shoot"));
    EXPECT_EQ(disclosure->visibleHeight(), 180);
    EXPECT_EQ(built, (QStringList{"Team", "Shoot"})) << "a new key brings a new panel";

    // Reports within half a point change nothing; more follows the panel.
    disclosure->receiveHeights({{QStringLiteral("Shoot"), 180.5}});
    EXPECT_EQ(disclosure->visibleHeight(), 180);
    // 180.6 is 0.6 from the height of 180 and so is taken, where 180.5 was exactly half a point
    // off and was not. Edit has no panel open; its height is only stored.
    disclosure->receiveHeights({{QStringLiteral("Shoot"), 180.6}, {QStringLiteral("Edit"), 90}});
    EXPECT_DOUBLE_EQ(disclosure->visibleHeight(), 180.6);
    EXPECT_EQ(disclosure->heights().value(QStringLiteral("Team")), 240) << "earlier entries stay";
    EXPECT_EQ(disclosure->heights().value(QStringLiteral("Edit")), 90);

    // A panel that grows reports its new height.
    disclosure->panel()->setMinimumHeight(260);
    disclosure->panel()->setMaximumHeight(260);
    QApplication::processEvents();
    EXPECT_EQ(disclosure->visibleHeight(), 260);

    // No key means closed. The height and opacity drop to 0 while renderedKey keeps the last key,
    // so the two must not be read as the same state.
    disclosure->setKey(std::nullopt);
    EXPECT_EQ(disclosure->visibleHeight(), 0);
    EXPECT_EQ(disclosure->opacity(), 0);
    EXPECT_EQ(disclosure->renderedKey(), QStringLiteral("Shoot")) << "the last panel stays drawn";
    EXPECT_FALSE(disclosure->isEnabled());
    // The last panel still exists under the closed disclosure, so it is both disabled and passed
    // over by the mouse.
    EXPECT_TRUE(disclosure->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The host's still preview reduces motion as well.
    ScopedReduceMotion moving(false);
    // The scope just above turns reduced motion off, so this setting alone has to stop the
    // animation.
    disclosure->setPreviewReduceMotion(true);
    disclosure->setKey(QStringLiteral("Team"));
    EXPECT_FALSE(disclosure->animating());
    EXPECT_EQ(disclosure->visibleHeight(), 240);
}

TEST_F(StoryReferenceDisclosureTest, HeightGlidesToTheMeasuredPanel)
{
    ScopedReduceMotion moving(false);
    window.show();
    disclosure->setKey(QStringLiteral("Team"));
    EXPECT_EQ(disclosure->renderedKey(), QStringLiteral("Team"));
    EXPECT_TRUE(disclosure->animating());
    // The key changes at once but the height is still on its way, which is why this is read before
    // any wait.
    EXPECT_LT(disclosure->visibleHeight(), 240);
    ASSERT_TRUE(waitUntil([&] { return !disclosure->animating(); }, std::chrono::seconds(2)));
    EXPECT_EQ(disclosure->visibleHeight(), 240);
    // visibleHeight is the disclosure's own figure; height() is the widget's real geometry, which
    // has to arrive at the same place.
    EXPECT_EQ(disclosure->height(), 240);

    disclosure->setKey(std::nullopt);
    EXPECT_TRUE(disclosure->animating());
    ASSERT_TRUE(waitUntil([&] { return !disclosure->animating(); }, std::chrono::seconds(2)));
    EXPECT_EQ(disclosure->height(), 0);
    EXPECT_EQ(disclosure->opacity(), 0);
}

} // namespace orvo::test
