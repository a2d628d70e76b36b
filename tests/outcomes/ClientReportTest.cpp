// The client report: its blocks, the offered file name and where a capture's
// thumbnail comes from without widgets, the preview over the record against
// the stand-in, its thumbnails through the image cache, and the exported PDF
// read back (one page, 595 points wide, its text and images there).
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
    EXPECT_EQ(clientReportBlocks(report).constFirst().lines.at(0).text, QStringLiteral("Launch & Co"))
        << "as typed, and first without a workspace name";
}

QStringList blockTexts(const ClientReportData &report, const QString &name)
{
    QStringList texts;
    for (const ClientReportBlock &block : clientReportBlocks(report)) {
        if (block.name == name) {
            for (const ClientReportLine &line : block.lines)
                texts.append(line.text);
        }
    }
    return texts;
}

// The figures a client reads: each case a report and the lines of one block that must (or must not) be there.
TEST(ClientReportTextTest, TheFiguresAndHandlesAreTheOnesTheRecordShows)
{
    struct Case
    {
        const char *name;
        std::function<void(ClientReportData &)> make;
        QString block;
        QStringList has;
        QStringList lacks;
    };
    const auto entry = [](QString name, std::optional<QString> ig, std::optional<QString> yt, bool attended,
                          std::optional<QString> type = std::nullopt) {
        AudienceContextEntry e;
        e.displayName = std::move(name);
        e.instagramHandle = std::move(ig);
        e.instagramFollowers = 1500;
        e.youtubeHandle = std::move(yt);
        e.isCheckedIn = attended;
        e.guestType = std::move(type);
        return e;
    };
    const std::vector<Case> cases = {
        {"legacy e-mails sent, not legacy guests",
         [](ClientReportData &r) {
             r.summary.totalInvited = 40;
             r.summary.legacyInvited = 40;
             r.summary.legacyEmailInvitesSent = 3;
             r.summary.rsvpAccepted = 10;
             r.summary.rsvpDeclined = 3;
         },
         "invitations",
         {"Total Invited: 40   Orvo App: 0   Legacy Email: 3", "Accepted: 10   Declined: 3   Pending: 0   Response Rate: 32%"},
         {}},
        {"no rate of nothing",
         [](ClientReportData &r) { r.summary.rsvpPending = 2; },
         "invitations",
         {"Accepted: 0   Declined: 0   Pending: 2"},
         {}},
        {"no attendance rate of nothing, companions only when there are some",
         [](ClientReportData &r) { r.summary.totalCheckedIn = 2; },
         "attendance",
         {"Total Attended: 2   Orvo Members: 0   Legacy Guests: 0"},
         {"Attendance rate: 0%"}},
        {"attendance rate truncated",
         [](ClientReportData &r) {
             r.summary.totalInvited = 9;
             r.summary.totalCheckedIn = 7;
             r.summary.companionCount = 1;
         },
         "attendance",
         {"Total Attended: 7   Orvo Members: 0   Legacy Guests: 0   Companions: 1", "Attendance rate: 77%"},
         {}},
        {"VIP only when there are some, companions counted",
         [](ClientReportData &r) { r.summary.companionCount = 2; },
         "composition",
         {"Orvo Members: 0   Legacy Contacts: 0", "+ 2 companions"},
         {}},
        {"a stored address is cleaned to its handle, YouTube keeps its @",
         [&](ClientReportData &r) {
             r.audienceContext = {entry(QStringLiteral("Ann Smith"), QStringLiteral(" https://www.instagram.com/Ann.Smith/?hl=en "),
                                        QStringLiteral("annsmith"), true),
                                  entry(QStringLiteral("Bo"), QStringLiteral("explore"), std::nullopt, false,
                                        QStringLiteral("legacy"))};
         },
         "audience",
         {"2 attendees with public social presence \u00b7 1 verified attended",
          "Ann Smith   ORVO   IG @ann.smith 1.5K   YT @annsmith   ATTENDED", "Bo   LEGACY"},
         {}},
        {"25 rows and the rest counted",
         [&](ClientReportData &r) {
             for (int i = 0; i < 27; ++i)
                 r.audienceContext.append(entry(QStringLiteral("G%1").arg(i), std::nullopt, std::nullopt, i < 20));
         },
         "audience",
         {"27 attendees with public social presence \u00b7 20 verified attended", "G24   ORVO",
          "+ 2 additional entries"},
         {"G25   ORVO"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientReportData report;
        c.make(report);
        const QStringList texts = blockTexts(report, c.block);
        for (const QString &line : c.has)
            EXPECT_TRUE(texts.contains(line)) << line.toStdString() << " in " << texts.join(" | ").toStdString();
        for (const QString &line : c.lacks)
            EXPECT_FALSE(texts.contains(line)) << line.toStdString();
        for (const QString &line : texts)
            EXPECT_FALSE(line.contains(QStringLiteral("VIP")) || line.contains(QStringLiteral("Response Rate: 0%")))
                << line.toStdString();
    }
}

// Captures and evidence: the count heading, the badge, confidence only when inferred, the source as host and path,
// and the evidence tied to a guest under its own caption.
TEST(ClientReportTextTest, CapturesAndEvidenceReadAsTheirRows)
{
    ClientReportData report;
    CapturedOutcome explicitOne;
    explicitOne.matchType = QStringLiteral("explicit_tag");
    explicitOne.sourcePlatform = QStringLiteral("instagram");
    explicitOne.authorHandle = QStringLiteral("ann");
    explicitOne.inferenceConfidence = 0.91;
    explicitOne.sourceUrl = QStringLiteral("https://www.instagram.com/p/abc/?igsh=1");
    explicitOne.capturedAt = QStringLiteral("not a date");
    CapturedOutcome inferred = explicitOne;
    inferred.matchType = QStringLiteral("ai_inferred_match");
    inferred.authorHandle.reset();
    report.capturedOutcomes = {explicitOne, inferred};
    EvidenceItem linked;
    linked.evidenceType = QStringLiteral("image");
    linked.title = QStringLiteral("Door & queue");
    linked.guestId = QUuid::createUuid();
    linked.guestName = QStringLiteral("Smith & Co");
    EvidenceItem loose;
    loose.evidenceType = QStringLiteral("note");
    loose.note = QStringLiteral("Late press");
    report.evidence = {linked, loose};

    // Each capture: its badge line beside the thumbnail, then its handle and
    // its link under it.
    const QStringList captured = blockTexts(report, QStringLiteral("captured"));
    ASSERT_EQ(captured.size(), 7) << captured.join(u'|').toStdString();
    EXPECT_TRUE(captured.at(0).startsWith(QStringLiteral("CAPTURED OUTCOMES \u00b7 2 ITEMS")));
    EXPECT_TRUE(captured.at(0).endsWith(QStringLiteral("1 EXPLICIT   1 AI INFERRED")));
    EXPECT_EQ(captured.at(2), QStringLiteral("EXPLICIT  \u00b7  INSTAGRAM  \u00b7  not a date"));
    EXPECT_EQ(captured.at(3), QStringLiteral("@ann"));
    EXPECT_EQ(captured.at(4), QStringLiteral("www.instagram.com/p/abc"));
    EXPECT_TRUE(captured.at(5).contains(QStringLiteral("CONF 91%"))) << captured.at(5).toStdString();
    EXPECT_FALSE(captured.at(2).contains(QStringLiteral("CONF")));

    EXPECT_EQ(blockTexts(report, QStringLiteral("evidence")),
              (QStringList{"EVIDENCE \u00b7 2 ITEMS", "NOTE", "Late press", "GUEST-LINKED", "IMAGE  Door & queue  \u00b7  Smith & Co"}));
    report.evidence = {loose};
    EXPECT_FALSE(blockTexts(report, QStringLiteral("evidence")).contains(QStringLiteral("GUEST-LINKED")));
    EXPECT_EQ(blockTexts(report, QStringLiteral("evidence")).constFirst(), QStringLiteral("EVIDENCE \u00b7 1 ITEM"));
}

// The tags, counts and badges carry the report's colours: the match badge on
// its plate, a member violet, a legacy contact grey, attendance green.
TEST(ClientReportTextTest, TagsCountsAndBadgesCarryTheirColours)
{
    using Ink = ClientReportTint::Ink;
    ClientReportData report;
    CapturedOutcome explicitOne;
    explicitOne.matchType = QStringLiteral("explicit_tag");
    explicitOne.sourcePlatform = QStringLiteral("instagram");
    explicitOne.capturedAt = QStringLiteral("2026-03-01T18:00:00Z");
    CapturedOutcome inferred = explicitOne;
    inferred.matchType = QStringLiteral("ai_inferred_match");
    inferred.sourcePlatform = QStringLiteral("tiktok");
    inferred.inferenceConfidence = 0.64;
    report.capturedOutcomes = {explicitOne, inferred};
    AudienceContextEntry member;
    member.displayName = QStringLiteral("Ann & Co");
    member.isCheckedIn = true;
    AudienceContextEntry legacy;
    legacy.displayName = QStringLiteral("Bo");
    legacy.guestType = QStringLiteral("legacy");
    report.audienceContext = {member, legacy};

    struct Case
    {
        const char *block;
        qsizetype line;
        QString piece;
        Ink ink;
        bool plate;
    };
    const std::vector<Case> cases{
        {"captured", 0, "1 EXPLICIT", Ink::green, false},
        {"captured", 0, "1 AI INFERRED", Ink::orange, false},
        {"captured", 2, "EXPLICIT", Ink::green, true},
        {"captured", 2, "INSTAGRAM", Ink::grey, false},
        {"captured", 3, "AI INFERRED", Ink::orange, true},
        {"captured", 3, "CONF 64%", Ink::orange, false},
        {"audience", 3, "ORVO", Ink::violet, false},
        {"audience", 3, "ATTENDED", Ink::green, false},
        {"audience", 4, "LEGACY", Ink::grey, false},
    };
    const QList<ClientReportBlock> blocks = clientReportBlocks(report);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.block) + ": " + c.piece.toStdString());
        const auto block = std::find_if(blocks.cbegin(), blocks.cend(),
                                        [&](const ClientReportBlock &b) { return b.name == QLatin1String(c.block); });
        ASSERT_NE(block, blocks.cend());
        ASSERT_LT(c.line, block->lines.size());
        const ClientReportLine &line = block->lines.at(c.line);
        const auto tint = std::find_if(line.tints.cbegin(), line.tints.cend(), [&](const ClientReportTint &t) {
            return line.text.mid(t.start, t.length) == c.piece;
        });
        ASSERT_NE(tint, line.tints.cend()) << line.text.toStdString();
        EXPECT_EQ(tint->ink, c.ink);
        EXPECT_EQ(tint->plate, c.plate);
    }
    // A legacy row's ATTENDED is missing when the guest did not check in.
    const ClientReportLine &legacyRow = std::find_if(blocks.cbegin(), blocks.cend(), [](const ClientReportBlock &b) {
        return b.name == QLatin1String("audience");
    })->lines.at(4);
    EXPECT_FALSE(legacyRow.text.contains(QStringLiteral("ATTENDED")));
}

