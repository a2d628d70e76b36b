// The Samples inventory importer (strict UTF-8, comma, its own quoting):
//   - a generated inventory written as CSV reads back as the same records,
//     or as the one message its faults call for;
//   - any bytes give what the reference reader from the format's rules gives;
//   - a file at the 2 MB cap (a header of many columns, one long character,
//     many rows) is read in bounded time (the fuzzer's time-out, the
//     replay's bound).

#include "CsvReference.h"
#include "CsvTables.h"
#include "FuzzKit.h"

#include "samples/import/SamplesCsv.h"

#include <QBuffer>
#include <QSet>

#include <array>

namespace {

using orvo::SamplesCsvRecord;
using orvo::fuzz::FuzzInput;
namespace reference = orvo::fuzz::csv_reference;
namespace tables = orvo::fuzz::csv_tables;

QStringList fieldsOf(const SamplesCsvRecord &r)
{
    return {r.reference, r.piece, r.brand, r.collection, r.size, r.description, r.label};
}

reference::InventoryOutcome outcomeOf(const orvo::SamplesCsvParse &parsed)
{
    reference::InventoryOutcome outcome;
    outcome.invalid = parsed.invalid;
    for (const SamplesCsvRecord &r : parsed.records)
        outcome.records.append(fieldsOf(r));
    return outcome;
}

std::string describe(const reference::InventoryOutcome &outcome)
{
    if (outcome.invalid)
        return "refused: " + orvo::fuzz::shown(*outcome.invalid);
    std::string text = std::to_string(outcome.records.size()) + " records";
    for (qsizetype i = 0; i < outcome.records.size() && i < 3; ++i)
        text += "\n  [" + orvo::fuzz::shown(outcome.records[i].join(QStringLiteral(" | "))) + "]";
    return text;
}

void expectSame(const reference::InventoryOutcome &read, const reference::InventoryOutcome &wanted, const QString &text)
{
    ORVO_FUZZ_EXPECT(read == wanted, "read:   " + describe(read) + "\nwanted: " + describe(wanted)
                                         + "\nfile: " + orvo::fuzz::shown(text, 400));
}

// How each header cell may spell its column.
const auto kSpellings = std::to_array<QStringList>({
    QStringList{QStringLiteral("Sample ID"), QStringLiteral("sample_id"), QStringLiteral("SAMPLE-ID 1"),
                QStringLiteral("Sample Reference"), QStringLiteral("unit reference"), QStringLiteral("Reference")},
    QStringList{QStringLiteral("Piece"), QStringLiteral("Piece Name"), QStringLiteral("name")},
    QStringList{QStringLiteral("Brand"), QStringLiteral(" BRAND ")},
    QStringList{QStringLiteral("Collection"), QStringLiteral("collection_2")},
    QStringList{QStringLiteral("Size")},
    QStringList{QStringLiteral("Description"), QStringLiteral("DESCRIPTION")},
    QStringList{QStringLiteral("Label"), QStringLiteral("Unit Label")},
});
const QStringList kOtherColumns{QStringLiteral("Notes"), QStringLiteral("Colour"), QStringLiteral("Season 2"),
                                QStringLiteral("Saison Été"), QStringLiteral("色"), QStringLiteral("#")};

// A generated inventory and what reading it must give.
void generatedInventory(FuzzInput &in)
{
    const QStringList &pieces = tables::unicodePieces();
    // The header: the four required columns, some optional and other ones, in any order.
    QList<int> columns{0, 1, 2, 3};
    for (int optional = 4; optional < 7; ++optional) {
        if (in.coin())
            columns.append(optional);
    }
    const int others = int(in.below(3));
    for (int o = 0; o < others; ++o)
        columns.append(100 + o);
    for (qsizetype i = columns.size() - 1; i > 0; --i)
        columns.swapItemsAt(i, qsizetype(in.below(std::size_t(i) + 1)));
    QStringList header;
    for (const int column : columns)
        header.append(column < 100 ? kSpellings.at(size_t(column)).at(qsizetype(in.below(std::size_t(kSpellings.at(size_t(column)).size()))))
                                   : kOtherColumns.at(qsizetype(in.below(std::size_t(kOtherColumns.size())))));
    // Two "other" columns may spell one key: the file is then refused.
    bool distinct = true;
    {
        QStringList keys;
        for (const QString &cell : header) {
            const QString key = reference::inventoryColumnKey(cell);
            distinct = distinct && !keys.contains(key);
            keys.append(key);
        }
    }

    QList<QStringList> rows{header};
    const int dataRows = 1 + int(in.below(6));
    for (int r = 0; r < dataRows; ++r) {
        QStringList row;
        for (qsizetype c = 0; c < header.size(); ++c)
            row.append(tables::generatedValue(in, pieces, 4));
        rows.append(row);
    }
    // One row a field short or long.
    const bool misshapen = in.byte() < 32;
    qsizetype misshapenRow = -1;
    if (misshapen) {
        misshapenRow = 1 + qsizetype(in.below(std::size_t(dataRows)));
        if (in.coin() && rows[misshapenRow].size() > 1)
            rows[misshapenRow].removeLast();
        else
            rows[misshapenRow].append(tables::generatedValue(in, pieces, 2));
    }
    const tables::WrittenCsv written = tables::writeCsv(in, rows, u',', true);
    QString text = (in.coin() ? QStringLiteral("\uFEFF") : QString()) + written.text;
    // A value left open at the end of the file.
    const bool leftOpen = in.byte() < 24;
    int openLine = 0;
    if (leftOpen) {
        if (!text.endsWith(u'\n') && !text.endsWith(u'\r'))
            text += u'\n';
        openLine = written.rowLines.last().second + 1;
        text += u'"' + tables::generatedValue(in, {QStringLiteral("Ana"), QStringLiteral(",")}, 3);
    }

    // What the format's rules make of that table.
    reference::InventoryOutcome wanted;
    QList<QStringList> kept;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList normalized;
        bool blank = true;
        for (QString value : rows[r]) {
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            value.replace(u'\r', u'\n');
            blank = blank && reference::allSpaceOrTab(value);
            normalized.append(value);
        }
        if (!blank)
            kept.append(normalized);
    }
    if (leftOpen) {
        wanted.invalid = kept.isEmpty()
            ? QStringLiteral("A quoted field is not closed. It opens on line %1 of the file, the header.").arg(openLine)
            : QStringLiteral("A quoted field is not closed. It opens on line %1 of the file.").arg(openLine);
    } else if (kept.size() < 2) {
        wanted.invalid = QStringLiteral("Choose a CSV with a header and at least one inventory row.");
    } else if (kept.first() != header) {
        // The header itself was blank (never: its cells are names), or
        // reshaped: leave it to the reference mode.
        return;
    } else if (!distinct) {
        wanted.invalid = QStringLiteral("Column names must be distinct.");
    } else {
        for (qsizetype i = 1; i < kept.size() && !wanted.invalid; ++i) {
            const QStringList &row = kept[i];
            if (row.size() != header.size()) {
                wanted.invalid = QStringLiteral("Row %1 has %2 fields; the header has %3.")
                                     .arg(i + 1)
                                     .arg(row.size())
                                     .arg(header.size());
                break;
            }
            QStringList fields(7);
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (columns[c] < 100)
                    fields[columns[c]] = reference::trimmedBy(row[c], reference::isSpaceOrBreak);
            }
            wanted.records.append(fields);
        }
        if (wanted.invalid)
            wanted.records.clear();
    }
    expectSame(outcomeOf(orvo::parseSamplesInventoryCsv(text)), wanted, text);
}

