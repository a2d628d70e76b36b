#pragma once

#include <QColor>
#include <QList>
#include <QtGlobal>

namespace orvo {

// The six colours of the iridescent effects, the last repeating the first so
// a sweep closes its loop: ff6b9d, c06bff, 6bb6ff, 6bffb8, ffd76b, ff6b9d.
const QList<QColor> &iridescentSpectrum();

// Seconds since 1 January 2001 00:00 UTC, the clock every sweeping effect
// takes its phase from, so all marks on screen stay in step.
double secondsSinceReferenceDate(qint64 msSinceEpoch);
double secondsSinceReferenceDate();

} // namespace orvo
