// A week's agenda from 500 call sheets and 200 events: the rows placed on
// their days, merged and ordered, the day sections laid out and the first
// screen painted. Goal: under 16 ms.
#include "overview/calendar/WorkCalendarRecords.h"
#include "overview/views/calendar/WorkCalendarAgendaList.h"

#include <QElapsedTimer>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orvo;

// Fills one week with generated sheets and events up front, then repeats the whole path from rows
// to painted pixels on a single list widget. The rows never change between runs, so each build()
// does the same work on the same input, replacing the lines the list already holds.
struct WorkCalendarAgendaBench
{
    WorkCalendarAgendaBench()
        : week(isoWeekStart(QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc()), QTimeZone("Europe/Paris")))
        , list(false)
    {
        for (int i = 0; i < 500; ++i) {
            WorkCalendarRow row;
            row.id = QUuid::createUuid();
            row.title = QStringLiteral("Call sheet %1").arg(i);
            row.status = QStringLiteral("active");
            // The sheets go round the seven days: 500 is 71 times 7 plus 3, so the first three
            // days get 72 and the others 71.
            row.productionDay = week.dayKey(week.day(i % 7));
            sheets.append(row);
        }
        for (int i = 0; i < 200; ++i) {
            WorkCalendarRow row;
            row.id = QUuid::createUuid();
            row.title = QStringLiteral("Event %1").arg(i);
            row.status = QStringLiteral("published");
            // A start every 2900 seconds puts the last event 577,100 seconds in, and its three
            // hours still end inside the week's 604,800.
            row.startsAt = week.start.addSecs(qint64(i) * 2900);
            row.endsAt = row.startsAt->addSecs(3 * 3600);
            if (i % 4 == 0)
                row.deadline = week.start.addSecs(qint64(i) * 1300);
            events.append(row);
        }
        list.resize(760, 500);
    }

    void build()
    {
        QList<WorkCalendarEntry> lines = calendarEntries(events, WorkCalendarSource::events, week);
        lines.append(calendarEntries(sheets, WorkCalendarSource::sheets, week));
        lines = mergeShootDaysWithCallSheets(lines);
        // Sorted after the merge, as the list takes the final lines; a stable sort leaves lines
        // that compare equal in merged order.
        std::stable_sort(lines.begin(), lines.end(), agendaOrder);
        list.setLines(lines, week, std::nullopt);
        list.render(&screen, QPoint(), QRegion(0, 0, 760, 500));
        shown = lines.size();
    }

    WorkCalendarWeek week;
    QList<WorkCalendarRow> sheets;
    QList<WorkCalendarRow> events;
    WorkCalendarAgendaList list;
    QPixmap screen{760, 500};
    qsizetype shown = 0;
};

void BM_WorkCalendarWeekAgenda(benchmark::State &state)
{
    // Never deleted, so no widget is destroyed at exit after main()'s QApplication has gone.
    static auto *b = new WorkCalendarAgendaBench;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        b->build();
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["lines"] = double(b->shown);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_WorkCalendarWeekAgenda)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
