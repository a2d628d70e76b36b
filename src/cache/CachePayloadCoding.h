#pragma once

#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <exception>
#include <optional>

namespace orvo::cache_payload {

// The one JSON form of every cached record: the record's own coding, compact.
template <typename Record>
QByteArray encode(const Record &record)
{
    return QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
}

template <typename Record>
QByteArray encodeList(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// None when the bytes are not the record's JSON (a cached row that no longer
// decodes counts as not cached).
template <typename Record>
std::optional<Record> decode(QByteArrayView bytes)
{
    try {
        return Record::fromJson(JsonReader::fromValue(parseJson(bytes)));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

template <typename Record>
std::optional<QList<Record>> decodeList(QByteArrayView bytes)
{
    try {
        return JsonNode(parseJson(bytes), QString()).toList([](const JsonReader &row) { return Record::fromJson(row); });
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace orvo::cache_payload
