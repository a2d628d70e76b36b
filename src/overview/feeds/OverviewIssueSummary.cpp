/*
 * Condenses one issue's board and stories into counts, a short list of board positions and a short
 * list of next actions. makeIssueSummary() gathers the live stories, sorts the slots and matches
 * stories to them, fills spare rows with unplaced stories, and then ranks the stories that are not
 * paused. Both lists stop at kOverviewIssueSummaryRows, while the counts cover the whole issue.
 * The two text functions only read the finished summary.
 */
#include "overview/feeds/OverviewIssueSummary.h"

#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardRecords.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace orvo {

namespace {

const QString kPaused = QStringLiteral("paused");

// Ids in their canonical upper-case text, character by character.
bool idTextPrecedes(const QUuid &a, const QUuid &b)
{
    return uuidText(a) < uuidText(b);
}

} // namespace

std::optional<OverviewIssueSummary> makeIssueSummary(const EditorialIssue &issue, const EditorialBoardRecord &board,
                                                     const EditorialStoryWorkspace &workspace)
{
    // A board that names no issue, or another one, gives no summary, so its assignments are never
    // matched against the wrong stories.
    if (issue.archived || !board.issueId || *board.issueId != issue.id)
        return std::nullopt;
    OverviewIssueSummary summary;
    summary.issue = issue;

    QList<const EditorialStory *> live;
    QHash<QUuid, const EditorialStory *> liveById;
    for (const EditorialStory &story : workspace.stories) {
        if (story.archived || story.issueId != issue.id)
            continue;
        live.append(&story);
        liveById.insert(story.id, &story);
        // A paused story stays live: it counts in storyCount and may fill a slot, and is left out
        // only of the actions.
        if (story.stage == kPaused)
            ++summary.paused;
    }
    summary.storyCount = live.size();

    QHash<QUuid, QUuid> occupants; // slot → story
    QHash<QUuid, qint64> order;    // story → its place on the board
    for (const EditorialBoardAssignment &assignment : board.assignments) {
        // An assignment without a slot still gives its story a place in the order used for the
        // unassigned rows. If two assignments name one slot, the later one replaces the earlier.
        if (assignment.slotId)
            occupants.insert(*assignment.slotId, assignment.id);
        order.insert(assignment.id, assignment.position);
    }

    QList<const EditorialBoardChapter *> chapters;
    for (const EditorialBoardChapter &chapter : board.chapters) {
        if (!chapter.archived)
            chapters.append(&chapter);
    }
    std::stable_sort(chapters.begin(), chapters.end(), [](const auto *a, const auto *b) {
        if (a->position != b->position)
            return a->position < b->position;
        return idTextPrecedes(a->id, b->id);
    });
    QHash<QUuid, qsizetype> chapterIndex;
    for (qsizetype i = 0; i < chapters.size(); ++i)
        chapterIndex.insert(chapters.at(i)->id, i);

    struct SlotKey
    {
        const EditorialBoardSlot *slot;
        qsizetype chapter;
        QString idText;
    };
    QList<SlotKey> slotOrder;
    for (const EditorialBoardSlot &slot : board.slotList) {
        if (slot.archived)
            continue;
        // A slot with no chapter, or whose chapter is archived or not on the board, gets the index
        // one past the last chapter and sorts to the end: three chapters have 0 to 2, such a slot
        // 3.
        const qsizetype chapter = slot.chapterId ? chapterIndex.value(*slot.chapterId, chapters.size())
                                                 : chapters.size();
        slotOrder.append({&slot, chapter, uuidText(slot.id)});
    }
    std::stable_sort(slotOrder.begin(), slotOrder.end(), [](const SlotKey &a, const SlotKey &b) {
        if (a.chapter != b.chapter)
            return a.chapter < b.chapter;
        if (a.slot->position != b.slot->position)
            return a.slot->position < b.slot->position;
        return a.idText < b.idText;
    });

    QList<OverviewIssueSummary::Position> positions;
    QSet<QUuid> placed;
    for (const SlotKey &key : slotOrder) {
        OverviewIssueSummary::Position position{key.slot->id, key.slot->title, std::nullopt};
        if (const auto occupant = occupants.constFind(key.slot->id); occupant != occupants.constEnd()) {
            // An occupant that is archived or belongs to another issue is not in liveById, so the
            // lookup gives null and the slot counts as open.
            if (const EditorialStory *story = liveById.value(*occupant)) {
                position.story = *story;
                placed.insert(story->id);
            }
        }
        // Counted before the row limit is tested, and the loop runs on past that limit, because
        // open covers the slots that get no row too.
        if (!position.story)
            ++summary.open;
        if (positions.size() < kOverviewIssueSummaryRows)
            positions.append(std::move(position));
    }

    if (positions.size() < kOverviewIssueSummaryRows) {
        struct Unplaced
        {
            const EditorialStory *story;
            qint64 order;
            QString idText;
        };
        QList<Unplaced> unplaced;
        for (const EditorialStory *story : live) {
            // A live story assigned to an archived slot lands here too, as that slot was never
            // visited. Stories without an assignment take the largest order and follow the others.
            if (!placed.contains(story->id))
                unplaced.append({story, order.value(story->id, std::numeric_limits<qint64>::max()), uuidText(story->id)});
        }
        std::stable_sort(unplaced.begin(), unplaced.end(), [](const Unplaced &a, const Unplaced &b) {
            if (a.order != b.order)
                return a.order < b.order;
            return a.idText < b.idText;
        });
        for (const Unplaced &each : unplaced) {
            if (positions.size() >= kOverviewIssueSummaryRows)
                break;
            // With no slot to name, the row carries the story's own id.
            positions.append({each.story->id, QStringLiteral("Unassigned"), *each.story});
        }
    }
    summary.positions = std::move(positions);

    QHash<QUuid, QList<EditorialCandidate>> candidates;
    for (const EditorialCandidate &candidate : workspace.candidates)
        candidates[candidate.storyId].append(candidate);
    static const QList<EditorialCandidate> none;
    struct Ranked
    {
        const EditorialStory *story;
        EditorialProductionProjection projection;
        QString idText;
    };
    QList<Ranked> ranked;
    for (const EditorialStory *story : live) {
        if (story->stage == kPaused)
            continue;
        const auto found = candidates.constFind(story->id);
        // The shared empty list stands in for a story without candidates, so the projection gets a
        // valid pointer either way.
        const QList<EditorialCandidate> &own = found != candidates.constEnd() ? *found : none;
        ranked.append({story, makeProductionProjection(*story, &workspace, &own), uuidText(story->id)});
    }
    const QCollator collator = consoleCollator(DigitRuns::ByValue);
    std::stable_sort(ranked.begin(), ranked.end(), [&collator](const Ranked &a, const Ranked &b) {
        // Stories that need attention come first, whatever their title. Titles the collator finds
        // equal fall back to the id text, which keeps the order the same from one call to the
        // next.
        if (a.projection.attention != b.projection.attention)
            return a.projection.attention;
        const int titles = collator.compare(a.story->title, b.story->title);
        if (titles != 0)
            return titles < 0;
        return a.idText < b.idText;
    });
    for (qsizetype i = 0; i < std::min(kOverviewIssueSummaryRows, ranked.size()); ++i)
        summary.actions.append({*ranked.at(i).story, ranked.at(i).projection});
    return summary;
}

QString overviewIssueCountsLine(const OverviewIssueSummary &summary)
{
    // One story, two open slots and one paused read "1 story · 2 open slots · 1 paused". The
    // paused part is dropped at 0, while "0 open slots" stays.
    QStringList parts{
        QString::number(summary.storyCount) + (summary.storyCount == 1 ? QStringLiteral(" story") : QStringLiteral(" stories")),
        QString::number(summary.open) + (summary.open == 1 ? QStringLiteral(" open slot") : QStringLiteral(" open slots")),
    };
    if (summary.paused > 0)
        parts.append(QString::number(summary.paused) + QStringLiteral(" paused"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString overviewIssueActionTooltip(const OverviewIssueSummary &summary, const OverviewIssueSummary::Action &action)
{
    return QStringList{summary.issue.name, action.story.title, action.projection.nextAction}.join(
        QStringLiteral(" \u00b7 "));
}

} // namespace orvo
