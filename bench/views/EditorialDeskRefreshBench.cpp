// A desk read again that finds what it holds (the 5-second refresh of an idle
// desk): 3,000 shortlist entries and 1,000 Stories, with a Story's sheet open
// over it offscreen. The goal is under 1 ms of the main thread: the answers
// are compared with what is held, nothing is announced, and no widget is
// built or laid out again ("rebuilt" counts the sheet bodies that were).
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "support/Await.h"

#include "editorial/EditorialDeskBenchData.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;
using namespace orvo::desk_bench;

void BM_EditorialDeskRefreshThatChangesNothing(benchmark::State &state)
{
    InMemoryKeychainStore keychain;
    EditorialDeskState desk(std::make_shared<DeskBenchClient>(DeskBenchAnswers::make()), keychain);
    desk.adoptTenant(QUuid(kDeskBenchTenant));
    desk.storyReadsRequested = true;
    test::await(desk.load(false, false, false));
    const QUuid story = desk.storyData()->stories.first().id;
    desk.openStory(story);
    EditorialStorySheet sheet(desk, story, [] {}, QSize(1160, 840));
    sheet.appear();
    EditorialStorySheetView view(sheet, StorySheetItemMaker());
    view.resize(1160, 840);
    view.show();
    QCoreApplication::processEvents();
    const QPointer<QScrollArea> body = view.findChild<QScrollArea *>(QStringLiteral("storyScroll"));
    qint64 announced = 0;
    QObject::connect(&desk, &EditorialDeskState::changed, &view, [&announced] { ++announced; });
    for (auto _ : state) {
        test::await(desk.load(true, false, false));
        QCoreApplication::processEvents();
    }
    state.counters["stories"] = static_cast<double>(desk.storyData()->stories.size());
    state.counters["announced"] = static_cast<double>(announced);
    state.counters["rebuilt"] = body && view.findChild<QScrollArea *>(QStringLiteral("storyScroll")) == body ? 0 : 1;
}
BENCHMARK(BM_EditorialDeskRefreshThatChangesNothing)->Unit(benchmark::kMicrosecond);

} // namespace
