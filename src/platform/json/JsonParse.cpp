#include "platform/json/JsonParse.h"

#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// End of the scalar token that starts at `begin` (a string or a literal/number).
qsizetype scalarEnd(QByteArrayView body, qsizetype begin)
{
    qsizetype i = begin;
    if (body[i] == '"') {
        for (++i; i < body.size(); ++i) {
            if (body[i] == '\\')
                ++i;
            else if (body[i] == '"')
                return i + 1;
        }
        return body.size(); // unterminated: the parser reports it
    }
    while (i < body.size()) {
        const char c = body[i];
        const bool tokenChar = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                               || c == '+' || c == '-' || c == '.';
        if (!tokenChar)
            break;
        ++i;
    }
    return i;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of a number of RFC 8259's grammar that starts at `at`, or nothing
// when the text there is not one ("01", ".5", "1.", "1e").
std::optional<qsizetype> numberEnd(QByteArrayView body, qsizetype at)
{
    qsizetype i = at;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype to = from;
        while (to < body.size() && isDigit(body[to]))
            ++to;
        return to;
    };
    if (i < body.size() && body[i] == '-')
        ++i;
    if (i >= body.size() || !isDigit(body[i]))
        return std::nullopt;
    i = body[i] == '0' ? i + 1 : digitsFrom(i);
    if (i < body.size() && body[i] == '.') {
        const qsizetype after = digitsFrom(i + 1);
        if (after == i + 1)
            return std::nullopt;
        i = after;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        const qsizetype after = digitsFrom(i);
        if (after == i)
            return std::nullopt;
        i = after;
    }
    if (i < body.size() && (isDigit(body[i]) || body[i] == '.' || body[i] == '+' || body[i] == '-'))
        return std::nullopt;
    return i;
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<char16_t> escapedUnit(QByteArrayView body, qsizetype at)
{
    if (at + 6 > body.size() || body[at] != '\\' || body[at + 1] != 'u')
        return std::nullopt;
    char16_t unit = 0;
    for (qsizetype k = at + 2; k < at + 6; ++k) {
        const int digit = hexValue(body[k]);
        if (digit < 0)
            return std::nullopt;
        unit = char16_t(unit << 4 | digit);
    }
    return unit;
}

// The end of the string whose quote is at `at`, or nothing when it breaks
// RFC 8259: a raw control character, an escape it does not name, a \u
// surrogate without its pair, bytes that are not UTF-8 (RFC 3629).
std::optional<qsizetype> stringEnd(QByteArrayView body, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < body.size()) {
        const auto byte = static_cast<unsigned char>(body[i]);
        if (byte == '"')
            return i + 1;
        if (byte < 0x20)
            return std::nullopt;
        if (byte == '\\') {
            if (i + 1 >= body.size())
                return std::nullopt;
            const char kind = body[i + 1];
            if (kind != 'u') {
                if (!QByteArrayView("\"\\/bfnrt").contains(kind))
                    return std::nullopt;
                i += 2;
                continue;
            }
            const std::optional<char16_t> unit = escapedUnit(body, i);
            if (!unit || QChar::isLowSurrogate(*unit))
                return std::nullopt;
            if (QChar::isHighSurrogate(*unit)) {
                const std::optional<char16_t> low = escapedUnit(body, i + 6);
                if (!low || !QChar::isLowSurrogate(*low))
                    return std::nullopt;
                i += 6;
            }
            i += 6;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        // A lead byte and the range of the byte after it (no overlong form,
        // no surrogate, nothing past U+10FFFF).
        int more = 0;
        unsigned char least = 0x80;
        unsigned char most = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF)
            more = 1;
        else if (byte >= 0xE0 && byte <= 0xEF) {
            more = 2;
            least = byte == 0xE0 ? 0xA0 : 0x80;
            most = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            more = 3;
            least = byte == 0xF0 ? 0x90 : 0x80;
            most = byte == 0xF4 ? 0x8F : 0xBF;
        } else
            return std::nullopt;
        if (i + more >= body.size())
            return std::nullopt;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(body[i + k]);
            if (next < (k == 1 ? least : 0x80) || next > (k == 1 ? most : 0xBF))
                return std::nullopt;
        }
        i += 1 + more;
    }
    return std::nullopt;
}

