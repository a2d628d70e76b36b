/*
 * Checks the parts that make up a plate: the initials shown for a person, the pass of light across
 * a hovered plate, the lift and light point that follow the pointer, the glow of a person's mark,
 * and the images drawn for the surface. Tables of cases cover the pure functions, while the Plate
 * fixture puts one widget in a real window and drives it with mouse moves or direct hoverAt calls.
 * Lift and glow are animated, so tests wait for their end values. The motion preference, the theme
 * and the pointer are shared by the process, so tests set what they rely on and put the preference
 * and theme back.
 */
#include "design/plate/AvatarView.h"
#include "design/plate/Initials.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/plate/PlateShaders.h"
#include "design/plate/WidgetHoverSheen.h"
#include "design/plate/WidgetPersonMark.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"

#include "support/Await.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

using namespace std::chrono_literals;

// Progress is the eased time stretched over -0.4 to 1.4, and strength is a sine hump peaking at
// 0.09. At a quarter the ease gives 0.1035, so progress is 0.1035 * 1.8 - 0.4, about -0.214, and
// strength is about 0.057. With no pass at all progress is -0.5, which no running pass reaches.
TEST(WidgetHoverSheen, ShaderInputsAlongAPass)
{
    const struct
    {
        const char *name;
        std::optional<double> t;
        float progress;
        float strength;
    } cases[] = {
        {"no pass", std::nullopt, -0.5f, 0.0f},
        {"start", 0.0, -0.4f, 0.0f},
        {"middle", 0.5, 0.5f, 0.09f},
        {"end", 1.0, 1.4f, 0.0f},
        {"before the start clamps", -0.3, -0.4f, 0.0f},
        {"after the end clamps", 1.7, 1.4f, 0.0f},
        {"quarter", 0.25, float((0.25 * 0.25 * 0.25 * (0.25 * (6 * 0.25 - 15) + 10)) * 1.8 - 0.4),
         float(std::pow(std::sin(M_PI * 0.25), 1.3) * 0.09)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WidgetHoverSheen::ShaderInputs inputs = WidgetHoverSheen::inputsAt(c.t);
        // The inputs are floats while the formula is worked out in double, hence the tolerance.
        EXPECT_NEAR(inputs.progress, c.progress, 1e-5);
        EXPECT_NEAR(inputs.strength, c.strength, 1e-5);
    }
}

// The first and last words count and those between are skipped, so "ana maria de lima" gives AL; a
// single word gives one letter, not the same one twice. An initial is a whole visible character,
// which may be several code points: a letter with its combining mark, emoji tied by a joiner, or a
// flag's pair of indicators.
TEST(AvatarView, Initials)
{
    const struct
    {
        const char *name;
        QString initials;
    } cases[] = {
        {"Ana Lima", "AL"},
        {"ana maria de lima", "AL"},
        {"Madonna", "M"},
        {"  Ana   Lima  ", "AL"},
        {"", ""},
        {"   ", ""},
        {"élodie ørsted", QStringLiteral("ÉØ")},
        {"Zoë 😀", QStringLiteral("Z😀")},
        {"E\u0301lodie Zoe\u0308", QString::fromUtf8("E\u0301Z")},
        {"Studio \U0001F469\u200D\U0001F3A8", QString::fromUtf8("S\U0001F469\u200D\U0001F3A8")},
        {"\U0001F1EF\U0001F1F5 Tokyo", QString::fromUtf8("\U0001F1EF\U0001F1F5T")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvatarView::initials(QString::fromUtf8(c.name)), c.initials);
        // Both entry points must agree, so one table serves the two.
        EXPECT_EQ(firstAndLastInitials(QString::fromUtf8(c.name)), c.initials);
    }
}

// The first words' initials (cards, canvases, "Suggested by"): whole
// characters too, never half of an emoji or a letter without its mark.
TEST(LeadingInitials, AreWholeCharacters)
{
    // The count limits how many words are used, and -1 takes them all: the same four-word name
    // gives AM for 2 and AMDL for -1. A count above the number of words is no error, as "Madonna"
    // with 2 shows.
    const struct
    {
        const char *name;
        int words;
        QString initials;
    } cases[] = {
        {"ana maria de lima", 2, "AM"},
        {"ana maria de lima", -1, "AMDL"},
        {"Madonna", 2, "M"},
        {"", 2, ""},
        {"\U0001F44B\U0001F3FD Noa", 2, QString::fromUtf8("\U0001F44B\U0001F3FDN")},
        {"e\u0301lodie \U0001F469\u200D\U0001F3A8", -1, QString::fromUtf8("E\u0301\U0001F469\u200D\U0001F3A8")},
        {"\u0645\u0631\u064A\u0645 \u0646\u0648\u0631", 2, QString::fromUtf8("\u0645\u0646")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leadingInitials(QString::fromUtf8(c.name), c.words), c.initials);
    }
}

// Names as they arrive from elsewhere: words apart by a full-width, no-break
// or tab space, or led by an invisible direction mark pasted with the text,
// still give a letter per word, never an invisible one.
TEST(Initials, WordsApartByAnySpaceAndNoInvisibleLetter)
{
    // Each name has exactly two words, so first-and-last and all-words give the same answer and
    // one expected value does for both functions.
    const struct
    {
        const char *name;
        QString initials;
    } cases[] = {
        {"\u5C71\u7530\u3000\u592A\u90CE", QString::fromUtf8("\u5C71\u592A")},
        {"Ana\u00A0Lima", "AL"},
        {"Ana\tLima", "AL"},
        {"\u200F\u05E0\u05D5\u05E2\u05D4 \u200F\u05DB\u05D4\u05DF", QString::fromUtf8("\u05E0\u05DB")},
        {"\u200EAna Lima", "AL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstAndLastInitials(QString::fromUtf8(c.name)), c.initials);
        EXPECT_EQ(leadingInitials(QString::fromUtf8(c.name), -1), c.initials);
    }
}

// A window with one widget standing on a plate.
class Plate : public ::testing::Test
{
protected:
    // The order matters: the pointer is sent to the far corner before the window appears at the
    // top left, and the resting position is read last, because the layout has placed the content
    // only once the window is shown.
    void SetUp() override
    {
        MotionPreference::shared().setReduceMotionOverride(false);
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(50, 50, 50, 50);
        content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        child = new QLabel(QStringLiteral("Upcoming events"));
        inner->addWidget(child);
        layout->addWidget(content);
        plate = overviewWidgetPlate(content, true);
        // A pointer left over the place by an earlier test would hover the new
        // plate as soon as it appears.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        QCoreApplication::processEvents();
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(&window, QPoint(2, 2)); // start with the pointer off the plate
        restY = content->y();
    }
    void TearDown() override { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }

    // Owns the layout, the content and its label through Qt's parent links, so the raw pointers
    // below must not be deleted by hand.
    QWidget window;
    QWidget *content = nullptr;
    QLabel *child = nullptr;
    OverviewWidgetPlateModifier *plate = nullptr;
    // The content's y with the plate at rest. A full lift is one pixel, so a raised plate sits at
    // restY - 1.
    int restY = 0;
};

TEST_F(Plate, PointerRaisesThePlateAndLeavingPutsItBack)
{
    EXPECT_EQ(plate->plateSize(), QSizeF(content->size()));
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);

    // Two moves, first onto the content and then onto the label inside it. Mouse events over the
    // label go to the label, and the plate must count that as being over itself.
    QTest::mouseMove(&window, content->geometry().topLeft() + QPoint(30, 20));
    QTest::mouseMove(child, QPoint(5, 5)); // over the content's child
    EXPECT_TRUE(plate->isPlateHovered());
    EXPECT_TRUE(plate->isRaised());
    // The light point is a fraction of the content's size, so the position inside the label is
    // first mapped to the content.
    const QPoint inContent = child->mapTo(content, QPoint(5, 5));
    EXPECT_NEAR(plate->lightUV().x(), inContent.x() / qreal(content->width()), 1e-9);
    EXPECT_NEAR(plate->lightUV().y(), inContent.y() / qreal(content->height()), 1e-9);
    ASSERT_NE(plate->sheen(), nullptr);
    EXPECT_TRUE(plate->sheen()->isPassing());
    ASSERT_TRUE(test::waitUntil([&] { return plate->raiseLevel() == 1.0; }, 10s));
    EXPECT_EQ(content->y(), restY - 1);

    QTest::mouseMove(&window, QPoint(5, 5));
    EXPECT_FALSE(plate->isPlateHovered());
    EXPECT_FALSE(plate->isRaised());
    // Light and state return to rest at once, but the lift is animated down, so the position is
    // checked only after the wait. The sheen must be gone by then as well.
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);
    ASSERT_TRUE(test::waitUntil([&] { return plate->raiseLevel() == 0.0; }, 10s));
    EXPECT_EQ(plate->sheen(), nullptr);
    EXPECT_EQ(content->y(), restY);
}

