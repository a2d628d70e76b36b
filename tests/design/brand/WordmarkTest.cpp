/*
 * Checks the size, colour and motion of the wordmarks and of the lockup that sets a product word
 * beside one. Sizes are compared with the measured text, while colours are read back from marks
 * rendered into transparent images and matched against the spectrum interpolated at the same
 * position. Sweeping marks get a fixed clock, so each phase is known in advance. The motion
 * preference is shared by the whole process, so the fixture sets it before every test and clears
 * it afterwards.
 */
#include "design/brand/IridescentWordmark.h"
#include "design/brand/OrvoNetworkWordmark.h"
#include "design/brand/WordmarkTextSize.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/surfaces/IridescentSpectrum.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace orvo {
namespace {

class Wordmarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fonts come first: both the measured frames and the rendered glyphs depend on them.
        registerBundledFonts();
        // Without the override, a machine set to reduce motion would hold the phases at 0 and fail
        // the sweep tests.
        MotionPreference::shared().setReduceMotionOverride(false);
    }
    // Runs even after a failed ASSERT, so the override does not leak into later tests.
    void TearDown() override { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }
};

TEST_F(Wordmarks, SweepPhaseFollowsTheClock)
{
    // The values lie on -cos(πt/2), which repeats every 4: t = 0.5 gives -cos(π/4), about -0.707,
    // and t = 6 gives 1 just as t = 2 does. The rows around 8e8 check that precision survives a
    // large clock reading.
    const struct
    {
        double t;
        double phase;
    } cases[] = {
        {0, -1},      {1, 0},        {2, 1},       {3, 0},          {4, -1},
        {0.5, -std::sqrt(0.5)},      {1.5, std::sqrt(0.5)},         {2.5, std::sqrt(0.5)},
        {6, 1},       {8e8, -1},     {8e8 + 1, 0}, {8e8 + 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(iridescentSweepPhase(c.t), c.phase, 1e-6);
    }
}

TEST_F(Wordmarks, FramesFromTheMeasuredText)
{
    // The measured width holds a constant 16 besides the glyphs, so empty text still has a width.
    EXPECT_EQ(wordmarkTextSize(QString(), 28).width(), 16);

    const QSizeF size = wordmarkTextSize(QStringLiteral("Orvo"), 28);
    EXPECT_EQ(size.width(), std::floor(size.width())); // whole points
    EXPECT_EQ(size.height(), std::floor(size.height()));
    EXPECT_GT(size.width(), 16 + 28); // four black letters are wider than one em
    EXPECT_GT(size.height(), 28);

    IridescentWordmark still(QStringLiteral("Orvo"), 28, false);
    // An unpadded mark leaves that 16 out. Toolbar padding then adds 36, which makes a padded mark
    // 20 wider than the measured size.
    EXPECT_EQ(still.sizeHint(), QSize(int(size.width()) - 16, int(size.height())));
    IridescentWordmark padded(QStringLiteral("Orvo"), 28, false);
    padded.setUsesToolbarPadding(true);
    EXPECT_EQ(padded.sizeHint().width() - still.sizeHint().width(), 36);

    // Live and dormant network marks take the same frame.
    for (qreal fontSize : {18.0, 28.0, 40.0}) {
        OrvoNetworkWordmark live(QStringLiteral("Orvo"), fontSize, true);
        OrvoNetworkWordmark dormant(QStringLiteral("Orvo"), fontSize, false);
        EXPECT_EQ(live.sizeHint(), dormant.sizeHint()) << fontSize;
        // ASSERT rather than EXPECT, as the next lines dereference the pointer.
        ASSERT_NE(live.liveMark(), nullptr);
        EXPECT_TRUE(live.liveMark()->isAnimated());
        EXPECT_TRUE(live.liveMark()->usesToolbarPadding());
        EXPECT_EQ(live.liveMark()->sizeHint(), live.sizeHint());
        EXPECT_EQ(dormant.liveMark(), nullptr);
    }
}

TEST_F(Wordmarks, DormantMarkIsOneColour)
{
    OrvoNetworkWordmark dormant(QStringLiteral("Orvo"), 28, false);
    EXPECT_EQ(dormant.dormantColor(), palette::textPrimary());
    dormant.setOnDarkSurface(true);
    EXPECT_EQ(dormant.dormantColor(), QColor(Qt::white));
}

// The colour of the glyph pixels in a column band around x (0–1 of the width).
QColor glyphColourNear(const QImage &image, qreal x)
{
    // Averages five columns, so x must leave two columns free on either side.
    const int cx = int(x * image.width());
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int px = cx - 2; px <= cx + 2; ++px) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(px, y);
            // Partly covered edge pixels are skipped, since their colour is less exact at low
            // alpha. If no pixel is fully opaque the result is an invalid colour, which expectNear
            // rejects.
            if (c.alpha() == 255) {
                r += c.red();
                g += c.green();
                b += c.blue();
                ++n;
            }
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The spectrum gradient's colour at position s (0–1).
QColor spectrumAt(qreal s)
{
    const QList<QColor> &colors = iridescentSpectrum();
    const qreal scaled = s * (colors.size() - 1);
    // The cap keeps i + 1 inside the list: at s = 1 the last pair is used with f = 1. With seven
    // colours, s = 0.25 would scale to 1.5, halfway between colours 1 and 2.
    const int i = std::min(int(scaled), int(colors.size()) - 2);
    const qreal f = scaled - i;
    const QColor a = colors.at(i), b = colors.at(i + 1);
    return QColor(qRound(a.red() + (b.red() - a.red()) * f), qRound(a.green() + (b.green() - a.green()) * f),
                  qRound(a.blue() + (b.blue() - a.blue()) * f));
}

void expectNear(const QColor &got, const QColor &expected, int tolerance)
{
    // ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(got.isValid());
    EXPECT_NEAR(got.red(), expected.red(), tolerance) << got.name().toStdString();
    EXPECT_NEAR(got.green(), expected.green(), tolerance) << got.name().toStdString();
    EXPECT_NEAR(got.blue(), expected.blue(), tolerance) << got.name().toStdString();
}

QImage render(QWidget &widget)
{
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the window's background out, so the opaque
    // pixels belong to the mark.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST_F(Wordmarks, StillMarkShowsTheMiddleThirdOfTheSpectrumAndTheSweepMovesIt)
{
    // "I" is one wide stroke: glyph pixels at the middle of the frame.
    IridescentWordmark mark(QStringLiteral("I"), 120, false);
    expectNear(glyphColourNear(render(mark), 0.5), spectrumAt(0.5), 12);
    EXPECT_EQ(mark.phase(), 0.0);

    IridescentWordmark sweeping(QStringLiteral("I"), 120, true);
    sweeping.setClock([] { return 2.0; }); // phase 1: colours moved one text width right
    EXPECT_DOUBLE_EQ(sweeping.phase(), 1.0);
    // The spectrum spans three text widths, so moving by one width shifts it by a third: the
    // centre shows position 0.167 here and 0.833 at phase -1.
    expectNear(glyphColourNear(render(sweeping), 0.5), spectrumAt(0.5 - 1.0 / 3.0), 12);
    sweeping.setClock([] { return 0.0; }); // phase -1: one width left
    expectNear(glyphColourNear(render(sweeping), 0.5), spectrumAt(0.5 + 1.0 / 3.0), 12);
}

TEST_F(Wordmarks, MarkLandsWholeWhereverItIsDrawnAndAtAnyScale)
{
    // Wherever its window places it and at any device scale (as a layer or a
    // cached image of it would have to), the mark stays inside its frame, its
    // glyphs cover the same points and the spectrum sits under them as on
    // the frame.
    IridescentWordmark mark(QStringLiteral("I"), 120, false);
    mark.resize(mark.sizeHint());
    const QSize frame = mark.size();
    const struct
    {
        const char *name;
        QPoint offset;
        qreal pixelRatio;
        qreal painterScale;
    } cases[] = {
        {"at the origin", {0, 0}, 1, 1},
        {"moved", {37, 11}, 1, 1},
        {"two pixels a point", {5, 3}, 2, 1},
        {"a scaled painter", {4, 9}, 1, 1.5},
    };
    qint64 plainArea = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qreal scale = c.pixelRatio * c.painterScale;
        const QPoint at = (QPointF(c.offset) * scale).toPoint();
        // The two spare points at the right and bottom give spilled pixels somewhere to land and
        // be counted.
        QImage image((QSizeF(frame + QSize(c.offset.x(), c.offset.y()) + QSize(2, 2)) * scale).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        // Must precede the painter, which applies this ratio itself; only painterScale is set by
        // hand.
        image.setDevicePixelRatio(c.pixelRatio);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            painter.scale(c.painterScale, c.painterScale);
            mark.render(&painter, c.offset, {}, QWidget::DrawChildren);
        }
        const QImage drawn = image.copy(QRect(at, (QSizeF(frame) * scale).toSize()));
        qint64 area = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++(drawn.rect().translated(at).contains(x, y) ? area : outside);
            }
        }
        EXPECT_EQ(outside, 0);
        // The first row, at scale 1, sets the reference area, so it has to stay first.
        if (plainArea == 0)
            plainArea = area;
        // Pixel counts grow with the square of the scale: 4 times at ratio 2, 2.25 times at 1.5.
        // The 8% leaves room for edge pixels, which count whole however faint.
        EXPECT_NEAR(double(area) / (scale * scale), double(plainArea), 0.08 * double(plainArea));
        expectNear(glyphColourNear(drawn, 0.5), spectrumAt(0.5), 12);
    }
}

