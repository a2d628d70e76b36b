// The client report over the record against the stand-in: the preview,
// its thumbnails through the image cache, and the exported PDF read back
// (A4 pages, their text and images there).
#include "OutcomesFixture.h"

#include "design/images/TovelImageCache.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/storage/StorageService.h"
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/OutcomeRecordView.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "outcomes/views/ReportCaptureThumbnails.h"
#include "support/EncodedImage.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class ClientReportTest : public OutcomesTest
{
protected:
    // The report of an event with evidence, a captured outcome and a note, as the record assembles it.
    void SetUp() override
    {
        OutcomesTest::SetUp();
        event = eventWithGuests();
        evidenceRow(event.id, QStringLiteral("Front page & more"), {{"note", "Seen at the door"}});
        // One capture with a stored thumbnail, one without.
        standIn.trustProcessWide();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(0xc0, 0x5a, 0x3c));
        auto *storage = standIn.backend().service<localbackend::StorageService>();
        // The picture is stored before the report is assembled, because signing a link for a path
        // with no object behind it yields none.
        ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket),
                                       QStringLiteral("captures/press.png"), encodedImage(picture, "PNG"), "image/png"));
        QJsonObject &item = *outcomes->reviewItemWithId(text(reviewRow(event.id, QStringLiteral("approved")), "id"));
        item["author_handle"] = "press.club";
        item["thumbnail_storage_path"] = "captures/press.png";
        (*outcomes->reviewItemWithId(text(reviewRow(event.id, QStringLiteral("approved")), "id")))["author_handle"] =
            "guest.two";
        // Selecting the event loads its summary, which the record view below takes by
        // dereferencing; without this the view could not be built.
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), QStringLiteral("Maison Test"), {}, &window);
        record->setImageCache(&session->imageCache());
        layout->addWidget(record);
        window.resize(1000, 760);
        window.show();
        // Evidence and jobs may still be loading after the selection; a click on Generate before
        // they are in could assemble a report without them.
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
    // Runs whatever the click left queued, so a late signal that would open the sheet again shows
    // up in the next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(record->sheetHost()->isRequested()) << "a closed preview stays closed";
}

// Every page's text, in order.
QString pdfText(QPdfDocument &pdf)
{
    QString text;
    // The line break keeps the last word of a page from running into the first of the next.
    for (int i = 0; i < pdf.pageCount(); ++i)
        text += pdf.getAllText(i).text() + QLatin1Char('\n');
    return text;
}

