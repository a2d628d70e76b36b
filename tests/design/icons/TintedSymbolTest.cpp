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
            const QImage image = tintedSymbolIcon(QString::fromLatin1(symbol), ink)
                                     .pixmap(QSize(14, 14), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32);
            QRect box;
            int covered = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y).alpha() >= 128) {
                        box |= QRect(x, y, 1, 1);
                        ++covered;
                    }
                }
            }
            ASSERT_GE(box.width() * box.height(), 48) << "it draws a symbol";
            EXPECT_LT(qreal(covered) / (box.width() * box.height()), 0.6)
                << covered << " of its " << box.width() << "x" << box.height() << " pixels covered";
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
