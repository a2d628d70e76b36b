#pragma once

// Tables made from a fuzz input and written as CSV files: values of any text
// (delimiters, quotes, CR and LF, combining marks, emoji, right-to-left and
// CJK text, spaces at their edges), written with RFC 4180 quoting and
// encoded in each encoding a reader takes, so that reading the file must
// give the table back.

#include "FuzzKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo::fuzz::csv_tables {

// The pieces values are made of. Each begins with a base character and is
// whole as the text's grapheme clusters go, so a value never joins the quote
// or delimiter beside it into one character.
inline const QStringList &unicodePieces()
{
    static const QStringList pieces{
        QStringLiteral("Ana"), QStringLiteral("Sol"), QStringLiteral("x"), QStringLiteral("42"), QStringLiteral(","),
        QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("\""), QStringLiteral("\"\""), QStringLiteral(" "),
        QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("'"), QStringLiteral("&"),
        QStringLiteral("<b>"), QStringLiteral("\u00a0"), QStringLiteral("\u3000"), QStringLiteral("é"),
        QStringLiteral("e\u0301"), QStringLiteral("Å"), QStringLiteral("😀"), QStringLiteral("👩\u200d💻"),
        QStringLiteral("🇸🇪"), QStringLiteral("👍🏽"), QStringLiteral("שלום"), QStringLiteral("مرحبا"),
        QStringLiteral("\u200f"), QStringLiteral("山田"), QStringLiteral("花子"), QStringLiteral("한국"),
        QStringLiteral("क्षि"), QStringLiteral("€"), QStringLiteral("“q”"), QStringLiteral("\u0001"),
        QStringLiteral("\u2028"), QStringLiteral("\u0085"), QStringLiteral("ß"), QStringLiteral("\\"),
        QStringLiteral("#"), QStringLiteral("="), QStringLiteral("@"),
    };
    return pieces;
}

// Those whose characters Windows-1252 has.
inline const QStringList &windows1252Pieces()
{
    static const QStringList pieces{
        QStringLiteral("Ana"), QStringLiteral("Sol"), QStringLiteral("x"), QStringLiteral("42"), QStringLiteral(","),
        QStringLiteral(";"), QStringLiteral("\t"), QStringLiteral("\""), QStringLiteral(" "), QStringLiteral("\r\n"),
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("&"), QStringLiteral("é"), QStringLiteral("Å"),
        QStringLiteral("€"), QStringLiteral("“q”"), QStringLiteral("–"), QStringLiteral("ß"), QStringLiteral("œ"),
        QStringLiteral("ÿ"), QStringLiteral("Ã"), QStringLiteral("©"), QStringLiteral("\u00a0"), QStringLiteral("…"),
    };
    return pieces;
}

inline QString generatedValue(FuzzInput &in, const QStringList &pieces, int mostPieces)
{
    QString value;
    const int count = int(in.below(std::size_t(mostPieces) + 1));
    for (int i = 0; i < count; ++i)
        value += pieces.at(qsizetype(in.below(std::size_t(pieces.size()))));
    return value;
}

// A written file and the lines (from 1) each written row took, CRLF counted
// as one line end and a line break inside quotes as a line of its own.
struct WrittenCsv
{
    QString text;
    QList<std::pair<int, int>> rowLines;
};

inline bool mustQuote(const QString &value, QChar delimiter)
{
    return value.contains(delimiter) || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r');
}

inline int lineBreaksIn(const QString &value)
{
    int breaks = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\n' || (value[i] == u'\r' && !(i + 1 < value.size() && value[i + 1] == u'\n')))
            ++breaks;
    }
    return breaks;
}

// RFC 4180: a value with the delimiter, a quote or a line break is quoted,
// its quotes doubled; others are quoted when the input says so. Rows end in
// CRLF, LF or CR as the input says; the last may end in nothing.
// `afterQuote`: spaces and tabs the input may put after a closing quote.
inline WrittenCsv writeCsv(FuzzInput &in, const QList<QStringList> &rows, QChar delimiter, bool spacesAfterQuotes)
{
    static const QStringList lineEnds{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    WrittenCsv written;
    int line = 1;
    QString lastEnd;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const int first = line;
        const qsizetype rowStart = written.text.size();
        const QStringList &row = rows[r];
        for (qsizetype f = 0; f < row.size(); ++f) {
            if (f > 0)
                written.text += delimiter;
            const QString &value = row[f];
            if (mustQuote(value, delimiter) || in.coin()) {
                QString quoted = value;
                quoted.replace(u'"', QStringLiteral("\"\""));
                written.text += u'"' + quoted + u'"';
                if (spacesAfterQuotes && in.coin())
                    written.text += in.coin() ? QStringLiteral(" ") : QStringLiteral("\t");
            } else {
                written.text += value;
            }
            line += lineBreaksIn(value);
        }
        written.rowLines.append({first, line});
        if (r + 1 < rows.size() || in.coin()) {
            QString end = lineEnds.at(qsizetype(in.below(3)));
            // A CR ending the row before an empty one would make one CRLF of two line ends.
            if (end == QLatin1String("\n") && lastEnd == QLatin1String("\r") && written.text.size() == rowStart)
                end = QStringLiteral("\r");
            written.text += end;
            lastEnd = end;
            ++line;
        } else {
            lastEnd.clear();
        }
    }
    return written;
}

enum class Encoding { utf8, utf8WithMark, utf16le, utf16be, windows1252 };

inline const char *encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8: return "UTF-8";
    case Encoding::utf8WithMark: return "UTF-8 with a byte-order mark";
    case Encoding::utf16le: return "UTF-16 LE";
    case Encoding::utf16be: return "UTF-16 BE";
    case Encoding::windows1252: return "Windows-1252";
    }
    return "?";
}

// The text in that encoding, marks included; none when Windows-1252 lacks a
// character of it.
inline std::optional<QByteArray> encoded(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return text.toUtf8();
    case Encoding::utf8WithMark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::utf16le:
    case Encoding::utf16be: {
        const bool big = encoding == Encoding::utf16be;
        QByteArray bytes(big ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char hi = char(u >> 8);
            const char lo = char(u & 0xFF);
            bytes.append(big ? hi : lo).append(big ? lo : hi);
        }
        return bytes;
    }
    case Encoding::windows1252: {
        static const QString high = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008dŽ\u008f\u0090‘’“”•–—˜™š›œ\u009džŸ");
        QByteArray bytes;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
                bytes.append(char(u));
                continue;
            }
            const qsizetype at = high.indexOf(c);
            if (at < 0 || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
                return std::nullopt;
            bytes.append(char(0x80 + at));
        }
        return bytes;
    }
    }
    return std::nullopt;
}

} // namespace orvo::fuzz::csv_tables
