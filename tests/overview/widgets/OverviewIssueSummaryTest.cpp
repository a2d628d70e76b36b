/*
 * Checks how one editorial issue is reduced to counts, positions and actions, using plain data
 * with no window or backend. Each case fills an issue, a board and a workspace in a fresh fixture,
 * hands them to makeIssueSummary and flattens the result to one string, so a single comparison
 * covers everything, including what must be absent. Chapters, slots, stories and assignments are
 * tied together only by ids made from small numbers, so the order in which a case adds them is
 * free unless the case tests it. A second test gives hand-filled summaries to the functions that
 * build the counts line and the tooltip.
 */
#include "overview/feeds/OverviewIssueSummary.h"

#include "publishing/board/EditorialBoardRecords.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

// Pads the number to twelve decimal digits, so idOf(7) ends in 000000000007. The padding makes the
// text order of ids equal their numeric order, which the cases that break ties by id text rely on.
QUuid idOf(int n)
{
    return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

// 900 and 901 lie outside the numbers the cases use for stories, slots and chapters, so an issue
// id never equals one of those.
const QUuid kIssue = idOf(900);
const QUuid kOtherIssue = idOf(901);

struct Fixture
{
    EditorialIssue issue{kIssue, QStringLiteral("Spring"), 1, false};
    EditorialBoardRecord board;
    EditorialStoryWorkspace workspace;

    // A board that names no issue or another one gives no summary, so the matching id is the
    // default and two cases take it away.
    Fixture() { board.issueId = kIssue; }

    // The reference points into the list and holds only until the next story is appended; cases
    // use it at once to change the stage or the archived flag. The default stage is not paused, so
    // a plain story can become an action.
    EditorialStory &story(int n, const QString &title, std::optional<QUuid> issue = kIssue)
    {
        EditorialStory made;
        made.id = idOf(n);
        made.title = title;
        made.issueId = issue;
        made.stage = QStringLiteral("development");
        workspace.stories.append(made);
        return workspace.stories.last();
    }
    void chapter(int n, qint64 position, bool archived = false)
    {
        EditorialBoardChapter made;
        made.id = idOf(n);
        made.position = position;
        made.archived = archived;
        board.chapters.append(made);
    }
    // The title becomes the label of the position. Without a chapter the slot stands loose on the
    // board.
    void slot(int n, const QString &title, std::optional<int> chapter, qint64 position, bool archived = false)
    {
        EditorialBoardSlot made;
        made.id = idOf(n);
        made.title = title;
        made.chapterId = chapter ? std::optional<QUuid>(idOf(*chapter)) : std::nullopt;
        made.position = position;
        made.archived = archived;
        board.slotList.append(made);
    }
    // Without a slot the story stays unplaced but still has a board position, which orders the
    // unplaced stories. The assignment names kIssue even when the story belongs elsewhere, so a
    // case can put a foreign story into a slot of this board.
    void place(int story, std::optional<int> slot, qint64 position)
    {
        board.assignments.append({idOf(story), kIssue, false, slot ? std::optional<QUuid>(idOf(*slot)) : std::nullopt,
                                  position});
    }
    // A selected candidate whose identity is unavailable is what raises the attention flag of the
    // story's action. Its own id is random because no expectation reads it.
    void needsAttention(int story)
    {
        EditorialCandidate candidate;
        candidate.id = QUuid::createUuid();
        candidate.storyId = idOf(story);
        candidate.selected = true;
        candidate.identity.state = QStringLiteral("unavailable");
        workspace.candidates.append(candidate);
    }
};

// Counts, then the positions as "label=title" ("-" for an open slot), then
// the actions' titles ("!" before one that needs attention).
QString describe(const std::optional<OverviewIssueSummary> &summary)
{
    // No summary is kept apart from an empty one, which reads "0/0/0 |  | ".
    if (!summary)
        return QStringLiteral("none");
    QStringList positions;
    for (const OverviewIssueSummary::Position &position : summary->positions)
        positions << position.label + QLatin1Char('=') + (position.story ? position.story->title : QStringLiteral("-"));
    QStringList actions;
    for (const OverviewIssueSummary::Action &action : summary->actions)
        actions << (action.projection.attention ? QStringLiteral("!") : QString()) + action.story.title;
    // The two joined lists go in through one call, which fills both markers in a single pass, so a
    // percent sign and digit in a title would not be taken for a marker.
    return QStringLiteral("%1/%2/%3 | %4 | %5")
        .arg(summary->storyCount)
        .arg(summary->paused)
        .arg(summary->open)
        .arg(positions.join(QStringLiteral(", ")), actions.join(QStringLiteral(", ")));
}

// Positions in board order then the unplaced Stories, the open count over
// every slot, actions by attention then title (numeric, case-insensitive).
TEST(OverviewIssueSummaryTest, PositionsCountsAndActions)
{
    struct Case
    {
        const char *name;
        std::function<void(Fixture &)> arrange;
        const char *expected;
    };
    const std::vector<Case> cases{
        {"an archived issue", [](Fixture &f) {
             f.issue.archived = true;
             f.story(1, QStringLiteral("A"));
         },
         "none"},
        {"a board of no issue", [](Fixture &f) { f.board.issueId.reset(); }, "none"},
        {"a board of another issue", [](Fixture &f) { f.board.issueId = kOtherIssue; }, "none"},
        {"an empty issue", [](Fixture &) {}, "0/0/0 |  | "},
        {"stories elsewhere count nowhere, their slot is open",
         [](Fixture &f) {
             // Each slot is given a story that does not count: one of another issue, one of no
             // issue and one archived. All three slots therefore stay open.
             f.slot(10, QStringLiteral("Cover"), std::nullopt, 0);
             f.slot(11, QStringLiteral("Opener"), std::nullopt, 1);
             f.slot(12, QStringLiteral("Feature"), std::nullopt, 2);
             f.story(1, QStringLiteral("Other issue"), kOtherIssue);
             f.story(2, QStringLiteral("No issue"), std::nullopt);
             f.story(3, QStringLiteral("Archived")).archived = true;
             f.place(1, 10, 0);
             f.place(2, 11, 1);
             f.place(3, 12, 2);
         },
         "0/0/3 | Cover=-, Opener=-, Feature=- | "},
        {"equal positions by id text; an archived chapter's slot after the active chapters'",
         [](Fixture &f) {
             // Chapter 51 has the lower position but is archived, so its slot follows those of
             // chapter 50. Slots 11 and 12 share position 0 and fall back to their ids. The loose
             // slot comes fourth and is cut from the three positions, yet it is in the open count
             // of 4.
             f.chapter(50, 1);
             f.chapter(51, 0, true);
             f.slot(12, QStringLiteral("B"), 50, 0);
             f.slot(11, QStringLiteral("A"), 50, 0);
             f.slot(13, QStringLiteral("Old chapter"), 51, 0);
             f.slot(14, QStringLiteral("Loose"), std::nullopt, 1);
         },
         "0/0/4 | A=-, B=-, Old chapter=- | "},
        {"chapters by position, not by list order",
         [](Fixture &f) {
             // The chapter's position is compared before the slot's: "Early" comes first through
             // chapter 1 although its own position 5 is above the 0 of "Late".
             f.chapter(50, 2);
             f.chapter(51, 1);
             f.slot(10, QStringLiteral("Late"), 50, 0);
             f.slot(11, QStringLiteral("Early"), 51, 5);
         },
         "0/0/2 | Early=-, Late=- | "},
        {"two slots, then the first unplaced story",
         [](Fixture &f) {
             // Two slots leave room for one unplaced story out of three: story 3 at board position
             // 5 goes before story 2 at 9, and story 4 has no assignment. The actions ignore the
             // board and sort by title, so "Third" is the fourth and drops out.
             f.slot(10, QStringLiteral("Cover"), std::nullopt, 0);
             f.slot(11, QStringLiteral("Opener"), std::nullopt, 1);
             f.story(1, QStringLiteral("Placed"));
             f.story(2, QStringLiteral("Second"));
             f.story(3, QStringLiteral("First"));
             f.story(4, QStringLiteral("Third"));
             f.place(1, 10, 0);
             f.place(3, std::nullopt, 5);
             f.place(2, std::nullopt, 9);
         },
         "4/0/1 | Cover=Placed, Opener=-, Unassigned=First | First, Placed, Second"},
        {"unplaced by board position, unassigned last",
         [](Fixture &f) {
             f.story(1, QStringLiteral("None"));
             f.story(2, QStringLiteral("Nine"));
             f.story(3, QStringLiteral("Five"));
             f.place(2, std::nullopt, 9);
             f.place(3, std::nullopt, 5);
         },
         "3/0/0 | Unassigned=Five, Unassigned=Nine, Unassigned=None | Five, Nine, None"},
        {"open counts every slot",
         [](Fixture &f) {
             for (int i = 0; i < 5; ++i)
                 f.slot(10 + i, QStringLiteral("S%1").arg(i), std::nullopt, i);
             f.slot(20, QStringLiteral("Archived slot"), std::nullopt, 9, true);
         },
         "0/0/5 | S0=-, S1=-, S2=- | "},
        {"a paused story counts and takes a position, never an action",
         [](Fixture &f) {
             f.story(1, QStringLiteral("Resting")).stage = QStringLiteral("paused");
             f.story(2, QStringLiteral("Moving"));
         },
         "2/1/0 | Unassigned=Resting, Unassigned=Moving | Moving"},
        {"attention first, then titles by number and letter",
         [](Fixture &f) {
             // "Story 2" takes the third action and "Story 10" drops out, which shows numeric
             // order, as plain text order would put "Story 10" first. Attention moves zebra up
             // among the actions only, not among the positions.
             f.story(1, QStringLiteral("Story 10"));
             f.story(2, QStringLiteral("zebra"));
             f.story(3, QStringLiteral("Story 2"));
             f.story(4, QStringLiteral("apple"));
             f.needsAttention(2);
         },
         "4/0/0 | Unassigned=Story 10, Unassigned=zebra, Unassigned=Story 2 | !zebra, apple, Story 2"},
        {"equal titles by id text",
         [](Fixture &f) {
             // The titles differ only in case, so they tie and id 6 wins among the actions. The
             // board positions order the same two stories the other way round.
             f.story(7, QStringLiteral("Same"));
             f.story(6, QStringLiteral("same"));
             f.place(7, std::nullopt, 0);
             f.place(6, std::nullopt, 1);
         },
         "2/0/0 | Unassigned=Same, Unassigned=same | same, Same"},
        {"no active story, positions still filled",
         [](Fixture &f) {
             f.slot(10, QStringLiteral("Cover"), std::nullopt, 0);
             f.story(1, QStringLiteral("Resting")).stage = QStringLiteral("paused");
             f.place(1, 10, 0);
         },
         "1/1/0 | Cover=Resting | "},
    };
    // The default locale holds for the whole process, so it is set here to keep the results
    // independent of the machine's own settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.arrange(f);
        EXPECT_EQ(describe(makeIssueSummary(f.issue, f.board, f.workspace)), QString::fromUtf8(c.expected));
    }
}

