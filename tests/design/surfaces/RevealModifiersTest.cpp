#include "design/surfaces/IridescentSpectrum.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealPulseModifier.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include "support/Await.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using test::colorNear;
using test::over;
using test::pixel;

class RevealTest : public ::testing::Test
{
protected:
    RevealTest()
        : m_window(palette::canvas(Appearance::Dark))
    {
        m_view = new QWidget(&m_window);
        m_view->setGeometry(30, 30, 140, 40);
        m_window.resize(200, 100);
    }

    QImage shot() { return test::grabImage(&m_window); }

    test::ScopedAppearance m_dark{Appearance::Dark};
    test::Backdrop m_window;
    QWidget *m_view = nullptr;
};

TEST_F(RevealTest, PulseActiveAtCreationLightsWhenShown)
{
    test::ScopedReduceMotion instant(true);
    auto *pulse = new OrvoRevealPulseModifier(m_view, true);
    EXPECT_EQ(pulse->litLevel(), 0.0); // not shown yet
    m_window.show();
    EXPECT_EQ(pulse->litLevel(), 1.0);
    EXPECT_TRUE(colorNear(pixel(shot(), 100, 50), over(palette::canvas(), atOpacity(palette::accent(), 0.16)), 1));
    pulse->setActive(false);
    EXPECT_TRUE(colorNear(pixel(shot(), 100, 50), palette::canvas(), 0));
}

TEST_F(RevealTest, PulseFadesOutSlowerThanIn)
{
    test::ScopedReduceMotion animate(false);
    m_window.show();
    auto *pulse = new OrvoRevealPulseModifier(m_view, false);
    QElapsedTimer clock;
    clock.start();
    pulse->setActive(true);
    ASSERT_TRUE(test::waitUntil([&] { return pulse->litLevel() == 1.0; }));
    const qint64 in = clock.elapsed();
    clock.restart();
    pulse->setActive(false);
    ASSERT_TRUE(test::waitUntil([&] { return pulse->litLevel() == 0.0; }));
    // 0.4 s in, 1.2 s out: generous bounds, the point is the order.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_GE(in, 300);
}

TEST_F(RevealTest, BorderGlowsOnALayerOutsideTheView)
{
    test::ScopedReduceMotion instant(true);
    m_window.show();
    auto *border = new OrvoRevealBorderModifier(m_view, false);
    const QColor bg = palette::canvas();
    EXPECT_TRUE(colorNear(pixel(shot(), 100, 26), bg, 0));
    border->setActive(true);
    EXPECT_EQ(border->litLevel(), 1.0);
    const QImage lit = shot();
    // The stroke on the view's top edge, and glow a few points outside it.
    EXPECT_GT(pixel(lit, 100, 30).green(), bg.green() + 60);
    EXPECT_GT(pixel(lit, 100, 26).green(), bg.green());
    border->setActive(false);
    EXPECT_TRUE(colorNear(pixel(shot(), 100, 26), bg, 0));
}

TEST(IridescentReveal, PhaseSweepsEveryTwoPointFourSeconds)
{
    EXPECT_DOUBLE_EQ(OrvoIridescentRevealBorderModifier::phaseAt(0.0), 0.0);
    EXPECT_NEAR(OrvoIridescentRevealBorderModifier::phaseAt(1.2), 0.5, 1e-9);
    EXPECT_NEAR(OrvoIridescentRevealBorderModifier::phaseAt(2.4), 0.0, 1e-9);
    EXPECT_NEAR(OrvoIridescentRevealBorderModifier::phaseAt(2.4 * 1000 + 0.6), 0.25, 1e-6);
    // The clock counts from 1 January 2001.
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()),
                     0.0);
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC).toMSecsSinceEpoch()),
                     60.0);
}

TEST(IridescentReveal, SpectrumColours)
{
    const QStringList expected = {"#ff6b9d", "#c06bff", "#6bb6ff", "#6bffb8", "#ffd76b", "#ff6b9d"};
    QStringList names;
    for (const QColor &c : iridescentSpectrum())
        names.append(c.name());
    EXPECT_EQ(names, expected);
}

TEST_F(RevealTest, IridescentSpectrumStaysWhenReactivatedWithinTheDelay)
{
    test::ScopedReduceMotion instant(true);
    m_window.show();
    auto *border = new OrvoIridescentRevealBorderModifier(m_view, true);
    EXPECT_TRUE(border->showsSpectrum());
    EXPECT_EQ(border->litLevel(), 1.0);
    const QImage lit = shot();
    EXPECT_FALSE(colorNear(pixel(lit, 100, 30), palette::canvas(), 20));

    border->setActive(false);
    EXPECT_EQ(border->litLevel(), 0.0);
    EXPECT_TRUE(border->showsSpectrum()); // until the delay has passed
    border->setActive(true);
    // Past the delay: the pending removal finds the border lit and keeps it.
    test::pauseFor(std::chrono::milliseconds(OrvoIridescentRevealBorderModifier::spectrumRemovalDelayMs + 300));
    EXPECT_TRUE(border->showsSpectrum());

    border->setActive(false);
    EXPECT_TRUE(test::waitUntil([&] { return !border->showsSpectrum(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(colorNear(pixel(shot(), 100, 30), palette::canvas(), 0));
}

} // namespace
} // namespace orvo
