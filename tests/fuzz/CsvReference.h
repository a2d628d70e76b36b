/*
 * Turns a CSV file into rows or a single refusal message, along two separate paths that share the
 * small text helpers. inventoryParse takes text already decoded, splits it into grapheme clusters,
 * then checks the header and maps its columns to seven fixed fields. contactRead takes raw bytes,
 * has contactDecode choose the encoding and contactDelimiter the separator, then walks code
 * points. The inventory path refuses stray quotes and rows of uneven width, while the contact path
 * accepts both. Nothing is kept between calls, and outcomes are plain values compared whole, so
 * message wording, row order and line numbers all count.
 */
#pragma once

// Small reference readers for the two CSV importers, written from the rules
// of their formats rather than from their code: strict decoders (RFC 3629
// UTF-8, RFC 2781 UTF-16, the Windows-1252 code page) and the two parsers.
// A target feeds the same bytes to a reader and to its reference, and the
// two must give the same rows or the same message.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <optional>

namespace orvo::fuzz::csv_reference {

// One code point onto the text (QString::fromUcs4 takes a leading U+FEFF for
// a byte-order mark and drops it).
inline void appendCodePoint(QString &text, char32_t c)
{
    // A code point past U+FFFF needs two UTF-16 units: U+1F600 goes in as D83D then DE00.
    if (QChar::requiresSurrogates(c)) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

// RFC 3629: shortest forms only, no surrogates, nothing past U+10FFFF, no
// sequence cut short.
inline std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        char32_t c = 0;
        int more = 0;
        // The smallest value a sequence of this length may carry. E0 80 80 has the right bit
        // pattern but yields 0, below 0x800, so the check after the loop refuses it as an overlong
        // form.
        char32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            c = lead & 0x1F;
            more = 1;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            c = lead & 0x0F;
            more = 2;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            c = lead & 0x07;
            more = 3;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // i + more is the index of the sequence's last byte, so this test also keeps the reads in
        // the loop below within bounds.
        if (more > 0 && i + more >= bytes.size())
            return std::nullopt;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            c = c << 6 | (next & 0x3F);
        }
        // The lead byte alone can't rule out everything: F4 90 80 80 starts with an accepted lead
        // yet comes to 0x110000, and ED A0 80 comes to the surrogate 0xD800.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        appendCodePoint(text, c);
        i += 1 + more;
    }
    return text;
}

// RFC 2781 without the byte-order mark: whole code units, every surrogate in
// a pair.
inline std::optional<QString> decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes AC 20 give 0x20AC in little-endian order and 0xAC20 in big-endian order.
        text += QChar(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    // Pairs are checked once all units are in place. A high surrogate followed by a low one is
    // stepped over as a unit; a surrogate met in any other position refuses the whole input.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return std::nullopt;
    }
    return text;
}

// The code page's table: 0x80-0x9F as Microsoft defines them (five bytes
// have no character), every other byte its own code point.
inline std::optional<QString> decodeWindows1252(QByteArrayView bytes)
{
    static constexpr auto high = std::to_array<char16_t>({
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178});
    static_assert(high.size() == 32, "Windows-1252 differs from Latin-1 at 0x80-0x9F");
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value <= 0x9F) {
            // Zero in the table marks a byte without a character, so 0x81 refuses the input. A
            // real zero byte takes the other branch and is kept as U+0000.
            if (high[value - 0x80] == 0)
                return std::nullopt;
            text += QChar(high[value - 0x80]);
        } else {
            text += QChar(char16_t(value));
        }
    }
    return text;
}

// The text as user-perceived characters (extended grapheme clusters).
inline QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary. Taking the rest of the text then
        // guarantees that the loop advances and that no character is lost.
        if (next <= at)
            next = text.size();
        out.append(text.mid(at, next - at));
        at = next;
    }
    return out;
}

