// The call-sheet list over 2,000 sheets and the recipients' view of a large
// sheet, shown offscreen. Goals: each under 16 ms.
// - segment switch: the store's segment changed, the list filled with the
//   segment's sheets and the rows on screen painted;
// - arrow step: one step down the list, the selection in the store and the
//   rows painted;
// - recipients' view: a 60-person sheet with 40 schedule lines laid out as
//   a read pane built for it, then laid out at its width (the time is that
//   step's; "View as" another copy and the first screenful's paint are
//   counted apart);
// - delivery pane: a 60-person sheet's pane shown for the master copy and a
//   member's own in turn, laid out at its width; and two such sheets opened
//   in it in turn.
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/CallSheetReadPane.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "design/table/PaintedTable.h"
#include "views/ScrollBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

const QUuid kBenchTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));

CallSheetRead benchSheet(int i)
{
    CallSheetRead sheet;
    sheet.id = QUuid::createUuid();
    sheet.tenantId = kBenchTenant;
    static const char *kStates[] = {"active", "draft", "past", "cancelled"};
    const QString state = QString::fromLatin1(kStates[i % 4]);
    sheet.status = state == QLatin1String("cancelled") ? state : state == QLatin1String("draft") ? state : QStringLiteral("active");
    sheet.publicState = state;
    sheet.productionTitle = QStringLiteral("Production %1 \u2014 Linen & Wool").arg(i);
    sheet.unitLabel = i % 3 ? QStringLiteral("Unit %1").arg(i % 7) : QString();
    sheet.productionDate = QDate(2026, 1, 1).addDays(2000 - i).toString(Qt::ISODate);
    sheet.timezone = QStringLiteral("Europe/Paris");
    sheet.generalCall = QStringLiteral("07:30:00");
    sheet.recipientCount = i % 13;
    sheet.behindCount = i % 5 == 0 ? 2 : 0;
    return sheet;
}

struct ListBench
{
    ListBench()
    {
        for (int i = 0; i < 2000; ++i)
            state.sheets.append(benchSheet(i));
        list = std::make_unique<CallSheetListView>(state);
        list->resize(380, 800);
        list->show();
        QApplication::processEvents();
    }

    CallSheetState state;
    std::unique_ptr<CallSheetListView> list;
};

ListBench &listBench()
{
    static ListBench *shared = new ListBench;
    return *shared;
}

void BM_CallSheetListSegmentSwitch(benchmark::State &bench)
{
    ListBench &b = listBench();
    view_bench::FrameTimes frames;
    int turn = 0;
    for (auto _ : bench) {
        const CallSheetsSegment next = turn++ % 2 ? CallSheetsSegment::current : CallSheetsSegment::past;
        frames.start();
        b.state.segment = next;
        emit b.state.changed();
        b.list->rows()->viewport()->repaint();
        frames.stop();
        bench.counters["rows"] = double(b.list->model()->rowCount());
    }
    frames.report(bench);
}
BENCHMARK(BM_CallSheetListSegmentSwitch)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_CallSheetListArrowStep(benchmark::State &bench)
{
    ListBench &b = listBench();
    b.state.segment = CallSheetsSegment::current;
    emit b.state.changed();
    b.state.select(b.state.filteredSheets().first().id);
    view_bench::FrameTimes frames;
    int steps = 0;
    for (auto _ : bench) {
        // Down the list, and back to the top at its end.
        if (++steps % 200 == 0)
            b.state.select(b.state.filteredSheets().first().id);
        frames.start();
        b.list->moveSelection(1);
        b.list->rows()->viewport()->repaint();
        frames.stop();
    }
    frames.report(bench);
}
BENCHMARK(BM_CallSheetListArrowStep)->Unit(benchmark::kMillisecond)->Iterations(100);

struct LargeSheet
{
    CallSheetRead sheet;
    QList<CallSheetRecipientRead> crew;
};

LargeSheet largeSheet()
{
    CallSheetRead sheet = benchSheet(0);
    QJsonArray schedule;
    for (int i = 0; i < 40; ++i)
        schedule.append(QJsonObject{{"label", QStringLiteral("Line %1").arg(i)},
                                    {"time", QTime(6, 0).addSecs(i * 15 * 60).toString(QStringLiteral("HH:mm"))},
                                    {"role_key", i % 2 ? "stylist" : "photographer"}, {"slot", 1}});
    sheet.schedule = EditorialJSON::fromJsonValue(schedule);
    sheet.locationName = QStringLiteral("Studio North");
    sheet.locationAddress = QStringLiteral("12 Rue de l'Exemple, Paris");
    sheet.generalNotes = QStringLiteral("Bring the swatches. ").repeated(20);
    QList<CallSheetRecipientRead> crew;
    static const char *kRoles[] = {"photographer", "stylist", "hair", "talent", "producer", "custom"};
    for (int i = 0; i < 60; ++i) {
        CallSheetRecipientRead row;
        row.id = QUuid::createUuid();
        row.callSheetId = sheet.id;
        row.roleKey = QString::fromLatin1(kRoles[i % 6]);
        row.slotIndex = i / 6 + 1;
        row.fullName = QStringLiteral("Person %1").arg(i);
        row.email = QStringLiteral("person%1@example.test").arg(i);
        row.onSet = i % 7 != 0;
        crew.append(row);
    }
    return {sheet, crew};
}

