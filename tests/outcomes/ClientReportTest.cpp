// The client report: its blocks and the offered file name without widgets,
// the preview over the record against the stand-in, and the exported PDF read
// back (one page, 595 points wide, its text readable).
#include "OutcomesFixture.h"

#include "design/sheet/SheetHost.h"
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

QStringList blockNames(const ClientReportData &report)
{
    QStringList names;
    for (const ClientReportBlock &block : clientReportBlocks(report))
        names.append(block.name);
    return names;
}

TEST(ClientReportTextTest, TheFileNameMakesSlashesAndColonsDashesAndKeepsSixtyCharacters)
{
    const QString sixty = QString(60, QLatin1Char('x'));
    const struct
    {
        QString title;
        QString name;
    } table[] = {
        {QStringLiteral("A/B: C"), QStringLiteral("Orvo_Report_A-B- C.pdf")},
        {QString(), QStringLiteral("Orvo_Report_.pdf")},
        {QStringLiteral("Spring 2026. Café & Co"), QStringLiteral("Orvo_Report_Spring 2026. Café & Co.pdf")},
        {sixty + QStringLiteral("yz"), QStringLiteral("Orvo_Report_") + sixty + QStringLiteral(".pdf")},
        {sixty.left(58) + QStringLiteral("/:tail"), QStringLiteral("Orvo_Report_") + sixty.left(58) + QStringLiteral("--.pdf")},
        // Characters, not UTF-16 units: an emoji counts once and is never cut in half.
        {QString(59, QLatin1Char('x')) + QStringLiteral("\U0001F389!"),
         QStringLiteral("Orvo_Report_") + QString(59, QLatin1Char('x')) + QStringLiteral("\U0001F389.pdf")},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(clientReportFileName(c.title), c.name);
    }
}

TEST(ClientReportTextTest, OptionalBlocksShowOnlyWithContentAndTheSummaryComesBeforeCaptures)
{
    ClientReportData report;
    report.summary.event.title = QStringLiteral("Launch & Co");
    EXPECT_EQ(blockNames(report), (QStringList{"header", "invitations", "attendance", "composition", "footer"}));
    report.reportNote = QStringLiteral("A full room & late press");
    report.capturedOutcomes.append(CapturedOutcome{});
    EXPECT_EQ(blockNames(report),
              (QStringList{"header", "invitations", "attendance", "composition", "summary", "captured", "footer"}));
    report.audienceContext.append(AudienceContextEntry{});
    report.evidence.append(EvidenceItem{});
    EXPECT_EQ(blockNames(report), (QStringList{"header", "invitations", "attendance", "composition", "audience", "summary",
                                               "captured", "evidence", "footer"}));
    EXPECT_EQ(clientReportBlocks(report).constFirst().lines.at(1).text, QStringLiteral("Launch & Co")) << "as typed";
}

class ClientReportTest : public OutcomesTest
{
protected:
    // The report of an event with evidence, a captured outcome and a note, as the record assembles it.
    void SetUp() override
    {
        OutcomesTest::SetUp();
        event = eventWithGuests();
        evidenceRow(event.id, QStringLiteral("Front page & more"), {{"note", "Seen at the door"}});
        QJsonObject item = reviewRow(event.id, QStringLiteral("approved"));
        (*outcomes->reviewItemWithId(text(item, "id")))["author_handle"] = "press.club";
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), QStringLiteral("Maison Test"), {}, &window);
        layout->addWidget(record);
        window.resize(1000, 760);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEvidence() && !store->isLoadingJobs(); }, kStandInFinishes));
        record->noteEditor()->setPlainText(QStringLiteral("A full room & late press"));
        record->generateButton()->click();
        ASSERT_TRUE(waitUntil([&] { return record->sheetHost()->isShown(); }, kStandInFinishes));
        preview = qobject_cast<OutcomesClientReportView *>(record->sheetHost()->content());
        ASSERT_TRUE(preview);
    }

    EventRow event;
    QWidget window;
    OutcomeRecordView *record = nullptr;
    OutcomesClientReportView *preview = nullptr;
    QTemporaryDir files;
};

TEST_F(ClientReportTest, GeneratingShowsThePreviewAndBackEndsIt)
{
    EXPECT_TRUE(store->showReport());
    EXPECT_EQ(preview->fileName(), clientReportFileName(event.title));
    EXPECT_TRUE(preview->page().blocks().size() >= 7);
    preview->backButton()->click();
    EXPECT_FALSE(record->sheetHost()->isRequested());
    EXPECT_FALSE(store->showReport());
    QCoreApplication::processEvents();
    EXPECT_FALSE(record->sheetHost()->isRequested()) << "a closed preview stays closed";
}

TEST_F(ClientReportTest, TheExportIsOnePage595PointsWideWithItsTextReadable)
{
    const QString path = files.filePath(preview->fileName());
    ASSERT_TRUE(preview->exportTo(path));
    EXPECT_FALSE(preview->exportMessage()->isVisible());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 595.0, 0.5);
    const QString text = pdf.getAllText(0).text();
    for (const QString &shown : {event.title, QStringLiteral("EVENT OUTCOME REPORT"), QStringLiteral("OPERATOR SUMMARY"),
                                 QStringLiteral("A full room & late press"), QStringLiteral("Front page & more"),
                                 QStringLiteral("@press.club")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in: " << text.toStdString();

    // Written whole or not at all: a place that cannot take it says why and leaves nothing.
    const QString nowhere = files.filePath(QStringLiteral("missing/") + preview->fileName());
    EXPECT_FALSE(preview->exportTo(nowhere));
    EXPECT_FALSE(preview->exportMessage()->isHidden());
    EXPECT_TRUE(preview->exportMessage()->text().startsWith(QStringLiteral("The PDF could not be saved: ")));
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{preview->fileName()}) << "no temporary file left";
}

TEST_F(ClientReportTest, Screenshots)
{
    const ClientReportData report = *store->reportData();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes"));
    saveThemeScreenshots(dir, QStringLiteral("client-report-preview"),
                         [&](QWidget &window) { return new OutcomesClientReportView(report, {}, &window); },
                         QSize(780, 900));
}

} // namespace
} // namespace orvo::test
