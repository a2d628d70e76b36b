#pragma once

#include "design/theme/Palette.h"

namespace orvo {

// The colour roles of the record and list views, as the design palette names them.
namespace kit_colors {
inline DynamicColor ground() { return palette::entry(palette::Name::canvas); }
inline DynamicColor surface() { return palette::entry(palette::Name::surface); }
inline DynamicColor surfaceRaised() { return palette::entry(palette::Name::surfaceRaised); }
inline DynamicColor fill() { return palette::entry(palette::Name::surfaceInset); }
inline DynamicColor strokeStrong() { return palette::entry(palette::Name::border); }
inline DynamicColor textPrimary() { return palette::entry(palette::Name::textPrimary); }
inline DynamicColor textPrimaryWash() { return palette::entry(palette::Name::hoverWash); }
inline DynamicColor textSecondary() { return palette::entry(palette::Name::textSecondary); }
inline DynamicColor textMuted() { return palette::entry(palette::Name::textSecondaryWarm); }
inline DynamicColor green() { return palette::entry(palette::Name::accent); }
inline DynamicColor greenWashStrong() { return palette::entry(palette::Name::selectionFill); }
inline DynamicColor amber() { return palette::entry(palette::Name::warning); }
inline DynamicColor halfTone() { return palette::entry(palette::Name::focusRing); }
inline DynamicColor blue() { return palette::entry(palette::Name::info); }
inline DynamicColor fixedGreen() { return palette::entry(palette::Name::accentFill); }
inline DynamicColor fixedAmber() { return palette::entry(palette::Name::amberFixed); }
inline DynamicColor fixedBlack() { return palette::entry(palette::Name::onAccent); }
} // namespace kit_colors

} // namespace orvo
