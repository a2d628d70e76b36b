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
        // An amendment whose answer was lost has no check of its own: the
        // retry sends it again without reading the letter back first.
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::serverErrorNotApplied, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThenDropped, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThenTimedOut, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThen504, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::appliedThenCheckFails, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::lostThenCheckFails, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::lostWhileAnotherChanges, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"PublishingLetters/PublishingWriteFaultTest", WriteFault::retryPressedTwice, "AmendLetter", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::serverErrorNotApplied, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::appliedThenDropped, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::appliedThenTimedOut, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::appliedThen504, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::appliedThenCheckFails, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::lostThenCheckFails, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::lostWhileAnotherChanges, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"LetterSheets/LetterSheetWriteFaultTest", WriteFault::retryPressedTwice, "AmendFromComposer", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        // A row's dietary save whose check could not read is sent again by
        // the sheet's retry, which reads the sheet but not the dietary records.
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::appliedThenCheckFails, "SaveDietary", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
        {"CallSheets/CallSheetWriteFaultTest", WriteFault::lostThenCheckFails, "SaveDietary", kSentAgainUnchecked, KnownMatrixCheck::checkedBeforeSentAgain},
    };
    return known;
}

} // namespace orvo::test
