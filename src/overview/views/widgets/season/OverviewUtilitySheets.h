#pragma once

#include "overview/edit/OverviewEditSession.h"

class QWidget;

namespace orvo {

class AppState;
class OverviewState;

// Whether the sheet is the clocks' or the season calendar's settings sheet.
bool isOverviewUtilitySheet(OverviewEditSheet::Kind kind);

// The clocks' or the season calendar's settings sheet for the draft widget
// the sheet names: a save writes its configuration entries into the draft
// (every clock's zone; the city, removed when empty, and the category) and
// closes the sheet, Cancel closes it. A widget gone from the draft closes
// the sheet (and gives an empty pane meanwhile).
QWidget *makeOverviewUtilitySheet(OverviewState &state, AppState *app, const OverviewEditSheet &sheet);

} // namespace orvo
