/*
 * Tests the reading of a CSV file, from bytes to text, to a delimiter, to rows, and then as a
 * whole. The early tests call decodeCsvBytes(), detectDelimiter() and parseCsv() one by one; the
 * later ones use parseCsvBytes() and readCsvFile(), which give back headers, data rows, the lines
 * each row took, or an error. Most tests are tables of named cases, and the trace names the case
 * that failed.
 */
#include "directory/csv/CsvText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Rows = QList<QStringList>;

// Takes ints because a byte such as 0xFF in a braced list of char would be a narrowing error where
// char is signed.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// Writes the code units byte by byte, so the result does not depend on the machine's own byte
// order. The letter U+00FC becomes FC 00 in little endian and 00 FC in big endian.
QByteArray utf16(const QString &text, bool littleEndian, bool bom)
{
    QByteArray out;
    if (bom)
        out += littleEndian ? bytesOf({0xFF, 0xFE}) : bytesOf({0xFE, 0xFF});
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (littleEndian)
            out += bytesOf({u & 0xFF, u >> 8});
        else
            out += bytesOf({u >> 8, u & 0xFF});
    }
    return out;
}

// The order matters: Windows-1252 gives a character to nearly every byte, so if it were tried
// first, UTF-8 text would come out garbled and not be refused.
TEST(CsvDecoding, ByteOrderMarksThenStrictUtf8ThenWindows1252)
{
    const QString names = QStringLiteral("Name,City\nZoë Müller,Zürich\n");
    // The byte 0x93 cannot begin a UTF-8 character, so that case falls through to Windows-1252.
    // The byte 0x81 is valid in neither, so the whole text is refused with no value. A U+FEFF
    // inside a field is dropped, not just one at the start.
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::optional<QString> expected;
    } cases[] = {
        {"plain UTF-8", names.toUtf8(), names},
        {"UTF-8 with BOM", bytesOf({0xEF, 0xBB, 0xBF}) + names.toUtf8(), names},
        {"UTF-16 LE with BOM", utf16(names, true, true), names},
        {"UTF-16 BE with BOM", utf16(names, false, true), names},
        // Windows' curly quotes and e-acute become the characters they are,
        // not C1 control characters.
        {"Windows-1252", bytesOf({0x93, 'H', 'i', 0x94, ',', 'C', 'a', 'f', 0xE9}),
         QStringLiteral("\u201CHi\u201D,Caf\u00E9")},
        {"Euro sign and dash", bytesOf({0x80, ' ', 0x96}), QStringLiteral("\u20AC \u2013")},
        {"byte undefined in Windows-1252", bytesOf({'a', 0x81, 'b'}), std::nullopt},
        {"zero-width no-break space inside a field", QStringLiteral("a\uFEFFb").toUtf8(), QStringLiteral("ab")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv::decodeCsvBytes(c.bytes), c.expected);
    }
}

// Blank lines at the top are skipped and later lines are not looked at: in the first case the
// comma in "x,y" has no say.
TEST(CsvDelimiter, FirstNonEmptyLineDecides)
{
    // A semicolon has to outnumber the commas to win: "a,b;c;d" has two against one. A tie, or a
    // line without any separator, falls back to the comma.
    const struct
    {
        QString text;
        QChar expected;
    } cases[] = {
        {QStringLiteral("a;b;c\nx,y"), u';'},
        {QStringLiteral("\n\na,b;c;d\n"), u';'},
        {QStringLiteral("a,b,c;d;e"), u','},  // two commas, two semicolons
        {QStringLiteral("a\tb"), u'\t'},
        {QStringLiteral("a\tb,c"), u','},  // a tab must beat both
        {QStringLiteral("abc"), u','},
        {QString(), u','},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(csv::detectDelimiter(c.text), c.expected);
    }
}

