#pragma once

// The events records in the declarative wire form (platform/json/WireRecord.h):
// each record lists its snake_case keys once in `wireFields()`. What the
// events add: OrvoAnyCodable members, and the one-line coding members.

#include "events/records/OrvoAnyCodable.h"
#include "platform/json/WireRecord.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>

namespace orvo::wire {

template <>
struct Codec<OrvoAnyCodable>
{
    static OrvoAnyCodable read(const JsonNode &node) { return OrvoAnyCodable::fromJson(node.value()); }
    static QJsonValue write(const OrvoAnyCodable &value) { return value.toJson(); }
};

} // namespace orvo::wire

namespace orvo::event_wire {

using wire::decode;
using wire::decodeObject;
using wire::decodeRows;
using wire::encode;
using wire::field;
using wire::hashFields;

QJsonValue parseAnswer(QByteArrayView body);

} // namespace orvo::event_wire

// The coding members of a record that lists its fields in wireFields().
// wireFields() and these are templates of the record's own type, so that
// their bodies (a std::tuple of every field, costly to compile) are compiled
// only where a record is coded, not in every file that includes the record.
#define ORVO_EVENT_RECORD_CODING(Type)                                                                               \
    template <typename Self = Type>                                                                                  \
    static Self fromJson(const ::orvo::JsonReader &reader)                                                           \
    {                                                                                                                \
        return ::orvo::wire::decode<Self>(reader);                                                             \
    }                                                                                                                \
    template <typename Self = Type>                                                                                  \
    QJsonObject toJson() const                                                                                       \
    {                                                                                                                \
        return ::orvo::wire::encode(static_cast<const Self &>(*this));                                         \
    }

// Parameter records are only encoded.
#define ORVO_EVENT_PARAM_CODING(Type)                                                                                \
    template <typename Self = Type>                                                                                  \
    QJsonObject toJson() const                                                                                       \
    {                                                                                                                \
        return ::orvo::wire::encode(static_cast<const Self &>(*this));                                         \
    }
