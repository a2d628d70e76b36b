// One key typed into the call-sheet composer's title and into its notes, on a
// sheet with a 60-person team and a 40-line schedule, beside a list of 2,000
// sheets on the same store (as on the desk). A frame is the key handled and
// what it left to paint painted. Goal: worst < 16 ms, median < 8 ms.
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/records/CallSheetTeam.h"
#include "design/document/DocumentKit.h"
#include "views/CallSheetBenchTeam.h"
#include "views/ScrollBench.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvo;

struct ComposerBench
{
    ComposerBench()
    {
        for (int i = 0; i < 2000; ++i) {
            CallSheetRead sheet;
            sheet.id = QUuid::createUuid();
            sheet.status = QStringLiteral("active");
            sheet.publicState = QStringLiteral("active");
            sheet.productionTitle = QStringLiteral("Production %1").arg(i);
            sheet.productionDate = QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate);
            state.sheets.append(sheet);
        }
        list = std::make_unique<CallSheetListView>(state);
        list->resize(380, 900);
        list->show();
        state.beginCreate();
        state.draft.productionDate = QDate(2026, 6, 1);
        state.draft.team = view_bench::callSheetBenchTeam(60);
        state.draft.schedule.clear();
        for (int i = 0; i < 40; ++i) {
            CallSheetScheduleBeat beat;
            beat.id = QUuid::createUuid();
            beat.label = QStringLiteral("Look %1").arg(i);
            beat.time = QTime(8, 0).addSecs(i * 600).toString(QStringLiteral("HH:mm"));
            state.draft.schedule.append(beat);
        }
        composer = std::make_unique<CallSheetComposerView>(state, TenantContext{}, nullptr);
        composer->resize(1280, 900);
        composer->show();
        QApplication::setActiveWindow(composer.get());
        QApplication::processEvents();
    }

    // A key pressed and released on `target`, then what it left to do.
    void key(QWidget *target, view_bench::FrameTimes &frames)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        frames.start();
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        QApplication::processEvents();
        frames.stop();
    }

    CallSheetState state;
    std::unique_ptr<CallSheetListView> list;
    std::unique_ptr<CallSheetComposerView> composer;
};

ComposerBench &composerBench()
{
    static ComposerBench *shared = new ComposerBench;
    return *shared;
}

// Keys come faster than the preview's pause, so no rendering is asked for.
// Argument 0 types into the title, 1 into the notes.
void BM_CallSheetComposerKey(benchmark::State &bench)
{
    ComposerBench &b = composerBench();
    QWidget *field = bench.range(0) == 0 ? static_cast<QWidget *>(b.composer->field(QStringLiteral("Title"))->field())
                                         : b.composer->notes();
    field->setFocus();
    view_bench::FrameTimes frames;
    for (auto _ : bench)
        b.key(field, frames);
    frames.report(bench);
}
BENCHMARK(BM_CallSheetComposerKey)->ArgName("notes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
