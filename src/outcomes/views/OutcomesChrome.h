#pragma once

#include <QFont>

class QProgressBar;
class QWidget;

namespace orvo {

// The small pieces every Outcomes page shares.

// The font with extra letter spacing, in points.
QFont outcomesTracked(QFont font, qreal tracking);
// The indeterminate bar that stands for a load in progress.
QProgressBar *outcomesBusyBar(QWidget *parent);

} // namespace orvo
