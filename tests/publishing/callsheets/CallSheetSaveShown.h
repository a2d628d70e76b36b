#pragma once

// What a call-sheet save's message tells the operator, for the tables and the walk.
#include "publishing/callsheets/CallSheetState.h"
#include "support/WriteFaultRows.h"

#include <optional>

namespace orvo::test {

// Why a lost new sheet stays unclear when its check finds a matching one.
inline constexpr char kNewSheetNamesNoAuthor[] =
    "a call sheet names no author and its create takes no key: a matching sheet may be a colleague's";

// What a save's message tells the operator: a lost new sheet waiting on the
// choice of a matching sheet is unclear, as the plain unclear sentence is.
inline ShownOutcome shownOfSheetSave(const std::optional<QString> &error)
{
    if (error == QLatin1String(CallSheetState::kMatchingSheetText)
        || error == QLatin1String(CallSheetState::kTitledSheetText))
        return ShownOutcome::unclear(*error);
    return shownFromErrorText(error);
}

} // namespace orvo::test
