// The composer's team editor with a 60-row team, shown offscreen: one drop
// that moves the first card to the end, the cards re-ordered, the editor
// laid out again and the visible part of the scrolled form painted. Goal:
// under 16 ms.
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/records/CallSheetTeam.h"
#include "views/CallSheetBenchTeam.h"
#include "views/ScrollBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

void BM_CallSheetTeamReorderDrop(benchmark::State &bench)
{
    CallSheetState state;
    state.beginCreate();
    state.draft.team = view_bench::callSheetBenchTeam(60);
    // As in the composer: the form scrolls with its bars fixed, only its
    // visible part is painted.
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *editorWidget = new CallSheetTeamEditor(state, nullptr);
    CallSheetTeamEditor &editor = *editorWidget;
    scroll.setWidget(editorWidget);
    scroll.resize(640, 900);
    scroll.show();
    QApplication::processEvents();
    double worst = 0;
    double cpuWorst = 0;
    for (auto _ : bench) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = view_bench::threadCpuMs();
        const QList<CallSheetTeamRow> &team = state.draft.team;
        editor.dropMember(callSheetTeamDragPayload(team.first().id), team.last().id, false);
        editor.layout()->activate();
        QApplication::processEvents();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        // Beside the wall clock, what the thread itself spent (see ScrollBench.h).
        cpuWorst = std::max(cpuWorst, view_bench::threadCpuMs() - cpuBefore);
    }
    bench.counters["rows"] = double(state.draft.team.size());
    bench.counters["worst_ms"] = worst;
    bench.counters["cpu_worst_ms"] = cpuWorst;
}
BENCHMARK(BM_CallSheetTeamReorderDrop)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