TEST_F(ClientReportTest, TheExportIsA4PagesWithItsTextReadable)
{
    const QString path = files.filePath(preview->fileName());
    ASSERT_TRUE(await(preview->exportTo(path), kStandInFinishes));
    EXPECT_FALSE(preview->exportMessage()->isHidden()) << "a saved PDF says where it went";
    EXPECT_EQ(preview->exportMessage()->text(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(path) + '.');
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 1);
    for (int i = 0; i < pdf.pageCount(); ++i) {
        // A4 is 210 by 297 mm, which is 595.28 by 841.89 points at 72 to the inch; half a point
        // covers the rounding.
        EXPECT_NEAR(pdf.pagePointSize(i).width(), 595.0, 0.5);
        EXPECT_NEAR(pdf.pagePointSize(i).height(), 842.0, 0.5);
    }
    const QString text = pdfText(pdf);
    // The note and the evidence title hold an ampersand, so they are found if it prints as typed,
    // not as an HTML entity.
    for (const QString &shown : {event.title, QStringLiteral("EVENT OUTCOME REPORT"), QStringLiteral("OPERATOR SUMMARY"),
                                 QStringLiteral("A full room & late press"), QStringLiteral("Front page & more"),
                                 QStringLiteral("@press.club")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in: " << text.toStdString();

    // Written whole or not at all: a place that cannot take it says why and leaves nothing.
    const QString nowhere = files.filePath(QStringLiteral("missing/") + preview->fileName());
    // The folder missing/ does not exist, so the file cannot be created there; the await then
    // gives false and the message the reason.
    EXPECT_FALSE(await(preview->exportTo(nowhere), kStandInFinishes));
    EXPECT_FALSE(preview->exportMessage()->isHidden());
    EXPECT_TRUE(preview->exportMessage()->text().startsWith(QStringLiteral("The PDF could not be saved: ")));
    EXPECT_FALSE(QFile::exists(nowhere));
    // The first export is still the sole file, so the failed attempt left nothing beside it.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files), QStringList{preview->fileName()}) << "no temporary file left";
}

// A long report runs on over A4 pages, none of its lines lost or cut in two.
TEST(ClientReportPdfTest, ALongReportRunsOnOverA4Pages)
{
    ClientReportData report;
    report.summary.event.title = QStringLiteral("Spring Preview");
    for (int i = 0; i < 200; ++i) {
        CapturedOutcome outcome;
        outcome.id = QUuid::createUuid();
        outcome.matchType = QStringLiteral("explicit_tag");
        outcome.sourcePlatform = QStringLiteral("instagram");
        outcome.authorHandle = QStringLiteral("guest.%1").arg(i);
        outcome.capturedAt = QStringLiteral("2026-03-29T10:00:00Z");
        report.capturedOutcomes.append(outcome);
    }
    for (int i = 0; i < 100; ++i) {
        EvidenceItem item;
        item.evidenceType = QStringLiteral("note");
        item.title = QStringLiteral("Evidence %1").arg(i);
        report.evidence.append(item);
    }
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("long.pdf"));
    // writeClientReportPdf() returns the reason for a failure, so an empty optional means the file
    // was written.
    ASSERT_FALSE(writeClientReportPdf(ClientReportPage(clientReportBlocks(report)), path));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_GT(pdf.pageCount(), 10);
    for (int i = 0; i < pdf.pageCount(); ++i)
        EXPECT_NEAR(pdf.pagePointSize(i).height(), 842.0, 0.5) << "page " << i;
    const QString text = pdfText(pdf);
    // The first and last capture, the last evidence item and the closing line show that the run
    // reached its end. @guest.0 and @guest.199 each match one handle, where @guest.1 would also
    // match @guest.10.
    for (const QString &shown : {QStringLiteral("Spring Preview"), QStringLiteral("@guest.0"), QStringLiteral("@guest.199"),
                                 QStringLiteral("Evidence 99"), QStringLiteral("Verified attendance and evidence")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
}

// The report's captures as the stand-in serves their thumbnails: stored ones
// behind signed links, outside ones by address.
class ClientReportThumbnailTest : public OutcomesTest
{
protected:
    void SetUp() override
    {
        OutcomesTest::SetUp();
        standIn.trustProcessWide();
        event = eventWithGuests();
        // The report is put together by hand here, not by the store, so a test decides which
        // captures have a link, an outside address or neither.
        report.summary.event = event;
        report.assembledAt = QDateTime::currentDateTimeUtc();
    }

    // A capture whose thumbnail is stored at `path` in one colour and signed as the store signs it.
    QUuid storedCapture(const QString &path, const QColor &colour)
    {
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(colour);
        auto *storage = standIn.backend().service<localbackend::StorageService>();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one; a failed step is reported and an empty link takes its place below.
        EXPECT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), path,
                                       encodedImage(picture, "PNG"), "image/png"));
        const std::optional<QUrl> signedLink = await(store->captureThumbnailURL(path), kStandInFinishes);
        EXPECT_TRUE(signedLink);
        // The capture gets no outside address, so its picture can come by the signed link alone,
        // which is filed under the capture's id.
        const QUuid id = capture(std::nullopt);
        report.capturedThumbnailURLs.insert(id, signedLink.value_or(QUrl()));
        return id;
    }
    QUuid capture(std::optional<QString> source)
    {
        CapturedOutcome outcome;
        outcome.id = QUuid::createUuid();
        outcome.sourcePlatform = QStringLiteral("instagram");
        // The number is the list's length before the append, so the first capture is guest.0, the
        // name the export test looks for.
        outcome.authorHandle = QStringLiteral("guest.%1").arg(report.capturedOutcomes.size());
        outcome.capturedAt = QStringLiteral("2026-03-29T10:00:00Z");
        outcome.thumbnailSourceUrl = std::move(source);
        report.capturedOutcomes.append(outcome);
        return outcome.id;
    }
    // Holds the download of a stored thumbnail until releaseSuspended().
    void holdDownloadOf(const QString &path)
    {
        // Just the GET of the signed link is matched, so a request to the same path with another
        // method still goes through.
        standIn.addFault(localbackend::RequestMatch::exact(
                             QStringLiteral("GET"), QStringLiteral("/storage/v1/object/sign/%1/%2")
                                                        .arg(QString::fromLatin1(OutcomesService::kThumbnailBucket), path)),
                         localbackend::Fault::suspend());
    }
    qsizetype downloadsOf(const QString &path) const
    {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += request.method == QLatin1String("GET") && request.path.endsWith(path);
        return count;
    }

    EventRow event;
    ClientReportData report;
    QTemporaryDir files;
};

