// The documents laid out from what people typed: the client report, a
// Samples label, and the renderer's letter and call sheet. Any text on any
// field:
//   - generated text (words with "&" and markup, accents, Japanese, emoji,
//     Hebrew and Arabic, line breaks, unbroken runs, far past a field's
//     limit): the document table's check holds, every word inside the
//     printable area and above the footer, each value printed whole, in its
//     place, as often as it prints (a value cut by design at least its start);
//   - the input's own text in every field: it prints, in bounded time, every
//     word inside the printable area and above the footer.

#include "FuzzKit.h"

#include "design/theme/ConsoleLook.h"
#include "localbackend/documents/DocumentsPrint.h"
#include "outcomes/ClientReportText.h"
#include "outcomes/views/ClientReportPage.h"
#include "samples/labels/SamplesLabelPrinting.h"
#include "support/DocumentWords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using namespace orvo;
using namespace orvo::test;
using orvo::fuzz::FuzzInput;

// A print that takes longer has gone far past what its text allows.
constexpr qint64 kPrintBoundMs = 30000;

const QStringList kLatin = {QStringLiteral("Atelier"), QStringLiteral("Lumière"), QStringLiteral("Fils"),
                            QStringLiteral("Señora"), QStringLiteral("Öztürk"), QStringLiteral("office"),
                            QStringLiteral("été"), QStringLiteral("a"), QStringLiteral("x0123456789")};
const QStringList kNeutral = {QStringLiteral("&"), QStringLiteral("<b>x</b>"), QStringLiteral("—"), QStringLiteral("42"),
                              QStringLiteral("(draft)"), QStringLiteral("\"quoted\""), QStringLiteral("l'été,"),
                              QStringLiteral("📸")};
const QStringList kJapanese = {QStringLiteral("山田"), QStringLiteral("花子"), QStringLiteral("撮影"),
                               QStringLiteral("花子のニット")};
const QStringList kRightToLeft = {QStringLiteral("סטודיו"), QStringLiteral("לעיצוב"), QStringLiteral("אופנה"),
                                  QStringLiteral("مؤسسة"), QStringLiteral("الفنون"), QStringLiteral("المعاصرة")};

// The text of one field: a word of its own (no other field's text holds it),
// a Latin word, then pieces. A right-to-left word is followed only by
// another or by a Latin word: a neutral between two of them would join
// their run, which is drawn in an order the text read back cannot tell.
QString generatedText(FuzzInput &in, int field, qsizetype most)
{
    QString text = QStringLiteral("Kq%1Z ").arg(field) + kLatin.at(qsizetype(in.below(std::size_t(kLatin.size()))));
    const std::size_t pieces = in.below(8) == 0 ? in.below(700) : in.below(12);
    bool afterRightToLeft = false;
    for (std::size_t i = 0; i < pieces && text.size() < most; ++i) {
        const std::size_t kind = in.below(afterRightToLeft ? 2 : 6);
        QString piece;
        if (kind == 0) {
            piece = kLatin.at(qsizetype(in.below(std::size_t(kLatin.size()))));
        } else if (kind == 1) {
            piece = kRightToLeft.at(qsizetype(in.below(std::size_t(kRightToLeft.size()))));
        } else if (kind == 2) {
            piece = kNeutral.at(qsizetype(in.below(std::size_t(kNeutral.size()))));
        } else if (kind == 3) {
            piece = kJapanese.at(qsizetype(in.below(std::size_t(kJapanese.size()))));
        } else if (kind == 4) {
            // A line break, the next line opening with a Latin word.
            piece = QStringLiteral("\n") + kLatin.at(qsizetype(in.below(std::size_t(kLatin.size()))));
        } else {
            // One unbroken run.
            const QString seed = kLatin.at(qsizetype(in.below(std::size_t(kLatin.size()))));
            piece = seed.repeated(1 + qsizetype(in.below(60)));
        }
        afterRightToLeft = kind == 1;
        text += (kind == 4 ? QString() : QStringLiteral(" ")) + piece;
    }
    // Cut between characters: a field holds no half of a surrogate pair.
    if (text.size() > most)
        text.truncate(text.at(most - 1).isHighSurrogate() ? most - 1 : most);
    return text;
}

