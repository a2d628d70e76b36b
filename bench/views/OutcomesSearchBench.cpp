// The Outcomes event list with 2,000 events, shown offscreen at 1280 by 800
// over the stand-in in this process. Goal: a search keystroke under 16 ms
// (one character typed, the store's filter applied and the rows on screen
// painted).
#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "outcomes/OutcomesState.h"
#include "outcomes/views/OutcomesModuleView.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/IsoDateTime.h"
#include "support/Await.h"
#include "support/InProcessBackendHttp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

// Seeds a backend running in this process with event rows, opens the module's view over it and
// times changes to the search text. The fixture goes in order: start the backend, fill the table,
// make the connection, the store and the view, then wait for loading to end. A failed start leaves
// the store and view null, and the benchmark checks for that, and for the full number of events,
// before it touches the view.
constexpr int kEvents = 2000;

struct OutcomesSearchBench
{
    OutcomesSearchBench()
    {
        if (!backend.start())
            return;
        const QStringList cities{"Paris", "Milan", "London", "New York", "Copenhagen", "Berlin", "Tokyo"};
        const QStringList kinds{"Dinner", "Runway Show", "Press Lunch", "Screening", "Party", "Presentation"};
        const QStringList statuses{"active", "planning", "published", "cancelled", "completed"};
        QJsonArray rows;
        // Starts 500 days back; at seven hours apart, the last event falls about 83 days ahead, so
        // the list holds both past and coming events.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-kEvents / 4);
        for (int i = 0; i < kEvents; ++i) {
            EventRow event;
            event.id = QUuid::createUuid();
            // The lists have 6, 7 and 5 entries, so a mix of kind, city and status comes back only
            // after 210 events. Paris gets 286 of the 2,000.
            event.title = kinds[i % kinds.size()] + QStringLiteral(" %1").arg(i);
            event.startsAt = formatIsoDateTime(start.addSecs(3600LL * 7 * i), IsoFraction::None);
            event.city = cities[i % cities.size()];
            event.venueName = QStringLiteral("Venue %1").arg(i % 97);
            event.status = statuses[i % statuses.size()];
            rows.append(event.toJson());
        }
        backend.service<localbackend::RestService>()->setTable(QStringLiteral("orvo_events"), rows);
        http = bench::inProcessHttp(backend, &network, bench::inProcessUserToken(backend));
        store = std::make_unique<OutcomesState>(nullptr, *http);
        view = std::make_unique<OutcomesModuleView>(*store, TenantContext{});
        view->resize(1280, 800);
        view->show();
        // Waits up to a minute for either outcome; a failure ends the wait too, so the result is
        // judged later by the number of events.
        test::waitUntil([this] { return store->hasLoaded() || store->eventsLoadFailed(); }, std::chrono::seconds(60));
        QApplication::processEvents();
    }

    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
    std::unique_ptr<OutcomesState> store;
    std::unique_ptr<OutcomesModuleView> view;
};

OutcomesSearchBench &outcomesSearchBench()
{
    static OutcomesSearchBench *shared = new OutcomesSearchBench;
    return *shared;
}

void BM_OutcomesSearchKeystroke(benchmark::State &state)
{
    OutcomesSearchBench &b = outcomesSearchBench();
    if (!b.store || b.store->events().size() != kEvents) {
        state.SkipWithError("the events did not load");
        return;
    }
    QLineEdit *field = b.view->searchField();
    // Neighbouring steps differ, also from the empty last one back to "p", so each setText() is a
    // real change of text. 40 passes make five full rounds.
    const QStringList steps{QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("par"), QStringLiteral("pari"),
                            QStringLiteral("paris"), QStringLiteral("pari"), QStringLiteral("d"), QString()};
    int i = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        field->setText(steps[i % steps.size()]);
        b.view->eventList()->viewport()->repaint();
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
        ++i;
    }
    // Leaves the shared view unfiltered for whatever uses it next.
    field->clear();
    state.counters["events"] = double(b.store->events().size());
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OutcomesSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