TEST_F(ClientReportThumbnailTest, OnlyAnHttpsThumbnailIsDownloadedAndEachComesOnce)
{
    const QUuid stored = storedCapture(QStringLiteral("captures/door.png"), Qt::darkMagenta);
    const QUuid plain = capture(QStringLiteral("http://%1/plain.png").arg(standIn.baseUrl().authority()));
    const QUuid none = capture(std::nullopt);
    ReportCaptureThumbnails thumbnails;
    QSignalSpy arrived(&thumbnails, &ReportCaptureThumbnails::arrived);
    thumbnails.load(report, &session->imageCache());
    ASSERT_TRUE(waitUntil([&] { return !thumbnails.isLoading(); }, kStandInFinishes));
    // One arrival for three captures: the two without a usable link are passed over and do not
    // keep the loader in its loading state.
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.first().first().value<QUuid>(), stored);
    const QImage image = thumbnails.images().value(stored);
    ASSERT_FALSE(image.isNull());
    // The middle pixel is well away from edges that scaling could blend, and PNG keeps the colour
    // exact.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::darkMagenta));
    EXPECT_FALSE(thumbnails.images().contains(plain));
    EXPECT_FALSE(thumbnails.images().contains(none));
    EXPECT_EQ(downloadsOf(QStringLiteral("plain.png")), 0) << "plain http is never asked for";
    EXPECT_EQ(downloadsOf(QStringLiteral("captures/door.png")), 1);

    // Without a cache nothing loads and nothing is awaited.
    ReportCaptureThumbnails none_cache;
    none_cache.load(report, nullptr);
    EXPECT_FALSE(none_cache.isLoading());
    EXPECT_TRUE(none_cache.images().isEmpty());
}

