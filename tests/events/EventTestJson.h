#pragma once

#include "events/records/OrvoAnyCodable.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

namespace orvo {

// GoogleTest prints a held value by its kind-showing text.
inline void PrintTo(const OrvoAnyCodable &value, std::ostream *os)
{
    *os << value.rendered().toStdString();
}

} // namespace orvo

// Small JSON helpers shared by the events record tests.
namespace orvo::event_test {

inline QJsonValue json(const char *text)
{
    return parseJson(QByteArray(text));
}

inline QJsonObject object(const char *text)
{
    return json(text).toObject();
}

template <typename Record>
Record decodeOne(const QJsonValue &value)
{
    return Record::fromJson(JsonReader::fromValue(value));
}

template <typename Record>
Record decodeOne(const char *text)
{
    return decodeOne<Record>(json(text));
}

// The failure's path, or nothing when the record decodes.
template <typename Record>
std::optional<QString> decodeFailure(const QJsonValue &value)
{
    try {
        decodeOne<Record>(value);
    } catch (const JsonError &error) {
        return error.path();
    }
    return std::nullopt;
}

template <typename Record>
std::optional<QString> decodeFailure(const char *text)
{
    return decodeFailure<Record>(json(text));
}

inline QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

inline QStringList sortedList(QStringList list)
{
    list.sort();
    return list;
}

// A copy of `base` with `key` set to `value` (or removed when value is undefined).
inline QJsonObject with(QJsonObject base, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        base.remove(key);
    else
        base.insert(key, value);
    return base;
}

inline std::string compact(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace orvo::event_test
