// The inventory CSV: what a file reads as, and the one message that rejects it.
#include "samples/import/SamplesCsv.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The header ends in a newline, so a case can append its rows straight after it. It names the four
// required columns and no optional one, which is why a data row of any other width is rejected:
// "A1,Coat,House,Spring," has five fields.
const QString kHeader = QStringLiteral("Sample ID,Piece,Brand,Collection\n");

// The last three arguments default to empty text, which is also what the parser gives for an
// optional column the file does not have. Text goes through fromUtf8 so that accented or combining
// characters in the literals survive.
SamplesCsvRecord rec(const char *reference, const char *piece, const char *brand, const char *collection,
                     const char *size = "", const char *description = "", const char *label = "")
{
    return {QString::fromUtf8(reference), QString::fromUtf8(piece),       QString::fromUtf8(brand),
            QString::fromUtf8(collection), QString::fromUtf8(size), QString::fromUtf8(description),
            QString::fromUtf8(label)};
}

// References run from S-0 to S-(count - 1), so no two rows share one. The tests call it with 500
// and 501 to stand on either side of the row limit.
QString rowsOf(int count)
{
    QString text = kHeader;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("S-%1,Coat,House,Spring\n").arg(i);
    return text;
}

// Flattens a parse to one string so that a failed comparison prints readable text. An invalid
// parse shows its message and leaves its records out. The record A1, Coat, House, Spring without
// optional values gives "[A1|Coat|House|Spring|||]"; the empty places stay, so a value landing in
// the wrong field shows up.
std::string show(const SamplesCsvParse &parsed)
{
    if (parsed.invalid)
        return "invalid: " + parsed.invalid->toStdString();
    std::string out;
    for (const SamplesCsvRecord &r : parsed.records)
        out += "[" + QStringList{r.reference, r.piece, r.brand, r.collection, r.size, r.description, r.label}
                         .join(u'|')
                         .toStdString()
            + "]";
    return out;
}

TEST(SamplesCsv, FilesReadAsTheirRecords)
{
    struct Case
    {
        const char *name;
        QString text;
        QList<SamplesCsvRecord> records;
    };
    // Trimming happens after unquoting: the quoted "\n Long  coat " becomes "Long  coat", its
    // double space kept. A line break inside quotes comes out as "\n" even where the file has
    // "\r\n". A row with an empty piece still parses, because refusing missing values is left to
    // the import review, while a row whose cells are all blank is dropped here.
    const Case cases[] = {
        {"required columns only", kHeader + "A1,Coat,House,Spring", {rec("A1", "Coat", "House", "Spring")}},
        {"byte-order mark and Windows line ends",
         QStringLiteral("\uFEFFSample ID,Piece,Brand,Collection,Size\r\nA1,Coat,House,Spring,M\r\nA2,Skirt,House,Spring,S\r\n"),
         {rec("A1", "Coat", "House", "Spring", "M"), rec("A2", "Skirt", "House", "Spring", "S")}},
        {"lone carriage returns", QStringLiteral("Sample ID,Piece,Brand,Collection\rA1,Coat,House,Spring\r"),
         {rec("A1", "Coat", "House", "Spring")}},
        {"aliases in any order, an unknown column ignored",
         QStringLiteral("Name,Reference,Brand,Collection,Notes 2\nCoat,R-1,House,Spring,whatever\n"),
         {rec("R-1", "Coat", "House", "Spring")}},
        {"the leftmost alias wins", QStringLiteral("Reference,Sample ID,Piece,Brand,Collection\nR-1,S-1,Coat,House,Spring\n"),
         {rec("R-1", "Coat", "House", "Spring")}},
        {"optional columns by every name",
         QStringLiteral("sample_id,PIECE NAME,brand,collection,Size,Description,Unit label\nA1,Coat,House,Spring,M,Wool,Rail 3\n"),
         {rec("A1", "Coat", "House", "Spring", "M", "Wool", "Rail 3")}},
        {"quoted commas, doubled quotes, a line break inside",
         kHeader + "\"A,1\",\"The \"\"Big\"\" Coat\",House,\"Spring\r\nSummer\"\n",
         {rec("A,1", "The \"Big\" Coat", "House", "Spring\nSummer")}},
        {"spaces after a closing quote are dropped", kHeader + "\"A1\"  ,Coat,House,\"Spring\"\t\n",
         {rec("A1", "Coat", "House", "Spring")}},
        {"values trimmed, inner text kept", kHeader + "  A1 ,\"\n Long  coat \",\u00A0House\u2028,Spring\u0085\n",
         {rec("A1", "Long  coat", "House", "Spring")}},
        {"blank lines and comma lines are no records", kHeader + "\n,,,\n \t, ,,\nA1,Coat,House,Spring\n\n",
         {rec("A1", "Coat", "House", "Spring")}},
        {"empty required values are the review's to refuse", kHeader + "A1,,House,Spring\n",
         {rec("A1", "", "House", "Spring")}},
        {"a quote with a combining mark is a letter", kHeader + "A\"\u0301,Coat,House,Spring\n",
         {rec("A\"\u0301", "Coat", "House", "Spring")}},
    };
    for (const Case &c : cases) {
        const SamplesCsvParse parsed = parseSamplesInventoryCsv(c.text);
        // The expected value goes through show() as well, so if a good file is wrongly rejected,
        // the failure prints the parser's own message beside the records that were wanted.
        SamplesCsvParse expected{c.records, std::nullopt};
        EXPECT_EQ(show(parsed), show(expected)) << c.name;
    }
    // Exactly 500 rows is still accepted; the next test shows 501 being refused, which fixes the
    // limit from both sides.
    EXPECT_EQ(parseSamplesInventoryCsv(rowsOf(500)).records.size(), 500);
}