// Any bytes: the importer's reading and parsing against the reference's.
void rawInventory(const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    const orvo::SamplesCsvFile file = orvo::readSamplesInventoryCsv(device);
    const std::optional<QString> decoded = reference::decodeUtf8(bytes);
    if (bytes.size() > orvo::kSamplesCsvMaxBytes || !decoded) {
        ORVO_FUZZ_EXPECT(file.invalid == QStringLiteral("Choose a UTF-8 CSV no larger than 2 MB."),
                         "bytes no strict UTF-8 reader takes were read as: " + orvo::fuzz::shown(file.text)
                             + "\nbytes: " + orvo::fuzz::shownBytes(bytes));
        return;
    }
    ORVO_FUZZ_EXPECT(!file.invalid && file.text == *decoded,
                     "UTF-8 read as " + orvo::fuzz::shown(file.invalid.value_or(file.text)) + "\nwanted "
                         + orvo::fuzz::shown(*decoded));
    expectSame(outcomeOf(orvo::parseSamplesInventoryCsv(file.text)), reference::inventoryParse(file.text), file.text);
}

// A file at the cap: it must be read in bounded time, and read right.
void fileAtTheCap(FuzzInput &in)
{
    const int shape = int(in.below(3));
    const int width = 4 + int(in.below(5));
    const bool repeat = in.coin();
    // The input chooses among a few files only: each is read once a process,
    // however often the fuzzer comes back to it.
    static QSet<int> read;
    const int key = shape * 100 + (shape == 0 ? width * 2 + int(repeat) : 0);
    if (read.contains(key))
        return;
    read.insert(key);
    const qsizetype budget = orvo::kSamplesCsvMaxBytes - 64;
    QString text;
    if (shape == 0) {
        // A header of as many distinct columns as fit (letters only, so each
        // is its own key), the required four first; a last one may repeat one.
        text = QStringLiteral("Sample ID,Piece,Brand,Collection");
        QString row = QStringLiteral("A1,Coat,House,Spring");
        qsizetype count = 0;
        for (quint64 n = 0; text.size() + row.size() + width + 2 < budget; ++n) {
            QString name;
            quint64 v = n;
            for (int k = 0; k < width; ++k) {
                name += QChar(u'a' + char16_t(v % 26));
                v /= 26;
            }
            text += u',' + name;
            row += u',';
            ++count;
        }
        if (repeat) {
            text += QStringLiteral(",brand");
            row += u',';
        }
        text += u'\n' + row + u'\n';
        const orvo::SamplesCsvParse parsed = orvo::parseSamplesInventoryCsv(text);
        if (repeat) {
            ORVO_FUZZ_EXPECT(parsed.invalid == QStringLiteral("Column names must be distinct."),
                             "a repeated column among " + std::to_string(count) + " others: "
                                 + orvo::fuzz::shown(parsed.invalid.value_or(QStringLiteral("accepted"))));
        } else {
            ORVO_FUZZ_EXPECT(!parsed.invalid && parsed.records.size() == 1
                                 && parsed.records.first().collection == QStringLiteral("Spring"),
                             "a header of " + std::to_string(count) + " distinct columns: "
                                 + orvo::fuzz::shown(parsed.invalid.value_or(QStringLiteral("accepted"))));
        }
        return;
    }
    if (shape == 1) {
        // One character of one base and a million marks.
        QString value(QStringLiteral("a"));
        value += QString(budget / 2 - 64, QChar(0x0301));
        text = QStringLiteral("Sample ID,Piece,Brand,Collection\nA1,") + value + QStringLiteral(",House,Spring\n");
        const orvo::SamplesCsvParse parsed = orvo::parseSamplesInventoryCsv(text);
        ORVO_FUZZ_EXPECT(!parsed.invalid && parsed.records.size() == 1 && parsed.records.first().piece == value,
                         "one long character: " + orvo::fuzz::shown(parsed.invalid.value_or(QStringLiteral("accepted"))));
        return;
    }
    // 500 rows of long quoted values.
    const QString value = u'"' + QString(budget / 500 / 4 - 16, QChar(u'x')) + QStringLiteral("\"\"\n,\"");
    text = QStringLiteral("Sample ID,Piece,Brand,Collection\n");
    for (int r = 0; r < 500; ++r)
        text += QStringLiteral("A%1,").arg(r) + value + u',' + value + u',' + value + u'\n';
    const orvo::SamplesCsvParse parsed = orvo::parseSamplesInventoryCsv(text);
    ORVO_FUZZ_EXPECT(!parsed.invalid && parsed.records.size() == 500,
                     "500 long rows: " + orvo::fuzz::shown(parsed.invalid.value_or(QStringLiteral("accepted"))));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    if (mode < 150)
        generatedInventory(in);
    else if (mode < 255)
        rawInventory(in.rest());
    else
        fileAtTheCap(in);
    return 0;
}