TEST_F(ClientReportThumbnailTest, ALateImageForAReplacedReportIsDropped)
{
    const QString path = QStringLiteral("captures/late.png");
    const QUuid late = storedCapture(path, Qt::darkCyan);
    holdDownloadOf(path);
    ReportCaptureThumbnails thumbnails;
    QSignalSpy arrived(&thumbnails, &ReportCaptureThumbnails::arrived);
    thumbnails.load(report, &session->imageCache());
    // The download must be under way before the report is replaced, or there would be no late
    // answer to drop.
    ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));

    // The report is assembled again, this time without a link for that capture.
    ClientReportData newer = report;
    newer.capturedThumbnailURLs.clear();
    thumbnails.load(newer, &session->imageCache());
    EXPECT_FALSE(thumbnails.isLoading());
    standIn.releaseSuspended();
    // A loader still on the first report takes the image once the held answer is through…
    ReportCaptureThumbnails current;
    // This second loader is the control: its image proves that the answer came through, so the
    // silence of the first is a drop and not a delay.
    current.load(report, &session->imageCache());
    ASSERT_TRUE(waitUntil([&] { return current.images().contains(late); }, kStandInFinishes));
    // …the replaced one never does.
    EXPECT_FALSE(waitUntil([&] { return !arrived.isEmpty(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(thumbnails.images().isEmpty());
}

TEST_F(ClientReportThumbnailTest, AFewDownloadAtOnceAndTheRestFollow)
{
    // Two more than the limit, so two downloads have to wait for a free place.
    const qsizetype count = ReportCaptureThumbnails::kDownloadsAtOnce + 2;
    for (qsizetype i = 0; i < count; ++i)
        storedCapture(QStringLiteral("captures/many-%1.png").arg(i), Qt::darkGreen);
    // Persistent, because each download has to be held and not just the first; the returned number
    // lets the test take the fault away again.
    const quint64 hold = standIn.addFault(
        localbackend::RequestMatch::prefix(
            QStringLiteral("/storage/v1/object/sign/%1/").arg(QString::fromLatin1(OutcomesService::kThumbnailBucket)),
            QStringLiteral("GET")),
        localbackend::Fault::suspend().persistent());
    ReportCaptureThumbnails thumbnails;
    thumbnails.load(report, &session->imageCache());
    const auto held = [this] { return standIn.backend().suspendedRequests().size(); };
    ASSERT_TRUE(waitUntil([&] { return held() == ReportCaptureThumbnails::kDownloadsAtOnce; }, kStandInFinishes));
    // A limit shows by nothing more happening, so this waits 300 ms for a further request and
    // expects none.
    EXPECT_FALSE(waitUntil([&] { return held() > ReportCaptureThumbnails::kDownloadsAtOnce; }, std::chrono::milliseconds(300)));
    // The fault goes before the release: otherwise the two remaining downloads would be held as
    // they start and the loader would not finish.
    standIn.removeFault(hold);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !thumbnails.isLoading(); }, kStandInFinishes));
    EXPECT_EQ(thumbnails.images().size(), count);
}

// The preview shows a thumbnail as it comes; the export waits a bounded time
// for one still on its way and draws it as the placeholder.
TEST_F(ClientReportThumbnailTest, TheExportDrawsTheLoadedThumbnailsAndWaitsABoundedTimeForPendingOnes)
{
    const QUuid loaded = storedCapture(QStringLiteral("captures/loaded.png"), QColor(200, 0, 180));
    const QString held = QStringLiteral("captures/held.png");
    const QUuid pending = storedCapture(held, Qt::darkCyan);
    holdDownloadOf(held);
    QWidget window;
    auto *preview = new OutcomesClientReportView(report, {}, &window, &session->imageCache());
    // The held download stays held until the test lets it go, so the first export has to run into
    // this short limit.
    preview->setThumbnailWait(std::chrono::milliseconds(300));
    window.resize(780, 900);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return preview->page().thumbnails().contains(loaded); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));

    const QString path = files.filePath(preview->fileName());
    ASSERT_TRUE(await(preview->exportTo(path), kStandInFinishes));
    EXPECT_TRUE(preview->thumbnails().isLoading()) << "written while the held one is still on its way";
    EXPECT_FALSE(preview->page().thumbnails().contains(pending));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    // Both captures fit on one page, which shows() depends on, as it renders page 0 alone.
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 595.0, 0.5);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("@guest.0")));
    // Renders the page at one pixel to the point and looks for a single pixel near the colour.
    // Less than 8 off per channel counts, so for red 200 that is 193 to 207, which leaves room for
    // scaling and image encoding; dark cyan (0, 128, 128) is too far from (200, 0, 180) to be
    // mistaken for it.
    const auto shows = [](QPdfDocument &document, const QColor &colour) {
        const QImage rendered = document.render(0, document.pagePointSize(0).toSize());
        for (int y = 0; y < rendered.height(); ++y)
            for (int x = 0; x < rendered.width(); ++x) {
                const QColor pixel = rendered.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 8 && std::abs(pixel.green() - colour.green()) < 8
                    && std::abs(pixel.blue() - colour.blue()) < 8)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(shows(pdf, QColor(200, 0, 180))) << "the loaded thumbnail is drawn";
    EXPECT_FALSE(shows(pdf, QColor(Qt::darkCyan))) << "the pending one is the placeholder";

    // One that comes while the export waits is drawn.
    preview->setThumbnailWait(kStandInFinishes);
    // The timer runs inside the wait for the export below, so the answer arrives when the export
    // has already begun; a release at this point could bring the image in beforehand.
    QTimer::singleShot(50, [this] { standIn.releaseSuspended(); });
    const QString again = files.filePath(QStringLiteral("again.pdf"));
    ASSERT_TRUE(await(preview->exportTo(again), kStandInFinishes));
    QPdfDocument waited;
    ASSERT_EQ(waited.load(again), QPdfDocument::Error::None);
    EXPECT_TRUE(shows(waited, QColor(Qt::darkCyan)));
    EXPECT_TRUE(shows(waited, QColor(200, 0, 180)));
}