TEST(SamplesCsv, ARejectedFileSaysWhyInOneMessage)
{
    const QString quote = QStringLiteral("A quote inside a field must be escaped inside a quoted field.");
    const QString distinct = QStringLiteral("Column names must be distinct.");
    const QString noRows = QStringLiteral("Choose a CSV with a header and at least one inventory row.");
    const QString required = QStringLiteral(
        "Required columns: Sample ID, Piece, Brand and Collection. Optional: Size, Description and Label.");
    struct Case
    {
        const char *name;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {"501 rows", rowsOf(501), QStringLiteral("Review up to 500 inventory rows per file.")},
        {"empty file", QString(), noRows},
        {"header alone", kHeader, noRows},
        {"header and blank lines", kHeader + "\n,,,\n", noRows},
        {"a repeated column name", QStringLiteral("Sample ID,Piece,Brand,Collection,Brand \nA,B,C,D,E\n"), distinct},
        {"names repeated after folding", QStringLiteral("Sample ID,Piece,Brand,Collection,BRAND-2\nA,B,C,D,E\n"), distinct},
        {"two empty cells", QStringLiteral("Sample ID,Piece,Brand,Collection,,\nA,B,C,D,,\n"), distinct},
        {"a required column missing", QStringLiteral("Sample ID,Piece,Brand,Size\nA,B,C,D\n"), required},
        {"a quote inside a field", kHeader + "A\"1,Coat,House,Spring\n", quote},
        {"a quote after a space", kHeader + " \"A1\",Coat,House,Spring\n", quote},
        {"a second quoted part", kHeader + "\"A1\" \"B\",Coat,House,Spring\n", quote},
        {"text after a closing quote", kHeader + "\"A1\"x,Coat,House,Spring\n",
         QStringLiteral("Unexpected text after a quoted field.")},
        {"quotes never closed", kHeader + "A1,\"Coat,House,Spring\n",
         QStringLiteral("A quoted field is not closed. It opens on line 2 of the file.")},
        {"quotes never closed after a quoted line break", kHeader + "A1,\"Coat\nwool\",House,Spring\r\nA2,\"Coat\n",
         QStringLiteral("A quoted field is not closed. It opens on line 4 of the file.")},
        {"quotes never closed in the header after blank lines", QStringLiteral("\n\nSample ID,\"Piece,Brand\n"),
         QStringLiteral("A quoted field is not closed. It opens on line 3 of the file, the header.")},
        {"a trailing comma", kHeader + "A1,Coat,House,Spring,\n", QStringLiteral("Row 2 has 5 fields; the header has 4.")},
        {"a short row after blank lines",
         kHeader + "A1,Coat,House,Spring\n\n,,,\nA2,Coat,House,Spring\nA3,Coat,House\n",
         QStringLiteral("Row 4 has 3 fields; the header has 4.")},
        {"the cap before the columns", QStringLiteral("X,X\n") + rowsOf(501).section(u'\n', 1),
         QStringLiteral("Review up to 500 inventory rows per file.")},
    };
    for (const Case &c : cases) {
        const SamplesCsvParse parsed = parseSamplesInventoryCsv(c.text);
        // This has to be an ASSERT, since the next line dereferences the optional and must not run
        // when it is empty.
        ASSERT_TRUE(parsed.invalid) << c.name;
        EXPECT_EQ(*parsed.invalid, c.message) << c.name;
        // A rejection is total: rows read before the faulty one must not be handed back, or a
        // caller could import part of a file.
        EXPECT_TRUE(parsed.records.isEmpty()) << c.name;
    }
}

