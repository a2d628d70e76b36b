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

// Why a lost crew add stays unclear when its check finds a matching row.
inline constexpr char kCrewRowNamesNoAuthor[] =
    "a crew row names no author and its add takes no key: a matching row on the slot may be a colleague's";

// The same for a crew save: a lost add waiting on the choice of a matching row is unclear.
inline ShownOutcome shownOfCrewSave(const std::optional<QString> &error)
{
    if (error == QLatin1String(CallSheetState::kMatchingCrewText)
        || error == QLatin1String(CallSheetState::kMatchingCrewEmailText))
        return ShownOutcome::unclear(*error);
    return shownFromErrorText(error);
}

} // namespace orvo::test
