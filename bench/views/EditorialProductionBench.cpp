// The issue production page's list of a large Issue: 1,000 Stories (900 in
// the chosen Issue) with shoots and commissions, painted offscreen in a
// 1280 by 800 window:
// - first paint: rows filtered and ordered, laid out and a screen painted;
// - a sort change: the rows ordered again, laid out and painted.
// The budget for both is one frame, 16 ms.
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/production/ProductionRows.h"
#include "publishing/production/views/ProductionCanvas.h"

#include <QImage>
#include <QPainter>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Times the way from stories to pixels, over one fixed set of data. The workspace is built once
// and handed out by reference; a shared paint step filters and orders its stories through the row
// rules, gives the rows to a canvas and renders that into an image. The first benchmark makes a
// new canvas for each frame, while the second keeps one canvas and switches its sort key inside
// each frame.
const QUuid kProductionBenchIssue{QStringLiteral("7a000000-0000-4000-8000-00000000c001")};

const EditorialStoryWorkspace &productionBenchWorkspace()
{
    static const EditorialStoryWorkspace workspace = [] {
        const char *const states[] = {"planned", "completed", "partly_completed", "cancelled"};
        EditorialStoryWorkspace out;
        for (int i = 0; i < 1000; ++i) {
            EditorialStory story;
            story.id = QUuid::createUuidV5(QUuid(), QStringLiteral("production/%1").arg(i));
            // 7919 shares no factor with 1000, so the thousand titles are all different yet out of
            // order: story 1 is "Story 919" and story 2 is "Story 838".
            story.title = QStringLiteral("Story %1").arg((i * 7919) % 1000);
            story.ownerName = QStringLiteral("Owner %1").arg(i % 12);
            story.ownerId = QUuid::createUuidV5(QUuid(), QStringLiteral("owner/%1").arg(i % 12));
            story.issueId = i % 10 == 0 ? std::nullopt : std::optional<QUuid>(kProductionBenchIssue);
            story.stage = QStringLiteral("planning");
            story.commissioningAvailable = true;
            story.commission = EditorialCommission{};
            story.commission->state = i % 3 == 0 ? QStringLiteral("commissioned") : QStringLiteral("reversed");
            QList<SharedShoot> shoots;
            // Zero, one or two shoots in turn, which leaves the commissioned stories (i % 3 == 0)
            // without any. Story 5 gets two, "completed" and "partly_completed".
            for (int s = 0; s < i % 3; ++s)
            {
                SharedShoot shoot;
                shoot.id = QUuid::createUuidV5(QUuid(), QStringLiteral("s%1-%2").arg(i).arg(s));
                shoot.state = QString::fromLatin1(states[(i + s) % 4]);
                shoots.append(shoot);
            }
            story.shoots = shoots;
            out.stories.append(story);
        }
        return out;
    }();
    return workspace;
}

void productionBenchPaint(ProductionCanvas &canvas, const ProductionRowRules &rules, QImage &frame)
{
    canvas.setRows(rules.rows(productionBenchWorkspace().stories), productionBenchWorkspace());
    canvas.setPage(frame.width(), frame.height());
    canvas.setVisibleArea(QRect(QPoint(0, 0), frame.size()));
    // Local, so it lets go of the image on return: a paint device takes one active painter at a
    // time, and the next frame opens another on the same image.
    QPainter painter(&frame);
    canvas.render(&painter, QPoint(), QRegion(QRect(QPoint(0, 0), frame.size())));
}

void BM_ProductionFirstPaint(benchmark::State &state)
{
    ProductionRowRules rules;
    rules.selectedIssue = kProductionBenchIssue;
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        ProductionCanvas canvas;
        canvas.setTable(state.range(0) == 1);
        productionBenchPaint(canvas, rules, frame);
        benchmark::DoNotOptimize(frame.constBits());
        frames.stop();
    }
    frames.report(state);
}
BENCHMARK(BM_ProductionFirstPaint)->Arg(0)->Arg(1)->ArgNames({"rows"})->Unit(benchmark::kMillisecond);

void BM_ProductionSortChange(benchmark::State &state)
{
    ProductionRowRules rules;
    rules.selectedIssue = kProductionBenchIssue;
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    ProductionCanvas canvas;
    // A paint ahead of the loop builds the shared workspace and gives the canvas its first rows,
    // so neither falls into a timed frame.
    productionBenchPaint(canvas, rules, frame);
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        // Goes to owner from stage and to stage from any other key, so no frame asks for the key
        // already set.
        rules.select(rules.sort == ProductionSort::stage ? ProductionSort::owner : ProductionSort::stage);
        productionBenchPaint(canvas, rules, frame);
        benchmark::DoNotOptimize(frame.constBits());
        frames.stop();
    }
    frames.report(state);
}
BENCHMARK(BM_ProductionSortChange)->Unit(benchmark::kMillisecond);

} // namespace
