// Unit labels in the document table: a label printed into a PDF through the
// plugin, its brand, piece and reference lines whole and legible inside the
// label at its size (a printer's resolution does not blow them up), cut with
// "…" only where a line would leave its box; typed, far past what a line
// holds, one unbroken word, Japanese and emoji, Hebrew and Arabic, combining
// marks and joined emoji.
#include "samples/labels/SamplesLabelPrinting.h"
#include "support/DocumentTable.h"

#include <QFile>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

struct LabelCase
{
    std::string name;
    QString brand;
    QString piece;
    QString reference;
    // Characters of each line that must show, when the label cuts it.
    qsizetype brandShown = -1;
    qsizetype pieceShown = -1;
    bool savePages = false;
};

void PrintTo(const LabelCase &c, std::ostream *os)
{
    *os << c.name;
}

QString unbrokenLabelWord(const QString &seed)
{
    QString word = seed;
    while (word.size() < 250)
        word += QStringLiteral("x0123456789");
    return word.left(250);
}

class SamplesLabelTableTest : public testing::TestWithParam<LabelCase>
{
public:
    static QList<LabelCase> rows()
    {
        return {{"typed", QStringLiteral("Atelier"), QStringLiteral("Knit"), QStringLiteral("OV 0015"), -1, -1, true},
                {"accents_and_markup", QStringLiteral("Maison & Fils <b>x</b>"), QStringLiteral("Robe d'été brodée"),
                 QStringLiteral("AG-12 · 38"), -1, -1, false},
                {"japanese_and_emoji", QStringLiteral("山田 📸"), QStringLiteral("花子のニット"), QStringLiteral("38"), -1, -1,
                 false},
                {"right_to_left", QString::fromUtf8("סטודיו לעיצוב"), QString::fromUtf8("مؤسسة الفنون المعاصرة"),
                 QStringLiteral("OV 0015"), -1, -1, true},
                {"combining_marks_and_joined_emoji", QString::fromUtf8("Ame\u0301lie Zoe\u0308"),
                 QString::fromUtf8("Nguye\u0302\u0303n \U0001F469\u200D\U0001F3A8 \U0001F44B\U0001F3FD"),
                 QStringLiteral("38"), -1, -1, true},
                // Pasted from a spreadsheet: a tab is the space between its words.
                // Long enough to be cut, each line shows its first words.
                {"tabs_between_words", QStringLiteral("Maison\tNord\tAtelier\tStudio\tParis\tMilan\tTokyo\tBerlin"),
                 QStringLiteral("Robe\td'été\tbrodée\tlin\tsoie\tcoton\tlaine\tcachemire\tvelours\tsatin\ttulle\tjersey"),
                 QStringLiteral("OV\t0015"), 11, 18, false},
                {"piece_on_two_lines", QStringLiteral("Atelier Nord"),
                 QStringLiteral("Double-faced wool coat with horn buttons"), QStringLiteral("AG-12 · 38"), -1, -1, true},
                {"far_past_what_a_line_holds", QStringLiteral("Atelier ") + QString(30, u'N') + QStringLiteral(" Studio"),
                 QStringLiteral("Knit ") + QStringLiteral("top ").repeated(80), QStringLiteral("OV 0015"), 6, 6, true},
                {"unbroken_words", unbrokenLabelWord(QStringLiteral("Brand")), unbrokenLabelWord(QStringLiteral("Piece")),
                 QStringLiteral("OV 0015"), 12, 24, true}};
    }
};

TEST_P(SamplesLabelTableTest, PrintsItsLinesInsideTheLabel)
{
    SamplesLabelPlugin *plugin = samplesLabelPlugin();
    ASSERT_TRUE(plugin) << "the label plugin is built beside the tests";
    const LabelCase c = GetParam();
    const SamplesLabelContent label{QStringLiteral("sample:K7Q2"), c.brand, c.piece, c.reference};
    QTemporaryDir dir;
    DocumentRow row;
    row.name = "label_" + c.name;
    row.document = "label";
    row.savePages = c.savePages;
    row.print = [&] {
        const QString path = dir.filePath(QStringLiteral("label.pdf"));
        EXPECT_TRUE(plugin->printToPdf(label, path));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    row.sent = {{{c.brand, 1, c.brandShown}}, {{c.piece, 1, c.pieceShown}}, {{c.reference}}};
    // The label's text boxes, centred across the page at the top of its
    // printable area: 10 points in from the label's sides, above its foot.
    const QByteArray pdf = row.print();
    const QList<DocumentPage> pages = documentPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const qreal side = (pages.first().size.width() - SamplesLabelPlugin::kWidth) / 2 + 10;
    qreal top = pages.first().size.height();
    for (const DocumentWord &word : pages.first().words)
        top = std::min(top, word.box.top());
    row.margins = QMarginsF(side, 0, side, pages.first().size.height() - (top - 111 + SamplesLabelPlugin::kHeight));
    runDocumentRow(row);

    // Legible at the label's size: no line taller than its box.
    for (const DocumentWord &word : pages.first().words)
        EXPECT_LT(word.box.height(), 16) << word.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, SamplesLabelTableTest, testing::ValuesIn(SamplesLabelTableTest::rows()),
                         [](const testing::TestParamInfo<LabelCase> &info) { return info.param.name; });

} // namespace
} // namespace orvo::test
