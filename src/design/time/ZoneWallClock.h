#pragma once

#include <QDateTime>
#include <QString>

namespace orvo {

// A date picker works in the machine's zone; these two let it edit a time that
// belongs to another zone.
//
// The instant whose reading on the machine's clock is the reading `instant`
// has in `zone` (seconds kept, fractions dropped). An unknown zone, or a
// reading the machine's calendar cannot make, gives `instant` back unchanged.
QDateTime zoneWallClockAsLocal(const QDateTime &instant, const QString &zone);

// The reverse: the instant that has, in `zone`, the reading `date` has on the
// machine's clock. Same fallbacks.
QDateTime localWallClockInZone(const QDateTime &date, const QString &zone);

} // namespace orvo
