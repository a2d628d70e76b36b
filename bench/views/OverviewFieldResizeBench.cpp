// A full Overview field (eight widgets around the console) shown offscreen:
// the window's width changes and the field is laid out again, every block
// moved and the widgets' own layouts run. Goal: under 8 ms.
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewFieldHost.h"
#include "overview/views/OverviewWidgetChrome.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

// Builds a field of eight placeholder widgets once and then lays it out at a series of widths. The
// fixture keeps two lists in step, the widgets and the layout items made from them, and passes
// both to the host each time. The benchmark times computing the layout, applying it, resizing the
// host and running the layout requests that follow; its loop asks for no paint.
struct OverviewFieldResizeBench
{
    OverviewFieldResizeBench()
    {
        bodies.setPlaceholder([](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
            return overviewPlaceholderBody(inputs.instance.typeID, parent);
        });
        const QStringList types{"utility.worldClocks", "utility.seasonCalendar", "events.rsvp", "events.activity",
                                "publishing.callSheet", "publishing.lor", "samples.requests", "discovery.newest"};
        const OverviewFieldRegion regions[] = {OverviewFieldRegion::lead, OverviewFieldRegion::trail};
        for (int i = 0; i < types.size(); ++i) {
            // Widgets go in pairs, one to each region, with the same even number: widgets 4 and 5
            // both get 4, in lead and trail. Widgets 0, 3 and 6 are size m, the rest s.
            OverviewWidgetInstance widget{QUuid::createUuid(), types.at(i), i % 3 == 0 ? WidgetSize::m : WidgetSize::s,
                                          i, regions[i % 2], (i / 2) * 2, {}};
            widgets.append(widget);
            items.append(OverviewFieldItem::of(widget));
        }
        host = std::make_unique<OverviewFieldHost>(session, bodies);
        host->setConsole(new OverviewConsoleView(OverviewConsoleInputs{}));
        layoutFor(1600);
        host->show();
        QApplication::processEvents();
    }

    void layoutFor(double width)
    {
        // The height is read only after the new layout is handed over, so the host is resized from
        // the current layout and not the one before.
        host->setField(computeFieldLayout(items, width, 900), widgets, false);
        host->resize(int(width), int(host->fieldHeight()));
    }

    OverviewEditSession session;
    OverviewWidgetBodies bodies;
    QList<OverviewWidgetInstance> widgets;
    QList<OverviewFieldItem> items;
    std::unique_ptr<OverviewFieldHost> host;
};

void BM_OverviewFieldResize(benchmark::State &state)
{
    static auto *b = new OverviewFieldResizeBench;
    // Neighbouring widths differ, also from 1900 back to 1600, so every pass after the first moves
    // to another width, some narrower and some wider.
    const double widths[] = {1600, 1480, 1720, 1410, 1900};
    int i = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        b->layoutFor(widths[i % 5]);
        // The blocks' own layouts follow their new sizes.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
        ++i;
    }
    state.counters["widgets"] = double(b->widgets.size());
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_OverviewFieldResize)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