TEST(ClientReportTextTest, AThumbnailComesFromTheSignedLinkElseAnHttpsSourceAddress)
{
    const QUrl signedLink(QStringLiteral("https://backend.example/storage/v1/object/sign/orvo-capture-thumbnails/a.png?token=t"));
    const struct
    {
        const char *name;
        std::optional<QUrl> signedUrl;
        std::optional<QString> source;
        std::optional<QUrl> loaded;
    } table[] = {
        {"the signed link beats the source", signedLink, QStringLiteral("https://cdn.example/b.jpg"), signedLink},
        {"the source without a signed link", std::nullopt, QStringLiteral("https://cdn.example/b.jpg"),
         QUrl(QStringLiteral("https://cdn.example/b.jpg"))},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
        {"an empty source", std::nullopt, QString(), std::nullopt},
        {"a source that is no address", std::nullopt, QStringLiteral("https://cdn example/%zz"), std::nullopt},
        {"plain http", std::nullopt, QStringLiteral("http://cdn.example/b.jpg"), std::nullopt},
        {"no host", std::nullopt, QStringLiteral("https:///b.jpg"), std::nullopt},
        {"another scheme", std::nullopt, QStringLiteral("file:///etc/b.jpg"), std::nullopt},
        // The signed link decides even when it is unusable: the source is not tried behind it.
        {"a signed http link", QUrl(QStringLiteral("http://backend.example/a.png")),
         QStringLiteral("https://cdn.example/b.jpg"), std::nullopt},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        ClientReportData report;
        CapturedOutcome outcome;
        outcome.id = QUuid::createUuid();
        outcome.thumbnailSourceUrl = c.source;
        if (c.signedUrl)
            report.capturedThumbnailURLs.insert(outcome.id, *c.signedUrl);
        report.capturedOutcomes.append(outcome);
        EXPECT_EQ(reportCaptureThumbnailSource(report, outcome), c.loaded);
        // Every captured outcome's row has its thumbnail, loaded or not.
        const QList<ClientReportBlock> blocks = clientReportBlocks(report);
        const auto captured = std::find_if(blocks.cbegin(), blocks.cend(),
                                           [](const ClientReportBlock &b) { return b.name == QStringLiteral("captured"); });
        ASSERT_NE(captured, blocks.cend());
        EXPECT_EQ(captured->lines.constLast().thumbnail, outcome.id);
    }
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
        // One capture with a stored thumbnail, one without.
        standIn.trustProcessWide();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(0xc0, 0x5a, 0x3c));
        auto *storage = standIn.backend().service<localbackend::StorageService>();
        ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket),
                                       QStringLiteral("captures/press.png"), encodedImage(picture, "PNG"), "image/png"));
        QJsonObject &item = *outcomes->reviewItemWithId(text(reviewRow(event.id, QStringLiteral("approved")), "id"));
        item["author_handle"] = "press.club";
        item["thumbnail_storage_path"] = "captures/press.png";
        (*outcomes->reviewItemWithId(text(reviewRow(event.id, QStringLiteral("approved")), "id")))["author_handle"] =
            "guest.two";
        await(store->selectEvent(event), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        record = new OutcomeRecordView(*store, *store->summary(), QStringLiteral("Maison Test"), {}, &window);
        record->setImageCache(&session->imageCache());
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

// Every page's text, in order.
QString pdfText(QPdfDocument &pdf)
{
    QString text;
    for (int i = 0; i < pdf.pageCount(); ++i)
        text += pdf.getAllText(i).text() + QLatin1Char('\n');
    return text;
}

TEST_F(ClientReportTest, TheExportIsA4PagesWithItsTextReadable)
{
    const QString path = files.filePath(preview->fileName());
    ASSERT_TRUE(await(preview->exportTo(path), kStandInFinishes));
    EXPECT_FALSE(preview->exportMessage()->isVisible());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_GE(pdf.pageCount(), 1);
    for (int i = 0; i < pdf.pageCount(); ++i) {
        EXPECT_NEAR(pdf.pagePointSize(i).width(), 595.0, 0.5);
        EXPECT_NEAR(pdf.pagePointSize(i).height(), 842.0, 0.5);
    }
    const QString text = pdfText(pdf);
    for (const QString &shown : {event.title, QStringLiteral("EVENT OUTCOME REPORT"), QStringLiteral("OPERATOR SUMMARY"),
                                 QStringLiteral("A full room & late press"), QStringLiteral("Front page & more"),
                                 QStringLiteral("@press.club")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in: " << text.toStdString();

    // Written whole or not at all: a place that cannot take it says why and leaves nothing.
    const QString nowhere = files.filePath(QStringLiteral("missing/") + preview->fileName());
    EXPECT_FALSE(await(preview->exportTo(nowhere), kStandInFinishes));
    EXPECT_FALSE(preview->exportMessage()->isHidden());
    EXPECT_TRUE(preview->exportMessage()->text().startsWith(QStringLiteral("The PDF could not be saved: ")));
    EXPECT_FALSE(QFile::exists(nowhere));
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
    ASSERT_FALSE(writeClientReportPdf(ClientReportPage(clientReportBlocks(report)), path));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_GT(pdf.pageCount(), 10);
    for (int i = 0; i < pdf.pageCount(); ++i)
        EXPECT_NEAR(pdf.pagePointSize(i).height(), 842.0, 0.5) << "page " << i;
    const QString text = pdfText(pdf);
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
        report.summary.event = event;
        report.assembledAt = QDateTime::currentDateTimeUtc();
    }

    // A capture whose thumbnail is stored at `path` in one colour and signed as the store signs it.
    QUuid storedCapture(const QString &path, const QColor &colour)
    {
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(colour);
        auto *storage = standIn.backend().service<localbackend::StorageService>();
        EXPECT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), path,
                                       encodedImage(picture, "PNG"), "image/png"));
        const std::optional<QUrl> signedLink = await(store->captureThumbnailURL(path), kStandInFinishes);
        EXPECT_TRUE(signedLink);
        const QUuid id = capture(std::nullopt);
        report.capturedThumbnailURLs.insert(id, signedLink.value_or(QUrl()));
        return id;
    }
    QUuid capture(std::optional<QString> source)
    {
        CapturedOutcome outcome;
        outcome.id = QUuid::createUuid();
        outcome.sourcePlatform = QStringLiteral("instagram");
        outcome.authorHandle = QStringLiteral("guest.%1").arg(report.capturedOutcomes.size());
        outcome.capturedAt = QStringLiteral("2026-03-29T10:00:00Z");
        outcome.thumbnailSourceUrl = std::move(source);
        report.capturedOutcomes.append(outcome);
        return outcome.id;
    }
    // Holds the download of a stored thumbnail until releaseSuspended().
    void holdDownloadOf(const QString &path)
    {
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
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.first().first().value<QUuid>(), stored);
    const QImage image = thumbnails.images().value(stored);
    ASSERT_FALSE(image.isNull());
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
    ASSERT_TRUE(waitUntil([&] { return !standIn.backend().suspendedRequests().isEmpty(); }, kStandInFinishes));

    // The report is assembled again, this time without a link for that capture.
    ClientReportData newer = report;
    newer.capturedThumbnailURLs.clear();
    thumbnails.load(newer, &session->imageCache());
    EXPECT_FALSE(thumbnails.isLoading());
    standIn.releaseSuspended();
    // A loader still on the first report takes the image once the held answer is through…
    ReportCaptureThumbnails current;
    current.load(report, &session->imageCache());
    ASSERT_TRUE(waitUntil([&] { return current.images().contains(late); }, kStandInFinishes));
    // …the replaced one never does.
    EXPECT_FALSE(waitUntil([&] { return !arrived.isEmpty(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(thumbnails.images().isEmpty());
}

TEST_F(ClientReportThumbnailTest, AFewDownloadAtOnceAndTheRestFollow)
{
    const qsizetype count = ReportCaptureThumbnails::kDownloadsAtOnce + 2;
    for (qsizetype i = 0; i < count; ++i)
        storedCapture(QStringLiteral("captures/many-%1.png").arg(i), Qt::darkGreen);
    const quint64 hold = standIn.addFault(
        localbackend::RequestMatch::prefix(
            QStringLiteral("/storage/v1/object/sign/%1/").arg(QString::fromLatin1(OutcomesService::kThumbnailBucket)),
            QStringLiteral("GET")),
        localbackend::Fault::suspend().persistent());
    ReportCaptureThumbnails thumbnails;
    thumbnails.load(report, &session->imageCache());
    const auto held = [this] { return standIn.backend().suspendedRequests().size(); };
    ASSERT_TRUE(waitUntil([&] { return held() == ReportCaptureThumbnails::kDownloadsAtOnce; }, kStandInFinishes));
    EXPECT_FALSE(waitUntil([&] { return held() > ReportCaptureThumbnails::kDownloadsAtOnce; }, std::chrono::milliseconds(300)));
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
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 595.0, 0.5);
    EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("@guest.0")));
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
    ASSERT_TRUE(storage->putObject(QString::fromLatin1(OutcomesService::kThumbnailBucket), QStringLiteral("captures/kept.png"),
                                   encodedImage(QImage(4, 4, QImage::Format_RGB32), "PNG"), "image/png"));
    const struct
    {
        const char *path; // none: no stored thumbnail
        bool linked;
    } table[] = {{"captures/kept.png", true}, {nullptr, false}, {"", false}, {"captures/missing.png", false}};
    QList<QUuid> ids;
    for (const auto &c : table) {
        const QJsonObject row = reviewRow(event.id, QStringLiteral("approved"));
        if (c.path)
            (*outcomes->reviewItemWithId(text(row, "id")))["thumbnail_storage_path"] = c.path;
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
            view->pageArea()->verticalScrollBar()->setValue(view->pageArea()->verticalScrollBar()->maximum());
            return &window;
        });
}

} // namespace
} // namespace orvo::test
