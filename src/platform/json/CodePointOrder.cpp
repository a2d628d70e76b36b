#include "platform/json/CodePointOrder.h"

#include <algorithm>

namespace orvo {

namespace {

// Maps UTF-16 units so that their order matches code-point order: surrogates
// (which encode U+10000 and above) move above U+E000–U+FFFF. Only the first
// differing unit decides, so the low surrogate needs no special case.
constexpr int rank(char16_t unit) noexcept
{
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit + 0x2000;
    if (unit >= 0xE000)
        return unit - 0x800;
    return unit;
}

} // namespace

int compareCodePoints(QStringView a, QStringView b) noexcept
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return rank(x) - rank(y);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace orvo
