#pragma once

// The wire rules every events record follows, written once: a record lists
// its fields as (snake_case key, member) pairs and gets strict decoding,
// encoding and hashing from them.
//
// - A member of type std::optional<T> is optional: a missing key and JSON null
//   both read as absent, and an absent member is left out when encoding (never
//   written as null). Any other member is required: a missing key or null
//   fails the record.
// - QUuid members read UUID text in either case and are written upper case.
// - qint64 members must be whole JSON numbers; a fraction fails the record.
// - Keys the record does not list are ignored.

#include "events/records/OrvoAnyCodable.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <tuple>
#include <type_traits>

namespace orvo::event_wire {

template <typename Record, typename T>
struct Field
{
    const char16_t *key;
    T Record::*member;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(const char16_t *key, T Record::*member)
{
    return {key, member};
}

template <typename T>
struct IsOptional : std::false_type
{
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

template <typename T>
struct IsList : std::false_type
{
};
template <typename T>
struct IsList<QList<T>> : std::true_type
{
};

template <typename T>
struct IsMap : std::false_type
{
};
template <typename T>
struct IsMap<QMap<QString, T>> : std::true_type
{
};

// Records that can be nested (lists of records) have fromJson/toJson.
template <typename T>
concept NestedRecord = requires(const JsonReader &reader, const T &value) {
    { T::fromJson(reader) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<QJsonObject>;
};

using AnyMap = QMap<QString, OrvoAnyCodable>;

// Reads one present, non-null value of type T.
template <typename T>
T readValue(const JsonNode &node)
{
    if constexpr (std::is_same_v<T, QUuid>)
        return node.toUuid();
    else if constexpr (std::is_same_v<T, QString>)
        return node.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return node.toBool();
    else if constexpr (std::is_same_v<T, qint64>)
        return node.toInt64();
    else if constexpr (std::is_same_v<T, double>)
        return node.toDouble();
    else if constexpr (std::is_same_v<T, OrvoAnyCodable>)
        return OrvoAnyCodable::fromJson(node.value());
    else if constexpr (std::is_same_v<T, AnyMap>) {
        const QJsonObject object = node.toObject();
        AnyMap map;
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), OrvoAnyCodable::fromJson(it.value()));
        return map;
    } else if constexpr (IsList<T>::value) {
        using Item = typename T::value_type;
        if constexpr (NestedRecord<Item>)
            return node.toList([](const JsonReader &item) { return Item::fromJson(item); });
        else
            return node.toList([](const JsonNode &item) { return readValue<Item>(item); });
    } else {
        static_assert(NestedRecord<T>, "no wire reading for this member type");
        return T::fromJson(node.toReader());
    }
}

template <typename T>
QJsonValue writeValue(const T &value)
{
    if constexpr (std::is_same_v<T, QUuid>)
        return uuidText(value);
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64>
                       || std::is_same_v<T, double>)
        return QJsonValue(value);
    else if constexpr (std::is_same_v<T, OrvoAnyCodable>)
        return value.toJson();
    else if constexpr (IsMap<T>::value) {
        QJsonObject object;
        for (auto it = value.begin(); it != value.end(); ++it)
            object.insert(it.key(), writeValue(it.value()));
        return object;
    } else if constexpr (IsList<T>::value) {
        QJsonArray array;
        for (const auto &item : value)
            array.append(writeValue(item));
        return array;
    } else {
        static_assert(NestedRecord<T>, "no wire writing for this member type");
        return value.toJson();
    }
}

template <typename Record, typename T>
void readField(const JsonReader &reader, Record &record, const Field<Record, T> &f)
{
    if constexpr (IsOptional<T>::value) {
        if (reader.hasValue(f.key))
            record.*f.member = readValue<typename T::value_type>(reader.field(f.key));
        else
            record.*f.member = std::nullopt;
    } else {
        // field() gives undefined for a missing key; the readers name it.
        record.*f.member = readValue<T>(reader.field(f.key));
    }
}

template <typename Record, typename T>
void writeField(QJsonObject &object, const Record &record, const Field<Record, T> &f)
{
    const T &value = record.*f.member;
    if constexpr (IsOptional<T>::value) {
        if (value)
            object.insert(QStringView(f.key), writeValue(*value));
    } else {
        object.insert(QStringView(f.key), writeValue(value));
    }
}

// Decodes a record from the fields its `wireFields()` lists.
template <typename Record>
Record decode(const JsonReader &reader)
{
    Record record{};
    std::apply([&](const auto &...f) { (readField(reader, record, f), ...); }, Record::wireFields());
    return record;
}

template <typename Record>
QJsonObject encode(const Record &record)
{
    QJsonObject object;
    std::apply([&](const auto &...f) { (writeField(object, record, f), ...); }, Record::wireFields());
    return object;
}

// Hashing of member types (optional ones hash their presence too).
template <typename T>
size_t hashValue(const T &value, size_t seed)
{
    using ::qHash; // records of this namespace declare their own overloads
    if constexpr (IsOptional<T>::value)
        return value ? qHashMulti(seed, true, hashValue(*value, seed)) : qHash(false, seed);
    else if constexpr (IsList<T>::value)
        return qHashRange(value.begin(), value.end(), seed);
    else
        return qHash(value, seed);
}

// A hash over every listed field, for records hashed memberwise.
template <typename Record>
size_t hashFields(const Record &record, size_t seed)
{
    QtPrivate::QHashCombine combine;
    return std::apply(
        [&](const auto &...f) {
            size_t h = seed;
            ((h = combine(h, hashValue(record.*(f.member), seed))), ...);
            return h;
        },
        Record::wireFields());
}

// An answer that must be a JSON array of rows, each decoded by
// Record::fromJson; one bad row fails the whole answer (its path is "[i]...").
template <typename Record>
QList<Record> decodeRows(const QJsonValue &answer)
{
    return JsonNode(answer, QString()).toList([](const JsonReader &row) { return Record::fromJson(row); });
}

// The same from a reply body (a bare value is allowed by the parser).
template <typename Record>
QList<Record> decodeRows(QByteArrayView body);

// One JSON object answer (the mail-sending functions, the create procedures).
template <typename Record>
Record decodeObject(const QJsonValue &answer)
{
    return Record::fromJson(JsonReader::fromValue(answer));
}

QJsonValue parseAnswer(QByteArrayView body);

template <typename Record>
QList<Record> decodeRows(QByteArrayView body)
{
    return decodeRows<Record>(parseAnswer(body));
}

} // namespace orvo::event_wire

// The coding members of a record that lists its fields in wireFields().
// wireFields() and these are templates of the record's own type, so that
// their bodies (a std::tuple of every field, costly to compile) are compiled
// only where a record is coded, not in every file that includes the record.
#define ORVO_EVENT_RECORD_CODING(Type)                                                                               \
    template <typename Self = Type>                                                                                  \
    static Self fromJson(const ::orvo::JsonReader &reader)                                                           \
    {                                                                                                                \
        return ::orvo::event_wire::decode<Self>(reader);                                                             \
    }                                                                                                                \
    template <typename Self = Type>                                                                                  \
    QJsonObject toJson() const                                                                                       \
    {                                                                                                                \
        return ::orvo::event_wire::encode(static_cast<const Self &>(*this));                                         \
    }

// Parameter records are only encoded.
#define ORVO_EVENT_PARAM_CODING(Type)                                                                                \
    template <typename Self = Type>                                                                                  \
    QJsonObject toJson() const                                                                                       \
    {                                                                                                                \
        return ::orvo::event_wire::encode(static_cast<const Self &>(*this));                                         \
    }
