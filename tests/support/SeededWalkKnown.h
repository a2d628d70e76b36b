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
        // A colleague's check-in of the same guest while the operator's
        // check-in answer is held at the stand-in.
        {"events", WalkRule::shownIsTrue, "was applied, and shown failure: Check-in could not be confirmed",
         "a check-in (or check-out) made while a colleague checks the same guest in is shown \"could not be "
         "confirmed\" (\"seed 9: held:check-in@legacy-check-in; net:release; session:back; op:check-in\"; seed 71 at "
         "48 steps)"},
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
        {"relationships", "keychain:slow",
         "with the keychain slow, a lead's quiet edit crashes the console: TovelRelationshipState::quietEditsSettled "
         "(src/relationships/TovelRelationshipWrites.cpp:201) awaits `changed` through QCoro's queued signal awaiter, "
         "and a second emission queued before the first is delivered resumes the finished coroutine"},
    };
    return leftOut;
}

} // namespace orvo::test
