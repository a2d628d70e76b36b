#include "directory/csv/CsvText.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/TextLength.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

namespace orvo::csv {
namespace {

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char byte : prefix) {
        if (static_cast<unsigned char>(bytes.at(i++)) != byte)
            return false;
    }
    return true;
}

std::optional<QString> decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Qt's UTF-16 decoder sets no error for an odd last byte or a surrogate
// without its pair: whole code units, every surrogate paired, or nothing.
std::optional<QString> decodeStrictUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<QString> text = decodeStrict(encoding, bytes);
    if (!text)
        return text;
    for (qsizetype i = 0; i < text->size(); ++i) {
        const QChar c = text->at(i);
        if (c.isHighSurrogate() && i + 1 < text->size() && text->at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return std::nullopt;
    }
    return text;
}

std::optional<QString> decodeWindows1252(const QByteArray &bytes)
{
    // Five bytes have no character in Windows-1252; a file holding them is
    // in some other encoding, and guessing would corrupt its names.
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D)
            return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status), &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // Anything the converter cannot map stops the decode rather than turning
    // into a substitute.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString text(bytes.size(), Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                                         bytes.constData(), int32_t(bytes.size()), &status);
    // One byte is one character in this code page.
    if (U_FAILURE(status) || length != int32_t(bytes.size()))
        return std::nullopt;
    text.resize(length);
    return text;
}

// How many bytes at the end begin a UTF-8 character that the bytes do not
// finish (0 when the end is whole or is no beginning of a character): a
// lead byte and the continuations its character may have next.
qsizetype incompleteUtf8Tail(const QByteArray &bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const qsizetype at = bytes.size() - back;
        const auto lead = static_cast<unsigned char>(bytes.at(at));
        if ((lead & 0xC0) == 0x80)
            continue; // a continuation: the lead is further back
        const qsizetype needs = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4                     ? 4
                                                               : 0;
        if (needs <= back)
            return 0;
        // The byte after the lead is narrower for four leads (no overlong
        // form, no surrogate, nothing past U+10FFFF).
        if (back >= 2) {
            const auto second = static_cast<unsigned char>(bytes.at(at + 1));
            const unsigned char least = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char most = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            if (second < least || second > most)
                return 0;
        }
        return back;
    }
    return 0;
}

bool holdsBeyondAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

bool isFieldSpace(QChar c)
{
    // Spaces and tabs, not line breaks: a quoted line break stays in its field.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedField(const QString &field)
{
    qsizetype start = 0;
    qsizetype end = field.size();
    while (start < end && isFieldSpace(field.at(start)))
        ++start;
    while (end > start && isFieldSpace(field.at(end - 1)))
        --end;
    return field.mid(start, end - start);
}

} // namespace