// Unicode space separators and the horizontal tab: "blank" for both formats.
inline bool isSpaceOrTab(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

// White space and line breaks as the inventory's values are trimmed of.
inline bool isSpaceOrBreak(char32_t c)
{
    if (isSpaceOrTab(c))
        return true;
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Works on code points, so the predicate sees a character outside the BMP whole and not as two
// surrogates. Only the ends are trimmed; text made up of dropped characters alone comes back
// empty.
template <typename Predicate>
QString trimmedBy(const QString &text, Predicate drop)
{
    const QList<uint> units = text.toUcs4();
    qsizetype from = 0;
    qsizetype to = units.size();
    while (from < to && drop(char32_t(units[from])))
        ++from;
    while (to > from && drop(char32_t(units[to - 1])))
        --to;
    QString out;
    for (qsizetype i = from; i < to; ++i) {
        appendCodePoint(out, char32_t(units[i]));
    }
    return out;
}

// True for empty text as well, which is how a record of empty fields comes to count as blank.
inline bool allSpaceOrTab(const QString &text)
{
    const QList<uint> units = text.toUcs4();
    for (const uint c : units) {
        if (!isSpaceOrTab(char32_t(c)))
            return false;
    }
    return true;
}

// ---- The inventory importer ------------------------------------------------

inline const QStringList &inventoryColumnAliases(int field)
{
    // The position in this list is the field's position in every record, and inventoryParse
    // requires the first four. Aliases must be written as inventoryColumnKey produces them, in
    // lower case with letters only, or they can never match.
    static const auto aliases = std::to_array<QStringList>({
        QStringList{QStringLiteral("sampleid"), QStringLiteral("samplereference"), QStringLiteral("unitreference"), QStringLiteral("reference")},
        QStringList{QStringLiteral("piece"), QStringLiteral("piecename"), QStringLiteral("name")},
        QStringList{QStringLiteral("brand")},
        QStringList{QStringLiteral("collection")},
        QStringList{QStringLiteral("size")},
        QStringList{QStringLiteral("description")},
        QStringList{QStringLiteral("label"), QStringLiteral("unitlabel")},
    });
    return aliases.at(size_t(field));
}

// Reduces a header cell to its lower-case letters, so "Sample ID", "sample_id" and "SampleID 2"
// all become "sampleid". A cell without letters becomes an empty key.
inline QString inventoryColumnKey(const QString &cell)
{
    QString key;
    const QList<uint> units = cell.toLower().toUcs4();
    for (const uint c : units) {
        if (QChar::isLetter(char32_t(c)))
            appendCodePoint(key, char32_t(c));
    }
    return key;
}

// Holds either records or a message: a refusal found at a late row drops the rows already read.
struct InventoryOutcome
{
    QList<QStringList> records; // each the seven fields in order
    std::optional<QString> invalid;
    bool operator==(const InventoryOutcome &) const = default;
};

// The inventory's format from its rules: line breaks made line feeds, a
// leading byte-order mark dropped, the text walked by grapheme clusters.
inline InventoryOutcome inventoryParse(QString text)
{
    const auto fail = [](const QString &message) { return InventoryOutcome{{}, message}; };
    // The pair must be replaced before the lone carriage return; otherwise CR LF would become two
    // line feeds and the line numbers would run ahead.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Syntax characters are compared as whole clusters. A comma or quote followed by a combining
    // mark forms one cluster with it, so it is ordinary text here and neither splits nor quotes.
    const QStringList characters = graphemes(text);

    QList<QStringList> kept;
    QStringList record;
    QString field;
    bool inQuotes = false;
    // Set from a closing quote until the next comma or line end. In between only blanks may
    // follow, and they are dropped.
    bool afterQuote = false;
    int line = 1;
    int quoteLine = 0;
    bool quoteInHeader = false;
    const auto finishRecord = [&] {
        record.append(field);
        field.clear();
        afterQuote = false;
        bool blank = true;
        for (const QString &value : std::as_const(record))
            blank = blank && allSpaceOrTab(value);
        // Blank records are left out, so they count neither towards the row limits nor in the row
        // numbers of messages. A quoted field holding just a line break isn't blank by this test;
        // its record is kept and the value is trimmed to empty later.
        if (!blank)
            kept.append(record);
        record.clear();
    };
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QString &c = characters[i];
        if (inQuotes) {
            // A doubled quote is tested before a single one, since the first of the pair would
            // otherwise close the field. The input "a""b" in quotes gives a"b.
            if (c == QLatin1String("\"") && i + 1 < characters.size() && characters[i + 1] == QLatin1String("\"")) {
                field += u'"';
                ++i;
            } else if (c == QLatin1String("\"")) {
                inQuotes = false;
                afterQuote = true;
            } else {
                field += c;
                if (c == QLatin1String("\n"))
                    ++line;
            }
            continue;
        }
        if (c == QLatin1String(",")) {
            record.append(field);
            field.clear();
            afterQuote = false;
        } else if (c == QLatin1String("\n")) {
            finishRecord();
            ++line;
        } else if (c == QLatin1String("\"")) {
            // A quote may open a field only as its very first character. With a, "b" the blank
            // after the comma is already in the field, so the quote is refused. afterQuote covers
            // a closed field that was empty, such as "" followed by another quote.
            if (!field.isEmpty() || afterQuote)
                return fail(QStringLiteral("A quote inside a field must be escaped inside a quoted field."));
            inQuotes = true;
            quoteLine = line;
            // No record kept so far means this one is the header, even when blank lines come
            // before it.
            quoteInHeader = kept.isEmpty();
        } else if (afterQuote) {
            if (!(c.size() == 1 && isSpaceOrTab(c[0].unicode())))
                return fail(QStringLiteral("Unexpected text after a quoted field."));
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        return fail(quoteInHeader
                        ? QStringLiteral("A quoted field is not closed. It opens on line %1 of the file, the header.").arg(quoteLine)
                        : QStringLiteral("A quoted field is not closed. It opens on line %1 of the file.").arg(quoteLine));
    }
    // Finishes a last line that has no line feed. When the text does end in one, this adds a
    // record with one empty field, which is dropped as blank.
    finishRecord();

    if (kept.size() < 2)
        return fail(QStringLiteral("Choose a CSV with a header and at least one inventory row."));
    // 501 is the header plus 500 rows.
    if (kept.size() > 501)
        return fail(QStringLiteral("Review up to 500 inventory rows per file."));
    QStringList keys;
    for (const QString &cell : kept.first())
        keys.append(inventoryColumnKey(cell));
    // Sorting a copy brings equal keys together while keys stays in column order for the mapping
    // below. Keys ignore digits, so "Size 1" and "Size 2" clash, as do two header cells without
    // letters.
    QStringList sorted = keys;
    sorted.sort();
    for (qsizetype k = 1; k < sorted.size(); ++k) {
        if (sorted[k] == sorted[k - 1])
            return fail(QStringLiteral("Column names must be distinct."));
    }
    std::array<qsizetype, 7> column{};
    for (int f = 0; f < 7; ++f) {
        // -1 stands for a column not found. The leftmost matching column wins, so a file with both
        // "Name" and "Piece" takes whichever comes first.
        column[size_t(f)] = -1;
        for (qsizetype k = 0; k < keys.size() && column[size_t(f)] < 0; ++k) {
            if (inventoryColumnAliases(f).contains(keys[k]))
                column[size_t(f)] = k;
        }
        if (f < 4 && column[size_t(f)] < 0)
            return fail(QStringLiteral("Required columns: Sample ID, Piece, Brand and Collection. Optional: Size, Description and Label."));
    }
    InventoryOutcome outcome;
    for (qsizetype i = 1; i < kept.size(); ++i) {
        const QStringList &row = kept[i];
        // Width is checked against the whole header, unrecognised columns included. The row number
        // counts kept records with the header as row 1, so it can differ from the line in the file
        // when there are blank lines or quoted breaks.
        if (row.size() != kept.first().size())
            return fail(QStringLiteral("Row %1 has %2 fields; the header has %3.")
                            .arg(i + 1)
                            .arg(row.size())
                            .arg(kept.first().size()));
        QStringList fields;
        // An absent optional column gives a null string, which Qt compares equal to an empty one,
        // so it can't be told from an empty cell.
        for (int f = 0; f < 7; ++f)
            fields.append(column[size_t(f)] < 0 ? QString() : trimmedBy(row[column[size_t(f)]], isSpaceOrBreak));
        outcome.records.append(fields);
    }
    return outcome;
}

// ---- The contact importer ---------------------------------------------------

// The last one to three bytes begin a UTF-8 character they do not finish:
// a proper beginning of a well-formed sequence.
inline bool isCutUtf8Tail(QByteArrayView tail)
{
    if (tail.isEmpty() || tail.size() > 3)
        return false;
    const auto lead = static_cast<unsigned char>(tail[0]);
    const int needs = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // A tail as long as its lead byte asks for is complete, not cut: E2 82 has two of three bytes
    // and passes, E2 82 AC does not.
    if (needs == 0 || tail.size() >= needs)
        return false;
    for (qsizetype i = 1; i < tail.size(); ++i) {
        const auto next = static_cast<unsigned char>(tail[i]);
        // The second byte's range is narrower after four leads, which rules out overlong forms,
        // surrogates and values past U+10FFFF. E0 80 is refused because no third byte could make
        // it well formed.
        unsigned char least = 0x80;
        unsigned char most = 0xBF;
        if (i == 1 && lead == 0xE0)
            least = 0xA0;
        else if (i == 1 && lead == 0xED)
            most = 0x9F;
        else if (i == 1 && lead == 0xF0)
            least = 0x90;
        else if (i == 1 && lead == 0xF4)
            most = 0x8F;
        if (next < least || next > most)
            return false;
    }
    return true;
}

inline bool holdsNonAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
    }
    return false;
}

