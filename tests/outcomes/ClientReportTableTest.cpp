// The client report in the document table: the exported PDF of reports
// drawn with every field typed ("&", "<b>x</b>", accents, Japanese, emoji),
// one unbroken 250-character word in every field, an operator summary of 120
// lines and a caption of 700 words; and the event's date in its own zone
// whatever the machine's, west and east of it. The preview of the longest
// report is saved in both appearances beside its pages.
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "outcomes/views/OutcomesClientReportView.h"
#include "support/DocumentTable.h"
#include "support/ThemeScreenshots.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace orvo::test {
namespace {

const QString kTyped = QStringLiteral("Atelier Lumière & Fils <b>x</b> 山田 花子 📸");
// Right-to-left words beside Latin ones: Hebrew, then Arabic.
const QString kRightToLeft = QStringLiteral("סטודיו לעיצוב אופנה مؤسسة الفنون المعاصرة");

QString unbrokenWord(const QString &seed, int n = 250)
{
    QString word = seed;
    while (word.size() < n)
        word += QStringLiteral("x0123456789");
    return word.left(n);
}

enum class Fill { typed, unbroken, tall, rightToLeft, lineBreaks };

struct ReportCase
{
    std::string name;
    Fill fill = Fill::typed;
    bool savePages = false;
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

// What a row fills the report with; `sent` gets what must print, in order.
ClientReportData reportOf(Fill fill, QList<QList<SentText>> &sent)
{
    const auto f = [fill](const QString &name) {
        switch (fill) {
        case Fill::typed: return name + QStringLiteral(" ") + kTyped;
        case Fill::unbroken: return unbrokenWord(name);
        case Fill::tall: return name + QStringLiteral(" ") + kTyped;
        case Fill::rightToLeft: return name + QStringLiteral(" ") + kRightToLeft;
        case Fill::lineBreaks: return name + QStringLiteral("\nsecond line ") + kTyped;
        }
        return name;
    };
    ClientReportData report;
    report.tenantName = f(QStringLiteral("Studio"));
    report.summary.event.title = f(QStringLiteral("Title"));
    report.summary.event.startsAt = QStringLiteral("2026-03-08T03:30:00Z");
    report.summary.event.timezone = QStringLiteral("America/Los_Angeles");
    report.summary.event.venueName = f(QStringLiteral("Venue"));
    report.summary.totalInvited = 120;
    report.summary.rsvpAccepted = 80;
    report.summary.totalCheckedIn = 64;
    report.assembledAt = QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC);
    QString note = f(QStringLiteral("Summary"));
    if (fill == Fill::tall) {
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines.append(QStringLiteral("Summary line %1 of the evening, as the operator wrote it.").arg(i));
        note = lines.join(u'\n');
    }
    report.reportNote = note;

    CapturedOutcome outcome;
    outcome.id = QUuid::createUuid();
    outcome.matchType = QStringLiteral("explicit_tag");
    outcome.sourcePlatform = QStringLiteral("instagram");
    outcome.capturedAt = QStringLiteral("2026-03-08T04:00:00Z");
    outcome.authorHandle = f(QStringLiteral("handle"));
    QString caption = f(QStringLiteral("Caption"));
    if (fill == Fill::tall) {
        caption.clear();
        for (int i = 0; i < 700; ++i)
            caption += QStringLiteral("word%1 ").arg(i);
    }
    outcome.captionExcerpt = caption;
    outcome.recipientName = f(QStringLiteral("Recipient"));
    outcome.sourceUrl = QStringLiteral("https://www.instagram.com/p/") + unbrokenWord(QStringLiteral("post"), 40);
    report.capturedOutcomes = {outcome};

    EvidenceItem link;
    link.evidenceType = QStringLiteral("link");
    link.title = fill == Fill::unbroken ? QStringLiteral("https://press.example/") + unbrokenWord(QStringLiteral("a"))
                                        : f(QStringLiteral("Evidence"));
    link.note = f(QStringLiteral("Note"));
    report.evidence = {link};

