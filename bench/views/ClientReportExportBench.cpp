// The client report of an event with 200 captured outcomes and 100 evidence
// items exported as its PDF (the blocks built, the page laid out and drawn
// with every capture's thumbnail loaded, the file written whole). Goal: under
// 300 ms.
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/ReportCaptureThumbnails.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orvo;

// Builds the same counts and texts on each call; only the ids, which are random, and the assembly
// time differ, so thumbnails must be made from the very report that is exported.
ClientReportData largeReport()
{
    ClientReportData report;
    report.summary.event.title = QStringLiteral("Spring Runway Show & Dinner");
    report.summary.event.startsAt = QStringLiteral("2026-03-28T20:00:00Z");
    report.summary.totalInvited = 400;
    report.summary.totalCheckedIn = 280;
    report.tenantName = QStringLiteral("Maison Bench");
    report.reportNote = QStringLiteral("A full room, strong press and a second seating that filled within the hour.");
    report.assembledAt = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 200; ++i) {
        CapturedOutcome outcome;
        outcome.id = QUuid::createUuid();
        // Multiples of 3 are the inferred matches: 0, 3 up to 198, so 67 inferred beside 133
        // explicit.
        outcome.matchType = i % 3 ? QStringLiteral("explicit_match") : QStringLiteral("ai_inferred_match");
        outcome.sourcePlatform = QStringLiteral("instagram");
        outcome.authorHandle = QStringLiteral("guest.%1").arg(i);
        outcome.recipientName = QStringLiteral("Guest Number %1").arg(i);
        outcome.capturedAt = QStringLiteral("2026-03-29T10:00:00Z");
        report.capturedOutcomes.append(outcome);
    }
    for (int i = 0; i < 100; ++i) {
        EvidenceItem item;
        item.id = QUuid::createUuid();
        // Odd items are links and even ones images, 50 of each; loadedThumbnails makes no picture
        // for either.
        item.evidenceType = i % 2 ? QStringLiteral("link") : QStringLiteral("image");
        item.title = QStringLiteral("Press clipping %1 from the morning papers").arg(i);
        item.note = QStringLiteral("Seen at the door and shared twice before noon.");
        report.evidence.append(item);
    }
    return report;
}

// What the thumbnails would be once downloaded: one picture each, at the size kept.
QHash<QUuid, QImage> loadedThumbnails(const ClientReportData &report)
{
    QHash<QUuid, QImage> images;
    for (qsizetype i = 0; i < report.capturedOutcomes.size(); ++i) {
        QImage image(ReportCaptureThumbnails::kKeptSide, ReportCaptureThumbnails::kKeptSide, QImage::Format_RGB32);
        // The fill also gives the new image's uninitialised pixels a value. The modulo keeps the
        // hue within 0 to 359: item 51 gets 357, item 52 wraps from 364 to 4. As 7 and 360 share
        // no factor, the 200 hues all differ.
        image.fill(QColor::fromHsv(int(i * 7 % 360), 160, 200));
        // A white line on every eighth row keeps the picture from being one flat colour.
        for (int y = 0; y < image.height(); y += 8)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, Qt::white);
        images.insert(report.capturedOutcomes.at(i).id, image);
    }
    return images;
}

// Report and pictures are made once, before the loop, so their cost stays out of the timing.
void BM_ClientReportPdfExport(benchmark::State &state)
{
    const ClientReportData report = largeReport();
    const QHash<QUuid, QImage> thumbnails = loadedThumbnails(report);
    QTemporaryDir dir;
    // One path serves all iterations, so from the second on a file from the previous pass is
    // already there.
    const QString path = dir.filePath(clientReportFileName(report.summary.event.title));
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ClientReportPage page(clientReportBlocks(report));
        page.setThumbnails(thumbnails);
        if (writeClientReportPdf(page, path)) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        // Read before the page is destroyed at the end of the pass, so worst_ms leaves out that
        // teardown while the benchmark's own time includes it.
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ClientReportPdfExport)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