// A byte-order mark decides; then strict UTF-8; then UTF-8 cut inside its
// last character, when what comes before is UTF-8 with a character beyond
// ASCII (else nothing says the file is UTF-8 at all); then Windows-1252.
// Every U+FEFF is removed.
inline std::optional<QString> contactDecode(QByteArrayView bytes)
{
    std::optional<QString> text;
    // Once a mark is found its encoding is final: bytes that then fail to decode give no text,
    // without a try at Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeUtf8(bytes.sliced(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeUtf16(bytes.sliced(2), false);
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeUtf16(bytes.sliced(2), true);
    else {
        text = decodeUtf8(bytes);
        // For 63 61 66 C3 A9 E2 82, cutting one byte leaves a tail that starts no character;
        // cutting two leaves "café", which is taken. For 63 61 66 E9 the part before the cut is
        // plain ASCII, so the file is read as Windows-1252 and also gives "café".
        for (qsizetype cut = 1; !text && cut <= 3 && cut < bytes.size(); ++cut) {
            if (!isCutUtf8Tail(bytes.last(cut)))
                continue;
            const std::optional<QString> before = decodeUtf8(bytes.first(bytes.size() - cut));
            if (before && holdsNonAscii(*before))
                text = before;
        }
        if (!text)
            text = decodeWindows1252(bytes);
    }
    if (text)
        text->remove(QChar(0xFEFF));
    return text;
}