    sent = {{{report.tenantName->toUpper()}},
            {{report.summary.event.title}},
            {{QStringLiteral("DATE 7 March 2026")}, {QStringLiteral("VENUE ") + *report.summary.event.venueName}},
            {{QStringLiteral("EVENT OUTCOME REPORT")}},
            {{QStringLiteral("INVITATIONS")}},
            {{QStringLiteral("OPERATOR SUMMARY")}},
            {{note}},
            {{QStringLiteral("CAPTURED OUTCOMES")}},
            {{QStringLiteral("@") + *outcome.authorHandle}},
            // Two lines of caption at most, and one of recipient and link: the
            // start of each shows.
            {{caption, 1, 20}},
            {{*outcome.recipientName, 1, 8}},
            {{QStringLiteral("EVIDENCE")}},
            {{QStringLiteral("LINK ") + *link.title, 1, 16}},
            {{*link.note, 1, 16}},
            {{QStringLiteral("Verified attendance and evidence grounded in Orvo institutional truth.")}}};
    return report;
}

class ClientReportTableTest : public testing::TestWithParam<ReportCase>
{
public:
    static QList<ReportCase> rows()
    {
        return {{"typed", Fill::typed, true}, {"unbroken_words", Fill::unbroken, true}, {"tall_lines", Fill::tall, true},
                {"right_to_left", Fill::rightToLeft, true}, {"line_breaks", Fill::lineBreaks, false}};
    }
};

TEST_P(ClientReportTableTest, PrintsEveryLineOnThePage)
{
    const ReportCase c = GetParam();
    DocumentRow row;
    row.name = "client_report_" + c.name;
    row.document = "client report";
    const ClientReportData report = reportOf(c.fill, row.sent);
    // The page's padding is its printable area; the report has no footer band.
    row.margins = QMarginsF(40, 40, 40, 40);
    row.savePages = c.savePages;
    row.atLeastPages = c.fill == Fill::tall ? 3 : 1;
    QTemporaryDir files;
    row.print = [&] {
        const QString path = files.filePath(QStringLiteral("report.pdf"));
        const std::optional<QString> failed = writeClientReportPdf(ClientReportPage(clientReportBlocks(report)), path);
        EXPECT_FALSE(failed) << failed.value_or(QString()).toStdString();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    runDocumentRow(row);

    if (c.fill == Fill::tall) {
        // A heading goes on with the first line of what it heads.
        bool headed = false;
        for (const DocumentPage &page : documentPages(row.print())) {
            QString text;
            for (const DocumentWord &word : page.words)
                text += word.text;
            headed = headed || documentSquashed(text).contains(QStringLiteral("OPERATORSUMMARYSummaryline0"));
        }
        EXPECT_TRUE(headed) << "OPERATOR SUMMARY and its first line on one page";
        // The preview shows what the pages hold, in either appearance.
        saveThemeScreenshots(
            QDir::current().absoluteFilePath(QStringLiteral("screenshots/documents")),
            QStringLiteral("client-report-tall-preview"),
            [&](QWidget &window) { return new OutcomesClientReportView(report, {}, &window, nullptr); }, QSize(780, 900),
            [](QWidget &window) -> QWidget * {
                auto *view = window.findChild<OutcomesClientReportView *>();
                view->pageArea()->verticalScrollBar()->setValue(view->pageArea()->verticalScrollBar()->maximum());
                return &window;
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ClientReportTableTest, testing::ValuesIn(ClientReportTableTest::rows()),
                         [](const testing::TestParamInfo<ReportCase> &info) { return info.param.name; });

// A tab pasted into a field (from a spreadsheet) prints as the space between
// two words: a tab stop would leave the gap anywhere from a hair, the two
// words read as one, to most of a column.
TEST(ClientReportTabTest, ATabPrintsAsTheSpaceBetweenTwoWords)
{
    QList<QList<SentText>> sent;
    ClientReportData report = reportOf(Fill::typed, sent);
    // Pairs ending at every width, so some end a hair before a tab stop.
    QStringList pairs;
    for (int i = 0; i < 12; ++i)
        pairs.append(QStringLiteral("Tq%1%2\tTz%1 Sq%1%2 Sz%1").arg(i).arg(QString(i, u'm')));
    report.reportNote = pairs.join(u'\n');
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("report.pdf"));
    ASSERT_FALSE(writeClientReportPdf(ClientReportPage(clientReportBlocks(report)), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QRectF> boxes;
    for (const DocumentPage &page : documentPages(file.readAll())) {
        for (const DocumentWord &word : page.words)
            boxes.insert(word.text, word.box);
    }
    for (int i = 0; i < 12; ++i) {
        const QString tail = QString(i, u'm');
        const auto gap = [&](const QString &left, const QString &right) {
            const QString a = left + QString::number(i) + tail;
            const QString b = right + QString::number(i);
            EXPECT_TRUE(boxes.contains(a) && boxes.contains(b)) << a.toStdString() << " and " << b.toStdString()
                                                                 << " print as two words";
            return boxes.value(b).left() - boxes.value(a).right();
        };
        const qreal tabbed = gap(QStringLiteral("Tq"), QStringLiteral("Tz"));
        const qreal spaced = gap(QStringLiteral("Sq"), QStringLiteral("Sz"));
        EXPECT_NEAR(tabbed, spaced, 1.0) << "pair " << i;
    }
}

// The machine's zone for a test, put back after it.
class MachineZone
{
public:
    explicit MachineZone(const char *zone)
        : m_old(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// The report dates the event in its own zone, as its record does, wherever
// the machine is: an evening in Los Angeles and a morning in Tokyo.
TEST(ClientReportDateTest, TheEventIsDatedInItsOwnZone)
{
    const struct
    {
        const char *zone;
        const char *startsAt;
        const char *day;
    } events[] = {{"America/Los_Angeles", "2026-03-08T03:30:00Z", "DATE  7 March 2026"},
                  {"Asia/Tokyo", "2026-03-07T21:30:00Z", "DATE  8 March 2026"}};
    for (const char *machine : {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/Los_Angeles"}) {
        const MachineZone zone(machine);
        for (const auto &event : events) {
            SCOPED_TRACE(std::string(machine) + " / " + event.zone);
            ClientReportData report;
            report.summary.event.title = QStringLiteral("Evening");
            report.summary.event.startsAt = QString::fromLatin1(event.startsAt);
            report.summary.event.timezone = QString::fromLatin1(event.zone);
            const QList<ClientReportBlock> blocks = clientReportBlocks(report);
            ASSERT_FALSE(blocks.isEmpty());
            QString facts;
            for (const ClientReportLine &line : blocks.first().lines)
                if (line.text.startsWith(QStringLiteral("DATE")))
                    facts = line.text;
            EXPECT_TRUE(facts.startsWith(QString::fromLatin1(event.day))) << facts.toStdString();
        }
    }
}

} // namespace
} // namespace orvo::test