TEST_F(Plate, LightPointClampsAndReenteringRunsANewPass)
{
    // Far outside on both axes, left and below: the light stops at the edges, (0, 1). Next, twice
    // the width clamps to 1 while half the height stays 0.5.
    plate->hoverAt(QPointF(-20, 5000));
    EXPECT_EQ(plate->lightUV(), QPointF(0, 1));
    plate->hoverAt(QPointF(content->width() * 2.0, content->height() / 2.0));
    EXPECT_EQ(plate->lightUV(), QPointF(1, 0.5));
    // A QPointer turns null when its object is deleted, so the old sheen can still be asked about
    // after the plate has let go of it.
    QPointer<WidgetHoverSheen> first = plate->sheen();
    ASSERT_NE(first, nullptr);

    // An uninterrupted pass ends after 1.15 s; the shader then gets the idle inputs.
    ASSERT_TRUE(test::waitUntil([&] { return first && !first->isPassing(); }, 10s));
    // The same pair inputsAt gives when there is no pass. Exact comparison works because -0.5 and
    // 0 have exact float values.
    EXPECT_EQ(first->currentInputs().progress, -0.5f);
    EXPECT_EQ(first->currentInputs().strength, 0.0f);

    plate->hoverEnded();
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);
    plate->hoverAt(QPointF(10, 10));
    ASSERT_NE(plate->sheen(), nullptr);
    EXPECT_TRUE(plate->sheen()->isPassing());
    // Objects given to deleteLater go only when their event is delivered; this delivers it now.
    // The check below then accepts either outcome, the old sheen deleted or a different one in its
    // place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() || first != plate->sheen());
}

