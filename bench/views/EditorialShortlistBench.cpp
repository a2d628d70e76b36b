// The Team Shortlist with 3,000 entries, shown offscreen at 1280 by 800,
// every row's colleague chip with its photo.
// Goals: each under 16 ms.
// - first paint: the page built over the loaded desk, its list sorted and
//   the rows on screen painted;
// - keystroke: one character typed into the search field, the store's
//   filter applied, the list sorted again and the rows painted;
// - scroll: the whole list, top to bottom, one viewport per frame, each
//   frame painted (median and worst frame as counters).
#include "../support/BenchPortraits.h"
#include "design/images/OperatorPortrait.h"
#include "design/table/PaintedTable.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "support/Await.h"

#include "editorial/EditorialDeskBenchData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;
using namespace orvo::desk_bench;

struct ShortlistBench
{
    ShortlistBench()
        : desk(std::make_shared<DeskBenchClient>(DeskBenchAnswers::make()), keychain)
        , view(EditorialDeskInputs{})
    {
        desk.adoptTenant(QUuid(kDeskBenchTenant));
        test::await(desk.load(false, false, false));
        // Every row's colleague chip with its photo already read.
        portraits.add(QUuid(kDeskBenchActor), 1);
        page = std::make_unique<EditorialShortlistPage>(desk, view);
        setOperatorPortraitSource(page.get(), &portraits);
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
    }

    QWidget *viewport() const { return page->table()->listView()->viewport(); }

    bench_support::BenchPortraits portraits;
    InMemoryKeychainStore keychain;
    EditorialDeskState desk;
    EditorialDeskViewState view;
    std::unique_ptr<EditorialShortlistPage> page;
};

ShortlistBench &shortlistBench()
{
    static ShortlistBench *shared = new ShortlistBench;
    return *shared;
}

void BM_ShortlistFirstPaint(benchmark::State &state)
{
    ShortlistBench &b = shortlistBench();
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        EditorialShortlistPage page(b.desk, b.view);
        setOperatorPortraitSource(&page, &b.portraits);
        page.resize(1280, 800);
        page.show();
        page.repaint();
        frames.stop();
        state.counters["rows"] = double(page.table()->model()->rowCount());
    }
    frames.report(state);
}
BENCHMARK(BM_ShortlistFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShortlistFilterKeystroke(benchmark::State &state)
{
    ShortlistBench &b = shortlistBench();
    QLineEdit *field = b.page->searchField();
    const QStringList steps{QStringLiteral("p"), QStringLiteral("pe"), QStringLiteral("per"), QStringLiteral("pers"),
                            QStringLiteral("person 1"), QStringLiteral("pers"), QString()};
    int i = 0;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        field->setText(steps[i % steps.size()]);
        b.viewport()->repaint();
        frames.stop();
        ++i;
    }
    field->clear();
    frames.report(state);
}
BENCHMARK(BM_ShortlistFilterKeystroke)->Unit(benchmark::kMillisecond)->Iterations(35);

void BM_ShortlistScrollTopToBottom(benchmark::State &state)
{
    ShortlistBench &b = shortlistBench();
    QScrollBar *bar = b.page->table()->listView()->verticalScrollBar();
    orvo::view_bench::measureScrollTopToBottom(state, bar, b.viewport());
}
BENCHMARK(BM_ShortlistScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
