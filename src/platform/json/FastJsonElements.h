#pragma once

// The decoder's handles on simdjson's elements and the small steps every
// read takes, inline so the object reader's lookups stay as fast in a file
// of their own as beside the document: included by the decoder's files only.

#include "platform/json/FastJsonReader.h"
#include "platform/json/FastJsonTextCache.h"

#include <simdjson.h>

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace orvo::fast_json_detail {

static_assert(sizeof(simdjson::dom::element) <= sizeof(Element));
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);
static_assert(std::is_trivially_destructible_v<simdjson::dom::element>);

inline Element wrap(const simdjson::dom::element &element)
{
    Element handle;
    std::memcpy(handle.bytes, &element, sizeof element);
    return handle;
}

inline simdjson::dom::element unwrap(const Element &handle)
{
    simdjson::dom::element element;
    std::memcpy(static_cast<void *>(&element), handle.bytes, sizeof element);
    return element;
}

// The slot of the table of an object's keys where `tag` is looked for first.
inline size_t slotOfTag(quint32 tag, size_t mask)
{
    return size_t((tag * 0x9E3779B1u) >> 16) & mask;
}

// Objects with more keys than this are walked rather than hashed.
inline constexpr qsizetype kMostHashedKeys = 4096;

inline QString textOf(TextCache *texts, std::string_view utf8)
{
    return texts ? texts->text(utf8) : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString fastJoinPath(const QString &base, QStringView key);
// The value as QtCore JSON holds it.
QJsonValue qtValueOf(const simdjson::dom::element &element);

} // namespace orvo::fast_json_detail
