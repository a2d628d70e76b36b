#pragma once

#include "platform/async/CancelToken.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace orvo {

// Sleeps for the given time on the event loop. Throws CancelledError as soon
// as the token is cancelled (at once if it already is); the frame always ends,
// on the timer or on cancellation, even when nothing else is left.
QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancelToken token);

} // namespace orvo
