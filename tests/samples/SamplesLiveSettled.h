#pragma once

// Whether the desk's live feed has joined and the catch-up its join asked
// for has run, with no pass waiting or running. The stand-in tells the
// channel the row listener is in place only once it holds the subscription,
// so from here a colleague's change reaches the desk as a signal. An open
// feed (`liveOpen`) is not enough: its join may answer late, under load
// after the test's first steps, and its catch-up then reads in the middle.
// A pass that just ended is not enough either: it may have queued its
// successor.

#include "samples/SamplesState.h"

namespace orvo::test {

inline bool samplesLiveSettled(const SamplesState &desk)
{
    return desk.liveConnected() && !desk.liveRefreshPending() && !desk.liveRefreshRunning();
}

} // namespace orvo::test
