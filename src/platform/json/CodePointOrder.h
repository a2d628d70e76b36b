#pragma once

#include <QStringView>

namespace orvo {

// Compares by Unicode code point, not by UTF-16 unit: a character outside the
// BMP (a surrogate pair) sorts after U+E000–U+FFFF, as the backend orders text.
// Returns <0, 0 or >0. Lone surrogates sort as if they were code points.
int compareCodePoints(QStringView a, QStringView b) noexcept;

// Less-than for sorting cursors and timestamps by code point.
struct CodePointLess
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return compareCodePoints(a, b) < 0; }
};

} // namespace orvo