TEST_F(Wordmarks, AnimatedMarkRedrawsOnlyWhileShownAndMotionIsAllowed)
{
    IridescentWordmark mark(QStringLiteral("Orvo"), 28, true);
    mark.setClock([] { return 2.0; });
    // Already true before show(), so isSweeping() does not depend on the mark being visible.
    EXPECT_TRUE(mark.isSweeping());
    mark.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mark));
    EXPECT_DOUBLE_EQ(mark.phase(), 1.0);

    MotionPreference::shared().setReduceMotionOverride(true);
    EXPECT_FALSE(mark.isSweeping());
    // The clock still says 2.0, yet the phase drops to the resting 0.
    EXPECT_EQ(mark.phase(), 0.0);

    IridescentWordmark still(QStringLiteral("Orvo"), 28, false);
    // Motion is allowed again so that only the constructor's flag can keep this mark still.
    MotionPreference::shared().setReduceMotionOverride(false);
    still.setClock([] { return 2.0; });
    EXPECT_FALSE(still.isSweeping());
    EXPECT_EQ(still.phase(), 0.0);
}

TEST_F(Wordmarks, LockupSpacingAndItems)
{
    // The three values fit 0.27 × size - 18: 40 gives 10.8 - 18 = -7.2. Below about 66.7 the
    // spacing is negative and the word reaches into the mark's frame.
    EXPECT_NEAR(ZazaZidorLockup::spacing(40), -7.2, 1e-9);
    EXPECT_NEAR(ZazaZidorLockup::spacing(26), -10.98, 1e-9);
    EXPECT_NEAR(ZazaZidorLockup::spacing(200.0 / 3.0), 0.0, 1e-9);
    EXPECT_EQ(ZazaZidorLockup::productWord(), QStringLiteral("Tovel"));

    ZazaZidorLockup lockup(40, ZazaZidorLockup::Mark::dormant);
    lockup.resize(lockup.sizeHint());
    auto *dormant = qobject_cast<OrvoNetworkWordmark *>(lockup.markWidget());
    ASSERT_NE(dormant, nullptr);
    EXPECT_FALSE(dormant->isLive());
    EXPECT_FALSE(dormant->onDarkSurface());
    EXPECT_NEAR(lockup.productWordRect().left(), dormant->width() - 7.2, 1e-9);
    // Frame and word position are saved before setMark, which puts a widget of another type in
    // place; the dormant pointer is not used after it.
    const QSize dormantFrame = dormant->sizeHint();
    const qreal wordLeft = lockup.productWordRect().left();

    lockup.setMark(ZazaZidorLockup::Mark::live);
    auto *live = qobject_cast<IridescentWordmark *>(lockup.markWidget());
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isAnimated());
    EXPECT_TRUE(live->usesToolbarPadding());
    EXPECT_EQ(live->text(), QStringLiteral("Orvo"));
    // Same frame as the dormant mark, so the product word does not move.
    EXPECT_EQ(live->sizeHint(), dormantFrame);
    lockup.resize(lockup.sizeHint());
    EXPECT_EQ(lockup.productWordRect().left(), wordLeft);
}

} // namespace
} // namespace orvo
