// Goals: a desk of 3,000 shortlist entries and 1,000 Stories read and applied
// in under 100 ms; its saved copy written and opened again in under 200 ms.
#include "cache/CacheStore.h"
#include "cache/EditorialDeskMirror.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "support/Await.h"

#include "EditorialDeskBenchData.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;
using namespace orvo::desk_bench;

// The load from the access read to the desk shown (workspace, stories,
// board; the journal read back), without a saved copy.
void BM_EditorialDeskReadAndApplied(benchmark::State &state)
{
    InMemoryKeychainStore keychain;
    EditorialDeskState desk(std::make_shared<DeskBenchClient>(DeskBenchAnswers::make()), keychain);
    desk.adoptTenant(QUuid(kDeskBenchTenant));
    for (auto _ : state) {
        desk.reset(false);
        desk.storyReadsRequested = true;
        test::await(desk.load(false, false, false));
        benchmark::DoNotOptimize(desk.workspace()->entries.size());
    }
    state.counters["entries"] = static_cast<double>(desk.workspace()->entries.size());
    state.counters["stories"] = static_cast<double>(desk.storyData()->stories.size());
}
BENCHMARK(BM_EditorialDeskReadAndApplied)->Unit(benchmark::kMillisecond);

// The saved copy of that desk written to the read cache, then opened and
// read back as the desk shows it.
void BM_EditorialDeskSavedCopyWrittenAndReopened(benchmark::State &state)
{
    QTemporaryDir folder;
    CacheStore cache(folder.path());
    const DeskBenchAnswers answers = DeskBenchAnswers::make();
    EditorialDeskSnapshot live;
    live.workspace = EditorialWorkspace::decodeOptional(answers.contributors).value();
    live.stories = EditorialStoryWorkspace::decode(answers.stories);
    live.board = EditorialBoardSnapshot::decode(answers.board);
    live.leads = TovelRelationshipWorkspace::readAnswer(answers.relationships);
    const EditorialMirrorFilter filter{live.workspace.selectedIssueId, false, false};
    const QJsonObject access = live.workspace.access.toJson();
    for (auto _ : state) {
        state.PauseTiming();
        cache.removeEditorialDesks(QUuid(kDeskBenchTenant), QUuid(kDeskBenchActor));
        state.ResumeTiming();
        // As the desk commits a read: redacted once, that copy compared and saved.
        cache.saveEditorialDesk(EditorialDeskCopy(live.toJson()), filter);
        const std::optional<QByteArray> saved = cache.editorialDeskText(access, filter);
        const EditorialDeskSnapshot reopened = EditorialDeskSnapshot::fromSavedCopy(saved.value());
        benchmark::DoNotOptimize(reopened.workspace.entries.size());
    }
}
BENCHMARK(BM_EditorialDeskSavedCopyWrittenAndReopened)->Unit(benchmark::kMillisecond);

} // namespace

