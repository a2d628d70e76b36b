// The client report without widgets: its blocks, the offered file name,
// the figures and rows the record shows, their colours, and where a
// capture's thumbnail comes from.
#include "outcomes/ClientReportText.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Reduces the report to its block names in the order clientReportBlocks returns them, so comparing
// the whole list checks presence, absence and order in one go.
QStringList blockNames(const ClientReportData &report)
{
    QStringList names;
    for (const ClientReportBlock &block : clientReportBlocks(report))
        names.append(block.name);
    return names;
}

// Each row pairs a title with the full expected name. Replacement is one for one, so "A/B: C"
// becomes "A-B- C" with its space kept, and the limit of sixty applies to the title alone, not to
// the prefix or the extension.
TEST(ClientReportTextTest, TheFileNameMakesSlashesAndColonsDashesAndKeepsSixtyCharacters)
{
    // Sits exactly at the limit: with "yz" added the title has 62 characters and loses the last
    // two. The row built from its first 58 adds "/:tail", so both replaced signs land on places 59
    // and 60 and "tail" is dropped.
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
        // All rows share one expectation, so the title has to be in the trace to tell which row
        // failed.
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(clientReportFileName(c.title), c.name);
    }
}

// One report is filled step by step and its block list compared after each step. The later
// expectations depend on what the earlier steps left in the report, so the order of the steps
// matters.
TEST(ClientReportTextTest, OptionalBlocksShowOnlyWithContentAndTheSummaryComesBeforeCaptures)
{
    ClientReportData report;
    report.summary.event.title = QStringLiteral("Launch & Co");
    // A title alone gives five blocks: these appear even when all their figures are zero.
    EXPECT_EQ(blockNames(report), (QStringList{"header", "invitations", "attendance", "composition", "footer"}));
    // The note alone is enough to bring in the summary block. It is set together with a capture so
    // that the next comparison also fixes the order of the two.
    report.reportNote = QStringLiteral("A full room & late press");
    report.capturedOutcomes.append(CapturedOutcome{});
    EXPECT_EQ(blockNames(report),
              (QStringList{"header", "invitations", "attendance", "composition", "summary", "captured", "footer"}));
    // Default-made entries suffice, because a block's presence depends on its list having an
    // element and not on what the element holds. Audience goes in ahead of the summary and
    // evidence after the captures, though both are added last here.
    report.audienceContext.append(AudienceContextEntry{});
    report.evidence.append(EvidenceItem{});
    EXPECT_EQ(blockNames(report), (QStringList{"header", "invitations", "attendance", "composition", "audience", "summary",
                                               "captured", "evidence", "footer"}));
    EXPECT_EQ(clientReportBlocks(report).constFirst().lines.at(0).text, QStringLiteral("Launch & Co"))
        << "as typed, and first without a workspace name";
}

// Gives the line texts of the named block from top to bottom. A block that is absent yields an
// empty list, the same as a block without lines, so callers that index the result need to know it
// has enough lines.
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
        // Runs on a fresh default report, so a case sets just the fields that matter to it and the
        // others stay at their defaults.
        std::function<void(ClientReportData &)> make;
        QString block;
        // Entries are compared with whole lines, not parts of them. A line listed without a rate
        // therefore also proves that no rate is appended to it.
        QStringList has;
        QStringList lacks;
    };
    // Builds one audience row. The follower count is the same for every guest, so it can be seen
    // to vanish with the handle: "Bo" has 1500 followers too, but "explore" is not taken as a
    // handle and his row shows neither. Without a guest type the row is expected to read ORVO.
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
             // The answers are 10 + 3 of 40, which is 32.5 and shows as 32%, cut and not rounded
             // up. Pending stays 0 although 27 have not answered, since it is read from its own
             // field and not worked out from the others.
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
             // 7 of 9 is 77.7 percent, so 77% tells cutting from rounding, which would give 78%.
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
             // The padded address loses its spaces, host, trailing slash and query, and the handle
             // is lowercased to ann.smith. The YouTube handle is stored without its @ and gains
             // one in the row.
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
             // G0 to G24 fill the 25 rows and G25 and G26 become the "+ 2". The heading still
             // counts all 27. G24 is past the first 20, so its row ends at ORVO without ATTENDED.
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
        // Holds for every case's block, since no case sets a VIP figure: a zero VIP count or a
        // zero response rate must leave no trace in the text.
        for (const QString &line : texts)
            EXPECT_FALSE(line.contains(QStringLiteral("VIP")) || line.contains(QStringLiteral("Response Rate: 0%")))
                << line.toStdString();
    }
}

