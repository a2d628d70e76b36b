#pragma once

// Reading contact lists saved by spreadsheets: the bytes' encoding, the field
// delimiter and the quote-aware split into rows. No widgets, no backend.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::csv {

// Files larger than this are refused before they are read.
inline constexpr qint64 kMaxCsvFileBytes = 20LL * 1024 * 1024;

// The text of a file's bytes: a byte-order mark (UTF-8, UTF-16 LE or BE)
// decides first, each strict (UTF-16 of whole code units, every surrogate
// paired), then strict UTF-8 (a file whose last character was cut off is
// UTF-8 all the same, read without that part, when a character beyond ASCII
// before it says it is UTF-8), then Windows-1252 (what spreadsheets on
// Windows write, curly quotes included). Every U+FEFF is removed. Nothing
// when no decoder takes the bytes.
std::optional<QString> decodeCsvBytes(const QByteArray &bytes);

// Comma, semicolon or tab, from the counts on the first non-empty line; a tab
// only when it strictly outnumbers both, a tie between comma and semicolon
// goes to the comma.
QChar detectDelimiter(const QString &text);

// The lines of the file (from 1) a parsed row took: a quoted line break is a
// line of its own, CRLF is one line end.
struct CsvRowLines
{
    int first = 0;
    int last = 0;
    bool operator==(const CsvRowLines &) const = default;
};

// RFC 4180 rows: quoted fields may hold the delimiter, doubled quotes and
// line breaks; CRLF, LF and CR end rows; fields are trimmed of spaces; rows
// whose fields are all empty are dropped; rows keep their own lengths. A quote
// never closed runs to the end of the text; `openQuoteLine`, when given, is
// then the file's line it opened on (else -1). `rowLines`, when given, gets
// the lines each kept row took.
QList<QStringList> parseCsv(const QString &text, QChar delimiter, qsizetype *openQuoteLine = nullptr,
                            QList<CsvRowLines> *rowLines = nullptr);

// What reading one file gave: headers and data rows, or the error to show.
struct CsvReadResult
{
    QString fileName;
    std::optional<QString> error;
    QStringList headers;
    QList<QStringList> rows;
    // The character the file's fields are split on.
    QChar delimiter;
    // The file's lines of each data row, in step with `rows`.
    QList<CsvRowLines> rowLines;
};

// Reads, decodes and parses the file at path; blocking, safe off the GUI
// thread. Logs sizes and counts only, never the file's content.
CsvReadResult readCsvFile(const QString &path);
// The same for bytes already read (fileName only names the result).
CsvReadResult parseCsvBytes(const QString &fileName, const QByteArray &bytes);

} // namespace orvo::csv
