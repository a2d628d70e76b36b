#pragma once

#include "design/theme/Palette.h"
#include "overview/feeds/OverviewCallSheetFeed.h"

#include <QWidget>

namespace orvo {

// The palette colour of a summary tone.
DynamicColor overviewToneColor(OverviewTone tone);

// The two-line summary of a followed document: the title (one line at s, two
// at m and l), then the status word at its natural size and the detail.
class OverviewDocumentSummary : public QWidget
{
    Q_OBJECT

public:
    OverviewDocumentSummary(WidgetSize size, const OverviewDocumentSummaryText &text, QWidget *parent);
};

} // namespace orvo