std::optional<QString> decodeCsvBytes(const QByteArray &bytes)
{
    std::optional<QString> text;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = decodeStrict(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    else if (startsWith(bytes, {0xFF, 0xFE}))
        text = decodeStrictUtf16(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = decodeStrictUtf16(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    else {
        text = decodeStrict(QStringConverter::Utf8, bytes);
        if (!text) {
            // Cut inside its last character (a download that stopped short):
            // UTF-8 up to it, never the whole file read as another encoding.
            // Only when what comes before holds a character beyond ASCII:
            // else nothing says the file is UTF-8, and Windows-1252 reads
            // every byte of it (a last "Ã" is no cut "é").
            const qsizetype cut = incompleteUtf8Tail(bytes);
            if (cut > 0) {
                text = decodeStrict(QStringConverter::Utf8, QByteArrayView(bytes).first(bytes.size() - cut));
                if (text && !holdsBeyondAscii(*text))
                    text.reset();
            }
        }
        if (!text)
            text = decodeWindows1252(bytes);
    }
    if (text)
        text->remove(QChar(0xFEFF));
    return text;
}

QChar detectDelimiter(const QString &text)
{
    const auto isBreak = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    qsizetype start = 0;
    while (start < text.size() && isBreak(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() && !isBreak(text.at(end)))
        ++end;
    const QStringView line = QStringView(text).sliced(start, end - start);
    const qsizetype commas = line.count(u',');
    const qsizetype semicolons = line.count(u';');
    const qsizetype tabs = line.count(u'\t');
    if (tabs > commas && tabs > semicolons)
        return u'\t';
    return semicolons > commas ? QChar(u';') : QChar(u',');
}

QList<QStringList> parseCsv(const QString &text, QChar delimiter, qsizetype *openQuoteLine, QList<CsvRowLines> *rowLines)
{
    qsizetype quoteLine = -1;
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inQuotes = false;
    int line = 1;
    int rowStart = 1;
    const auto endRow = [&] {
        row.append(trimmedField(field));
        field.clear();
        bool anyText = false;
        for (const QString &value : std::as_const(row))
            anyText = anyText || !value.isEmpty();
        if (anyText) {
            rows.append(row);
            if (rowLines)
                rowLines->append({rowStart, line});
        }
        row.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < size && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
                // A line of the file ends inside the quotes (CRLF once).
                if (c == u'\n' || (c == u'\r' && !(i + 1 < size && text.at(i + 1) == u'\n')))
                    ++line;
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            quoteLine = line;
        } else if (c == delimiter) {
            row.append(trimmedField(field));
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            endRow();
            ++line;
            rowStart = line;
        } else {
            field.append(c);
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        endRow();
    if (openQuoteLine)
        *openQuoteLine = inQuotes ? quoteLine : -1;
    return rows;
}

CsvReadResult parseCsvBytes(const QString &fileName, const QByteArray &bytes)
{
    CsvReadResult result;
    result.fileName = fileName;
    diagnostic(u"CSV Import", QStringLiteral("File size: %1 bytes").arg(bytes.size()));
    if (bytes.isEmpty()) {
        result.error = QStringLiteral("File is empty (0 bytes).");
        return result;
    }
    std::optional<QString> text = decodeCsvBytes(bytes);
    if (!text) {
        result.error = QStringLiteral("Could not read file. Unsupported encoding — please save as UTF-8.");
        return result;
    }
    const QChar delimiter = detectDelimiter(*text);
    result.delimiter = delimiter;
    qsizetype openQuoteLine = -1;
    QList<CsvRowLines> lines;
    const QList<QStringList> rows = parseCsv(*text, delimiter, &openQuoteLine, &lines);
    // Counts only: the file holds people's data.
    // Characters as the operator counts them (CRLF is one).
    const qsizetype characters = graphemeCount(*text);
    diagnostic(u"CSV Import", QStringLiteral("Content length: %1 chars; delimiter U+%2; parsed %3 rows; %4 headers")
                                  .arg(characters)
                                  .arg(delimiter.unicode(), 4, 16, QChar(u'0'))
                                  .arg(rows.size())
                                  .arg(rows.isEmpty() ? 0 : rows.first().size()));
    // A quote left open swallows every line after it into one field: the
    // rows after it would be lost and the one it opened in imported as garbage.
    if (openQuoteLine >= 0) {
        result.error = openQuoteLine == 1
                           ? QStringLiteral("A quoted field is not closed. It opens on line 1 of the file, the header.")
                           : QStringLiteral("A quoted field is not closed. It opens on line %1 of the file.").arg(openQuoteLine);
        return result;
    }
    if (rows.size() < 2) {
        result.error = QStringLiteral("File appears empty or has no data rows. (%1 chars read, %2 rows parsed)")
                           .arg(characters)
                           .arg(rows.size());
        return result;
    }
    result.headers = rows.first();
    result.rows = rows.mid(1);
    result.rowLines = lines.mid(1);
    return result;
}

CsvReadResult readCsvFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CsvReadResult result;
        result.fileName = fileName;
        result.error = QStringLiteral("Could not read file: ") + file.errorString();
        return result;
    }
    if (file.size() > kMaxCsvFileBytes) {
        CsvReadResult result;
        result.fileName = fileName;
        result.error = QStringLiteral("Could not read file: it is larger than 20 MB. Split it into smaller files.");
        return result;
    }
    const QByteArray bytes = file.read(kMaxCsvFileBytes + 1);
    if (bytes.size() > kMaxCsvFileBytes || file.error() != QFileDevice::NoError) {
        CsvReadResult result;
        result.fileName = fileName;
        result.error = bytes.size() > kMaxCsvFileBytes
                           ? QStringLiteral("Could not read file: it is larger than 20 MB. Split it into smaller files.")
                           : QStringLiteral("Could not read file: ") + file.errorString();
        return result;
    }
    return parseCsvBytes(fileName, bytes);
}

} // namespace orvo::csv