// Every field's text: generated, or the input's own, fields apart at 0x1f.
class Fields
{
public:
    Fields(FuzzInput &in, bool generated)
        : m_in(in)
        , m_generated(generated)
    {
        if (!generated)
            m_raw = QString::fromUtf8(in.rest()).split(QChar(0x1f));
    }
    QString next(qsizetype most = 4000)
    {
        const int field = m_field++;
        if (m_generated)
            return generatedText(m_in, field, most);
        return m_raw.value(field).left(most);
    }
    bool generated() const { return m_generated; }

private:
    FuzzInput &m_in;
    bool m_generated;
    QStringList m_raw;
    int m_field = 0;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The renderer's footer: the letterhead's line and the page count.
std::function<QString(int, int)> rendererFooter(const QString &letterhead)
{
    return [letterhead](int page, int pages) {
        return letterhead.simplified() + QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    };
}

const QString kLetterhead = QStringLiteral("Atelier Lumière & Fils — 12 rue de la Paix, Paris");

std::optional<QByteArray> clientReport(Fields &f, DocumentRow &row)
{
    ClientReportData report;
    report.tenantName = f.next();
    report.summary.event.title = f.next();
    report.summary.event.startsAt = QStringLiteral("2026-03-08T03:30:00Z");
    report.summary.event.timezone = QStringLiteral("America/Los_Angeles");
    report.summary.event.venueName = f.next();
    report.summary.totalInvited = 120;
    report.summary.rsvpAccepted = 80;
    report.summary.totalCheckedIn = 64;
    report.assembledAt = QDateTime(QDate(2026, 3, 9), QTime(10, 0), Qt::UTC);
    report.reportNote = f.next();
    CapturedOutcome outcome;
    outcome.id = QUuid(QStringLiteral("{5d1b1c2e-0a6e-4a4b-9d3e-1f2a3b4c5d6e}"));
    outcome.matchType = QStringLiteral("explicit_tag");
    outcome.sourcePlatform = QStringLiteral("instagram");
    outcome.capturedAt = QStringLiteral("2026-03-08T04:00:00Z");
    outcome.authorHandle = f.next(200);
    outcome.captionExcerpt = f.next();
    outcome.recipientName = f.next(200);
    outcome.sourceUrl = QStringLiteral("https://www.instagram.com/p/post");
    report.capturedOutcomes = {outcome};
    EvidenceItem link;
    link.evidenceType = QStringLiteral("link");
    link.title = f.next(400);
    link.note = f.next();
    report.evidence = {link};

    row.margins = QMarginsF(40, 40, 40, 40);
    row.sent = {{{report.tenantName->toUpper()}},
                {{report.summary.event.title}},
                {{QStringLiteral("DATE 7 March 2026")}, {QStringLiteral("VENUE ") + *report.summary.event.venueName}},
                {{QStringLiteral("EVENT OUTCOME REPORT")}},
                {{QStringLiteral("INVITATIONS")}},
                {{QStringLiteral("OPERATOR SUMMARY")}},
                {{*report.reportNote}},
                {{QStringLiteral("CAPTURED OUTCOMES")}},
                {{QStringLiteral("@") + *outcome.authorHandle}},
                {{*outcome.captionExcerpt, 1, 20}},
                {{*outcome.recipientName, 1, 8}},
                {{QStringLiteral("EVIDENCE")}},
                {{QStringLiteral("LINK ") + *link.title, 1, 16}},
                {{*link.note, 1, 16}},
                {{QStringLiteral("Verified attendance and evidence grounded in Orvo institutional truth.")}}};
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("report.pdf"));
    const std::optional<QString> failed = writeClientReportPdf(ClientReportPage(clientReportBlocks(report)), path);
    ORVO_FUZZ_EXPECT(!failed, "the report was written: " + failed.value_or(QString()).toStdString());
    return readFile(path);
}

