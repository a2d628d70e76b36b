// The Samples desk store over 20,000 units: a filter keystroke (its median
// and worst, wall and thread CPU; goal: every one under 16 ms, the median
// under 8) and a page applied to the shown list (goal: under 2 ms). The pages
// come from memory, already encoded, so the figures are the store's own.

#include "samples/SamplesMemoryDesk.h"
#include "views/ScrollBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

using samples_bench::Desk;
using samples_bench::pageBody;
using samples_bench::run;

void BM_SamplesDeskFilterKeystroke20k(benchmark::State &state)
{
    Desk desk(false);
    const QStringList typed{QStringLiteral("coat 1"), QStringLiteral("coat 12"), QStringLiteral("ete 3")};
    int i = 0;
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        desk.state.setInventorySearch(typed.at(i++ % typed.size()));
        benchmark::DoNotOptimize(desk.state.visibleStock().size());
        frames.stop();
    }
    frames.report(state);
    state.SetLabel(QStringLiteral("%1 units").arg(desk.state.stock().value()->size()).toStdString());
}
BENCHMARK(BM_SamplesDeskFilterKeystroke20k)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_SamplesDeskPageApplied20k(benchmark::State &state)
{
    Desk desk;
    // Every read now answers a page of 50 more rows; the list grows from
    // 20,000 by 50 rows an iteration.
    desk.transport->bodies = {pageBody(20000, 50, true)};
    desk.transport->next = 0;
    for (auto _ : state)
        run(desk.state.loadStock(false, false));
    state.SetLabel(QStringLiteral("20,000 units and up; goal < 2 ms").toStdString());
}
BENCHMARK(BM_SamplesDeskPageApplied20k)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
