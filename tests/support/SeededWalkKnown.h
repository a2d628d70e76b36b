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
        // Signing out (the walk's last step) left the store's protected input
        // in the keychain: either the console keeps it, or the walk's store is
        // not wired to the sign-out as its screen wires it (the shoots' store
        // follows the sign-out only through the Story sheet, followSignOut).
        {"discussions", WalkRule::inputKept, "outlived the sign-out",
         "signing out leaves the discussions' protected input in the keychain (orvo-tovel.context.input), "
         "shortest trace \"seed 92: op:open-another; session:signOut\""},
        {"shoots", WalkRule::inputKept, "outlived the sign-out",
         "signing out after a recovery or the session's end leaves the shoots' pending input in the keychain "
         "(seeds 24, 92): the walk's store is not wired to the sign-out as the Story sheet wires it"},
        {"stories", WalkRule::inputKept, "outlived the sign-out",
         "signing out after a recovery or the session's end leaves the booking review's pending input in the "
         "keychain (seeds 24, 85)"},
        {"story-documents", WalkRule::inputKept, "outlived the sign-out",
         "signing out after a recovery or the session's end leaves a document's pending input in the keychain "
         "(seeds 24, 85, 92)"},
        // The store's own protection check reads only a keychain that refuses
        // every write; one that fails a write once ends a change unprotected
        // by right.
        {"shoots", WalkRule::saysWhy, "ended unprotected while the keychain took writes",
         "the walk's check takes a change ended unprotected after a keychain write failed once for a fault "
         "(\"seed 75: keychain:failsAfterReceipt/write; op:new-shoot; op:editor-edit\"): it reads only "
         "writesRefused, not failingWrites"},
        // The seating editor's presses beside a colleague seating and
        // unseating the same guests.
        {"event-seating", WalkRule::shownIsTrue, "was made, and shown: Someone else changed this seating layout meanwhile",
         "an assign made at the stand-in is shown as a conflict (\"Someone else changed this seating layout meanwhile\") "
         "after a colleague swapped and unseated guests (seed 6 at 48 steps, step 39)"},
        {"event-seating", WalkRule::shownIsTrue, "and its seat is shown empty while the stand-in holds it taken",
         "an assign refused with \"The change was not saved\" after a dropped answer leaves its seat shown empty while "
         "the stand-in holds it taken (seed 20 at 48 steps; the shrink keeps all 23 steps)"},
        {"event-seating", WalkRule::nothingLost, "lost the seat to a change that did not name them",
         "seen once under load (seed 30 at 48 steps, not alone): a colleague's guest lost the seat to a change that "
         "did not name them"},
        // A seating-plan change whose answer was lost, the colleague changing
        // the same mark after it: the layout carries no stamp of its own that
        // moves with a lock or a publish, so the check cannot tell the
        // colleague's change from its own not made.
        {"event-seating-plan", WalkRule::shownIsTrue, "was applied, and shown failure: The change was not saved",
         "a lock, publish or unpublish made at the stand-in, a colleague changing the same mark before its lost answer, "
         "is shown \"The change was not saved\" (seed 20 at 48 steps: held:publish@unpublish; "
         "net:AppliedThenTimedOut@unpublish; op:unpublish)"},
        // The add-guest sheet's double click beside a colleague adding a
        // contact: the hits move under the pointer between the two clicks.
        {"event-guests", WalkRule::once, "and the operator never pressed her [ ADD ]",
         "a double click on a hit's [ ADD ] while a colleague's contact joins the hits adds the contact the list "
         "moved under the pointer (seed 10 at 48 steps, step 44)"},
        // A colleague's change of the crew row after the operator's update was
        // made and before its lost answer: the check reads another phone and
        // says "not saved" though the update was made.
        {"callsheets", WalkRule::shownIsTrue, "applied, and shown failure: The change was not saved",
         "a crew edit made at the stand-in, its answer lost, a colleague changing the row's phone meanwhile, is "
         "shown \"The change was not saved\" (\"seed 107: held:edit-crew-phone@crew-update; "
         "net:AppliedThenDropped@crew-update; op:edit-crew\")"},
        {"samples", WalkRule::shownIsTrue, "image applied in full, and shown failure",
         "an image applied in full is shown as a failure when the catalogue image's read fails after a "
         "refused metadata edit (\"seed 44: colleague:reply; net:RefusedWithCode@update_unit_metadata; "
         "op:edit-unit; net:ReadFails@read_catalogue_image; op:image\")"},
        {"samples", WalkRule::shownIsTrue, "unit edit shown saved, and the stand-in does not hold its size",
         "a unit edit pressed twice is shown saved though the stand-in does not hold its size, after a "
         "colleague renamed the piece while a metadata update's answer was held (seed 61)"},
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
