#pragma once

#include "platform/json/JsonReader.h"
#include "platform/json/JsonTextWriter.h"
#include "platform/json/UuidText.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <optional>

// Small helpers the Directory's wire records share: optional keys are written
// only when they hold a value (never null), UUIDs are written in upper case,
// and hashes follow equality by hashing the canonical encoding.
namespace orvo::record_coding {

inline void putOptional(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

inline void putOptional(QJsonObject &object, const QString &key, const std::optional<bool> &value)
{
    if (value)
        object.insert(key, *value);
}

inline void putOptional(QJsonObject &object, const QString &key, const std::optional<QUuid> &value)
{
    if (value)
        object.insert(key, uuidText(*value));
}

inline void putOptional(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

// The same rule for records written as text.
template <typename T>
void putOptional(JsonTextWriter &writer, QStringView key, const std::optional<T> &value)
{
    if (value) {
        writer.key(key);
        writer.value(*value);
    }
}

inline QJsonArray textArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

inline QStringList readTexts(const JsonNode &node)
{
    return node.toList([](const JsonNode &item) { return item.toString(); });
}

// An element of a list of texts.
inline QString textItem(const JsonNode &item)
{
    return item.toString();
}

// A hash that agrees with equality for records whose encoding is canonical
// (QJsonObject keeps its keys sorted, so equal records encode alike).
inline size_t hashOfEncoding(const QJsonObject &encoded, size_t seed)
{
    return qHash(QJsonDocument(encoded).toJson(QJsonDocument::Compact), seed);
}

} // namespace orvo::record_coding