// What QtCore's parser lets through and RFC 8259 does not (it reads "\q" as
// "q", ".5" as a number, a lone surrogate as "?"), the same rule the fast
// path's parser holds: the offset of the first such fault, or -1.
qsizetype firstStrictFault(QByteArrayView body)
{
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '"') {
            const std::optional<qsizetype> end = stringEnd(body, i);
            if (!end)
                return i;
            i = *end;
        } else if (c == '-' || c == '.' || c == '+' || isDigit(c)) {
            const std::optional<qsizetype> end = numberEnd(body, i);
            if (!end)
                return i;
            i = *end;
        } else if (isJsonSpace(c) || QByteArrayView("{}[],:").contains(c) || (c >= 'a' && c <= 'z')) {
            ++i; // structure and literals: the parser's to judge
        } else {
            return i;
        }
    }
    return -1;
}

// A number too small for a double (1e-400) reads as zero, as the fast path
// reads it, where QtCore refuses it: a copy with each such number written as
// zero, or nothing when there is none.
std::optional<QByteArray> withUnderflowsAsZero(QByteArrayView body)
{
    QByteArray out;
    bool changed = false;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c == '"') {
            const std::optional<qsizetype> end = stringEnd(body, i);
            if (!end)
                return std::nullopt;
            i = *end;
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            ++i;
            continue;
        }
        const std::optional<qsizetype> end = numberEnd(body, i);
        if (!end)
            return std::nullopt;
        const QByteArrayView token = body.sliced(i, *end - i);
        const qsizetype exponent = qMax(token.indexOf('e'), token.indexOf('E'));
        bool ok = false;
        QLocale::c().toDouble(QString::fromLatin1(token), &ok);
        if (!ok && exponent >= 0 && exponent + 1 < token.size() && token[exponent + 1] == '-') {
            out += body.sliced(copied, i - copied);
            out += token.startsWith('-') ? QByteArrayView("-0.0") : QByteArrayView("0.0");
            copied = *end;
            changed = true;
        }
        i = *end;
    }
    if (!changed)
        return std::nullopt;
    out += body.sliced(copied);
    return out;
}

[[noreturn]] void failStrict(qsizetype offset)
{
    throw JsonError(QString(), QStringLiteral("invalid JSON at offset %1: not allowed by RFC 8259").arg(offset));
}

[[noreturn]] void failTrailing(qsizetype offset)
{
    throw JsonError(QString(), QStringLiteral("unexpected data after the JSON value at offset %1").arg(offset));
}

[[noreturn]] void failParse(const QJsonParseError &error, qsizetype offsetShift)
{
    throw JsonError(QString(), QStringLiteral("invalid JSON at offset %1: %2")
                                   .arg(qMax<qsizetype>(0, error.offset + offsetShift))
                                   .arg(error.errorString()));
}

QJsonValue parseWithQt(QByteArrayView body)
{
    qsizetype begin = 0;
    while (begin < body.size() && isJsonSpace(body[begin]))
        ++begin;
    if (begin == body.size())
        throw JsonError(QString(), QStringLiteral("empty input"));

    QJsonParseError error{};
    if (body[begin] == '{' || body[begin] == '[') {
        const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &error);
        if (error.error == QJsonParseError::GarbageAtEnd)
            failTrailing(error.offset);
        if (error.error != QJsonParseError::NoError)
            failParse(error, 0);
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }

    // A bare value: find where it ends ourselves, then let Qt parse it inside an
    // array so that escapes and number syntax follow Qt's parser exactly.
    const qsizetype end = scalarEnd(body, begin);
    if (end == begin)
        throw JsonError(QString(), QStringLiteral("invalid JSON at offset %1: unexpected character").arg(begin));
    for (qsizetype i = end; i < body.size(); ++i) {
        if (!isJsonSpace(body[i]))
            failTrailing(i);
    }
    QByteArray wrapped;
    wrapped.reserve(end - begin + 2);
    wrapped.append('[').append(body.sliced(begin, end - begin)).append(']');
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        failParse(error, begin - 1);
    const QJsonArray array = document.array();
    if (array.size() != 1) // "[]" cannot come from a non-empty token, but stay strict
        throw JsonError(QString(), QStringLiteral("invalid JSON at offset %1").arg(begin));
    return array.first();
}

} // namespace

QJsonValue parseJson(QByteArrayView body)
{
    QJsonValue value;
    try {
        value = parseWithQt(body);
    } catch (const JsonError &) {
        const std::optional<QByteArray> zeroed = withUnderflowsAsZero(body);
        if (!zeroed)
            throw;
        value = parseWithQt(*zeroed);
    }
    if (const qsizetype fault = firstStrictFault(body); fault >= 0)
        failStrict(fault);
    return value;
}

} // namespace orvo
