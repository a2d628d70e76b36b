#pragma once

// The fault matrix's known cases, entry by entry (see WriteFaultKnown.h):
// what the matrix found when it learnt to run another operator's change for
// every row and to see that an unclear end is read back before the write is
// sent again. The owner of each area takes its rows off once fixed.

#include "support/WriteFaultKnown.h"

namespace orvo::test {

inline constexpr char kLayoutSentWhole[] =
    "the layout's set procedure takes the whole document (p_layout) and no revision, and the last write of the "
    "layout wins by design: a save, and its resend after a lost answer, put the widgets as this console holds them "
    "over what another console of the same operator changed meanwhile (its first clock's zone)";

inline const std::vector<KnownMatrixFault> &knownMatrixFaults()
{
    static const std::vector<KnownMatrixFault> known{
        // Another console's change of the same record written over once the write settled.
        {"Overview/OverviewWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "LayoutSave,ScreenDone,ScreenDoneThenEditCancel,ScreenDoneThenDoneAgain,SeasonFilterSave,ClockSettingsSave",
         kLayoutSentWhole, KnownMatrixCheck::anotherChangeKept},
    };
    return known;
}

} // namespace orvo::test