std::optional<QByteArray> label(Fields &f, DocumentRow &row)
{
    SamplesLabelPlugin *plugin = samplesLabelPlugin();
    ORVO_FUZZ_EXPECT(plugin, "the label plugin is built beside the fuzz targets");
    const SamplesLabelContent content{QStringLiteral("sample:K7Q2"), f.next(400), f.next(400), f.next(200)};
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("label.pdf"));
    ORVO_FUZZ_EXPECT(plugin->printToPdf(content, path), "the label was printed");
    const QByteArray pdf = readFile(path);
    // The label's text boxes: centred across the page, 10 points in from the
    // label's sides, at the top of the page.
    const QList<DocumentPage> pages = documentPages(pdf);
    ORVO_FUZZ_EXPECT(pages.size() == 1, "the label is one page, not " + std::to_string(pages.size()));
    const qreal side = (pages.first().size.width() - SamplesLabelPlugin::kWidth) / 2 + 10;
    qreal top = pages.first().size.height();
    for (const DocumentWord &word : pages.first().words)
        top = std::min(top, word.box.top());
    row.margins = QMarginsF(side, 0, side, pages.first().size.height() - (top - 111 + SamplesLabelPlugin::kHeight));
    row.sent = {{{content.brand, 1, 6}}, {{content.piece, 1, 6}}, {{content.reference, 1, 6}}};
    return pdf;
}

std::optional<QByteArray> letter(Fields &f, DocumentRow &row)
{
    localbackend::LetterPrint letter;
    letter.addresseeMode = QStringLiteral("named");
    letter.bearerName = f.next();
    letter.projectTitle = f.next();
    letter.issueLabel = f.next();
    letter.seasonLabel = f.next();
    letter.expectedRelease = f.next();
    letter.pageExtent = f.next();
    letter.photographerName = f.next();
    letter.talentName = f.next();
    letter.shootDate = QStringLiteral("2031-03-20");
    letter.shootLocation = f.next();
    letter.issuedPlace = f.next();
    letter.issuedOn = QStringLiteral("2031-03-14");
    letter.validUntil = QStringLiteral("2031-06-30");
    letter.bodyText = f.next(12000);
    letter.signatoryName = f.next();
    letter.signatoryTitle = f.next();
    letter.letterheadFooter = kLetterhead;
    letter.token = QStringLiteral("7e3f18f6") + QString(24, u'a');
    letter.verificationLink = QStringLiteral("https://verify.example/l/") + letter.token;
    if (localbackend::printRefusal(letter))
        return std::nullopt;
    row.margins = QMarginsF(48, 48, 48, 48);
    row.footerBand = 22;
    row.footer = rendererFooter(kLetterhead);
    row.sent = {{{kLetterhead.simplified()}},
                {{letter.projectTitle, 2}},
                {{letter.issueLabel, 2}, {letter.seasonLabel, 2}},
                {{letter.issuedPlace}},
                {{letter.bearerName}},
                {{letter.expectedRelease}},
                {{letter.pageExtent}},
                {{letter.photographerName}},
                {{letter.talentName}},
                {{QStringLiteral("20 March 2031")}},
                {{letter.shootLocation}},
                {{QStringLiteral("30 June 2031")}},
                {{letter.bodyText}},
                {{QStringLiteral("VERIFY 7E3F18F6")}},
                {{letter.signatoryName}},
                {{letter.signatoryTitle}}};
    return localbackend::printLetter(letter);
}