TEST(SamplesCsv, ColumnKeysKeepLettersOnly)
{
    // The key is lower case with digits, spaces and punctuation removed, so "SAMPLE-ID 1" and
    // "sample_id" are the same column. This is also why a "BRAND-2" column clashes with "Brand"
    // above. A name without letters gives an empty key. Letters are lowered but not folded:
    // "Größe" keeps its ö and ß.
    const std::pair<const char *, const char *> keys[] = {
        {"Sample ID", "sampleid"}, {"sample_id", "sampleid"}, {"SAMPLE-ID 1", "sampleid"},
        {"2024", ""},              {"Größe", "größe"},        {"Unit label", "unitlabel"},
    };
    for (const auto &[cell, key] : keys)
        EXPECT_EQ(samplesCsvColumnKey(QString::fromUtf8(cell)), QString::fromUtf8(key)) << cell;
}

TEST(SamplesCsv, AFileIsReadUpToTheCapPlusOneByteAsStrictUtf8)
{
    const QString tooLarge = QStringLiteral("Choose a UTF-8 CSV no larger than 2 MB.");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::optional<QString> invalid;
    };
    // Reading does not look at the CSV structure, so a run of plain letters will do for the size
    // cases. A file that is too big and one that is not valid UTF-8 share one message. In the
    // Windows-1252 case the byte e9 announces a longer character, but a newline follows it.
    const Case cases[] = {
        {"at the cap", QByteArray(kSamplesCsvMaxBytes, 'a'), std::nullopt},
        {"one byte over", QByteArray(kSamplesCsvMaxBytes + 1, 'a'), tooLarge},
        {"three megabytes", QByteArray(3 * 1024 * 1024, 'a'), tooLarge},
        {"Windows-1252", QByteArray("Sample ID,Piece\nA1,Caf\xe9\n"), tooLarge},
        {"UTF-8 with accents", QByteArray("A1,Caf\xc3\xa9\n"), std::nullopt},
        // The last character cut in half: nothing after it would complete it.
        {"ending in half a character", QByteArray("Sample ID,Piece\nA1,Caf\xc3"), tooLarge},
        {"ending in two thirds of a character", QByteArray("Sample ID,Piece\nA1,\xe2\x82"), tooLarge},
    };
    for (const Case &c : cases) {
        // A sequential device reports no size: the read itself must stop.
        QBuffer buffer;
        // QBuffer ignores setData while it is open, so the bytes go in before open().
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const SamplesCsvFile file = readSamplesInventoryCsv(buffer);
        EXPECT_EQ(file.invalid, c.invalid) << c.name;
        // The position shows how much was really consumed. One byte past the cap is enough to know
        // that a file is too large, so the three megabyte case must stop there and not read to its
        // end.
        EXPECT_LE(buffer.pos(), kSamplesCsvMaxBytes + 1) << c.name;
        if (!c.invalid) {
            EXPECT_EQ(file.text, QString::fromUtf8(c.bytes)) << c.name;
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inventory.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Sample ID,Piece,Brand,Collection\nA1,Coat,House,Spring\n");
    // QFile buffers what it writes; closing it puts the bytes on disk before the next line opens
    // the same path for reading.
    out.close();
    EXPECT_EQ(parseSamplesInventoryCsv(readSamplesInventoryCsvFile(path).text).records.size(), 1);
    const SamplesCsvFile missing = readSamplesInventoryCsvFile(dir.filePath(QStringLiteral("gone.csv")));
    // A file that cannot be opened is reported through the same optional as a bad one. The wording
    // is left open here; it just has to say something.
    ASSERT_TRUE(missing.invalid);
    EXPECT_FALSE(missing.invalid->isEmpty());
}

} // namespace
} // namespace orvo
