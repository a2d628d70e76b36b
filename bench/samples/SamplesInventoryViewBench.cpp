// The inventory area over 20,000 units: the grid scrolled top to bottom a
// page at a time (goal: worst frame under 16 ms) and a search keystroke to
// the grid's repaint (goal: under 16 ms).

#include "samples/SamplesMemoryDesk.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "views/ScrollBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace orvo;

struct Stage
{
    samples_bench::Desk desk{false};
    SamplesInventoryView view{desk.state};

    Stage()
    {
        view.resize(1440, 900);
        view.show();
        QApplication::processEvents();
    }
};

void BM_SamplesInventoryGridScroll20k(benchmark::State &state)
{
    Stage stage;
    QListView *grid = stage.view.grid();
    view_bench::measureScrollTopToBottom(state, grid->verticalScrollBar(), grid->viewport());
    state.SetLabel("20,000 units in the grid; goal: worst frame < 16 ms");
}
BENCHMARK(BM_SamplesInventoryGridScroll20k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SamplesInventoryFilterKeystroke20k(benchmark::State &state)
{
    Stage stage;
    QWidget *viewport = stage.view.grid()->viewport();
    const QStringList typed{QStringLiteral("coat 1"), QStringLiteral("coat 12"), QStringLiteral("ete 3"),
                            QString()};
    std::vector<double> frames;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        stage.desk.state.setInventorySearch(typed.at(i++ % typed.size()));
        viewport->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
    state.SetLabel("20,000 units; keystroke to repaint, goal < 16 ms");
}
BENCHMARK(BM_SamplesInventoryFilterKeystroke20k)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
