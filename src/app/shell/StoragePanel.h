#pragma once

class QWidget;

namespace orvo {

class AppState;

// The cover the shell lays over the workspace while the saved sign-in cannot
// be read: its sentence, "[ SIGN IN ]" (signs out) and "[ RETRY ]" (reads
// the sign-in again). The shell shows and raises it with the gate.
QWidget *makeStoragePanel(AppState &state, QWidget *parent);

} // namespace orvo
