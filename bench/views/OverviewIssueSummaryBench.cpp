// The Overview's issue widgets over an Issue of 300 Stories (a board of 8
// chapters and 64 slots, 200 Stories placed or waiting on it, 900
// candidates), in a 364 by 176 cell painted offscreen: the summary built
// and the face made, laid out and painted, for the plan and the production
// form. The budget is one frame, 16 ms.
#include "overview/feeds/OverviewIssueSummary.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "publishing/board/EditorialBoardRecords.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Holds one issue, its board and its stories, which the benchmark turns into a summary and then
// into a painted face. The data is filled once, chapters and slots first, because the stories are
// then placed into those slots by index. Each timed pass makes the summary and the face afresh and
// renders the face without showing it, reusing only the data and the image.
struct IssueBenchData
{
    EditorialIssue issue;
    EditorialBoardRecord board;
    EditorialStoryWorkspace workspace;
};

// The same text gives the same id in every run, so each kind of record needs its own prefix, such
// as "slot/2/5", to keep ids apart.
QUuid benchId(const QString &what)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("overview-issue/") + what);
}

const IssueBenchData &issueBenchData()
{
    static const IssueBenchData data = [] {
        IssueBenchData out;
        out.issue = {benchId(QStringLiteral("issue")), QStringLiteral("Spring 2027"), 1, false};
        out.board.issueId = out.issue.id;
        for (int c = 0; c < 8; ++c) {
            EditorialBoardChapter chapter;
            chapter.id = benchId(QStringLiteral("chapter/%1").arg(c));
            // Positions run against the list order: the first chapter added has position 7 and the
            // last has 0.
            chapter.position = 7 - c;
            out.board.chapters.append(chapter);
            for (int s = 0; s < 8; ++s) {
                EditorialBoardSlot slot;
                slot.id = benchId(QStringLiteral("slot/%1/%2").arg(c).arg(s));
                slot.chapterId = chapter.id;
                slot.title = QStringLiteral("Position %1").arg(c * 8 + s);
                slot.position = s;
                out.board.slotList.append(slot);
            }
        }
        for (int i = 0; i < 300; ++i) {
            EditorialStory story;
            story.id = benchId(QStringLiteral("story/%1").arg(i));
            // 7919 shares no factor with 300, so the titles are all different but shuffled: story
            // 1 is "Story 119".
            story.title = QStringLiteral("Story %1").arg((i * 7919) % 300);
            story.issueId = out.issue.id;
            story.stage = i % 17 == 0 ? QStringLiteral("paused") : QStringLiteral("planning");
            story.commissioningAvailable = true;
            out.workspace.stories.append(story);
            // Stories 0 to 47 take the slot of the same index, which fills the first six chapters
            // added and leaves 16 slots empty. Stories 48 to 199 are on the board without a slot,
            // and the last 100 have no assignment.
            if (i < 200) {
                const std::optional<QUuid> slot =
                    i < 48 ? std::optional<QUuid>(out.board.slotList.at(i).id) : std::nullopt;
                out.board.assignments.append({story.id, out.issue.id, false, slot, qint64(300 - i)});
            }
            for (int c = 0; c < 3; ++c) {
                EditorialCandidate candidate;
                candidate.id = benchId(QStringLiteral("candidate/%1/%2").arg(i).arg(c));
                candidate.storyId = story.id;
                candidate.selected = c == 0;
                // Every 29th story has all three candidates unavailable, the selected one
                // included: 33 of the 900.
                candidate.identity.state = i % 29 == 0 ? QStringLiteral("unavailable") : QStringLiteral("available");
                out.workspace.candidates.append(candidate);
            }
        }
        return out;
    }();
    return data;
}

void BM_OverviewIssueSummaryFirstPaint(benchmark::State &state)
{
    // Fetched ahead of the loop so that building the data is not timed.
    const IssueBenchData &data = issueBenchData();
    const bool plan = state.range(0) == 1;
    QImage frame(364, 176, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const std::optional<OverviewIssueSummary> summary = makeIssueSummary(data.issue, data.board, data.workspace);
        OverviewIssueFace face(plan, WidgetSize::m, *summary, false, [](std::optional<QUuid>) {}, nullptr);
        face.resize(frame.size());
        // The face is never shown, so the polish that showing a widget brings is asked for here,
        // ahead of the layout, as a style can change fonts and sizes.
        face.ensurePolished();
        // Laid out as on screen: the face's layout and its rows' layouts.
        face.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&frame);
        face.render(&painter, QPoint(), QRegion(QRect(QPoint(0, 0), frame.size())));
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_OverviewIssueSummaryFirstPaint)->Arg(1)->Arg(0)->ArgNames({"plan"})->Unit(benchmark::kMillisecond);

} // namespace
