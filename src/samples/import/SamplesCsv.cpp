/*
 * Turns a CSV file into inventory records, or into one message that rejects it. Reading comes
 * first: the bytes are capped and decoded as a whole, and the resulting text goes to the parser.
 * The parser walks the text with a small quote-aware state machine that gathers non-blank records,
 * takes the first as the header, maps its cells to known columns and copies each later record into
 * a SamplesCsvRecord. The first problem found ends the work, so a rejected file yields no partial
 * records.
 */
#include "samples/import/SamplesCsv.h"

#include <QFile>
#include <QIODevice>
#include <QSet>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <array>

namespace orvo {

namespace {

// Shown both for a file over the cap and for bytes that are not valid UTF-8. The size is spelled
// out here, so it must change along with kSamplesCsvMaxBytes.
const QString kCsvTooLarge = QStringLiteral("Choose a UTF-8 CSV no larger than 2 MB.");

// The text one user-perceived character at a time, with one of look-ahead:
// a quote, comma or line feed counts only as a character of its own.
class CsvCharacters
{
public:
    // The text is held by reference and the characters handed out are views into it, so it must
    // outlive this object and stay unmodified while it is read.
    explicit CsvCharacters(const QString &text)
        : m_text(text)
        , m_finder(QTextBoundaryFinder::Grapheme, text)
    {
    }

    std::optional<QStringView> next()
    {
        if (m_peeked) {
            std::optional<QStringView> c = *m_peeked;
            m_peeked.reset();
            return c;
        }
        return read();
    }

    const std::optional<QStringView> &peek()
    {
        if (!m_peeked)
            m_peeked = read();
        return *m_peeked;
    }

private:
    std::optional<QStringView> read()
    {
        if (m_at >= m_text.size())
            return std::nullopt;
        // A comma followed by a combining accent is one character of two code units here, so
        // isCharacter does not take it for a separator.
        qsizetype end = m_finder.toNextBoundary();
        if (end < 0)
            end = m_text.size();
        const QStringView c = QStringView(m_text).mid(m_at, end - m_at);
        m_at = end;
        return c;
    }

