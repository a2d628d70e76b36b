#pragma once

class QWidget;

namespace orvo {

class EditorialDeskViewState;

// Keeps the view state's viewport equal to the content size of the window
// that holds `desk` (its own window, whichever window is active), from the
// first show and on every resize of the desk. The tracking lives as long as
// the desk widget; the view state must outlive it too.
void trackEditorialViewport(QWidget *desk, EditorialDeskViewState &view);

} // namespace orvo
