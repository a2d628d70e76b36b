/*
 * Pins the palette to exact values and checks the ways of reading it. A table holds the expected
 * dark and light colour of the palette's names, and the first test takes each row through the
 * name's text, the lookup for both themes and the entry. The tests after it cover what a table
 * can't: accessors that follow the theme in force, opacity that multiplies, the choice between two
 * variants, and the edge cases of the hex reader. RGB and alpha are compared apart, exactly for
 * RGB and within a small tolerance for alpha.
 */
#include "design/theme/Palette.h"

#include "design/theme/DesignTestSupport.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

using palette::Name;

// An expected colour with its opacity held apart, so {0x0F0F0F} means an opaque colour and
// {0xF4F4F1, 0.03} a three percent wash.
struct Swatch
{
    // Written as 0xRRGGBB with the top byte zero; a value with alpha bits in it would never match
    // the masked colour in expectSwatch.
    QRgb rgb;
    double alpha = 1.0;
};

// The expected text is kept beside the enumerator so that nameText can be checked against it, and
// it also labels the failures.
struct PaletteCase
{
    Name name;
    const char *text;
    Swatch dark;
    Swatch light;
};

constexpr QRgb W = 0xFFFFFF;
constexpr QRgb B = 0x000000;

// Rows are matched by the name they carry, not by position. A name added to the palette needs a
// row here, or the size check in the first test fails.
const PaletteCase paletteCases[] = {
    {Name::canvas, "canvas", {0x0F0F0F}, {0xF1EFEA}},
    {Name::surface, "surface", {0x181818}, {0xFFFFFF}},
    {Name::wordmarkChipFill, "wordmarkChipFill", {0x181818}, {0x181818}},
    {Name::surfaceRaised, "surfaceRaised", {0x1A1A1A}, {0xFCFBF8}},
    {Name::surfaceInset, "surfaceInset", {0x222222}, {0xEBE8E1}},
    {Name::mutedSurface, "mutedSurface", {0x222222}, {0xEBE8E1}},
    {Name::border, "border", {0x3B3B3B}, {0xD6D5CB}},
    {Name::rule, "rule", {0x2A2A2A}, {0xE3E1D9}},
    {Name::logoPlateDark, "logoPlateDark", {0x1A1A1A}, {0x1A1A1A}},
    {Name::logoPlateLight, "logoPlateLight", {0xFFFFFF}, {0xFFFFFF}},
    {Name::accentFill, "accentFill", {0x12B866}, {0x12B866}},
    {Name::amberFixed, "amberFixed", {0xFBBF24}, {0xFBBF24}},
    {Name::onAccent, "onAccent", {0x0F0F0F}, {0x0F0F0F}},
    {Name::accent, "accent", {0x12B866}, {0x087A43}},
    {Name::accentWash, "accentWash", {0x10271B}, {0xE4F0E8}},
    {Name::danger, "danger", {0xFF3333}, {0xFF3333}},
    {Name::warning, "warning", {0xFBBF24}, {0x895B0A}},
    {Name::info, "info", {0x3B82F6}, {0x3B82F6}},
    {Name::textPrimary, "textPrimary", {0xF4F4F1}, {0x1A1A1A}},
    {Name::textSecondary, "textSecondary", {0xA0A0A0}, {0x6B6B6B}},
    {Name::textSecondaryWarm, "textSecondaryWarm", {0xA4A49E}, {0x74746E}},
    {Name::textMuted, "textMuted", {0xA0A0A0}, {0x6B6B6B}},
    {Name::hoverWash, "hoverWash", {0xF4F4F1, 0.03}, {0x1A1A1A, 0.03}},
    {Name::borderStrong, "borderStrong", {0xF4F4F1}, {0x1A1A1A}},
    {Name::hoverFill, "hoverFill", {0xF4F4F1, 0.03}, {0x1A1A1A, 0.03}},
    {Name::selectionFill, "selectionFill", {0x10271B}, {0xDCEBE1}},
    {Name::deepGreenFixed, "deepGreenFixed", {0x10A352}, {0x10A352}},
    {Name::focusRing, "focusRing", {W, 0.5}, {B, 0.55}},
    {Name::seatingCanvas, "seatingCanvas", {0x111111}, {0xE0E0E0}},
    {Name::seatingBackdrop, "seatingBackdrop", {0x0C0C0C}, {0xF5F5F5}},
    {Name::seatingChipSelected, "seatingChipSelected", {0x222222}, {0xD4D4D4}},
    {Name::gridLine, "gridLine", {W, 0.045}, {B, 0.06}},
    {Name::placeholderFill, "placeholderFill", {W, 0.022}, {W, 0.38}},
    {Name::placeholderStroke, "placeholderStroke", {W, 0.04}, {B, 0.032}},
    {Name::boardBackdrop, "boardBackdrop", {0x141414}, {0xE8E4DA}},
    {Name::boardSlotFill, "boardSlotFill", {0x0A0A0A}, {0xF7F5F0}},
    {Name::seatingElementFill, "seatingElementFill", {0x222222}, {0xFFFFFF}},
    {Name::seatingSoftContrast, "seatingSoftContrast", {W, 0.35}, {B, 0.3}},
    {Name::seatingLabelPlate, "seatingLabelPlate", {B, 0.9}, {W, 0.95}},
    {Name::seatingShapeTint, "seatingShapeTint", {0x181C18, 0.4}, {B, 0.06}},
};

