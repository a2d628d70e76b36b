#pragma once

class QWidget;

namespace orvo {

// Gives a window's content the stock-widget palette of the shared theme
// (light exactly for "light") and keeps it in step with later changes.
void followTheme(QWidget *widget);

} // namespace orvo