// Captures and evidence: the count heading, the badge, confidence only when inferred, the source as host and path,
// and the evidence tied to a guest under its own caption.
TEST(ClientReportTextTest, CapturesAndEvidenceReadAsTheirRows)
{
    // Two captures that differ in match type and handle, and two evidence items of which one is
    // tied to a guest, are enough to reach each line form checked below.
    ClientReportData report;
    CapturedOutcome explicitOne;
    explicitOne.matchType = QStringLiteral("explicit_tag");
    explicitOne.sourcePlatform = QStringLiteral("instagram");
    explicitOne.authorHandle = QStringLiteral("ann");
    // Set on the explicit capture as well, and copied to the inferred one, so a missing CONF on
    // the first is due to its match type and not to a missing value.
    explicitOne.inferenceConfidence = 0.91;
    explicitOne.sourceUrl = QStringLiteral("https://www.instagram.com/p/abc/?igsh=1");
    // A time that cannot be parsed is expected to appear in the badge line just as it is stored.
    explicitOne.capturedAt = QStringLiteral("not a date");
    CapturedOutcome inferred = explicitOne;
    inferred.matchType = QStringLiteral("ai_inferred_match");
    // Without a handle the second capture has no handle line, so it takes two lines where the
    // first takes three.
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
    // Two lines come before the captures, then three for the first and two for the second: 2 + 3 +
    // 2 = 7. The test stops here on another size, because the indexes below would point at the
    // wrong lines or past the end.
    ASSERT_EQ(captured.size(), 7) << captured.join(u'|').toStdString();
    EXPECT_TRUE(captured.at(0).startsWith(QStringLiteral("CAPTURED OUTCOMES \u00b7 2 ITEMS")));
    EXPECT_TRUE(captured.at(0).endsWith(QStringLiteral("1 EXPLICIT   1 AI INFERRED")));
    EXPECT_EQ(captured.at(2), QStringLiteral("EXPLICIT  \u00b7  INSTAGRAM  \u00b7  not a date"));
    EXPECT_EQ(captured.at(3), QStringLiteral("@ann"));
    EXPECT_EQ(captured.at(4), QStringLiteral("www.instagram.com/p/abc"));
    EXPECT_TRUE(captured.at(5).contains(QStringLiteral("CONF 91%"))) << captured.at(5).toStdString();
    EXPECT_FALSE(captured.at(2).contains(QStringLiteral("CONF")));

    // The linked item is first in the list but last in the block: loose evidence comes first, then
    // the caption and the items tied to guests.
    EXPECT_EQ(blockTexts(report, QStringLiteral("evidence")),
              (QStringList{"EVIDENCE \u00b7 2 ITEMS", "NOTE", "Late press", "GUEST-LINKED", "IMAGE  Door & queue  \u00b7  Smith & Co"}));
    // With no linked item left the caption goes too, and the heading changes to the singular ITEM.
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
        // The exact text one tint must cover. "1 EXPLICIT" in the heading includes its count,
        // while "EXPLICIT" in the badge line is the word alone.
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
    // Kept in a local for the whole test, because the iterators and line references taken below
    // point into it.
    const QList<ClientReportBlock> blocks = clientReportBlocks(report);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.block) + ": " + c.piece.toStdString());
        const auto block = std::find_if(blocks.cbegin(), blocks.cend(),
                                        [&](const ClientReportBlock &b) { return b.name == QLatin1String(c.block); });
        ASSERT_NE(block, blocks.cend());
        ASSERT_LT(c.line, block->lines.size());
        const ClientReportLine &line = block->lines.at(c.line);
        // Looks the tint up by the text it covers, which checks its start and length as well: a
        // range one character off matches no piece and fails the assertion below.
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
        // Two kinds of nothing are tried: no value at all, and a value holding an empty string.
        // Both must give no thumbnail address.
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
        // The id is the key that ties a capture to its signed link and to its row's thumbnail, so
        // it has to be set before either is used.
        outcome.id = QUuid::createUuid();
        outcome.thumbnailSourceUrl = c.source;
        // A case without a signed link leaves the map without an entry for this id, which is what
        // lets the source address be tried.
        if (c.signedUrl)
            report.capturedThumbnailURLs.insert(outcome.id, *c.signedUrl);
        report.capturedOutcomes.append(outcome);
        EXPECT_EQ(reportCaptureThumbnailSource(report, outcome), c.loaded);
        // Every captured outcome's row has its thumbnail, loaded or not.
        const QList<ClientReportBlock> blocks = clientReportBlocks(report);
        const auto captured = std::find_if(blocks.cbegin(), blocks.cend(),
                                           [](const ClientReportBlock &b) { return b.name == QStringLiteral("captured"); });
        ASSERT_NE(captured, blocks.cend());
        // The capture has no handle or link line, so its badge line is the block's last and
        // carries the thumbnail. It names the capture by id even in the cases where no address can
        // be loaded.
        EXPECT_EQ(captured->lines.constLast().thumbnail, outcome.id);
    }
}

} // namespace
} // namespace orvo::test