    const QString &m_text;
    QTextBoundaryFinder m_finder;
    qsizetype m_at = 0;
    // The outer optional tells whether a character was read ahead; the inner one is that
    // character, or empty at the end of the text.
    std::optional<std::optional<QStringView>> m_peeked;
};

bool isCharacter(const std::optional<QStringView> &c, char16_t ch)
{
    return c && c->size() == 1 && c->front() == ch;
}

bool isCsvSpaceOrTab(QChar c)
{
    // Separator_Space takes in more than the ASCII space, the no-break space for one, but no line
    // feed.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isCsvSpaceOrTab(QStringView c)
{
    return c.size() == 1 && isCsvSpaceOrTab(c.front());
}

// Blank: every field empty or spaces and tabs only (a line break is text).
bool isBlankRecord(const QStringList &record)
{
    for (const QString &field : record) {
        for (const QChar c : field) {
            if (!isCsvSpaceOrTab(c))
                return false;
        }
    }
    return true;
}

struct CsvColumn
{
    QString SamplesCsvRecord::*field;
    // Aliases must be written as samplesCsvColumnKey returns them, in lower case and letters only,
    // or no header cell can match.
    std::initializer_list<const char16_t *> keys;
    bool required;
};

// A plain array: its entries' alias lists live as long as the table.
const CsvColumn kCsvColumns[] = {
    {&SamplesCsvRecord::reference, {u"sampleid", u"samplereference", u"unitreference", u"reference"}, true},
    {&SamplesCsvRecord::piece, {u"piece", u"piecename", u"name"}, true},
    {&SamplesCsvRecord::brand, {u"brand"}, true},
    {&SamplesCsvRecord::collection, {u"collection"}, true},
    {&SamplesCsvRecord::size, {u"size"}, false},
    {&SamplesCsvRecord::description, {u"description"}, false},
    {&SamplesCsvRecord::label, {u"label", u"unitlabel"}, false},
};

SamplesCsvParse rejected(QString message)
{
    return {{}, std::move(message)};
}

} // namespace

QString samplesCsvColumnKey(QStringView cell)
{
    const QString lower = cell.toString().toLower();
    QString key;
    // Going by code point keeps a letter outside the basic plane whole; its two surrogates taken
    // singly would not count as letters.
    for (const char32_t c : lower.toUcs4()) {
        if (QChar::isLetter(c))
            key.append(QChar::fromUcs4(c));
    }
    return key;
}

SamplesCsvParse parseSamplesInventoryCsv(QString text)
{
    // Pairs go before lone carriage returns, or each "\r\n" would become two line feeds and throw
    // off the line count.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Left in place, the mark would make the first field non-empty, and a header starting with a
    // quoted cell would be rejected.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool quoteOpen = false;
    // Set once a quoted field has closed: until the next comma or line feed only spaces and tabs
    // may follow, and they are dropped.
    bool afterQuote = false;
    // The file's line (from 1) the characters are on, and the one a quote
    // opened on, so a quote never closed names where to look.
    qsizetype line = 1;
    qsizetype quoteLine = 0;
    bool quoteInHeader = false;
    const auto endField = [&] {
        record.append(field);
        field.clear();
        afterQuote = false;
    };
    const auto endRecord = [&] {
        endField();
        if (!isBlankRecord(record))
            records.append(record);
        record.clear();
    };
    CsvCharacters characters(text);
    while (const std::optional<QStringView> c = characters.next()) {
        if (inQuotes) {
            // A doubled quote stands for one quote, so this test must come before the closing one:
            // "a ""b""" reads as a "b". Peeking leaves the second quote in place, and the extra
            // next() consumes it.
            if (isCharacter(c, u'"') && isCharacter(characters.peek(), u'"')) {
                field.append(QLatin1Char('"'));
                characters.next();
            } else if (isCharacter(c, u'"')) {
                inQuotes = quoteOpen = false;
                afterQuote = true;
            } else {
                field.append(*c);
                // A line feed inside quotes belongs to the value and ends no record, but it still
                // moves the file's line on.
                if (isCharacter(c, u'\n'))
                    ++line;
            }
        } else if (isCharacter(c, u',')) {
            endField();
        } else if (isCharacter(c, u'\n')) {
            endRecord();
            ++line;
        } else if (isCharacter(c, u'"')) {
            // A quote may only open a field. Even a space before it is rejected, since that space
            // is already in the field.
            if (!field.isEmpty() || afterQuote)
                return rejected(QStringLiteral("A quote inside a field must be escaped inside a quoted field."));
            inQuotes = quoteOpen = true;
            quoteLine = line;
            // Blank lines are not kept in records, so the header is the first record with text,
            // wherever it stands.
            quoteInHeader = records.isEmpty();
        } else if (afterQuote) {
            if (!isCsvSpaceOrTab(*c))
                return rejected(QStringLiteral("Unexpected text after a quoted field."));
        } else {
            field.append(*c);
        }
    }
    if (quoteOpen)
        return rejected(quoteInHeader
                            ? QStringLiteral("A quoted field is not closed. It opens on line %1 of the file, the header.")
                                  .arg(quoteLine)
                            : QStringLiteral("A quoted field is not closed. It opens on line %1 of the file.").arg(quoteLine));
    // Closes a last record that has no line feed after it. If the text did end in one, this record
    // is a single empty field and is dropped as blank.
    endRecord();

    if (records.size() < 2)
        return rejected(QStringLiteral("Choose a CSV with a header and at least one inventory row."));
    // The extra one is the header: 501 records pass and 502 do not. The message spells the limit
    // out, so it must follow the constant.
    if (records.size() > kSamplesCsvMaxRows + 1)
        return rejected(QStringLiteral("Review up to 500 inventory rows per file."));
    const QStringList &header = records.first();
    QStringList keys;
    keys.reserve(header.size());
    // A set beside the list: a header may have hundreds of thousands of
    // cells, and looking each up in the list took minutes.
    QSet<QString> seen;
    seen.reserve(header.size());
    for (const QString &cell : header) {
        // Digits and punctuation are gone from the key, so "Size 1" and "Size 2" both become
        // "size" and count as the same name.
        QString key = samplesCsvColumnKey(cell);
        if (seen.contains(key))
            return rejected(QStringLiteral("Column names must be distinct."));
        seen.insert(key);
        keys.append(std::move(key));
    }
    std::array<qsizetype, std::size(kCsvColumns)> at{};
    for (std::size_t f = 0; f < std::size(kCsvColumns); ++f) {
        at[f] = -1;
        // The leftmost matching column wins, whatever the order of the aliases: in "Name,Piece"
        // the piece is read from column 0.
        for (qsizetype k = 0; k < keys.size() && at[f] < 0; ++k) {
            for (const char16_t *alias : kCsvColumns[f].keys) {
                if (keys[k] == QStringView(alias))
                    at[f] = k;
            }
        }
        if (kCsvColumns[f].required && at[f] < 0)
            return rejected(QStringLiteral("Required columns: Sample ID, Piece, Brand and Collection. Optional: Size, "
                                          "Description and Label."));
    }
    SamplesCsvParse parsed;
    parsed.records.reserve(records.size() - 1);
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList &row = records[i];
        // Equal lengths are what keep row[at[f]] below in range. The number in the message counts
        // the header as row 1, so records[1] is reported as row 2.
        if (row.size() != header.size())
            return rejected(QStringLiteral("Row %1 has %2 fields; the header has %3.")
                               .arg(i + 1)
                               .arg(row.size())
                               .arg(header.size()));
        SamplesCsvRecord out;
        for (std::size_t f = 0; f < std::size(kCsvColumns); ++f) {
            if (at[f] >= 0)
                out.*kCsvColumns[f].field = row[at[f]].trimmed();
        }
        parsed.records.append(std::move(out));
    }
    return parsed;
}

SamplesCsvFile readSamplesInventoryCsv(QIODevice &device)
{
    // One byte more than the cap tells a file over it, whatever it claims.
    QByteArray bytes(kSamplesCsvMaxBytes + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        // A read may return fewer bytes than asked for, so the loop goes on until the buffer is
        // full or nothing more comes.
        const qint64 n = device.read(bytes.data() + total, bytes.size() - total);
        if (n < 0)
            return {{}, device.errorString()};
        if (n == 0)
            break;
        total += n;
    }
    if (total > kSamplesCsvMaxBytes)
        return {{}, kCsvTooLarge};
    bytes.truncate(total);
    // The whole file at once: an incomplete last character is an error too,
    // not the start of a next chunk that never comes. A byte-order mark
    // stays a character: the parser drops the first one (one after it is text).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // decode() converts only when its result becomes a QString, so hasError() has to be asked
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, kCsvTooLarge};
    return {std::move(text), std::nullopt};
}

SamplesCsvFile readSamplesInventoryCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    // An early exit by reported size. A sequential device has no such size and relies on the
    // capped read instead.
    if (!file.isSequential() && file.size() > kSamplesCsvMaxBytes)
        return {{}, kCsvTooLarge};
    return readSamplesInventoryCsv(file);
}

} // namespace orvo
