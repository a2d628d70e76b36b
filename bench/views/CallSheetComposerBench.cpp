// One key typed into the call-sheet composer's title and into its notes, on a
// sheet with a 60-person team and a 40-line schedule, beside a list of 2,000
// sheets on the same store (as on the desk). A frame is the key handled and
// what it left to paint painted. Goal: worst < 16 ms, median < 8 ms.
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/records/CallSheetTeam.h"
#include "design/document/DocumentKit.h"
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
        static const char *kRoles[] = {"photo_assistant", "stylist_assistant", "hair_assistant", "make_up_assistant",
                                       "production_assistant", "custom"};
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
        state.draft.team.clear();
        for (int i = 0; i < 60; ++i) {
            CallSheetTeamRow row = callSheetTeamRowForSlot(QString::fromLatin1(kRoles[i % 6]), i / 6 + 1);
            row.name = QStringLiteral("Person %1").arg(i);
            row.email = QStringLiteral("person%1@example.test").arg(i);
            if (row.key == QLatin1String("custom")) {
                row.customLabel = QStringLiteral("Runner %1").arg(i);
                row.department = QStringLiteral("production");
                row.customRoleLocked = true;
            }
            state.draft.team.append(row);
        }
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
void BM_CallSheetComposerTitleKey(benchmark::State &bench)
{
    ComposerBench &b = composerBench();
    QLineEdit *title = b.composer->field(QStringLiteral("Title"))->field();
    title->setFocus();
    view_bench::FrameTimes frames;
    for (auto _ : bench)
        b.key(title, frames);
    frames.report(bench);
}
BENCHMARK(BM_CallSheetComposerTitleKey)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CallSheetComposerNotesKey(benchmark::State &bench)
{
    ComposerBench &b = composerBench();
    QPlainTextEdit *notes = b.composer->notes();
    notes->setFocus();
    view_bench::FrameTimes frames;
    for (auto _ : bench)
        b.key(notes, frames);
    frames.report(bench);
}
BENCHMARK(BM_CallSheetComposerNotesKey)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
