#include "platform/json/JsonParse.h"

#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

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

} // namespace

QJsonValue parseJson(QByteArrayView body)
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

} // namespace orvo