void BM_CallSheetRecipientsViewLayout(benchmark::State &bench)
{
    const LargeSheet large = largeSheet();
    const CallSheetRead &sheet = large.sheet;
    const QList<CallSheetRecipientRead> ordered = callSheetOrderedCrew(large.crew);
    // The faces' first use is the process's, not the pane's.
    {
        CallSheetReadPane warm;
        warm.setSheet(sheet, ordered, ordered.at(7));
        warm.resize(760, 800);
        warm.show();
        QApplication::processEvents();
    }
    // The thread's CPU time beside the wall clock: on a loaded machine a
    // slow wall frame is mostly the thread waiting for a core.
    double cpuWorst = 0;
    const auto laidOut = [&](CallSheetReadPane &pane, const std::optional<CallSheetRecipientRead> &viewer) {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = view_bench::threadCpuMs();
        pane.setSheet(sheet, ordered, viewer);
        pane.layout()->activate();
        pane.resize(760, pane.heightForWidth(760) > 0 ? pane.heightForWidth(760) : pane.sizeHint().height());
        cpuWorst = std::max(cpuWorst, view_bench::threadCpuMs() - cpuBefore);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    double worst = 0;
    double change = 0;
    double paint = 0;
    int turn = 0;
    for (auto _ : bench) {
        // A sheet opened: the pane built for it, the master copy or one
        // member's own copy in turn.
        const std::optional<CallSheetRecipientRead> viewer =
            turn++ % 2 ? std::optional<CallSheetRecipientRead>(ordered.at(7)) : std::nullopt;
        auto pane = std::make_unique<CallSheetReadPane>();
        pane->resize(760, 800);
        pane->show();
        const double opened = laidOut(*pane, viewer);
        worst = std::max(worst, opened);
        bench.SetIterationTime(opened / 1e3);
        // The first screenful painted, apart from the goal.
        QElapsedTimer painting;
        painting.start();
        benchmark::DoNotOptimize(pane->grab(QRect(0, 0, 760, 800)));
        paint = std::max(paint, double(painting.nsecsElapsed()) / 1e6);
        // Another copy chosen in the open pane.
        change = std::max(change, laidOut(*pane, viewer ? std::nullopt : std::optional(ordered.at(7))));
        pane.reset();
        QApplication::processEvents();
    }
    bench.counters["worst_ms"] = worst;
    bench.counters["cpu_worst_ms"] = cpuWorst;
    bench.counters["view_as_worst_ms"] = change;
    bench.counters["paint_worst_ms"] = paint;
}
BENCHMARK(BM_CallSheetRecipientsViewLayout)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// A large sheet whose crew carry their own links, as a sent sheet's do
// (their rows offer them; a member's copy shows theirs).
LargeSheet deliverySheet(const QString &names)
{
    LargeSheet large = largeSheet();
    for (int i = 0; i < large.crew.size(); ++i) {
        large.crew[i].token = QStringLiteral("bench-token-%1-%2").arg(names).arg(i);
        large.crew[i].fullName = QStringLiteral("%1 %2").arg(names).arg(i);
    }
    return large;
}

void deliveryLaidOut(CallSheetDeliveryPane &pane)
{
    pane.layout()->activate();
    pane.resize(760, pane.heightForWidth(760) > 0 ? pane.heightForWidth(760) : pane.sizeHint().height());
}

void BM_CallSheetDeliveryPaneLayout(benchmark::State &bench)
{
    const auto [sheet, crew] = deliverySheet(QStringLiteral("Person"));
    CallSheetState state;
    state.crew = crew;
    CallSheetDeliveryPane pane(state, TenantContext{}, nullptr);
    pane.resize(760, 800);
    pane.show();
    QApplication::processEvents();
    // The sheet opened, then its copies switched.
    pane.setSheet(sheet, std::nullopt);
    deliveryLaidOut(pane);
    QApplication::processEvents();
    view_bench::FrameTimes frames;
    int turn = 1;
    for (auto _ : bench) {
        frames.start();
        // The master copy and one member's own copy, in turn.
        pane.setSheet(sheet, turn++ % 2 ? std::optional<CallSheetRecipientRead>(crew.at(7)) : std::nullopt);
        deliveryLaidOut(pane);
        bench.SetIterationTime(frames.elapsedMs() / 1e3);
        frames.stop();
        QApplication::processEvents();
    }
    frames.report(bench);
}
BENCHMARK(BM_CallSheetDeliveryPaneLayout)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// Another sheet opened in the pane: two sheets of 60 people each, in turn.
void BM_CallSheetDeliveryPaneSheetSwitch(benchmark::State &bench)
{
    const LargeSheet sheets[] = {deliverySheet(QStringLiteral("Ana")), deliverySheet(QStringLiteral("Leo"))};
    // The faces' first use (the process's font database, each face's engine)
    // is the process's, not the pane's: a pane of a third sheet, untimed.
    {
        const LargeSheet other = deliverySheet(QStringLiteral("Ida"));
        CallSheetState warmState;
        warmState.crew = other.crew;
        CallSheetDeliveryPane warm(warmState, TenantContext{}, nullptr);
        warm.resize(760, 800);
        warm.show();
        warm.setSheet(other.sheet, std::nullopt);
        deliveryLaidOut(warm);
        QApplication::processEvents();
    }
    CallSheetState state;
    CallSheetDeliveryPane pane(state, TenantContext{}, nullptr);
    pane.resize(760, 800);
    pane.show();
    QApplication::processEvents();
    view_bench::FrameTimes frames;
    int turn = 0;
    for (auto _ : bench) {
        const LargeSheet &next = sheets[turn++ % 2];
        frames.start();
        state.crew = next.crew;
        pane.setSheet(next.sheet, std::nullopt);
        deliveryLaidOut(pane);
        bench.SetIterationTime(frames.elapsedMs() / 1e3);
        frames.stop();
        QApplication::processEvents();
    }
    frames.report(bench);
}
BENCHMARK(BM_CallSheetDeliveryPaneSheetSwitch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

} // namespace
