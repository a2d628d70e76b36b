#pragma once

#include <Qt>

class QAbstractButton;
class QApplication;
class QWidget;

namespace orvo {

// The keyboard rules every widget of the console keeps, on the whole
// application (installConsoleLook installs them; a second call changes
// nothing):
// - a push button the keyboard focused acts on Return and Enter as on Space
//   (one focused by the program, a sheet's safe button, does not);
// - Tab leaves a multi-line field, Ctrl+Tab types a tab character into it;
// - Tab passes over a page's scroll area, and a label whose text may be
//   selected, to the controls; a page's scroll area takes the keys from a
//   click on its ground only (takeFocusFromGround);
// - a list the keyboard focused is ringed (FocusRing), as is a field
//   without a frame whose box does not show its focus;
// - a field nothing names reads its prompt;
// - a button showing no caption is named by its tooltip, without the key
//   hint in brackets, unless it was given a name of its own.
void installConsoleKeys(QApplication &application);

// A container whose ground takes the keys from a click (a page, so Escape
// reaches it) takes them from a click on its ground only: a click on a
// control inside that takes no focus from a click, as the console's buttons
// do, leaves the keys where they were (Qt would give them to the container).
// Tab passes over it as over any container.
void takeFocusFromGround(QWidget &container);

// The same for a container that is one Tab stop of its own (a list whose
// arrows step through its rows, an editor over a canvas) and also holds a
// search and buttons: Tab still stops at it.
void takeFocusFromGroundAsTabStop(QWidget &container);

// A stock button whose own click hides, removes or disables it (a retry
// giving way to its progress, a bar's last action) takes the keys from Tab
// only, as the console's buttons: a click leaves them where the operator was
// typing, where Qt would hand the keys the button took on down the Tab chain.
// Tab still stops at it and shows its focus.
void takeKeysFromTabOnly(QAbstractButton &button);

// Gives the focus to the first control Tab stops at inside `container` (in
// Tab's order), not to the container: a page shown in a sheet starts at its
// first control and Tab goes round its controls back to it. Answers false,
// leaving the focus as it was, when the container holds none.
bool focusFirstControl(QWidget &container, Qt::FocusReason reason = Qt::OtherFocusReason);

} // namespace orvo
