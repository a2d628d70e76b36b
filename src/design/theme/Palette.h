#pragma once

#include "design/theme/Appearance.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

namespace orvo {

// A colour with one value per appearance. Fixed colours carry the same value
// twice.
struct DynamicColor
{
    QColor dark;
    QColor light;

    QColor resolve(Appearance appearance) const;
    // The value for the theme's current appearance.
    QColor current() const;
    // Both values with their opacity multiplied by factor.
    DynamicColor atOpacity(qreal factor) const;

    friend bool operator==(const DynamicColor &, const DynamicColor &) = default;
};

// Builds a colour that follows the appearance it is drawn in.
DynamicColor dynamicColor(const QColor &dark, const QColor &light);

// Picks the variant for an appearance: the dark one for Dark, the light one
// otherwise.
QColor appearanceColorProvider(Appearance appearance, const QColor &dark, const QColor &light);

// Six-digit hexadecimal colour text to an opaque sRGB colour. Leading and
// trailing characters that are not letters or digits are dropped; an optional
// 0x prefix is read; reading stops at the first non-hex character; only the
// last six hex digits count; a value too large for 64 bits reads as white and
// text without digits as black.
QColor colorFromHex(QStringView text);

// The colour with its opacity multiplied by factor; the only way the design
// varies a palette colour.
QColor atOpacity(QColor color, qreal factor);

// The view toolkit's own secondary label colour (not a palette entry): white
// at 0.55 on dark, black at 0.5 on light. Some controls use it for their
// quiet text and outlines.
QColor secondaryLabelColor();
QColor secondaryLabelColor(Appearance appearance);

// The console's named colours. Views never hard-code a colour: they call the
// function of the name (the value for the current theme), or pass an
// appearance to get one variant explicitly:
//     painter.fillRect(r, palette::surfaceRaised());
//     palette::accent(Appearance::Light)   // #087A43
namespace palette {

#define ORVO_PALETTE_NAMES(X)                                                                      \
    X(canvas)                                                                                      \
    X(surface)                                                                                     \
    X(wordmarkChipFill)                                                                            \
    X(surfaceRaised)                                                                               \
    X(surfaceInset)                                                                                \
    X(mutedSurface)                                                                                \
    X(border)                                                                                      \
    X(rule)                                                                                        \
    X(logoPlateDark)                                                                               \
    X(logoPlateLight)                                                                              \
    X(accentFill)                                                                                  \
    X(amberFixed)                                                                                  \
    X(onAccent)                                                                                    \
    X(accent)                                                                                      \
    X(accentWash)                                                                                  \
    X(danger)                                                                                      \
    X(warning)                                                                                     \
    X(info)                                                                                        \
    X(textPrimary)                                                                                 \
    X(textSecondary)                                                                               \
    X(textSecondaryWarm)                                                                           \
    X(textMuted)                                                                                   \
    X(hoverWash)                                                                                   \
    X(borderStrong)                                                                                \
    X(hoverFill)                                                                                   \
    X(selectionFill)                                                                               \
    X(deepGreenFixed)                                                                              \
    X(focusRing)                                                                                   \
    X(seatingCanvas)                                                                               \
    X(seatingBackdrop)                                                                             \
    X(seatingChipSelected)                                                                         \
    X(gridLine)                                                                                    \
    X(placeholderFill)                                                                             \
    X(placeholderStroke)                                                                           \
    X(boardBackdrop)                                                                               \
    X(boardSlotFill)                                                                               \
    X(seatingElementFill)                                                                          \
    X(seatingSoftContrast)                                                                         \
    X(seatingLabelPlate)                                                                           \
    X(seatingShapeTint)

enum class Name {
#define ORVO_PALETTE_ENUM(n) n,
    ORVO_PALETTE_NAMES(ORVO_PALETTE_ENUM)
#undef ORVO_PALETTE_ENUM
};

// Every name, in the order above.
const QList<Name> &allNames();
// The name as written in code ("textSecondary").
QString nameText(Name name);
// The shared, immutable entry of a name.
const DynamicColor &entry(Name name);
QColor color(Name name);
QColor color(Name name, Appearance appearance);

#define ORVO_PALETTE_ACCESSORS(n)                                                                  \
    inline QColor n() { return color(Name::n); }                                                   \
    inline QColor n(Appearance appearance) { return color(Name::n, appearance); }
ORVO_PALETTE_NAMES(ORVO_PALETTE_ACCESSORS)
#undef ORVO_PALETTE_ACCESSORS

} // namespace palette
} // namespace orvo
