/*
 * Stateless rules for the group list and its rows: they filter by name, word the count, read the
 * group out of a selection and find the group a step leads to.
 */
#include "directory/views/groups/GroupListRules.h"

#include "design/table/RowStep.h"
#include "directory/DirectoryState.h"

namespace orvo {

QList<GroupRow> filteredGroups(const QList<GroupRow> &groups, const QString &search)
{
    if (search.isEmpty())
        return groups;
    QList<GroupRow> kept;
    for (const GroupRow &group : groups) {
        if (group.name.contains(search, Qt::CaseInsensitive))
            kept.append(group);
    }
    return kept;
}

QString groupContactCount(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" contact") : QStringLiteral(" contacts"));
}

std::optional<QString> selectedGroupId(const std::optional<DirectorySelection> &selection)
{
    if (selection && selection->kind == DirectorySelection::Kind::group)
        return selection->groupId;
    return std::nullopt;
}

std::optional<QString> groupStepTarget(const QList<GroupRow> &listed, const std::optional<QString> &selected, int step)
{
    std::optional<int> current;
    if (selected) {
        for (int i = 0; i < listed.size(); ++i) {
            if (listed[i].groupId == *selected) {
                current = i;
                break;
            }
        }
    }
    // With A, B and C listed and B selected, current is 1. A selected group that the search has
    // filtered out is not found, so current stays empty and the step starts as if nothing were
    // selected.
    const std::optional<int> target = neighbourRow(int(listed.size()), current, step);
    if (!target)
        return std::nullopt;
    return listed[*target].groupId;
}

QString groupMemberKindBadge(const GroupMemberRow &member)
{
    return member.memberType == QStringLiteral("legacy") ? QStringLiteral("LGC") : QStringLiteral("ORVO");
}

} // namespace orvo
