#pragma once

#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"

#include <QFont>
#include <QString>

#include <optional>

class QProgressBar;
class QWidget;

namespace orvo {

// The small pieces every Outcomes page shares.

// The font with extra letter spacing, in points.
QFont outcomesTracked(QFont font, qreal tracking);
// A typed text as sent: none when empty, else exactly as typed.
std::optional<QString> outcomesUnlessEmpty(const QString &text);
// The palette colour of a text tint.
DynamicColor outcomesTint(OutcomeTint tint);
// The indeterminate bar that stands for a load in progress.
QProgressBar *outcomesBusyBar(QWidget *parent);

} // namespace orvo
