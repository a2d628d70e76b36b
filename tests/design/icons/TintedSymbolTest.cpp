#include "design/icons/OrvoSymbols.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include "../theme/DesignTestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

namespace orvo {
namespace {

struct InkSummary
{
    int opaque = 0;         // pixels with any coverage
    int offColour = 0;      // covered pixels whose colour is not the tint
    int lightest = 0;       // highest lightness among covered pixels
};

InkSummary summarise(const QPixmap &pixmap, const QColor &tint)
{
    InkSummary summary;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 64)
                continue;
            ++summary.opaque;
            summary.lightest = std::max(summary.lightest, pixel.lightness());
            if (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.green() - tint.green()) > 2
                || std::abs(pixel.blue() - tint.blue()) > 2)
                ++summary.offColour;
        }
    }
    return summary;
}

// The symbols the shell chrome draws on its own surfaces.
const QStringList kShellSymbols{QStringLiteral("gearshape"), QStringLiteral("bell"),
                                QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("lock"),
                                QStringLiteral("sidebar.left"), QStringLiteral("square.grid.2x2"),
                                QStringLiteral("person.2")};

TEST(TintedSymbol, DrawsInThePaletteColourOfEachAppearance)
{
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    struct Case
    {
        Appearance appearance;
        bool light; // the ink should read light (on a dark page) or dark
    };
    for (const Case &c : {Case{Appearance::Dark, true}, Case{Appearance::Light, false}}) {
        test::ScopedAppearance scoped(c.appearance);
        for (const QString &symbol : kShellSymbols) {
            SCOPED_TRACE(symbol.toStdString());
            const QIcon icon = tintedSymbolIcon(symbol, ink);
            ASSERT_FALSE(icon.isNull());
            const InkSummary summary = summarise(icon.pixmap(QSize(24, 24), 1.0), ink.resolve(c.appearance));
            EXPECT_GT(summary.opaque, 10);
            EXPECT_EQ(summary.offColour, 0);
            if (c.light)
                EXPECT_GT(summary.lightest, 200);
            else
                EXPECT_LT(summary.lightest, 60);
        }
    }
}

TEST(TintedSymbol, OneIconFollowsALaterThemeChange)
{
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    test::ScopedAppearance light(Appearance::Light);
    const QIcon icon = tintedSymbolIcon(QStringLiteral("gearshape"), ink);
    EXPECT_LT(summarise(icon.pixmap(QSize(24, 24), 1.0), ink.resolve(Appearance::Light)).lightest, 60);
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    const InkSummary dark = summarise(icon.pixmap(QSize(24, 24), 1.0), ink.resolve(Appearance::Dark));
    EXPECT_EQ(dark.offColour, 0);
    EXPECT_GT(dark.lightest, 200);
}

TEST(TintedSymbol, RendersAtTheDevicePixelRatioAndDimsWhenDisabled)
{
    test::ScopedAppearance dark(Appearance::Dark);
    const DynamicColor ink = palette::entry(palette::Name::textPrimary);
    const QIcon icon = tintedSymbolIcon(QStringLiteral("calendar"), ink);

    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(summarise(sharp, ink.current()).offColour, 0);

    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    int maxAlpha = 0;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            maxAlpha = std::max(maxAlpha, disabled.pixelColor(x, y).alpha());
    EXPECT_GT(maxAlpha, 0);
    EXPECT_LE(maxAlpha, 110); // 40 % of full coverage
}

// How much of the box a drawn symbol spans its ink covers.
struct Coverage
{
    QRect box;
    int covered = 0;
    qreal share() const { return box.isEmpty() ? 0.0 : qreal(covered) / (box.width() * box.height()); }
};

Coverage coverage(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Coverage c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() >= 128) {
                c.box |= QRect(x, y, 1, 1);
                ++c.covered;
            }
        }
    }
    return c;
}

// A symbol is an outline in one colour: one drawn in full colour (an emote's
// shaded face, say) comes out of the tint as a solid blot of its own shape.
// The message controls of a discussion, at the size they are drawn.
TEST(TintedSymbol, MessageControlsKeepTheirOutlineWhenTinted)
{
    const DynamicColor ink = palette::entry(palette::Name::textSecondary);
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance scoped(appearance);
        for (const char *symbol : {"face.smiling", "arrowshape.turn.up.left", "square.and.pencil", "trash"}) {
            SCOPED_TRACE(symbol);
            const Coverage c = coverage(tintedSymbolIcon(QString::fromLatin1(symbol), ink).pixmap(QSize(14, 14), 1.0));
            ASSERT_GE(c.box.width() * c.box.height(), 48) << "it draws a symbol";
            EXPECT_LT(c.share(), 0.6) << c.covered << " of its " << c.box.width() << "x" << c.box.height()
                                      << " pixels covered";
        }
    }
}

// The check and the globe are drawn from 9 to 24 points: a menu's and a tick
// box's check, a copied contact, a sending domain's seal and an empty state,
// the world clocks' heading, its miniature and a web source. The icon theme
// holds a filled badge under the check's name and a picture under the
// internet's, which came out as solid squares and discs.
TEST(TintedSymbol, ChecksAndGlobesAreOutlinesAtEverySizeDrawn)
{
    const DynamicColor ink = palette::entry(palette::Name::textSecondary);
    for (const char *symbol : {"checkmark", "checkmark.seal", "globe"}) {
        for (const int side : {9, 10, 11, 12, 14, 16, 24}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << symbol << " at " << side << " points, ratio " << ratio);
                const Coverage c = coverage(tintedSymbolIcon(QString::fromLatin1(symbol), ink)
                                                .pixmap(QSize(side, side), ratio));
                const qreal pixels = side * ratio;
                ASSERT_GE(c.box.width(), pixels / 3) << "it draws a symbol";
                ASSERT_GE(c.box.height(), pixels / 3) << "it draws a symbol";
                EXPECT_LT(c.share(), 0.6) << c.covered << " of its " << c.box.width() << "x" << c.box.height()
                                          << " pixels covered";
            }
        }
    }
}

TEST(TintedSymbol, UnknownSymbolGivesANullIcon)
{
    EXPECT_TRUE(tintedSymbolIcon(QStringLiteral("no.such.symbol"), palette::entry(palette::Name::accent)).isNull());
}

TEST(TintedSymbol, LabelRedrawsWhenTheAppearanceChanges)
{
    test::ScopedAppearance light(Appearance::Light);
    const DynamicColor ink = palette::entry(palette::Name::textSecondary);
    QLabel label;
    setTintedSymbol(&label, QStringLiteral("lock"), 20, ink);
    EXPECT_LT(summarise(label.pixmap(), ink.resolve(Appearance::Light)).lightest, 140);
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    const InkSummary dark = summarise(label.pixmap(), ink.resolve(Appearance::Dark));
    EXPECT_GT(dark.opaque, 10);
    EXPECT_EQ(dark.offColour, 0);
    EXPECT_GT(dark.lightest, 140);
}

} // namespace
} // namespace orvo
