// The client report of an event with 200 captured outcomes and 100 evidence
// items exported as its PDF (the blocks built, the page laid out and drawn,
// the file written whole). Goal: under 300 ms.
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orvo;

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
        item.evidenceType = i % 2 ? QStringLiteral("link") : QStringLiteral("image");
        item.title = QStringLiteral("Press clipping %1 from the morning papers").arg(i);
        item.note = QStringLiteral("Seen at the door and shared twice before noon.");
        report.evidence.append(item);
    }
    return report;
}

void BM_ClientReportPdfExport(benchmark::State &state)
{
    const ClientReportData report = largeReport();
    QTemporaryDir dir;
    const QString path = dir.filePath(clientReportFileName(report.summary.event.title));
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const ClientReportPage page(clientReportBlocks(report));
        if (writeClientReportPdf(page, path)) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ClientReportPdfExport)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
