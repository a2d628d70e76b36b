#pragma once

#include "editorial/EditorialIssue.h"
#include "publishing/production/EditorialProduction.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct EditorialBoardRecord;

// One Issue at a glance, for the editorial plan and production widgets: how
// many live Stories it holds (paused ones too), how many are paused, how many
// active board slots hold none of them, its first positions in board order
// (then its unplaced Stories) and its most urgent active Stories.
struct OverviewIssueSummary
{
    struct Position
    {
        QUuid id;          // the slot's, or the unplaced Story's
        QString label;     // the slot's title, or "Unassigned"
        std::optional<EditorialStory> story;
    };
    struct Action
    {
        EditorialStory story;
        EditorialProductionProjection projection;
    };

    EditorialIssue issue;
    qint64 storyCount = 0;
    qint64 paused = 0;
    qint64 open = 0;
    QList<Position> positions; // at most 3
    QList<Action> actions;     // at most 3
};

inline constexpr qsizetype kOverviewIssueSummaryRows = 3;

// The summary of `issue` from its board and the desk's Stories; none for an
// archived Issue or a board of another (or no) Issue. Pure: one pass over
// each list, lookups through hashes, four sorts; a projection only for the
// Issue's active Stories. Titles sort as a file browser sorts names
// (case-insensitive, digits by value: "Story 2" before "Story 10").
std::optional<OverviewIssueSummary> makeIssueSummary(const EditorialIssue &issue, const EditorialBoardRecord &board,
                                                     const EditorialStoryWorkspace &workspace);

// "3 stories · 1 open slot · 2 paused" (the paused part only when any are).
QString overviewIssueCountsLine(const OverviewIssueSummary &summary);
// A production row's hover help: the Issue, the Story and its next action.
QString overviewIssueActionTooltip(const OverviewIssueSummary &summary, const OverviewIssueSummary::Action &action);

} // namespace orvo
