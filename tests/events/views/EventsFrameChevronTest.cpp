#include "events/views/CollapsibleEventFrame.h"
#include "events/views/EventsViewKit.h"
#include "events/views/EventsViewsTestSupport.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::test;

namespace {

// The box of what is drawn inside a widget's picture: every pixel that
// stands out from the ground its corner shows.
QRect inkOf(QWidget &widget)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ground = image.pixelColor(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            const int distance = std::abs(seen.red() - ground.red()) + std::abs(seen.green() - ground.green())
                + std::abs(seen.blue() - ground.blue());
            if (distance > 60)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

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
            const QRect ink = inkOf(*chevron);
            EXPECT_GE(std::max(ink.width(), ink.height()), 6);
            EXPECT_GE(std::min(ink.width(), ink.height()), 3);
            // Unfolded it points down (wider than tall), folded to the side.
            EXPECT_EQ(ink.width() > ink.height(), expanded);
        }
    }
}
