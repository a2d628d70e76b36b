#pragma once

namespace orvo {

class AppState;

// Starts the state's start-up unless a window already did: whichever window
// shows first runs it, once per process.
void startOnce(AppState &state);

} // namespace orvo
