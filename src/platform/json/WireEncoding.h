/*
 * Turns a record's field list into a QJsonObject, JSON text or a hash by folding over the tuple
 * that fieldsOf returns. On the object side, encode passes each field through writeField and
 * writeKeyed to writeValue, which recurses into containers and nested records. The text side runs
 * in parallel through writeTextField and writeTextValue into a JsonTextWriter, but accepts fewer
 * member types. The branches are chosen at compile time, so a member type that fits none of them
 * stops the build.
 */
#pragma once

// The writing side of the declarative wire form (see WireRecord.h for its
// rules): `encode` builds a QtCore object, `writeText` writes the same object
// as text, and the memberwise hashes.

#include "platform/json/JsonTextWriter.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireMemberTypes.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <concepts>
#include <tuple>
#include <type_traits>

namespace orvo::wire {

template <typename Record>
QJsonObject encode(const Record &record);

template <typename T>
QJsonValue writeValue(const T &value)
{
    // The order of the branches matters. A Codec with a write comes first and so overrides the
    // built-in handling of its type, while one that only reads falls through to the branches
    // below. Further down, a record's own toJson wins over its field list.
    if constexpr (requires { { Codec<T>::write(value) } -> std::same_as<QJsonValue>; })
        return Codec<T>::write(value);
    else if constexpr (std::is_same_v<T, QUuid>)
        return uuidText(value);
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64>
                       || std::is_same_v<T, double> || std::is_same_v<T, QJsonObject>)
        return QJsonValue(value);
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
    } else if constexpr (requires { { value.toJson() } -> std::same_as<QJsonObject>; })
        return value.toJson();
    else {
        static_assert(DeclaredRecord<T>, "no wire writing for this member type");
        return encode(value);
    }
}

// The check for absence sits here, so plain and prefixed fields both leave out an absent optional.
// A key inserted twice keeps the later value, as QJsonObject::insert replaces.
template <typename T>
void writeKeyed(QJsonObject &object, QStringView key, const T &value)
{
    if constexpr (IsOptional<T>::value) {
        if (value)
            object.insert(key, writeValue(*value));
    } else {
        object.insert(key, writeValue(value));
    }
}

template <typename Record, typename T>
void writeField(QJsonObject &object, const Record &record, const Field<Record, T> &f)
{
    writeKeyed(object, QStringView(f.key), record.*f.member);
}

// PrefixedFields derives from Field, but overload resolution prefers this exact match. The inner
// record's fields land directly in the outer object: prefix "p_" and inner key "name" give
// "p_name".
template <typename Record, typename T>
void writeField(QJsonObject &object, const Record &record, const PrefixedFields<Record, T> &f)
{
    const T &inner = record.*f.member;
    const QString prefix = QString::fromUtf16(f.key);
    std::apply(
        [&](const auto &...g) {
            (writeKeyed(object, QString(prefix).append(QStringView(g.key)), inner.*g.member), ...);
        },
        fieldsOf<T>());
}

template <typename Record>
QJsonObject encode(const Record &record)
{
    QJsonObject object;
    std::apply([&](const auto &...f) { (writeField(object, record, f), ...); }, fieldsOf<Record>());
    return object;
}

// The object `encode` makes, written as text in field-list order, for lists
// too large to build as a QtCore tree first. `keep(key)` may leave keys out.
template <typename Record>
void writeText(JsonTextWriter &writer, const Record &record, const auto &keep);

// Unlike writeValue, this consults neither a Codec nor a record's own toJson: a nested record is
// written from its field list. Doubles, maps and QJsonObject members have no branch here and fail
// the static_assert.
template <typename T>
void writeTextValue(JsonTextWriter &writer, const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        writer.value(QStringView(value));
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, qint64> || std::is_same_v<T, QUuid>)
        writer.value(value);
    else if constexpr (IsList<T>::value) {
        writer.beginArray();
        for (const auto &item : value)
            writeTextValue(writer, item);
        writer.endArray();
    } else {
        static_assert(DeclaredRecord<T>, "no text writing for this member type");
        // The caller's `keep` is not passed down, so it filters the keys of the outermost record
        // only and nested records are written whole.
        writeText(writer, value, [](QStringView) { return true; });
    }
}

template <typename Record, typename T>
void writeTextField(JsonTextWriter &writer, const Record &record, const Field<Record, T> &f, const auto &keep)
{
    const QStringView key(f.key);
    const T &value = record.*f.member;
    // Both this test and the one for absence must come before writer.key(), since a key once
    // written needs a value after it.
    if (!keep(key))
        return;
    if constexpr (IsOptional<T>::value) {
        if (!value)
            return;
        writer.key(key);
        writeTextValue(writer, *value);
    } else {
        writer.key(key);
        writeTextValue(writer, value);
    }
}

template <typename Record, typename T>
void writeTextField(JsonTextWriter &, const Record &, const PrefixedFields<Record, T> &, const auto &)
{
    // Without this overload a prefixed field would match the Field one and be written as a nested
    // object under its prefix. The condition depends on T, so it fails only when a record with
    // such a field is actually written as text.
    static_assert(sizeof(T) == 0, "prefixed fields are not written as text");
}

template <typename Record>
void writeText(JsonTextWriter &writer, const Record &record, const auto &keep)
{
    writer.beginObject();
    std::apply([&](const auto &...f) { (writeTextField(writer, record, f, keep), ...); }, fieldsOf<Record>());
    writer.endObject();
}

template <typename Record>
void writeText(JsonTextWriter &writer, const Record &record)
{
    writeText(writer, record, [](QStringView) { return true; });
}

// Hashing of member types (optional ones hash their presence too).
template <typename T>
size_t hashValue(const T &value, size_t seed)
{
    using ::qHash; // records declare their own overloads in their namespaces
    // Hashing presence separately lets an absent text and an empty one differ. List elements are
    // hashed by their own qHash, not by this function, and their order counts.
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
    // QHashCombine lives in Qt's internal namespace, which carries no compatibility promise, so a
    // Qt upgrade may require a change here.
    QtPrivate::QHashCombine combine;
    return std::apply(
        [&](const auto &...f) {
            // The comma fold runs in field-list order and each step mixes in the previous result,
            // so reordering wireFields() changes the hash values. A member type that is neither
            // optional nor a list needs a qHash that takes a seed.
            size_t h = seed;
            ((h = combine(h, hashValue(record.*(f.member), seed))), ...);
            return h;
        },
        fieldsOf<Record>());
}

// A hash that agrees with equality for records whose encoding is canonical
// (QJsonObject keeps its keys sorted, so equal records encode alike).
template <typename Record>
size_t hashOfEncoding(const Record &record, size_t seed)
{
    // Each call builds and serializes the whole object, so the cost grows with the record. Compact
    // output keeps whitespace out of the hashed bytes.
    return qHash(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact), seed);
}

} // namespace orvo::wire
