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
        // unseating the same guests.
        {"event-seating", WalkRule::nothingLost, "lost the seat to a change that did not name them",
         "seen once under load (seed 30 at 48 steps, not alone): a colleague's guest lost the seat to a change that "
         "did not name them"},
        // The add-guest sheet's double click beside a colleague adding a
        // contact: the hits move under the pointer between the two clicks.
        {"event-guests", WalkRule::once, "and the operator never pressed her [ ADD ]",
         "a double click on a hit's [ ADD ] while a colleague's contact joins the hits adds the contact the list "
         "moved under the pointer (seed 10 at 48 steps, step 44)"},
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
