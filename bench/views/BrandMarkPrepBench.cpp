// An 8,000 × 6,000 JPEG picked as the organisation's mark, prepared as the
// page prepares it: the file read (its size checked first), the header
// checked, decoded within the bound, scaled to 2,000 and encoded again, off
// the GUI thread while the GUI thread waits in its event loop. Goal: under
// 300 ms.
#include "platform/async/OffThread.h"
#include "settings/BrandImagePrep.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orvo;

// A photograph-like picture (a gradient with shapes), so the JPEG is not trivially small.
QString writeLargeMark(const QTemporaryDir &dir)
{
    QImage image(8000, 6000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 8000, 6000);
    ground.setColorAt(0, QColor(0x2E, 0x6F, 0x9E));
    ground.setColorAt(1, QColor(0xE8, 0xB0, 0x4A));
    painter.fillRect(image.rect(), ground);
    for (int i = 0; i < 200; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
        painter.drawEllipse(QPoint((i * 397) % 8000, (i * 211) % 6000), 120 + i % 300, 90 + i % 200);
    }
    painter.end();
    const QString path = dir.filePath(QStringLiteral("mark.jpg"));
    image.save(path, "JPG", 90);
    return path;
}

void BM_BrandMarkPreparedOffTheGuiThread(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writeLargeMark(dir);
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<BrandImagePrep::Prepared> preparing = runOffThread(
            [path] { return BrandImagePrep::preparePickedFile(path, BrandImagePrep::Slot::mark); },
            OffThreadPriority::userInitiated);
        const BrandImagePrep::Prepared prepared = test::await(std::move(preparing), std::chrono::seconds(30));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        if (prepared.data.isEmpty())
            state.SkipWithError("nothing was prepared");
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_BrandMarkPreparedOffTheGuiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