// Wider than the breaks that end a row in contactRead, which are only line feed and carriage
// return.
inline bool isDelimiterLineBreak(char16_t u)
{
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Chooses the separator from the first line that isn't empty, counting characters inside quotes
// too. A tab must outnumber both others and a semicolon must outnumber commas; ties and lines with
// none give a comma. "name;email;phone, mobile" has two semicolons against one comma, so it is
// split on semicolons.
inline QChar contactDelimiter(const QString &text)
{
    QString line;
    QString piece;
    // The added line feed closes a last line that has no break of its own.
    for (const QChar c : text + QChar(u'\n')) {
        if (!isDelimiterLineBreak(c.unicode())) {
            piece += c;
        } else if (!piece.isEmpty()) {
            line = piece;
            break;
        }
    }
    const qsizetype commas = line.count(u',');
    const qsizetype semicolons = line.count(u';');
    const qsizetype tabs = line.count(u'\t');
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

struct ContactRead
{
    std::optional<QString> error;
    QStringList headers;
    QList<QStringList> rows;
    // First and last file line of each row, index for index with rows.
    QList<std::pair<int, int>> rowLines;
    // The character the fields are split on; none for a file refused.
    QChar delimiter;
    bool operator==(const ContactRead &) const = default;
};

// The file's bytes as the import wizard must take them.
inline ContactRead contactRead(QByteArrayView bytes)
{
    ContactRead read;
    if (bytes.isEmpty()) {
        read.error = QStringLiteral("File is empty (0 bytes).");
        return read;
    }
    const std::optional<QString> decoded = contactDecode(bytes);
    if (!decoded) {
        read.error = QStringLiteral("Could not read file. Unsupported encoding — please save as UTF-8.");
        return read;
    }
    const QString &text = *decoded;
    const QChar delimiter = contactDelimiter(text);
    const auto trimmed = [](const QString &field) { return trimmedBy(field, isSpaceOrTab); };

    QList<QStringList> rows;
    QList<std::pair<int, int>> lines;
    QStringList row;
    QString field;
    bool inQuotes = false;
    int line = 1;
    int rowStart = 1;
    int quoteLine = 0;
    const auto finishRow = [&] {
        row.append(trimmed(field));
        field.clear();
        bool any = false;
        for (const QString &value : std::as_const(row))
            any = any || !value.isEmpty();
        if (any) {
            rows.append(row);
            lines.append({rowStart, line});
        }
        row.clear();
    };
    const QList<uint> points = text.toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        // Inside quotes both characters of the pair are kept but the line is counted only at the
        // line feed; outside quotes the pair ends one row, not two.
        const bool crlf = c == u'\r' && i + 1 < points.size() && points[i + 1] == u'\n';
        if (inQuotes) {
            if (c == u'"' && i + 1 < points.size() && points[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                appendCodePoint(field, c);
                if (c == u'\n' || (c == u'\r' && !crlf))
                    ++line;
            }
        } else if (c == u'"') {
            // A quote opens a quoted stretch anywhere in a field, and text may follow its end:
            // with commas as separators, ab"c,d"e reads as abc,de.
            inQuotes = true;
            quoteLine = line;
        } else if (c == delimiter.unicode()) {
            row.append(trimmed(field));
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (crlf)
                ++i;
            finishRow();
            ++line;
            rowStart = line;
        } else {
            appendCodePoint(field, c);
        }
    }
    // Finishes a last row without a line break. The test on row matters for text ending in a
    // separator, where the field is empty but earlier ones are waiting.
    if (!field.isEmpty() || !row.isEmpty())
        finishRow();
    // Comes before the row count, so a quote that swallows the rest of the file is reported as
    // such and not as missing data rows.
    if (inQuotes) {
        read.error = quoteLine == 1
            ? QStringLiteral("A quoted field is not closed. It opens on line 1 of the file, the header.")
            : QStringLiteral("A quoted field is not closed. It opens on line %1 of the file.").arg(quoteLine);
        return read;
    }
    if (rows.size() < 2) {
        // Characters are counted as grapheme clusters of the decoded text, and the row count
        // includes the header, so a file with just a header reports 1.
        read.error = QStringLiteral("File appears empty or has no data rows. (%1 chars read, %2 rows parsed)")
                         .arg(graphemes(text).size())
                         .arg(rows.size());
        return read;
    }
    read.headers = rows.first();
    read.rows = rows.mid(1);
    read.delimiter = delimiter;
    // The header's entry is dropped here just as its row is above, which keeps both lists aligned.
    read.rowLines = lines.mid(1);
    return read;
}

} // namespace orvo::fuzz::csv_reference
