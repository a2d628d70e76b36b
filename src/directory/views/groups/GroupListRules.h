#pragma once

#include "directory/records/GroupRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

struct DirectorySelection;

// The groups whose name contains the search as typed (not trimmed), ignoring
// letter case; all groups for an empty search.
QList<GroupRow> filteredGroups(const QList<GroupRow> &groups, const QString &search);
// "1 contact", "0 contacts", "12 contacts".
QString groupContactCount(qint64 count);
// The group a selection names, or none for any other kind of selection.
std::optional<QString> selectedGroupId(const std::optional<DirectorySelection> &selection);
// The group an arrow key lands on in the listed groups: with no group of the
// list selected the first (down) or last (up); otherwise its neighbour, never
// wrapping. None when nothing moves.
std::optional<QString> groupStepTarget(const QList<GroupRow> &listed, const std::optional<QString> &selected, int step);
// A member row's kind badge: "LGC" for exactly "legacy", else "ORVO".
QString groupMemberKindBadge(const GroupMemberRow &member);

} // namespace orvo
