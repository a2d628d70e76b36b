#pragma once

// Editorial records in the declarative wire form (platform/json/WireRecord.h).
// A record lists its camelCase keys once in `wireFields()`; it is read through
// an EditorialReader, which converts the keys of each record object with the
// editorial key rule first (so the server's snake_case and the saved copy's
// camelCase read alike), and written in the saved copy's form. Integers and
// decimals stay apart: qint64 members take whole numbers only, EditorialJSON
// members keep the kind they were sent with.

#include "platform/json/FastJsonReader.h"
#include "platform/json/WireRecord.h"
#include "editorial/EditorialJSON.h"
#include "editorial/EditorialReader.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

#include <concepts>

namespace orvo::wire {

// A record read with the editorial key rule: nested ones convert their own
// object's keys too.
template <typename T>
concept EditorialRecord = requires(const EditorialReader &reader) {
    { T::read(reader) } -> std::same_as<T>;
};

template <EditorialRecord T>
struct Codec<T>
{
    static T read(const JsonNode &node) { return T::read(EditorialReader(node.value(), node.path())); }
    // The fast path's node, for records that read from it too.
    template <typename Node>
        requires(!std::same_as<Node, JsonNode>) && requires(const Node &node) {
            { T::fromJson(node.toReader()) } -> std::same_as<T>;
        }
    static T read(const Node &node)
    {
        return T::fromJson(node.toReader());
    }
};

// An editorial record from the fast path's reader (include
// platform/json/FastJsonReader.h first): by its field list when no key has
// an underscore, which the key rule would leave as it is; otherwise through
// the QtCore reader, so every key reads as the rule converts it.
template <typename T, typename FastReader>
T decodeEditorialFast(const FastReader &reader)
{
    if (reader.anyKeyContains('_'))
        return T::read(EditorialReader(reader.toJsonObject(), reader.path()));
    return decode<T>(reader);
}

// A whole answer on the fast path, every object key read through the
// editorial key rule: records by their field lists, free-form values
// (visited member by member) with their keys as sent.
template <typename T>
T decodeEditorialAnswer(QByteArrayView body)
{
    const FastJsonDocument document(body);
    return decode<T>(document.root(&editorialFastKeyRule).toReader());
}

// A free-form value: the key must be present; any JSON value, null included.
template <>
struct Codec<EditorialJSON>
{
    static EditorialJSON read(const JsonNode &node)
    {
        if (node.isMissing())
            node.fail(QStringLiteral("missing key"));
        return EditorialJSON::fromJsonValue(node.value(), node.path());
    }
    template <typename Node>
        requires(!std::same_as<Node, JsonNode>)
    static EditorialJSON read(const Node &node)
    {
        if (node.isMissing())
            node.fail(QStringLiteral("missing key"));
        return EditorialJSON::fromJsonNode(node);
    }
    static QJsonValue write(const EditorialJSON &value) { return value.toJsonValue(); }
};

// An object of free-form values (an operation's payload): its keys are kept,
// and writing throws JsonError for a value JSON cannot hold.
template <>
struct Codec<EditorialJSON::Object>
{
    static EditorialJSON::Object read(const JsonNode &node)
    {
        return EditorialJSON::fromJsonObject(node.toObject(), node.path());
    }
    static QJsonValue write(const EditorialJSON::Object &value) { return EditorialJSON::object(value).toJsonValue(); }
};

} // namespace orvo::wire

// Defines `static Type read(const EditorialReader &)` and `QJsonObject
// toJson() const` from the record's field list.
#define ORVO_EDITORIAL_DEFINE_CODING(Type)                                                                           \
    Type Type::read(const ::orvo::EditorialReader &reader) { return ::orvo::wire::decode<Type>(reader.json()); }   \
    QJsonObject Type::toJson() const { return ::orvo::wire::encode(*this); }

// Defines `static Type fromJson(const FastJsonReader &)` (include
// platform/json/FastJsonReader.h first).
#define ORVO_EDITORIAL_DEFINE_FAST_DECODING(Type)                                                                    \
    Type Type::fromJson(const ::orvo::FastJsonReader &reader)                                                        \
    {                                                                                                                \
        return ::orvo::wire::decodeEditorialFast<Type>(reader);                                                     \
    }
