/*
 * Converts discussion values between their variant form and Qt's JSON, and compares them. Reading
 * and writing both recurse through arrays and objects; reading also carries a path, so that a
 * JsonError names the nested place that failed. Equality treats canonically equivalent strings as
 * the same, at any depth.
 */
#include "communications/discussion/ContextValue.h"

#include "platform/json/JsonError.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo {

bool sameContextText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Composed "é" (U+00E9) and "e" followed by U+0301 both normalize to U+00E9 and so compare
    // equal. Identical strings have already returned above, without the cost of normalizing.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

ContextValue::Kind ContextValue::kind() const noexcept
{
    if (string())
        return Kind::String;
    if (number())
        return Kind::Number;
    if (flag())
        return Kind::Bool;
    if (array())
        return Kind::Array;
    if (object())
        return Kind::Object;
    return Kind::Null;
}

bool operator==(const ContextValue &a, const ContextValue &b)
{
    // Kinds must match first: the string branch dereferences b.string(), which is null for any
    // other kind.
    if (a.m_value.index() != b.m_value.index())
        return false;
    if (const QString *text = a.string())
        return sameContextText(*text, *b.string());
    // Arrays and objects compare their elements with this same operator, so nested texts get the
    // canonical comparison too. Object keys are compared as plain QStrings, exactly.
    return a.m_value == b.m_value;
}

QJsonValue ContextValue::toJson() const
{
    if (const QString *text = string())
        return *text;
    if (const qint64 *value = number())
        return *value;
    if (const bool *value = flag())
        return *value;
    if (const Array *elements = array()) {
        QJsonArray out;
        for (const ContextValue &element : *elements)
            out.append(element.toJson());
        return out;
    }
    if (const Object *members = object())
        return toJson(*members);
    return QJsonValue::Null;
}

QJsonObject ContextValue::toJson(const Object &members)
{
    QJsonObject out;
    for (auto it = members.begin(); it != members.end(); ++it)
        out.insert(it.key(), it.value().toJson());
    return out;
}

ContextValue ContextValue::fromJson(const QJsonValue &value, const QString &path)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return {};
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // Two different defaults tell a whole 64-bit value from anything else.
        const qint64 first = value.toInteger(0);
        // For 1.5 the calls give 0 and 1, which differ, so it throws; a real 0 gives 0 both times
        // and a real 1 gives 1.
        if (first != value.toInteger(1))
            throw JsonError(path, QStringLiteral("expected a whole 64-bit number"));
        return first;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        Array elements;
        const QJsonArray array = value.toArray();
        elements.reserve(array.size());
        // An element's path adds its index: the third element under "payload.ids" is reported as
        // "payload.ids[2]".
        for (qsizetype i = 0; i < array.size(); ++i)
            elements.append(fromJson(array.at(i), path + QStringLiteral("[%1]").arg(i)));
        return elements;
    }
    case QJsonValue::Object:
        return objectFromJson(value.toObject(), path);
    case QJsonValue::Undefined:
        break;
    }
    throw JsonError(path, QStringLiteral("expected a JSON value"));
}

ContextValue::Object ContextValue::objectFromJson(const QJsonObject &members, const QString &path)
{
    Object out;
    // With an empty path the key stands alone, so a top-level "a" holding "b" gives "a" and then
    // "a.b", with no leading dot.
    for (auto it = members.begin(); it != members.end(); ++it)
        out.insert(it.key(), fromJson(it.value(), path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key()));
    return out;
}

} // namespace orvo