TEST_F(Plate, NonInteractivePlateIgnoresThePointer)
{
    plate->setInteractive(false);
    // Both routes to a hover are tried, a real mouse move and a direct call, and neither may leave
    // a trace.
    QTest::mouseMove(child, QPoint(5, 5));
    plate->hoverAt(QPointF(10, 10));
    EXPECT_FALSE(plate->isPlateHovered());
    EXPECT_FALSE(plate->isRaised());
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);
    EXPECT_EQ(plate->sheen(), nullptr);
    EXPECT_EQ(plate->raiseLevel(), 0.0);
    EXPECT_EQ(content->y(), restY);

    // Back to interactive with the pointer still there: it counts from now.
    plate->setInteractive(true);
    // No mouse event comes between the switch and this check, so the plate has to find out by
    // itself that the pointer is over it.
    EXPECT_TRUE(plate->isPlateHovered());
    QTest::mouseMove(&window, QPoint(5, 5));
    EXPECT_FALSE(plate->isPlateHovered());

    // Made non-interactive while hovered and left meanwhile: not hovered once
    // interactive again.
    QTest::mouseMove(child, QPoint(5, 5));
    EXPECT_TRUE(plate->isPlateHovered());
    plate->setInteractive(false);
    // Switching interaction off drops the raised state straight away, without the pointer leaving.
    EXPECT_FALSE(plate->isRaised());
    QTest::mouseMove(&window, QPoint(5, 5));
    plate->setInteractive(true);
    EXPECT_FALSE(plate->isPlateHovered());
    EXPECT_FALSE(plate->isRaised());
}

TEST_F(Plate, ReduceMotionKeepsThePlateAtRest)
{
    MotionPreference::shared().setReduceMotionOverride(true);
    QTest::mouseMove(child, QPoint(5, 5));
    // Hover is still tracked under reduced motion; only its visible effects, the lift, the light
    // and the sheen, are held back.
    EXPECT_TRUE(plate->isPlateHovered());
    EXPECT_FALSE(plate->isRaised());
    EXPECT_EQ(plate->sheen(), nullptr);
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);
    EXPECT_EQ(plate->raiseLevel(), 0.0);
    EXPECT_EQ(content->y(), restY);

    // Turned on while raised: back to rest at once.
    MotionPreference::shared().setReduceMotionOverride(false);
    plate->hoverAt(QPointF(20, 20));
    EXPECT_TRUE(plate->isRaised());
    MotionPreference::shared().setReduceMotionOverride(true);
    EXPECT_FALSE(plate->isRaised());
    // There is no wait here on purpose: the level must fall to 0 inside the setter, with no
    // animation down.
    EXPECT_EQ(plate->raiseLevel(), 0.0);
    EXPECT_EQ(plate->sheen(), nullptr);
    EXPECT_EQ(content->y(), restY);
}

