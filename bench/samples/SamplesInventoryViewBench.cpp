// The inventory area over 20,000 units: the grid and the table scrolled top
// to bottom a page at a time, and a search typed key by key into the area's
// own field to the grid's repaint. Each reports its median and worst frame,
// on the wall clock and in the thread's CPU time (goal: every frame under
// 16 ms, the median under 8).

#include "samples/SamplesMemoryDesk.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/table/PaintedTable.h"
#include "views/ScrollBench.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orvo;

struct Stage
{
    samples_bench::Desk desk{false};
    SamplesInventoryView view{desk.state};

    explicit Stage(SamplesPresentation presentation = SamplesPresentation::grid)
    {
        desk.state.setPresentation(presentation);
        view.resize(1440, 900);
        view.show();
        QApplication::processEvents();
    }
};

// A page down at a time from the top, each page painted: one frame a page.
void samplesScrollFrames(benchmark::State &state, QAbstractScrollArea &list)
{
    QScrollBar *bar = list.verticalScrollBar();
    QWidget *viewport = list.viewport();
    view_bench::FrameTimes frames;
    int pages = 0;
    for (auto _ : state) {
        bar->setValue(0);
        viewport->repaint();
        const int step = viewport->height();
        while (bar->value() < bar->maximum()) {
            frames.start();
            bar->setValue(std::min(bar->maximum(), bar->value() + step));
            viewport->repaint();
            frames.stop();
            ++pages;
        }
    }
    state.counters["frames"] = double(pages);
    frames.report(state);
}

void BM_SamplesInventoryGridScroll20k(benchmark::State &state)
{
    Stage stage;
    samplesScrollFrames(state, *stage.view.grid());
    state.SetLabel("20,000 units in the grid");
}
BENCHMARK(BM_SamplesInventoryGridScroll20k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SamplesInventoryTableScroll20k(benchmark::State &state)
{
    Stage stage(SamplesPresentation::table);
    samplesScrollFrames(state, *stage.view.table()->listView());
    state.SetLabel("20,000 units in the table");
}
BENCHMARK(BM_SamplesInventoryTableScroll20k)->Unit(benchmark::kMillisecond)->Iterations(1);

// One key into the field as the operator presses it: the field's edit, the
// desk's filter over the whole stock, the grid's repaint.
void samplesPress(QLineEdit &field, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &up);
}

void BM_SamplesInventoryFilterKeystroke20k(benchmark::State &state)
{
    Stage stage;
    QWidget *viewport = stage.view.grid()->viewport();
    QLineEdit &field = *stage.view.findChild<DeskSearchToolbar *>()->field();
    // Typed, then taken back: each step narrows or widens the list.
    const QString typed = QStringLiteral("coat 12");
    const int keys = int(typed.size()) * 2;
    view_bench::FrameTimes frames;
    int i = 0;
    for (auto _ : state) {
        const int at = i++ % keys;
        frames.start();
        if (at < typed.size())
            samplesPress(field, typed.at(at).toUpper().unicode(), typed.mid(at, 1)); // Latin keys are their capitals' codes
        else
            samplesPress(field, Qt::Key_Backspace);
        viewport->repaint();
        frames.stop();
    }
    state.counters["units_shown"] = double(stage.view.model()->rowCount());
    frames.report(state);
    state.SetLabel("20,000 units; key to the grid's repaint");
}
BENCHMARK(BM_SamplesInventoryFilterKeystroke20k)->Unit(benchmark::kMillisecond)->Iterations(42);

} // namespace
