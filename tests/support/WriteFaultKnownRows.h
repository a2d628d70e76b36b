#pragma once

// The fault matrix's known cases, entry by entry (see WriteFaultKnown.h):
// what the matrix found when it learnt to run another operator's change for
// every row and to see that an unclear end is read back before the write is
// sent again. The owner of each area takes its rows off once fixed.

#include "support/WriteFaultKnown.h"

namespace orvo::test {

inline constexpr char kColleaguesInvitationTakenForOwn[] =
    "a lost invitation's check takes a colleague's open invitation of the same address, sent under another "
    "name and role, for its receipt: shown sent, never made (the invitations list names no invitee's name "
    "or role to compare)";

inline constexpr char kLayoutSentWhole[] =
    "the layout's set procedure takes the whole document (p_layout) and no revision: a save, and its resend after "
    "a lost answer, put the widgets as this console holds them over what another console of the same operator "
    "changed meanwhile (its first clock's zone)";

inline const std::vector<KnownMatrixFault> &knownMatrixFaults()
{
    static const std::vector<KnownMatrixFault> known{
        // Rows with no other operator's change of their record, nor the record only
        // this desk holds (the lost answer under another operator's change).
        // A colleague's invitation of the same address is taken for this desk's.
        {"Settings/SettingsSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges, "InviteForm",
         kColleaguesInvitationTakenForOwn},
        {"Settings/SettingsWriteFaultTest", WriteFault::lostWhileAnotherChanges, "TeamInvite",
         kColleaguesInvitationTakenForOwn},
        // Another console's change of the same record written over once the write settled.
        {"Overview/OverviewWriteFaultTest", WriteFault::lostWhileAnotherChanges,
         "LayoutSave,ScreenDone,ScreenDoneThenEditCancel,ScreenDoneThenDoneAgain,SeasonFilterSave,ClockSettingsSave",
         kLayoutSentWhole, KnownMatrixCheck::anotherChangeKept},
    };
    return known;
}

} // namespace orvo::test
