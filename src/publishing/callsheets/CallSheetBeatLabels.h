#pragma once

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRules.h"

#include <QList>

namespace orvo {

// A chosen suggestion names the line and its one target, replacing any other.
void callSheetApplyBeatSuggestion(CallSheetScheduleBeat &beat, const CallSheetBeatSuggestion &suggestion);

// After the label changed by hand: the line keeps only the targets the new
// label still names (a person by name, or role label while unnamed; a team
// by its label). Typing never adds a target.
void callSheetKeepNamedBeatTargets(CallSheetScheduleBeat &beat, const QList<CallSheetTeamRow> &team);

} // namespace orvo