// The delimiter is detected from each text, as for a real file, so a case also depends on its
// first line.
TEST(CsvParsing, QuotingLineEndsAndRaggedRows)
{
    // A quote opens a quoted stretch even in mid-field, and the quote signs themselves are
    // dropped, so ab"c,d"e is read as abc,de. In the trimming case one tab ties with one comma, so
    // the comma is chosen and the tab goes as trailing space. A row is dropped when all its fields
    // are blank: "a,," stays, ",," does not.
    const struct
    {
        const char *what;
        QString text;
        Rows expected;
    } cases[] = {
        {"quoted comma", QStringLiteral("\"Acme, Inc.\",Berlin"), {{"Acme, Inc.", "Berlin"}}},
        {"doubled quotes", QStringLiteral("\"say \"\"hi\"\"\""), {{"say \"hi\""}}},
        {"quote in mid-field", QStringLiteral("ab\"c,d\"e"), {{"abc,de"}}},
        {"line break inside quotes", QStringLiteral("\"Line 1\nLine 2\",x\ny,z"), {{"Line 1\nLine 2", "x"}, {"y", "z"}}},
        {"CRLF inside quotes is kept", QStringLiteral("\"a\r\nb\",c\r\n"), {{"a\r\nb", "c"}}},
        {"CRLF", QStringLiteral("a,b\r\nc,d\r\n"), {{"a", "b"}, {"c", "d"}}},
        {"CR only", QStringLiteral("a,b\rc,d\r"), {{"a", "b"}, {"c", "d"}}},
        {"LF only, no final break", QStringLiteral("a,b\nc,d"), {{"a", "b"}, {"c", "d"}}},
        {"empty fields kept", QStringLiteral("a,,\n"), {{"a", "", ""}}},
        {"delimiters-only and blank lines dropped", QStringLiteral("a\n,,\n\n  \nb"), {{"a"}, {"b"}}},
        {"trailing delimiter on last line", QStringLiteral("x\na,"), {{"x"}, {"a", ""}}},
        {"fields trimmed, quoted too", QStringLiteral("  a  ,\" b \"\t"), {{"a", "b"}}},
        {"unterminated quote closes at end", QStringLiteral("a,\"open\nstill"), {{"a", "open\nstill"}}},
        {"ragged rows stay ragged", QStringLiteral("h1,h2,h3\n1\n1,2,3,4"), {{"h1", "h2", "h3"}, {"1"}, {"1", "2", "3", "4"}}},
        {"semicolon export", QStringLiteral("Vorname;Nachname\n\"M\u00FCller; Sohn\";Anna"), {{"Vorname", "Nachname"}, {"M\u00FCller; Sohn", "Anna"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv::parseCsv(c.text, csv::detectDelimiter(c.text)), c.expected);
    }
}

TEST(CsvReading, FilesAndTheirErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its bytes are on disk before readCsvFile()
    // opens it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The header-only text has 10 characters and three line breaks, hence the 13 in its message,
    // and its blank lines are not counted as rows. The literal after the byte-order mark is split
    // because the F of "First" is a hex digit and would be taken into the \xBF escape.
    const struct
    {
        const char *what;
        QString path;
        // Holds the start of the message, since the one for a missing file goes on after the
        // colon.
        std::optional<QString> error;
        QStringList headers;
        qsizetype rows;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("none.csv")), QStringLiteral("Could not read file: "), {}, 0},
        {"empty", write(QStringLiteral("empty.csv"), {}), QStringLiteral("File is empty (0 bytes)."), {}, 0},
        {"header only, blank lines after", write(QStringLiteral("head.csv"), "Name,Email\n\n\n"),
         QStringLiteral("File appears empty or has no data rows. (13 chars read, 1 rows parsed)"), {}, 0},
        {"UTF-16 with BOM", write(QStringLiteral("u16.csv"), utf16(QStringLiteral("Name\tEmail\r\nAnna\ta@x.test\r\n"), true, true)),
         std::nullopt, {"Name", "Email"}, 1},
        {"UTF-8 BOM", write(QStringLiteral("bom.csv"), "\xEF\xBB\xBF" "First Name,Last Name\nA,B\nC,D\n"), std::nullopt,
         {"First Name", "Last Name"}, 2},
        // A quote never closed would take the rows after it into one field.
        {"quote left open in a data row",
         write(QStringLiteral("open.csv"), "First Name,Last Name\nA,B\nC,\"D\nE,F\nG,H\n"),
         QStringLiteral("A quoted field is not closed. It opens on line 3 of the file."), {}, 0},
        {"quote left open in the header", write(QStringLiteral("openhead.csv"), "\"First Name,Last Name\nA,B\n"),
         QStringLiteral("A quoted field is not closed. It opens on line 1 of the file, the header."), {}, 0},
        {"a quoted line break is no open quote",
         write(QStringLiteral("break.csv"), "First Name,Notes\nA,\"one\ntwo\"\nC,D\n"), std::nullopt,
         {"First Name", "Notes"}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const csv::CsvReadResult result = csv::readCsvFile(c.path);
        if (c.error) {
            ASSERT_TRUE(result.error.has_value());
            EXPECT_TRUE(result.error->startsWith(*c.error)) << result.error->toStdString();
        } else {
            EXPECT_FALSE(result.error.has_value()) << result.error.value_or(QString()).toStdString();
        }
        // Checked for refused files as well: an error comes with no headers and no rows, so no
        // half-read file is passed on.
        EXPECT_EQ(result.headers, c.headers);
        EXPECT_EQ(result.rows.size(), c.rows);
    }
}

// The file's lines each row took, as the review names them: blank lines
// count, a quoted line break is a line of the file, CRLF is one line end.
TEST(CsvParsing, EachRowKnowsTheLinesItTook)
{
    const struct
    {
        const char *what;
        QString text;
        QList<csv::CsvRowLines> lines;
    } cases[] = {
        {"one a line", QStringLiteral("h\na\nb"), {{1, 1}, {2, 2}, {3, 3}}},
        {"blank lines count", QStringLiteral("h\n\n\na\n"), {{1, 1}, {4, 4}}},
        {"CRLF is one line end", QStringLiteral("h\r\na\r\nb\r\n"), {{1, 1}, {2, 2}, {3, 3}}},
        {"a quoted break spans two", QStringLiteral("h\n\"a\nb\",c\nd"), {{1, 1}, {2, 3}, {4, 4}}},
        {"a quoted CRLF spans two", QStringLiteral("h\r\n\"a\r\nb\"\r\nd"), {{1, 1}, {2, 3}, {4, 4}}},
        {"a stray quote runs on", QStringLiteral("h\na,\"b\nc,d\ne\"\nf"), {{1, 1}, {2, 4}, {5, 5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<csv::CsvRowLines> lines;
        // The delimiter is fixed here, so the line numbers do not depend on detection.
        csv::parseCsv(c.text, u',', nullptr, &lines);
        EXPECT_EQ(lines, c.lines);
    }
}

// Files as spreadsheets and people write them, read as the wizard reads them.
TEST(CsvReading, TheImportFileTable)
{
    QString tenThousand = QStringLiteral("First Name,Last Name,Email\n");
    for (int i = 0; i < 10000; ++i)
        tenThousand += QStringLiteral("F%1,L%1,p%1@x.test\n").arg(i);
    // Adds a quoted comma and CRLF to every row, so a slip in either would shift the cells or the
    // line numbers by the last row.
    QString fiftyThousand = QStringLiteral("First Name,Last Name,Email\r\n");
    for (int i = 0; i < 50000; ++i)
        fiftyThousand += QStringLiteral("\"F%1, Jr.\",L%1,p%1@x.test\r\n").arg(i);
    // The text ends in a two-byte character and a line break. Cutting two bytes leaves the first
    // half of that character, which is dropped: "Caf" remains, and "Zoé" must still be read as
    // UTF-8 and not as Windows-1252.
    const QByteArray cafe = QStringLiteral("First Name,Last Name\nZo\u00E9,Caf\u00E9\n").toUtf8();
    const struct
    {
        const char *what;
        QByteArray bytes;
        std::optional<QString> error;
        qsizetype rows;
        // A data row (0-based) and the cells and lines it must have.
        qsizetype row = -1;
        // The last row is the one checked in the larger cases, because an error in counting adds
        // up towards the end.
        QStringList cells;
        csv::CsvRowLines lines;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" "First Name,Email\nAna,a@x.test\n", std::nullopt, 1, 0, {"Ana", "a@x.test"}, {2, 2}},
        {"CRLF", "First Name,Email\r\nAna,a@x.test\r\nBo,b@x.test\r\n", std::nullopt, 2, 1, {"Bo", "b@x.test"}, {3, 3}},
        {"quoted line breaks", "First Name,Notes\nAna,\"one\ntwo\"\nBo,x\n", std::nullopt, 2, 1, {"Bo", "x"}, {4, 4}},
        // Closed again two lines later: read (the review says what it took), not refused.
        {"a stray quote", "First Name,Last Name,Email\nAna,Lee,a@x.test\nBea,\"Ro,b@x.test\nCai,Dunn,c@x.test\nDov,Ray\",d@x.test\n",
         std::nullopt, 2, 1, {"Bea", "Ro,b@x.test\nCai,Dunn,c@x.test\nDov,Ray", "d@x.test"}, {3, 5}},
        // The last character cut by a download: the rest is still UTF-8.
        {"a file cut mid-character", cafe.left(cafe.size() - 2), std::nullopt, 1, 0, {"Zo\u00E9", "Caf"}, {2, 2}},
        {"duplicate e-mails read as they are", "First Name,Email\nAna,a@x.test\nAna,A@x.test\n", std::nullopt, 2, 1,
         {"Ana", "A@x.test"}, {3, 3}},
        {"10,000 rows", tenThousand.toUtf8(), std::nullopt, 10000, 9999, {"F9999", "L9999", "p9999@x.test"}, {10001, 10001}},
        {"50,000 rows", fiftyThousand.toUtf8(), std::nullopt, 50000, 49999, {"F49999, Jr.", "L49999", "p49999@x.test"},
         {50001, 50001}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const csv::CsvReadResult result = csv::parseCsvBytes(QStringLiteral("people.csv"), c.bytes);
        ASSERT_EQ(result.error, c.error);
        EXPECT_EQ(result.rows.size(), c.rows);
        // rowLines runs parallel to the data rows, without an entry for the header. The size is
        // asserted because the same index is used for both below.
        ASSERT_EQ(result.rowLines.size(), result.rows.size());
        // The row count above is a check that does not stop the test, so the index is tested again
        // before at().
        if (c.row >= 0 && c.row < result.rows.size()) {
            EXPECT_EQ(result.rows.at(c.row), c.cells);
            EXPECT_EQ(result.rowLines.at(c.row), c.lines);
        }
    }
    // A 50 MB file is refused before it is read, as any over the limit.
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("fifty.csv")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize() gives the file its length without any content being written.
    ASSERT_TRUE(big.resize(50LL * 1024 * 1024));
    big.close();
    const csv::CsvReadResult refused = csv::readCsvFile(big.fileName());
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_TRUE(refused.error->contains(QStringLiteral("20 MB"))) << refused.error->toStdString();
}

// One byte over the limit is the smallest size that must be refused, so this guards the boundary,
// where the 50 MB file above is far past it.
TEST(CsvReading, RefusesFilesOverTwentyMegabytesBeforeReadingThem)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(csv::kMaxCsvFileBytes + 1));
    file.close();
    const csv::CsvReadResult result = csv::readCsvFile(file.fileName());
    ASSERT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.error->contains(QStringLiteral("20 MB")));
    // The name is filled in even when the file is refused, so the message can be shown with it.
    EXPECT_EQ(result.fileName, QStringLiteral("big.csv"));
}

} // namespace
} // namespace orvo::test
