// Placing 40 widgets into a field 1,400 points wide, with a mix of preferred
// places (some taken, some free, some far down) and sizes (goal: under 1 ms).

#include "overview/records/OverviewFieldLayout.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QList<OverviewFieldItem> fortyItems()
{
    QList<OverviewFieldItem> items;
    const OverviewFieldRegion regions[] = {OverviewFieldRegion::lead, OverviewFieldRegion::trail,
                                           OverviewFieldRegion::below};
    for (int i = 0; i < 40; ++i) {
        OverviewFieldItem item;
        item.id = QUuid::createUuid();
        item.order = (i * 7) % 40;
        item.units = 1 + i % 3;
        if (i % 4 != 3)
            item.preferredRegion = regions[i % 3];
        if (i % 5 != 4)
            item.preferredOffset = (i * 3) % 12;
        items.append(item);
    }
    return items;
}

void BM_OverviewPlaceFortyWidgets(benchmark::State &state)
{
    const QList<OverviewFieldItem> items = fortyItems();
    for (auto _ : state) {
        OverviewFieldLayout layout = computeFieldLayout(items, 1400, 1200);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_OverviewPlaceFortyWidgets)->Unit(benchmark::kMicrosecond);

} // namespace
