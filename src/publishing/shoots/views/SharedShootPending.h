#pragma once

#include <functional>

class QWidget;

namespace orvo {

class SharedShootState;

// The strip of a change the store could not confirm: its notice, then
// "[ CHECK ]", and "[ RETRY ]" and "[ DISCARD ]" once a check found it
// unapplied; for a saved change that does not read, "[ DISCARD ]", which asks
// through discardUnreadable. Hidden when there is nothing to say. Built for
// the store as it is now: its owner builds it again when the store changes.
QWidget *sharedShootPendingStrip(SharedShootState &state, std::function<void()> discardUnreadable, QWidget *parent);

} // namespace orvo