std::optional<QByteArray> callSheet(Fields &f, FuzzInput &in, DocumentRow &row)
{
    localbackend::SheetPrint sheet;
    sheet.title = f.next();
    sheet.unit = f.next();
    sheet.client = f.next();
    sheet.date = QStringLiteral("2031-03-14");
    sheet.timezone = QStringLiteral("Europe/Paris");
    sheet.generalCall = QStringLiteral("07:30");
    sheet.estimatedWrap = QStringLiteral("19:15");
    sheet.locationName = f.next();
    sheet.locationAddress = f.next();
    sheet.locationNotes = f.next();
    sheet.locations = {{f.next(), f.next()}};
    sheet.hospitalName = f.next();
    sheet.hospitalAddress = f.next();
    sheet.hospitalPhone = QStringLiteral("+33 1 42 49 49 49");
    sheet.weatherNote = f.next(8000);
    sheet.generalNotes = f.next();
    sheet.schedule = {{QStringLiteral("08:00"), f.next()}};
    const int crew = 1 + int(in.below(f.generated() ? 40 : 4));
    for (int i = 0; i < crew; ++i) {
        localbackend::SheetPrint::Person person;
        person.roleKey = QStringLiteral("photo_assistant");
        person.slot = i + 1;
        person.department = QStringLiteral("photo");
        person.name = f.next(300);
        person.phone = QStringLiteral("+33 6 00 00 %1").arg(i, 4, 10, QLatin1Char('0'));
        person.callTime = sheet.generalCall;
        sheet.team.append(person);
    }
    if (localbackend::printRefusal(sheet))
        return std::nullopt;
    row.margins = QMarginsF(48, 48, 48, 48);
    row.footerBand = 22;
    row.footer = rendererFooter(QString());
    row.sent = {{{sheet.title}},
                {{sheet.unit}, {sheet.client}},
                {{QStringLiteral("Friday 14 March 2031")}},
                {{QStringLiteral("07:30")}, {QStringLiteral("19:15")}},
                {{sheet.locationName}},
                {{sheet.locationAddress}},
                {{sheet.locationNotes}},
                {{sheet.locations.first().label}, {sheet.locations.first().address}},
                {{sheet.schedule.first().label}, {QStringLiteral("08:00")}}};
    for (const localbackend::SheetPrint::Person &person : std::as_const(sheet.team))
        row.sent.append({{person.name}, {person.phone}});
    row.sent.append({{QStringLiteral("HOSPITAL")}, {sheet.hospitalName}});
    row.sent.append({{sheet.hospitalAddress}});
    row.sent.append({{sheet.weatherNote}});
    row.sent.append({{sheet.generalNotes}});
    return localbackend::printCallSheet(sheet);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left standing at exit: Qt's own globals go before a static one would.
    auto *application = new QApplication(*argc, *argv);
    installConsoleLook(*application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::size_t kind = in.below(4);
    const bool generated = in.coin();
    Fields fields(in, generated);
    DocumentRow row;
    QElapsedTimer clock;
    clock.start();
    std::optional<QByteArray> pdf;
    switch (kind) {
    case 0: pdf = clientReport(fields, row); break;
    case 1: pdf = label(fields, row); break;
    case 2: pdf = letter(fields, row); break;
    default: pdf = callSheet(fields, in, row); break;
    }
    const qint64 took = clock.elapsed();
    if (!pdf)
        return 0; // refused in words as too long to print
    ORVO_FUZZ_EXPECT(took < kPrintBoundMs, "printed in " + std::to_string(took) + " ms");
    ORVO_FUZZ_EXPECT(pdf->startsWith("%PDF-"), "a PDF: " + orvo::fuzz::shownBytes(*pdf));
    if (const QString keep = qEnvironmentVariable("ORVO_FUZZ_KEEP_PDF"); !keep.isEmpty()) {
        // The PDF of a replayed finding, to look at.
        QFile file(keep);
        if (file.open(QIODevice::WriteOnly))
            file.write(*pdf);
    }
    if (!generated)
        // What shows of any text is not known ahead; where it lands is.
        row.sent.clear();
    const QStringList problems = documentProblems(row, *pdf);
    ORVO_FUZZ_EXPECT(problems.isEmpty(), "document " + std::to_string(kind) + ":\n"
                                             + problems.join(u'\n').toStdString());
    return 0;
}
