#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace orvo {

// The case of an enumeration whose raw values are `names`, in declaration
// order: an exact, case-sensitive match; any other text is none.
template <typename Enum, std::size_t N>
std::optional<Enum> enumFromRawValue(const std::array<const char *, N> &names, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<Enum>(i);
    }
    return std::nullopt;
}

} // namespace orvo
