#pragma once

// The member types of records in the declarative wire form, shared by their
// reading (WireRecord.h) and their writing (WireEncoding.h): the traits both
// dispatch on, the `Codec<T>` an area teaches its own types through, and a
// record's field list made once.

#include "platform/json/OptionalText.h"
#include "platform/json/WireField.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <type_traits>

namespace orvo::wire {

// An area's own value type: specialise with `static T read(const JsonNode &)`
// (the node may be missing or null for a required member) and/or
// `static QJsonValue write(const T &)`. Read from the QtCore tree only.
template <typename T>
struct Codec
{
};

template <typename T>
struct IsOptional : std::false_type
{
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};
template <>
struct IsOptional<OptionalText> : std::true_type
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
struct IsSet : std::false_type
{
};
template <typename T>
struct IsSet<QSet<T>> : std::true_type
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

template <typename T>
concept DeclaredRecord = requires { T::wireFields(); };

// A record's field list, made once: a large list decodes it for every row.
template <typename Record>
const auto &fieldsOf()
{
    static const auto fields = Record::wireFields();
    return fields;
}

} // namespace orvo::wire