TEST(OverviewIssueSummaryTest, CountsLineAndTooltip)
{
    struct Case
    {
        // The order here is stories, open, paused, as in the finished line, while describe prints
        // paused before open. The paused part appears only above zero, 1 takes the singular, 0 the
        // plural, and 1200 gets no thousands separator.
        qint64 stories, open, paused;
        const char *line;
    };
    for (const Case &c : std::vector<Case>{{1, 1, 0, "1 story · 1 open slot"},
                                           {0, 0, 0, "0 stories · 0 open slots"},
                                           {3, 2, 2, "3 stories · 2 open slots · 2 paused"},
                                           {1200, 1, 1, "1200 stories · 1 open slot · 1 paused"}}) {
        OverviewIssueSummary summary;
        summary.storyCount = c.stories;
        summary.open = c.open;
        summary.paused = c.paused;
        EXPECT_EQ(overviewIssueCountsLine(summary), QString::fromUtf8(c.line));
    }
    OverviewIssueSummary summary;
    // The tooltip text keeps "&" and tags as typed. It is plain text, so escaping is left to the
    // code that shows it.
    summary.issue.name = QStringLiteral("Salt & <b>Linen</b>");
    OverviewIssueSummary::Action action;
    action.story.title = QStringLiteral("Story 2");
    action.projection.nextAction = QStringLiteral("Book the team");
    EXPECT_EQ(overviewIssueActionTooltip(summary, action),
              QStringLiteral("Salt & <b>Linen</b> · Story 2 · Book the team"));
}

} // namespace
} // namespace orvo
