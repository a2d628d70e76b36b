#include "events/views/CollapsibleEventFrame.h"
#include "events/views/EventsViewKit.h"
#include "events/views/EventsViewsTestSupport.h"
#include "support/FitChecks.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::test;

// The fold mark tells folded from unfolded at a glance: each state draws a
// mark of a readable size, pointing its own way, in both themes.
TEST(EventsFrameChevronTest, TheFoldMarkIsDrawnLargeEnoughToReadInBothStates)
{
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        for (const bool expanded : {false, true}) {
            SCOPED_TRACE((mode + (expanded ? QStringLiteral(" unfolded") : QStringLiteral(" folded"))).toStdString());
            const DynamicColor accent = events_colors::alertRed();
            CollapsibleEventFrame frame(QStringLiteral("EVENT STATUS"), accent, accent, expanded, nullptr, nullptr,
                                        nullptr);
            frame.resize(600, 120);
            frame.show();
            settleEventsLayouts();
            auto *chevron = frame.findChild<QWidget *>(QStringLiteral("frameChevron"));
            ASSERT_NE(chevron, nullptr);
            const QRect ink = inkedBox(*chevron);
            EXPECT_GE(std::max(ink.width(), ink.height()), 6);
            EXPECT_GE(std::min(ink.width(), ink.height()), 3);
            // Unfolded it points down (wider than tall), folded to the side.
            EXPECT_EQ(ink.width() > ink.height(), expanded);
        }
    }
}
