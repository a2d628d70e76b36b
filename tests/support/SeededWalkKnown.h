#pragma once

// What the seeded walk's newer moves found in a store's walk that its area's
// owner has not fixed yet, as a store's own knownFaults() would name it: a
// broken rule whose text holds `text`, in the walk of `store`, is reported
// with `description`, not failed. The owner fixes it and takes the entry off
// (or moves it into the store's knownFaults()). SeededWalk.h is the one
// include.

#include "support/SeededWalkRules.h"

#include <vector>

namespace orvo::test {

struct KnownWalkFault
{
    const char *store;
    WalkRule rule;
    const char *text;
    const char *description;
};

inline const std::vector<KnownWalkFault> &knownWalkFaults()
{
    static const std::vector<KnownWalkFault> known{
        // The seating editor's presses beside a colleague seating and
        // unseating the same guests. The unassign procedure names only the
        // seat: the console reads that the seat still holds the guest shown,
        // then empties it, and a colleague's swap landing between that read
        // and the clearing (a few turns of the event loop, longer under
        // load) unseats the colleague's guest. The hosted procedure takes
        // exactly p_layout_id and p_seat_id, and the service refuses any
        // other key (404 PGRST202), so the guest expected on the seat cannot
        // be sent: only a guard added to the procedure on the service closes it.
        {"event-seating", WalkRule::nothingLost, "lost the seat to a change that did not name them",
         "seen under load (seed 30 at 48 steps, about 1 run in 16 with busy loops beside it): a colleague's swap "
         "between the unassign's read of the seat and its clearing unseats the colleague's guest; the hosted "
         "procedure takes only the layout and the seat (an extra key is refused, 404 PGRST202), so the guest "
         "expected there cannot be sent"},
    };
    return known;
}

// Moves a store's walk does not draw yet, each with why: a move that kills
// the test binary (a crash of another area's code) cannot be reported as a
// broken rule. `move` is the step's name ("keychain:slow"), or its start
// ("held:"). The owner fixes the fault and takes the entry off.
struct LeftOutWalkMove
{
    const char *store;
    const char *move;
    const char *why;
};

inline const std::vector<LeftOutWalkMove> &leftOutWalkMoves()
{
    static const std::vector<LeftOutWalkMove> leftOut{
    };
    return leftOut;
}

} // namespace orvo::test
