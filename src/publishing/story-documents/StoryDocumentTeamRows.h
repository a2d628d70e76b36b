#pragma once

// The call-sheet crew suggested from a Story's people, and its refresh from
// a newer context after a save that did not land.

#include "publishing/records/CallSheetDraft.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct StoryDocumentPerson;
struct StoryDocumentSource;

// One crew row for a person, or none for a person without a contact or
// member id or one already seen (the first occurrence wins). `seen` and
// `perRole` carry over from person to person.
std::optional<CallSheetTeamRow> storyDocumentTeamRow(const StoryDocumentPerson &person, QSet<QUuid> &seen,
                                                     QHash<QString, qint64> &perRole);
// The rows of the available people, in the Story's order.
QList<CallSheetTeamRow> storyDocumentTeamRows(const StoryDocumentSource &source);

// Same contact (or both without one) and the same role.
bool callSheetTeamRowsMatch(const CallSheetTeamRow &a, const CallSheetTeamRow &b);

// A team whose suggested rows (`prefilled`) are suggested again from `fresh`:
// a row that matches keeps what the operator typed on it and takes the
// fresh name, e-mail, phone, contact and candidate; the operator's own rows
// follow; people no longer suggested leave every agent row; slots count
// again per role. `prefilled` becomes the ids of the new suggested rows.
QList<CallSheetTeamRow> storyDocumentRefreshedTeam(const QList<CallSheetTeamRow> &team, QList<QUuid> &prefilled,
                                                   const StoryDocumentSource &fresh);

} // namespace orvo