void expectSwatch(const QColor &actual, const Swatch &expected, const char *name, const char *which)
{
    SCOPED_TRACE(std::string(name) + " " + which);
    // QColor::rgb() reports an opaque alpha byte whatever the colour's own alpha, so 0xFF0F0F0F is
    // masked to 0x0F0F0F before it is compared.
    EXPECT_EQ(actual.rgb() & 0xFFFFFF, expected.rgb) << actual.name().toStdString();
    // QColor keeps alpha in 16 bits, so 0.03 comes back as 1966/65535, about 0.029999. The
    // tolerance takes that rounding but not an 8-bit one: 8/255 is about 0.0314.
    EXPECT_NEAR(actual.alphaF(), expected.alpha, 1e-4);
}

TEST(Palette, EveryNameHasItsDarkAndLightValue)
{
    // Stops the test when the counts differ, before the loop could pass on an incomplete table.
    ASSERT_EQ(palette::allNames().size(), qsizetype(std::size(paletteCases)));
    for (const PaletteCase &c : paletteCases) {
        EXPECT_EQ(palette::nameText(c.name), QString::fromLatin1(c.text));
        expectSwatch(palette::color(c.name, Appearance::Dark), c.dark, c.text, "dark");
        expectSwatch(palette::color(c.name, Appearance::Light), c.light, c.text, "light");
        EXPECT_EQ(palette::entry(c.name).dark, palette::color(c.name, Appearance::Dark));
    }
    // The named accessors answer the same as the lookup by name.
    EXPECT_EQ(palette::accent(Appearance::Light), palette::color(Name::accent, Appearance::Light));
}

TEST(Palette, CurrentColourFollowsTheTheme)
{
    {
        // Each appearance lives in its own block, so the light one has ended before the dark one
        // begins.
        test::ScopedAppearance light(Appearance::Light);
        EXPECT_EQ(palette::accent().rgb() & 0xFFFFFF, 0x087A43u);
        // accentFill has the same value in both themes, while accent above it differs between
        // them.
        EXPECT_EQ(palette::accentFill().rgb() & 0xFFFFFF, 0x12B866u);
        EXPECT_EQ(palette::entry(Name::hoverWash).current().rgb() & 0xFFFFFF, 0x1A1A1Au);
    }
    {
        test::ScopedAppearance dark(Appearance::Dark);
        EXPECT_EQ(palette::accent().rgb() & 0xFFFFFF, 0x12B866u);
        // An entry fetched earlier still follows a later theme change.
        const DynamicColor &wash = palette::entry(Name::hoverWash);
        EXPECT_EQ(wash.current().rgb() & 0xFFFFFF, 0xF4F4F1u);
        EXPECT_NEAR(wash.current().alphaF(), 0.03, 1e-4);
    }
}

TEST(Palette, OpacityIsMultiplied)
{
    // 0.03 times 0.5 gives 0.015; an opacity that replaced the alpha would give 0.5.
    EXPECT_NEAR(atOpacity(palette::hoverWash(Appearance::Dark), 0.5).alphaF(), 0.015, 1e-4);
    // The fill is opaque, so 1.0 times 0.88 leaves 0.88.
    EXPECT_NEAR(palette::entry(Name::accentFill).atOpacity(0.88).light.alphaF(), 0.88, 1e-4);
    EXPECT_EQ(atOpacity(palette::accent(Appearance::Dark), 0.5).rgb() & 0xFFFFFF, 0x12B866u);
}

TEST(Palette, AppearanceProviderPicksTheVariant)
{
    const QColor dark(Qt::black);
    const QColor light(Qt::white);
    EXPECT_EQ(appearanceColorProvider(Appearance::Dark, dark, light), dark);
    EXPECT_EQ(appearanceColorProvider(Appearance::Light, dark, light), light);
    // dynamicColor takes both variants first and the appearance only at resolve.
    EXPECT_EQ(dynamicColor(dark, light).resolve(Appearance::Light), light);
}

struct HexCase
{
    const char16_t *text;
    int red, green, blue;
};

TEST(Palette, ColorFromHexReadsTheLastSixDigits)
{
    // The value is read as one number and its low 24 bits are the colour. "abc" is 0x000ABC, hence
    // 0, 10, 188, and "ff6b9d80" keeps 0x6B9D80. Seventeen digits starting with 1 are 2^64, one
    // more than 64 bits hold; saturating gives white where wrapping round would give black.
    const HexCase cases[] = {
        {u"ff6b9d", 255, 107, 157},
        {u"#FF6B9D", 255, 107, 157},
        {u"0xFF6B9D", 255, 107, 157},
        {u"0XFF6B9D", 255, 107, 157},
        {u"  #ff6b9d;  ", 255, 107, 157},
        {u"abc", 0, 10, 188},              // no three-digit shorthand
        {u"ff6b9d80", 107, 157, 128},      // no alpha byte
        {u"12 34 56", 0, 0, 18},           // reading stops inside the text
        {u"#12-34-56", 0, 0, 18},
        {u"zz", 0, 0, 0},
        {u"#", 0, 0, 0},
        {u"", 0, 0, 0},
        {u"0x", 0, 0, 0},
        {u"ffffffffffffffffff", 255, 255, 255},   // too large: saturates
        {u"10000000000000000", 255, 255, 255},    // seventeen digits
        {u"ffffffffffff123456", 255, 255, 255},
        {u"00000000000000ff6b9d", 255, 107, 157}, // leading zeros do not overflow
        {u"\u00e9ff6b9d\u00e9", 0, 0, 0},         // letters at the ends are kept
        {u"\u2014ff6b9d\u2014", 255, 107, 157},   // punctuation at the ends is dropped
    };
    for (const HexCase &c : cases) {
        const QColor color = colorFromHex(QStringView(c.text));
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        // The result is opaque for every case, also for text with eight digits or with none that
        // can be read.
        EXPECT_EQ(color.alpha(), 255);
    }
}

} // namespace
} // namespace orvo
