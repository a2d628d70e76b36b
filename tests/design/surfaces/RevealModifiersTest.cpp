#include "design/surfaces/IridescentSpectrum.h"
#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/surfaces/OrvoRevealPulseModifier.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/plate/WidgetPersonMark.h"

#include "design/theme/DesignTestSupport.h"
#include "design/theme/Palette.h"

#include "support/Await.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <functional>
#include <memory>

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

// A layer hangs in the window its view was first shown in: a view moved to
// another window outlives that one, and its layer must still draw there (a
// holder left pointing at the deleted layer crashed on its next light).
struct LayerHolderRow
{
    const char *name;
    // Makes the view, with its layer's holder, in `parent`.
    std::function<QWidget *(QWidget *parent)> make;
    // Asks the holder to draw its layer.
    std::function<void(QWidget *view)> light;
};

class LayerMovedWindowTest : public ::testing::TestWithParam<LayerHolderRow>
{
};

TEST_P(LayerMovedWindowTest, AViewMovedOutOfAClosedWindowStillDrawsItsLayer)
{
    test::ScopedAppearance dark(Appearance::Dark);
    test::ScopedReduceMotion instant(true);
    auto first = std::make_unique<test::Backdrop>(palette::canvas());
    first->resize(240, 160);
    QWidget *view = GetParam().make(first.get());
    view->setGeometry(60, 50, 100, 40);
    first->show();

    test::Backdrop second(palette::canvas());
    second.resize(240, 160);
    view->setParent(&second);
    view->setGeometry(60, 50, 100, 40);
    view->show();
    first.reset();
    second.show();
    GetParam().light(view);
    bool drawn = false;
    for (const OrvoSurfaceOverlay *layer : second.findChildren<OrvoSurfaceOverlay *>())
        drawn = drawn || (layer->target() == view && layer->isVisible());
    EXPECT_TRUE(drawn);
}

const LayerHolderRow kLayerHolders[] = {
    {"IridescentBorder",
     [](QWidget *parent) {
         auto *view = new QWidget(parent);
         new OrvoIridescentRevealBorderModifier(view, false);
         return view;
     },
     [](QWidget *view) { view->findChild<OrvoIridescentRevealBorderModifier *>()->setActive(true); }},
    {"WidgetPlate",
     [](QWidget *parent) {
         auto *view = new QWidget(parent);
         overviewWidgetPlate(view, true);
         return view;
     },
     [](QWidget *view) { view->findChild<OverviewWidgetPlateModifier *>()->hoverAt(QPointF(20, 20)); }},
    {"PersonMark",
     [](QWidget *parent) { return new WidgetPersonMark(std::nullopt, QStringLiteral("Ada Brandt"), 40, false, parent); },
     [](QWidget *view) { static_cast<WidgetPersonMark *>(view)->setLit(true); }},
};

INSTANTIATE_TEST_SUITE_P(Layers, LayerMovedWindowTest, ::testing::ValuesIn(kLayerHolders),
                         [](const ::testing::TestParamInfo<LayerHolderRow> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo
