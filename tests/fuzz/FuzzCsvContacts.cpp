// The Directory's contact CSV importer: its decoding, delimiter, parser,
// column mapping, import rows and row classification.
//   - a generated contact table written with RFC 4180 quoting in every
//     encoding the reader takes (UTF-8 with and without a byte-order mark,
//     UTF-16 LE and BE with one, Windows-1252 where its characters fit)
//     reads back as the same table, its columns mapped by their headers,
//     each row built and classified;
//   - any bytes give what the reference reader from the rules gives;
//   - a file at the 20 MB cap is read, mapped and classified in bounded time.

#include "CsvReference.h"
#include "CsvTables.h"
#include "FuzzKit.h"

#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvText.h"
#include "directory/state/DirectoryImport.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using orvo::fuzz::FuzzInput;
namespace csv = orvo::csv;
namespace reference = orvo::fuzz::csv_reference;
namespace tables = orvo::fuzz::csv_tables;

reference::ContactRead readOf(const csv::CsvReadResult &result)
{
    reference::ContactRead read;
    read.error = result.error;
    read.headers = result.headers;
    read.rows = result.rows;
    for (const csv::CsvRowLines &lines : result.rowLines)
        read.rowLines.append({lines.first, lines.last});
    if (!result.error)
        read.delimiter = result.delimiter;
    return read;
}

std::string describe(const reference::ContactRead &read)
{
    if (read.error)
        return "refused: " + orvo::fuzz::shown(*read.error);
    std::string text = "header [" + orvo::fuzz::shown(read.headers.join(QStringLiteral(" | "))) + "], "
        + std::to_string(read.rows.size()) + " rows";
    for (qsizetype i = 0; i < read.rows.size() && i < 4; ++i) {
        text += "\n  [" + orvo::fuzz::shown(read.rows[i].join(QStringLiteral(" | "))) + "]";
        if (i < read.rowLines.size())
            text += " lines " + std::to_string(read.rowLines[i].first) + "-" + std::to_string(read.rowLines[i].second);
    }
    return text;
}

// The field that takes each column: in the fields' order, the first column
// not taken whose header (lower case, trimmed of spaces and tabs) is one of
// the field's names.
csv::ColumnMapping wantedMapping(const QStringList &headers)
{
    csv::ColumnMapping mapping;
    QSet<int> taken;
    QStringList names;
    for (const QString &header : headers)
        names.append(reference::trimmedBy(header.toLower(), reference::isSpaceOrTab));
    for (const csv::MappableField &field : csv::mappableFields()) {
        for (int column = 0; column < names.size(); ++column) {
            if (!taken.contains(column) && field.headerAliases.contains(names[column])) {
                mapping.insert(field.key, column);
                taken.insert(column);
                break;
            }
        }
    }
    return mapping;
}

std::optional<QString> cellOf(const csv::ColumnMapping &mapping, const QStringList &row, const QString &key)
{
    const auto found = mapping.constFind(key);
    if (found == mapping.constEnd() || *found >= row.size() || row[*found].isEmpty())
        return std::nullopt;
    return row[*found];
}

// A field of several lines, one of which holds the file's delimiter as
// often as the header has columns less one: a row of the file taken in.
bool holdsOtherRows(const std::optional<QString> &text, qsizetype columns, QChar delimiter)
{
    if (!text || (!text->contains(u'\n') && !text->contains(u'\r')))
        return false;
    const qsizetype needed = std::max<qsizetype>(1, columns - 1);
    const QStringList lines = text->split(QRegularExpression(QStringLiteral("[\r\n]")));
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.count(delimiter) >= needed; });
}

// The rows built from a read file and their classes, against the cells.
void expectRowsBuiltAndClassified(const reference::ContactRead &read)
{
    const csv::ColumnMapping mapping = csv::autoMapColumns(read.headers);
    ORVO_FUZZ_EXPECT(mapping == wantedMapping(read.headers),
                     "headers [" + orvo::fuzz::shown(read.headers.join(QStringLiteral(" | "))) + "] mapped otherwise");
    QList<csv::CsvRowLines> lines;
    for (const auto &[first, last] : read.rowLines)
        lines.append({first, last});
    const QList<orvo::CSVImportRow> built =
        csv::buildImportRows(read.rows, mapping, [](const QString &) { return std::nullopt; }, lines);
    ORVO_FUZZ_EXPECT(built.size() == read.rows.size(), "one import row per data row");
    QSet<QUuid> ids;
    const std::pair<const char *, std::optional<QString> orvo::LegacyContactFields::*> direct[] = {
        {"primary_email", &orvo::LegacyContactFields::primaryEmail},
        {"phone", &orvo::LegacyContactFields::phone},
        {"organization", &orvo::LegacyContactFields::organization},
        {"city", &orvo::LegacyContactFields::city},
        {"country", &orvo::LegacyContactFields::country},
        {"notes", &orvo::LegacyContactFields::notes},
        {"postal_code", &orvo::LegacyContactFields::postalCode},
        {"agent_email", &orvo::LegacyContactFields::agentEmail},
        {"website", &orvo::LegacyContactFields::website},
    };
    for (qsizetype i = 0; i < built.size(); ++i) {
        const orvo::CSVImportRow &row = built[i];
        const QStringList &cells = read.rows[i];
        ids.insert(row.id);
        ORVO_FUZZ_EXPECT(row.fileLine == read.rowLines[i].first && row.fileLastLine == read.rowLines[i].second,
                         "row " + std::to_string(i) + " names lines " + std::to_string(row.fileLine) + "-"
                             + std::to_string(row.fileLastLine));
        for (const auto &[key, member] : direct) {
            const std::optional<QString> cell = cellOf(mapping, cells, QString::fromLatin1(key));
            ORVO_FUZZ_EXPECT(row.fields.*member == cell, std::string("the ") + key + " of row " + std::to_string(i)
                                                              + " is not its cell: " + orvo::fuzz::shown(cell.value_or(QStringLiteral("(none)"))));
        }
        const std::optional<QString> first = cellOf(mapping, cells, QStringLiteral("first_name"));
        const std::optional<QString> last = cellOf(mapping, cells, QStringLiteral("last_name"));
        if (first || last) {
            ORVO_FUZZ_EXPECT(row.firstName == first.value_or(QString()) && row.lastName == last.value_or(QString()),
                             "the names of row " + std::to_string(i) + " are not their cells");
        } else if (const std::optional<QString> full = cellOf(mapping, cells, QStringLiteral("full_name"))) {
            const QString joined = (row.firstName + u' ' + row.lastName).split(u' ', Qt::SkipEmptyParts).join(u' ');
            ORVO_FUZZ_EXPECT(joined == full->trimmed().split(u' ', Qt::SkipEmptyParts).join(u' '),
                             "a full name split loses words: " + orvo::fuzz::shown(*full));
        }
    }
    ORVO_FUZZ_EXPECT(ids.size() == built.size(), "every import row has an id of its own");

    const QList<orvo::ImportRowPreview> previews = orvo::directory_import::classify(built, {}, {int(read.headers.size()), read.delimiter});
    ORVO_FUZZ_EXPECT(previews.size() == built.size(), "one preview per row");
    QSet<QString> importable;
    QSet<QString> importableNames;
    for (qsizetype i = 0; i < previews.size(); ++i) {
        const orvo::ImportRowPreview &preview = previews[i];
        const orvo::CSVImportRow &row = built[i];
        using Class = orvo::ImportRowClassification;
        ORVO_FUZZ_EXPECT(preview.id == row.id && preview.row == row, "the preview of row " + std::to_string(i) + " is another row's");
        ORVO_FUZZ_EXPECT(preview.include == (preview.classification == Class::newLegacy),
                         "row " + std::to_string(i) + " ticked against its class");
        const bool nameless = row.firstName.isEmpty() && row.lastName.isEmpty();
        const bool brokenName = row.firstName.contains(u'\n') || row.firstName.contains(u'\r')
            || row.lastName.contains(u'\n') || row.lastName.contains(u'\r');
        bool otherRows = false;
        for (const auto &[key, member] : direct)
            otherRows = otherRows || holdsOtherRows(row.fields.*member, read.headers.size(), read.delimiter);
        if (nameless || brokenName || otherRows) {
            ORVO_FUZZ_EXPECT(preview.classification == Class::invalid && !preview.invalidReason.value_or(QString()).isEmpty(),
                             "row " + std::to_string(i) + " has no name or holds other rows, yet is importable");
            continue;
        }
        // Nothing was looked up: a row is new, a repeat of an earlier row, or
        // invalid. A repeat has an earlier row's e-mail; without an e-mail,
        // its names (composed, case aside).
        const QString email = row.fields.primaryEmail.value_or(QString()).toLower();
        const auto composed = [](const QString &name) {
            return name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
        };
        const QString names = composed(row.firstName) + QChar(0x1f) + composed(row.lastName);
        const bool repeat = email.isEmpty() ? importableNames.contains(names) : importable.contains(email);
        ORVO_FUZZ_EXPECT(preview.classification == Class::newLegacy || preview.classification == Class::invalid
                             || (preview.classification == Class::duplicateLegacy && repeat),
                         "row " + std::to_string(i) + " classified as found without any look-up");
        ORVO_FUZZ_EXPECT(preview.classification != Class::newLegacy || !repeat,
                         "row " + std::to_string(i) + " repeats an earlier row, yet is new");
        if (preview.classification != Class::invalid) {
            if (!email.isEmpty())
                importable.insert(email);
            importableNames.insert(names);
        }
    }
}

const QStringList kOtherHeaders{QStringLiteral("Extra"), QStringLiteral("Spalte 3"), QStringLiteral("備考"),
                                QStringLiteral("Notes 2"), QStringLiteral("  "), QStringLiteral("#")};

void generatedContacts(FuzzInput &in)
{
    const bool windows = in.byte() < 48;
    const QStringList &pieces = windows ? tables::windows1252Pieces() : tables::unicodePieces();
    const QList<csv::MappableField> &fields = csv::mappableFields();
    QStringList header;
    const int width = 1 + int(in.below(8));
    for (int c = 0; c < width; ++c) {
        QString cell;
        if (in.byte() < 200) {
            const csv::MappableField &field = fields.at(qsizetype(in.below(std::size_t(fields.size()))));
            cell = field.headerAliases.at(qsizetype(in.below(std::size_t(field.headerAliases.size()))));
            if (in.coin())
                cell = cell.toUpper();
            if (in.coin())
                cell = u' ' + cell + u' ';
        } else {
            cell = kOtherHeaders.at(qsizetype(in.below(std::size_t(kOtherHeaders.size()))));
        }
        if (windows && !tables::encoded(cell, tables::Encoding::windows1252))
            cell = QStringLiteral("Extra");
        header.append(cell);
    }
    // A header of spaces only is dropped as a blank row: one name at least.
    if (reference::trimmedBy(header.join(QString()), reference::isSpaceOrTab).isEmpty())
        header[0] = QStringLiteral("Email");
    const QChar delimiter = width == 1 ? QChar(u',') : QList<QChar>{u',', u';', u'\t'}.at(qsizetype(in.below(3)));

    QList<QStringList> rows{header};
    const int dataRows = int(in.below(7));
    for (int r = 0; r < dataRows; ++r) {
        QStringList row;
        const int cells = in.byte() < 24 ? 1 + int(in.below(std::size_t(width) + 2)) : width;
        for (int c = 0; c < cells; ++c)
            row.append(tables::generatedValue(in, pieces, 4));
        rows.append(row);
    }
    const int blankLines = in.byte() < 40 ? 1 + int(in.below(2)) : 0;
    const tables::WrittenCsv written = tables::writeCsv(in, rows, delimiter, false);
    QString text;
    for (int b = 0; b < blankLines; ++b)
        text += in.coin() ? QStringLiteral("\r\n") : QStringLiteral("\n");
    text += written.text;

    // What the rules make of it: rows with a character beside spaces and tabs,
    // each value trimmed of those.
    reference::ContactRead wanted;
    QList<QStringList> kept;
    QList<std::pair<int, int>> keptLines;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList cells;
        bool any = false;
        for (const QString &value : rows[r]) {
            cells.append(reference::trimmedBy(value, reference::isSpaceOrTab));
            any = any || !cells.last().isEmpty();
        }
        if (any) {
            kept.append(cells);
            keptLines.append({written.rowLines[r].first + blankLines, written.rowLines[r].second + blankLines});
        }
    }
    if (kept.size() < 2) {
        wanted.error = QStringLiteral("File appears empty or has no data rows. (%1 chars read, %2 rows parsed)")
                           .arg(reference::graphemes(text).size())
                           .arg(kept.size());
    } else {
        wanted.headers = kept.first();
        wanted.rows = kept.mid(1);
        wanted.rowLines = keptLines.mid(1);
        wanted.delimiter = delimiter;
    }

    const tables::Encoding encodings[] = {tables::Encoding::utf8, tables::Encoding::utf8WithMark, tables::Encoding::utf16le,
                                          tables::Encoding::utf16be, tables::Encoding::windows1252};
    for (const tables::Encoding encoding : encodings) {
        const std::optional<QByteArray> bytes = tables::encoded(text, encoding);
        if (!bytes || bytes->isEmpty())
            continue;
        // Windows-1252 bytes that also read as UTF-8 are UTF-8 by the rules.
        if (encoding == tables::Encoding::windows1252 && reference::contactDecode(*bytes) != text)
            continue;
        const reference::ContactRead read = readOf(csv::parseCsvBytes(QStringLiteral("people.csv"), *bytes));
        ORVO_FUZZ_EXPECT(read == wanted, std::string("in ") + tables::encodingName(encoding) + "\nread:   " + describe(read)
                                             + "\nwanted: " + describe(wanted) + "\nfile: " + orvo::fuzz::shown(text, 400));
    }
    if (!wanted.error)
        expectRowsBuiltAndClassified(wanted);
}

void rawContacts(const QByteArray &bytes)
{
    const reference::ContactRead read = readOf(csv::parseCsvBytes(QStringLiteral("people.csv"), bytes));
    const reference::ContactRead wanted = reference::contactRead(bytes);
    ORVO_FUZZ_EXPECT(read == wanted, "read:   " + describe(read) + "\nwanted: " + describe(wanted)
                                         + "\nbytes: " + orvo::fuzz::shownBytes(bytes, 400));
    if (!read.error)
        expectRowsBuiltAndClassified(read);
}

// A file at the 20 MB cap, read, mapped, built and classified.
void fileAtTheCap(FuzzInput &in)
{
    const int shape = int(in.below(4));
    static QSet<int> shapesRead;
    if (shapesRead.contains(shape))
        return;
    shapesRead.insert(shape);
    const qsizetype cap = csv::kMaxCsvFileBytes - 64;
    QByteArray bytes;
    if (shape == 0) {
        // Rows of a few hundred bytes, quoted fields among them.
        bytes = "First Name,Last Name,Email,Notes\r\n";
        const QByteArray notes = "\"" + QByteArray(240, 'n') + ", \"\"quoted\"\"\nsecond line\"";
        for (int i = 0; bytes.size() < cap - 512; ++i)
            bytes += "F" + QByteArray::number(i) + ",L" + QByteArray::number(i % 97) + ",p" + QByteArray::number(i % 5000)
                + "@x.test," + notes + "\r\n";
    } else if (shape == 1) {
        // A header as wide as the file.
        bytes = "first name";
        while (bytes.size() < cap / 2 - 16)
            bytes += ",email,city,x";
        bytes += "\nAna\n";
    } else if (shape == 2) {
        // One quoted value of nearly the whole file.
        bytes = "First Name,Notes\nAna,\"" + QByteArray(cap - 64, 'n') + "\"\n";
    } else {
        // A quote opened on the second line and never closed.
        bytes = "First Name,Notes\n\"Ana," + QByteArray(cap - 64, ',') + "\n";
    }
    const csv::CsvReadResult result = csv::parseCsvBytes(QStringLiteral("big.csv"), bytes);
    if (shape == 3) {
        ORVO_FUZZ_EXPECT(result.error == QStringLiteral("A quoted field is not closed. It opens on line 2 of the file."),
                         "a quote left open: " + orvo::fuzz::shown(result.error.value_or(QStringLiteral("read"))));
        return;
    }
    ORVO_FUZZ_EXPECT(!result.error, "a file at the cap refused: " + orvo::fuzz::shown(result.error.value_or(QString())));
    // What the wizard and the store do with it; the rows themselves are the
    // other modes' to check.
    const csv::ColumnMapping mapping = csv::autoMapColumns(result.headers);
    ORVO_FUZZ_EXPECT(mapping.value(QStringLiteral("first_name"), -1) == 0, "the first column is the first name");
    const QList<orvo::CSVImportRow> built = csv::buildImportRows(result.rows, mapping, {}, result.rowLines);
    const QList<orvo::ImportRowPreview> previews = orvo::directory_import::classify(built, {}, {int(result.headers.size()), result.delimiter});
    ORVO_FUZZ_EXPECT(built.size() == result.rows.size() && previews.size() == built.size(),
                     "every row of a file at the cap built and classified");
    // No line inside the notes reads as a row of the file (it would need as
    // many delimiters as the header less one), so the person is offered.
    ORVO_FUZZ_EXPECT(shape != 0 || (previews.last().classification != orvo::ImportRowClassification::invalid
                                    && previews.last().row.fileLastLine == previews.last().row.fileLine + 1),
                     "a row whose notes hold a delimiter and a line break is one row, offered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    if (mode < 140)
        generatedContacts(in);
    else if (mode < 255)
        rawContacts(in.rest());
    else
        fileAtTheCap(in);
    return 0;
}