// The layout knows nothing of the lift and sets the content at its plain place, so the plate has
// to lift it again, to 79 with a top margin of 80. When the hover ends it must settle at the new
// 80 and not at the position it had before.
TEST_F(Plate, LiftSurvivesARelayout)
{
    plate->hoverAt(QPointF(20, 20));
    ASSERT_TRUE(test::waitUntil([&] { return plate->raiseLevel() == 1.0; }, 10s));
    EXPECT_EQ(content->y(), restY - 1);
    window.layout()->setContentsMargins(50, 80, 50, 50);
    // Runs the layout now; otherwise the change would wait for the event loop and the next line
    // would read the old position.
    window.layout()->activate();
    EXPECT_EQ(content->y(), 80 - 1);
    EXPECT_EQ(plate->plateSize(), QSizeF(content->size()));
    plate->hoverEnded();
    ASSERT_TRUE(test::waitUntil([&] { return plate->raiseLevel() == 0.0; }, 10s));
    EXPECT_EQ(content->y(), 80);
}

// With a width of 1 a fraction across the plate means nothing, so the light stays at rest although
// the hover itself is noted.
TEST(PlateSize, APlateOfOnePointDoesNotMoveItsLight)
{
    MotionPreference::shared().setReduceMotionOverride(false);
    QWidget window;
    auto *thin = new QWidget(&window);
    thin->setGeometry(20, 20, 1, 60);
    auto *plate = overviewWidgetPlate(thin, true);
    window.resize(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    plate->hoverAt(QPointF(0.5, 30));
    EXPECT_TRUE(plate->isPlateHovered());
    EXPECT_EQ(plate->lightUV(), OverviewWidgetPlateModifier::rest);
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

// Mean brightness of a patch of the window, in 0–255.
int brightness(const QImage &image, const QRect &patch)
{
    // The patch must not be empty, since its area is the divisor, and must lie inside the image.
    // QRect's right and bottom are the last pixels within it, so both loops include them.
    qint64 sum = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y)
        for (int x = patch.left(); x <= patch.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return int(sum / (patch.width() * patch.height()));
}

TEST_F(Plate, FollowsTheThemeAtOnce)
{
    ThemeManager &theme = ThemeManager::shared();
    const QString before = theme.mode();
    // A patch of 12 by 8 pixels near the content's lower right corner, kept a little in from the
    // edges so that the rim does not count.
    const QRect patch(content->geometry().right() - 30, content->geometry().bottom() - 20, 12, 8);
    theme.setMode(QStringLiteral("dark"));
    // Grabbed straight after the mode change with no events processed in between, so a plate that
    // updated only later would show the old theme here.
    const int dark = brightness(window.grab().toImage(), patch);
    theme.setMode(QStringLiteral("light"));
    const int light = brightness(window.grab().toImage(), patch);
    theme.setMode(before);
    EXPECT_LT(dark, 60);
    EXPECT_GT(light, 200);

    EXPECT_EQ(OverviewWidgetPlateModifier::look(true, false).rimOpacity, 0.55);
    EXPECT_EQ(OverviewWidgetPlateModifier::look(false, false).rimOpacity, 0.6);
    // The product is 0.1534 and gets a tolerance for rounding; the plain constants around it are
    // compared exactly.
    EXPECT_NEAR(OverviewWidgetPlateModifier::look(false, true).structureIntensity, 0.13 * 1.18, 1e-12);
    EXPECT_EQ(OverviewWidgetPlateModifier::look(true, true).ambientOffsetY, 14);
    EXPECT_EQ(OverviewWidgetPlateModifier::look(false, true).ambientOffsetY, 12);
}

TEST(WidgetPersonMark, GlowFollowsLitWithAnEase)
{
    MotionPreference::shared().setReduceMotionOverride(false);
    QWidget window;
    auto *mark = new WidgetPersonMark(std::nullopt, QStringLiteral("Ana Lima"), 32, false, &window);
    mark->move(20, 20);
    window.resize(120, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(mark->size(), QSize(32, 32));
    EXPECT_EQ(mark->avatar()->size(), QSize(32, 32));
    EXPECT_EQ(mark->litLevel(), 0.0);
    mark->setLit(true);
    EXPECT_LT(mark->litLevel(), 1.0); // not at once
    ASSERT_TRUE(test::waitUntil([&] { return mark->litLevel() == 1.0; }, 10s));
    // The glow must not change the mark's size, or lighting one person would push the neighbours
    // aside.
    EXPECT_EQ(mark->size(), QSize(32, 32));
    EXPECT_NEAR(WidgetPersonMark::glowOpacity(true, 1), 0.26, 1e-12);
    EXPECT_NEAR(WidgetPersonMark::glowOpacity(false, 0), 0.14, 1e-12);
    EXPECT_EQ(WidgetPersonMark::glowBlur(1), 9);

    MotionPreference::shared().setReduceMotionOverride(true);
    mark->setLit(false);
    // With reduced motion the level jumps to its end value, so it is read without waiting.
    EXPECT_EQ(mark->litLevel(), 0.0);
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

// The strongest opacity in the image, 0 to 255; an empty image gives 0.
int maxAlpha(const QImage &image)
{
    int result = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            result = std::max(result, qAlpha(image.pixel(x, y)));
    return result;
}

TEST(PlateShaders, SizesStrengthsAndCaching)
{
    const QImage brushed = brushedSurface(QSizeF(120.5, 80), 0.055f, 2.0);
    // Sizes are in points and the image in device pixels: 120.5 * 2 = 241 and 80 * 2 = 160.
    EXPECT_EQ(brushed.size(), QSize(241, 160));
    EXPECT_EQ(brushed.devicePixelRatio(), 2.0);
    // A strength of 0.055 is 14 of 255 once rounded, so at most 15 is let through; the next line
    // rules out a blank image.
    EXPECT_LE(maxAlpha(brushed), qRound(0.055 * 255) + 1);
    EXPECT_GT(maxAlpha(brushed), 0);
    // Equal cache keys mean that the second call with the same arguments returned the same image
    // data instead of drawing it anew.
    EXPECT_EQ(brushedSurface(QSizeF(120.5, 80), 0.055f, 2.0).cacheKey(), brushed.cacheKey());
    EXPECT_TRUE(brushedSurface(QSizeF(0, 80), 0.055f).isNull());

    // The structure is brightest (white, most opaque) near the light point.
    const QImage lit = cardStructure(QSizeF(200, 100), QPointF(0.9, 0.1), 0.13f, 2.0);
    EXPECT_EQ(lit.deviceIndependentSize(), QSizeF(200, 100));
    QPoint brightest;
    int best = -1;
    for (int y = 0; y < lit.height(); ++y) {
        for (int x = 0; x < lit.width(); ++x) {
            const QRgb p = lit.pixel(x, y);
            // In premultiplied form white has red equal to alpha at any opacity, so darker tints
            // are passed over. Among equals the first pixel found stays.
            if (qRed(p) == qAlpha(p) && qAlpha(p) > best) { // white (premultiplied)
                best = qAlpha(p);
                brightest = QPoint(x, y);
            }
        }
    }
    // The image is 400 by 200 pixels and the light is at (360, 20); the brightest pixel may be 40
    // off across and 20 off down.
    EXPECT_NEAR(brightest.x() / qreal(lit.width()), 0.9, 0.1);
    EXPECT_NEAR(brightest.y() / qreal(lit.height()), 0.1, 0.1);

    EXPECT_EQ(maxAlpha(hoverSheen(QSizeF(200, 100), -0.5f, 0.0f)), 0);
    const QImage mid = hoverSheen(QSizeF(200, 100), 0.5f, 0.09f);
    // Halfway through the pass the band crosses the middle of the plate. Its alpha there is 0.09 *
    // 255, rounded to 23, give or take 2, while the far corner stays all but clear.
    EXPECT_NEAR(qAlpha(mid.pixel(100, 50)), qRound(0.09 * 255), 2); // the band's centre
    EXPECT_LT(qAlpha(mid.pixel(2, 2)), 3);
}

} // namespace
} // namespace orvo
