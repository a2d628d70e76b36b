// The issue production page at the size of a large Issue: 1,000 Stories of
// which 900 are in the chosen Issue, with shoots, commissions and four
// candidates each. A sort or filter change filters and orders the rows (the
// stage computed twice per comparison); the first paint also projects the
// Stories a screen shows (the page is lazy: some 30 at a time).

#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/production/EditorialProduction.h"
#include "publishing/production/ProductionRows.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Times two costs of the production page over one generated workspace. The workspace is built on
// the first call of its accessor, ahead of either timing loop, and is then shared unchanged, so
// both benchmarks work on the same Stories. Each sets up its own rules for the Issue below and
// passes the Stories through them; one keeps changing the sort key, the other goes on to project
// the leading rows.
const QUuid kRowsBenchIssue{QStringLiteral("7a000000-0000-4000-8000-00000000b001")};

SharedShoot rowsBenchShoot(int i, const char *state)
{
    SharedShoot shoot;
    shoot.id = QUuid::createUuid();
    shoot.title = QStringLiteral("Shoot %1").arg(i);
    shoot.state = QString::fromLatin1(state);
    // The remainder keeps the day within 1 to 28, so the padded text is a valid March date: i = 30
    // gives 2027-03-03.
    shoot.nextOn = QStringLiteral("2027-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    return shoot;
}

const EditorialStoryWorkspace &rowsBenchWorkspace()
{
    static const EditorialStoryWorkspace workspace = [] {
        const char *const states[] = {"planned", "completed", "partly_completed", "cancelled"};
        EditorialStoryWorkspace out;
        for (int i = 0; i < 1000; ++i) {
            EditorialStory story;
            story.id = QUuid::createUuid();
            // 7919 shares no factor with 1000, so the titles are a shuffle of 0 to 999 without
            // repeats: i = 1 gives Story 919 and i = 2 gives Story 838.
            story.title = QStringLiteral("Story %1").arg((i * 7919) % 1000);
            story.ownerName = QStringLiteral("Owner %1").arg(i % 12);
            story.ownerId = QUuid::createUuid();
            story.issueId = i % 10 == 0 ? std::nullopt : std::optional<QUuid>(kRowsBenchIssue);
            story.stage = i % 17 == 0 ? QStringLiteral("paused") : QStringLiteral("planning");
            story.commissioningAvailable = true;
            // The commission has to hold a value before its state can be set through the arrow.
            story.commission = EditorialCommission{};
            story.commission->state = i % 3 == 0 ? QStringLiteral("commissioned") : QStringLiteral("reversed");
            story.contentScope = EditorialContent{true, i % 2 == 0, QStringLiteral("writing"), QStringLiteral("shoot")};
            QList<SharedShoot> shoots;
            // i = 5 gets two shoots, completed and partly_completed; every third Story gets an
            // empty list.
            for (int s = 0; s < i % 3; ++s)
                shoots.append(rowsBenchShoot(s, states[(i + s) % 4]));
            story.shoots = shoots;
            for (int c = 0; c < 4; ++c) {
                EditorialCandidate candidate;
                candidate.id = QUuid::createUuid();
                // Candidates of all Stories share one list on the workspace, 4,000 in total, and
                // this id ties each to its Story.
                candidate.storyId = story.id;
                candidate.selected = c < 3;
                candidate.identity.state = QStringLiteral("available");
                candidate.bookingAvailable = true;
                out.candidates.append(candidate);
            }
            out.stories.append(story);
        }
        return out;
    }();
    return workspace;
}

void BM_ProductionRowsSortChange(benchmark::State &state)
{
    const EditorialStoryWorkspace &workspace = rowsBenchWorkspace();
    ProductionRowRules rules;
    rules.selectedIssue = kRowsBenchIssue;
    const ProductionSort keys[] = {ProductionSort::stage, ProductionSort::owner, ProductionSort::story};
    int turn = 0;
    for (auto _ : state) {
        // The rules outlive the pass, so each pass changes the key the last one left: stage,
        // owner, story, then stage again. The reported time is a mean over the three keys.
        rules.select(keys[turn++ % 3]);
        benchmark::DoNotOptimize(rules.rows(workspace.stories));
    }
}
BENCHMARK(BM_ProductionRowsSortChange)->Unit(benchmark::kMillisecond);

void BM_ProductionFirstScreenProjections(benchmark::State &state)
{
    const EditorialStoryWorkspace &workspace = rowsBenchWorkspace();
    ProductionRowRules rules;
    rules.selectedIssue = kRowsBenchIssue;
    for (auto _ : state) {
        const QList<EditorialStory> rows = rules.rows(workspace.stories);
        // The smaller of the two bounds keeps the index valid when fewer than 30 rows pass the
        // filter.
        for (qsizetype i = 0; i < std::min<qsizetype>(30, rows.size()); ++i)
            benchmark::DoNotOptimize(makeProductionProjection(rows[i], &workspace));
    }
}
BENCHMARK(BM_ProductionFirstScreenProjections)->Unit(benchmark::kMillisecond);

} // namespace
