// The demo's outcomes as the console shows them: the module view over the
// demo lists its past events with their statuses, one of them with evidence
// and a capture job, its client report exports, and the review queue and
// ledger are filled.
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/OutcomesEventList.h"
#include "outcomes/views/OutcomesEvidenceList.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "outcomes/views/OutcomesModuleView.h"

#include <QPdfDocument>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class DemoOutcomesTest : public OutcomesTest
{
protected:
    bool ownOutcomesBackend() const override { return false; }
};

TEST_F(DemoOutcomesTest, PastEventsCarryEvidenceAJobAndAFilledQueue)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    standIn.trustProcessWide();
    auto *view = new OutcomesModuleView(*store, TenantContext{}, &window, &session->imageCache());
    layout->addWidget(view);
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return store->hasLoaded() && store->workspaceReviewCounts(); }, kStandInFinishes));

    // Past events and statuses both show.
    int past = 0;
    int withStatus = 0;
    for (int row = 0; row < view->eventModel()->rowCount(); ++row) {
        const OutcomesEventBadge &badge = view->eventModel()->badgeAt(row);
        past += badge.kind == OutcomesEventBadge::Kind::past;
        withStatus += badge.kind == OutcomesEventBadge::Kind::status;
    }
    EXPECT_GT(past, 1);
    EXPECT_GT(withStatus, 0);
    EXPECT_GT(store->workspaceReviewCounts()->pendingCount, 0);
    EXPECT_TRUE(view->pendingButton()->isVisible());

    // The latest past event holds the evidence and the job.
    std::optional<EventRow> latest;
    for (const EventRow &event : store->filteredEvents()) {
        if (event.isPast() && (!event.status || event.status->toLower() != QLatin1String("cancelled"))) {
            latest = event;
            break;
        }
    }
    ASSERT_TRUE(latest);
    await(store->selectEvent(*latest), kStandInFinishes);
    EXPECT_GE(store->evidenceItems().size(), 3);
    EXPECT_GT(store->guestLinkedEvidenceCount(), 0);
    await(store->loadCaptureJobs(latest->id), kStandInFinishes);
    ASSERT_EQ(store->captureJobs().size(), 1);
    EXPECT_EQ(store->captureJobs().first().statusLabel(), QStringLiteral("ACTIVE"));
    EXPECT_EQ(store->captureJobs().first().lastRunStatusLabel(), QStringLiteral("RUN COMPLETE"));
    await(store->loadHandleQuality(latest->id), kStandInFinishes);
    EXPECT_GT(store->handleQualityByEvent().value(latest->id).normalizedCount, 0);

    // Its record shows the evidence and the job's last run.
    ASSERT_TRUE(waitUntil([&] { return view->record() && !store->isLoadingJobs() && !store->isLoadingEvidence(); },
                          kStandInFinishes));
    QCoreApplication::processEvents();
    const auto shown = [&](const char *name) {
        int count = 0;
        for (QWidget *child : view->record()->findChildren<QWidget *>(QLatin1String(name)))
            count += child->isVisibleTo(view->record());
        return count;
    };
    ASSERT_TRUE(view->record()->evidenceList()->isVisibleTo(view->record()));
    EXPECT_EQ(view->record()->evidenceList()->model()->rowCount(), store->evidenceItems().size());
    EXPECT_EQ(shown("captureJobCard"), 1);

    // The client report signs its captured thumbnails.
    await(store->loadClientReport(QStringLiteral("Orvo Studio")), kStandInFinishes);
    ASSERT_TRUE(store->reportData());
    EXPECT_FALSE(store->reportData()->capturedOutcomes.isEmpty());
    EXPECT_FALSE(store->reportData()->capturedThumbnailURLs.isEmpty());
    EXPECT_FALSE(store->reportData()->audienceContext.isEmpty());
    // It exports: A4 pages, its captured outcomes and evidence readable.
    QTemporaryDir files;
    const QString path = files.filePath(clientReportFileName(latest->title));
    ASSERT_FALSE(writeClientReportPdf(ClientReportPage(clientReportBlocks(*store->reportData())), path));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_GE(pdf.pageCount(), 1);
    QString exported;
    for (int i = 0; i < pdf.pageCount(); ++i)
        exported += pdf.getAllText(i).text();
    EXPECT_TRUE(exported.contains(latest->title));
    EXPECT_TRUE(exported.contains(QStringLiteral("CAPTURED OUTCOMES")));
    EXPECT_TRUE(exported.contains(QStringLiteral("EVIDENCE")));
    // The record opens its preview, which shows the stored capture thumbnails.
    ASSERT_TRUE(waitUntil([&] { return view->record()->sheetHost()->isShown(); }, kStandInFinishes));
    auto *preview = qobject_cast<OutcomesClientReportView *>(view->record()->sheetHost()->content());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(waitUntil([&] { return !preview->page().thumbnails().isEmpty(); }, kStandInFinishes));

    await(store->loadReviewQueue(std::nullopt), kStandInFinishes);
    EXPECT_GE(store->reviewItems().size(), 10);
    await(store->loadLedger(), kStandInFinishes);
    EXPECT_FALSE(store->ledgerEntries().isEmpty());

    // A run of the demo's job collects new candidates.
    EXPECT_TRUE(await(store->triggerCapture(store->captureJobs().first().id, latest->id), kStandInFinishes));
    EXPECT_TRUE(store->lastTriggerResult()->simulated.value_or(false));
}

} // namespace
} // namespace orvo::test
