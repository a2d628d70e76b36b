#pragma once

#include <QString>
#include <QtGlobal>

namespace orvo {

// A count as the tiles show it: exact, or at least `value` when the read
// stops at its cap ("1000+"), never cut silently.
struct OverviewCount
{
    qint64 value = 0;
    bool atLeast = false;

    QString text() const;
    bool operator==(const OverviewCount &) const = default;
};

} // namespace orvo