// Assembling the report signs each stored thumbnail for an hour; one that
// cannot be signed, or has no stored path, is left without a link.
TEST_F(ClientReportThumbnailTest, AssemblingTheReportSignsEachStoredThumbnailForAnHour)
{
    auto *storage = standIn.backend().service<localbackend::StorageService>();
    // This is the one object the test stores for the table; captures/missing.png is named by a row
    // without being stored.
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), QStringLiteral("captures/kept.png"),
                                   encodedImage(QImage(4, 4, QImage::Format_RGB32), "PNG"), "image/png"));
    const struct
    {
        const char *path; // none: no stored thumbnail
        bool linked;
    } table[] = {{"captures/kept.png", true}, {nullptr, false}, {"", false}, {"captures/missing.png", false}};
    QList<QUuid> ids;
    for (const auto &c : table) {
        // A null path leaves the row's field as reviewRow() made it, while the empty one is
        // written; both must end without a link.
        const QJsonObject row = reviewRow(event.id, QStringLiteral("approved"));
        if (c.path)
            (*outcomes->reviewItemWithId(text(row, "id")))["thumbnail_storage_path"] = c.path;
        // The ids are kept in table order, so the checks below go by id and do not depend on the
        // order of the assembled captures.
        ids.append(*parseUuidText(text(row, "id")));
    }
    await(store->selectEvent(event), kStandInFinishes);
    await(store->loadClientReport(QStringLiteral("Maison Test")), kStandInFinishes);
    ASSERT_TRUE(store->reportData());
    const ClientReportData &assembled = *store->reportData();
    ASSERT_EQ(assembled.capturedOutcomes.size(), qsizetype(std::size(table)));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(table[i].path ? table[i].path : "no path");
        EXPECT_EQ(assembled.capturedThumbnailURLs.contains(ids.at(i)), table[i].linked);
    }
    const QList<localbackend::HttpRequest> signings =
        standIn.requestsUnder(QStringLiteral("/storage/v1/object/sign/orvo-capture-thumbnails/"));
    // Four captures make two requests: the row without a path and the empty one are settled
    // without asking, while the missing object is asked for and gets no link.
    ASSERT_EQ(signings.size(), 2) << "the two stored paths, one after the other";
    for (const localbackend::HttpRequest &signing : signings)
        EXPECT_EQ(signing.jsonBody().toObject().value(QStringLiteral("expiresIn")).toInt(), 3600);
    EXPECT_TRUE(assembled.capturedThumbnailURLs.value(ids.first()).path().endsWith(QStringLiteral("captures/kept.png")));
}

TEST_F(ClientReportTest, Screenshots)
{
    const ClientReportData report = *store->reportData();
    // The stored thumbnail has come (into the session's cache), the other shows the placeholder.
    ASSERT_TRUE(waitUntil([&] { return !preview->page().thumbnails().isEmpty(); }, kStandInFinishes));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/outcomes"));
    saveThemeScreenshots(
        dir, QStringLiteral("client-report-preview"),
        [&](QWidget &window) { return new OutcomesClientReportView(report, {}, &window, &session->imageCache()); },
        QSize(780, 640), [](QWidget &window) -> QWidget * {
            // Scrolled down to the captured outcomes.
            auto *view = window.findChild<OutcomesClientReportView *>();
            // The range of the scroll bar is known once the view is laid out in its window, so the
            // scrolling is done in this second step and not when the view is built.
            view->pageArea()->verticalScrollBar()->setValue(view->pageArea()->verticalScrollBar()->maximum());
            return &window;
        });
}

} // namespace
} // namespace orvo::test
