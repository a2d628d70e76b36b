#pragma once

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace orvo::test {

inline QJsonObject jsonObject(const char *text)
{
    return parseJson(QByteArray(text)).toObject();
}

// Decodes one record from JSON text.
template <typename Record>
Record decodeRecord(const QJsonObject &object)
{
    return Record::fromJson(JsonReader(object));
}

// The path of the JsonError decoding throws, or none when it succeeds.
template <typename Record>
std::optional<QString> decodeFailure(const QJsonObject &object)
{
    try {
        Record::fromJson(JsonReader(object));
    } catch (const JsonError &error) {
        return error.path();
    }
    return std::nullopt;
}

inline QStringList keysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace orvo::test
