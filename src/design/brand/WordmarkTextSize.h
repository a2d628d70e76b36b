#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

namespace orvo {

// The font a wordmark is measured with: the heaviest Inter face at the size
// when the machine has it, else the system font in its black weight.
QFont wordmarkMeasureFont(qreal fontSize);

// The frame of a wordmark of `text` on one line with -0.5 tracking: the text
// width rounded up plus 16, and the line height times 1.1 rounded up. Measured
// once per text and size (GUI thread), again after the faces change.
QSizeF wordmarkTextSize(const QString &text, qreal fontSize);

// The font wordmarks are drawn with: Inter black with -0.5 tracking.
QFont wordmarkDrawFont(qreal fontSize);

// Phase of the iridescent sweep, -1 to 1, at t seconds since 1 January 2001:
// eased from -1 to 1 over 2 seconds and back over the next 2, endlessly.
double iridescentSweepPhase(double secondsSinceReferenceDate);

} // namespace orvo
