#pragma once

// The coding of records in the declarative wire form (fields listed in
// `wireFields()`, see WireField.h), written once:
//
// - A member of type std::optional<T> (or OptionalText, the compact optional
//   text) is optional: a missing key and JSON null both read as absent, and an absent member is left out when encoding (never
//   written as null). Any other member is required: a missing key or null
//   fails the record with the key's path.
// - QUuid members read UUID text in either case and are written upper case.
// - qint64 members must be whole JSON numbers; a fraction fails the record.
// - Keys the record does not list are ignored.
//
// `decode<R>` reads from a JsonReader or from a FastJsonReader (the fast path
// of large lists: the same rules and key paths); `encode` builds a QtCore
// object, `writeText` writes the same object as text (both in
// WireEncoding.h, which this header includes). Member types: QString,
// bool, qint64, double, QUuid, QDateTime (strict ISO text, read only),
// QJsonObject (kept as sent), QList of any of them, QSet (read only),
// QMap<QString, T>, records
// (read by their `fromJson`, else by their field list; written by their
// `toJson`), and any type an area teaches through `Codec<T>`.

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/OptionalText.h"
#include "platform/json/WireEncoding.h"
#include "platform/json/WireField.h"
#include "platform/json/WireMemberTypes.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <concepts>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvo::wire {

template <typename Record>
Record decode(const auto &reader);

// A nested record: its own fromJson for this reader when it has one (it may
// see its keys another way), else its field list.
template <typename T, typename Reader>
T readRecord(const Reader &reader)
{
    if constexpr (requires { { T::fromJson(reader) } -> std::same_as<T>; })
        return T::fromJson(reader);
    else
        return decode<T>(reader);
}

// One value of a member of type T at `node` (present and not null unless a
// codec reads it).
template <typename T, typename Node>
T readValue(const Node &node)
{
    if constexpr (requires { { Codec<T>::read(node) } -> std::same_as<T>; })
        return Codec<T>::read(node);
    else if constexpr (std::is_same_v<T, QUuid>)
        return node.toUuid();
    else if constexpr (std::is_same_v<T, QString>)
        return node.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return node.toBool();
    else if constexpr (std::is_same_v<T, qint64>)
        return node.toInt64();
    else if constexpr (std::is_same_v<T, double>)
        return node.toDouble();
    else if constexpr (std::is_same_v<T, QDateTime>)
        return node.toDateTime();
    else if constexpr (std::is_same_v<T, QJsonObject>)
        return node.toObject();
    else if constexpr (IsMap<T>::value) {
        const auto reader = node.toReader();
        T map;
        for (auto it = reader.json().begin(); it != reader.json().end(); ++it)
            map.insert(it.key(), readValue<typename T::mapped_type>(reader.field(it.key())));
        return map;
    } else if constexpr (IsList<T>::value) {
        return node.toList([](const Node &item) { return readValue<typename T::value_type>(item); });
    } else if constexpr (IsSet<T>::value) {
        const auto items = node.toList([](const Node &item) { return readValue<typename T::value_type>(item); });
        return T(items.begin(), items.end());
    } else {
        static_assert(DeclaredRecord<T> || requires { T::fromJson(node.toReader()); },
                      "no wire reading for this member type");
        return readRecord<T>(node.toReader());
    }
}

template <typename Record, typename T>
void readField(const auto &reader, Record &record, const Field<Record, T> &f)
{
    const QStringView key(f.key);
    T &out = record.*f.member;
    // The reader's own getters where it has them: one lookup, no path built.
    if constexpr (std::is_same_v<T, QString>)
        out = reader.string(key);
    else if constexpr (std::is_same_v<T, std::optional<QString>> || std::is_same_v<T, OptionalText>)
        out = reader.optionalString(key);
    else if constexpr (std::is_same_v<T, bool>)
        out = reader.boolean(key);
    else if constexpr (std::is_same_v<T, std::optional<bool>>)
        out = reader.optionalBoolean(key);
    else if constexpr (std::is_same_v<T, qint64>)
        out = reader.integer64(key);
    else if constexpr (std::is_same_v<T, std::optional<qint64>>)
        out = reader.optionalInteger64(key);
    else if constexpr (std::is_same_v<T, QUuid>)
        out = reader.uuid(key);
    else if constexpr (std::is_same_v<T, std::optional<QUuid>>)
        out = reader.optionalUuid(key);
    else if constexpr (IsOptional<T>::value) {
        if (reader.hasValue(key))
            out = readValue<typename T::value_type>(reader.field(key));
        else
            out = std::nullopt;
    } else {
        // field() gives a missing node for a missing key; the readers name it.
        out = readValue<T>(reader.field(key));
    }
}

template <typename Record, typename T>
void readField(const auto &, Record &, const PrefixedFields<Record, T> &)
{
    static_assert(sizeof(T) == 0, "prefixed fields are only encoded");
}

// Decodes a record from the fields of `fields` (a tuple of fields of the
// record), for a record read in two forms that share part of their list.
template <typename Record>
Record decodeFields(const auto &reader, const auto &fields)
{
    Record record{};
    std::apply([&](const auto &...f) { (readField(reader, record, f), ...); }, fields);
    return record;
}

// A record's keys in a table of their own, made once, for a reader that
// visits an object's members (the fast path): each member is looked up here
// and read into its field, instead of each field's key being looked up in
// the object, most of them for keys a row does not hold.
template <typename Record, typename Reader>
struct MemberTable
{
    static constexpr size_t kFields = std::tuple_size_v<std::remove_cvref_t<decltype(Record::wireFields())>>;
    static constexpr size_t kWords = (kFields + 63) / 64;
    using Setter = void (*)(Record &, const Reader &, const typename Reader::Member &);
    struct Slot
    {
        std::string key; // ASCII, as the keys of our records are
        quint32 tag = 0;
        int field = -1; // -1: a free slot
    };

    std::vector<Slot> buckets;
    size_t mask = 0;
    std::array<Setter, kFields> setters{};
    std::array<quint64, kWords> required{};
    bool usable = true;

    static size_t slotOf(quint32 tag, size_t mask) { return size_t((tag * 0x9E3779B1u) >> 16) & mask; }

    // Equal keys, compared eight bytes at a time (keys are short: a call to
    // memcmp costs more than the comparison).
    static bool sameBytes(std::string_view a, std::string_view b)
    {
        const size_t length = a.size();
        if (length != b.size())
            return false;
        if (length < 8) {
            for (size_t i = 0; i < length; ++i) {
                if (a[i] != b[i])
                    return false;
            }
            return true;
        }
        const auto word = [](const char *at) {
            quint64 value;
            std::memcpy(&value, at, sizeof value);
            return value;
        };
        for (size_t at = 0; at + 8 < length; at += 8) {
            if (word(a.data() + at) != word(b.data() + at))
                return false;
        }
        return word(a.data() + length - 8) == word(b.data() + length - 8);
    }

    int find(std::string_view key, quint32 tag) const
    {
        for (size_t at = slotOf(tag, mask);; at = (at + 1) & mask) {
            const Slot &slot = buckets[at];
            if (slot.field < 0)
                return -1;
            if (slot.tag == tag && sameBytes(slot.key, key))
                return slot.field;
        }
    }
};

// The type an optional member holds when present.
template <typename T, bool = IsOptional<T>::value>
struct ValueOf
{
    using type = T;
};
template <typename T>
struct ValueOf<T, true>
{
    using type = typename T::value_type;
};

// One member's value into its field, by the rules readField follows: texts,
// UUIDs and booleans straight from what the walk read, anything else (and
// any value not of its field's type, which fails) through the member's node.
template <typename Record, size_t I, typename Reader>
void readMember(Record &record, const Reader &reader, const typename Reader::Member &member)
{
    using Member = typename Reader::Member;
    const auto &f = std::get<I>(fieldsOf<Record>());
    using T = std::remove_cvref_t<decltype(record.*f.member)>;
    using Value = typename ValueOf<T>::type;
    using Node = std::remove_cvref_t<decltype(reader.memberNode(member))>;
    T &out = record.*f.member;
    if constexpr (IsOptional<T>::value) {
        if (member.kind == Member::Kind::null) {
            out = std::nullopt;
            return;
        }
    }
    if constexpr (requires(const Node &node) { Codec<Value>::read(node); })
        out = readValue<Value>(reader.memberNode(member));
    else if constexpr (std::is_same_v<Value, QString>)
        out = reader.memberText(member);
    else if constexpr (std::is_same_v<Value, QUuid>)
        out = reader.memberUuid(member);
    else if constexpr (std::is_same_v<Value, bool>)
        out = member.kind == Member::Kind::boolean ? member.boolean : reader.memberNode(member).toBool();
    else
        out = readValue<Value>(reader.memberNode(member));
}

template <typename Record, typename Reader>
const MemberTable<Record, Reader> &memberTableOf()
{
    static const MemberTable<Record, Reader> table = [] {
        using Table = MemberTable<Record, Reader>;
        Table made;
        size_t count = 16;
        while (count < 2 * Table::kFields)
            count *= 2;
        made.buckets.resize(count);
        made.mask = count - 1;
        [&made]<size_t... I>(std::index_sequence<I...>) {
            const auto add = [&made]<size_t J>(std::integral_constant<size_t, J>) {
                const auto &f = std::get<J>(fieldsOf<Record>());
                using T = std::remove_cvref_t<decltype(std::declval<Record &>().*f.member)>;
                std::string key;
                for (const char16_t *c = f.key; *c; ++c) {
                    if (*c >= 0x80)
                        made.usable = false;
                    key += char(*c);
                }
                const quint32 tag = Reader::keyTag(key);
                for (size_t at = Table::slotOf(tag, made.mask);; at = (at + 1) & made.mask) {
                    typename Table::Slot &slot = made.buckets[at];
                    if (slot.field < 0) {
                        slot = {std::move(key), tag, int(J)};
                        break;
                    }
                    if (slot.key == key) { // a key listed twice: the look-ups decide
                        made.usable = false;
                        break;
                    }
                }
                made.setters[J] = &readMember<Record, J, Reader>;
                if constexpr (!IsOptional<T>::value)
                    made.required[J / 64] |= quint64(1) << (J % 64);
            };
            (add(std::integral_constant<size_t, I>()), ...);
        }(std::make_index_sequence<Table::kFields>());
        return made;
    }();
    return table;
}

// Reads `record` from the members of the reader's object in one walk; false
// when the look-ups must decide (keys read another way, a required key
// missing). Throws what reading a member throws.
template <typename Record, typename Reader>
bool decodeByMembers(const Reader &reader, Record &record)
{
    using Table = MemberTable<Record, Reader>;
    if (!reader.keysAsSent())
        return false;
    const Table &table = memberTableOf<Record, Reader>();
    if (!table.usable)
        return false;
    typename Reader::Members members;
    const qsizetype count = reader.members(members);
    if (count < 0)
        return false;
    std::array<quint64, Table::kWords> seen{};
    for (qsizetype i = 0; i < count; ++i) {
        const auto &member = members.items[i];
        const int field = table.find(member.key(), Reader::keyTag(member.key()));
        if (field < 0)
            continue;
        table.setters[size_t(field)](record, reader, member);
        seen[size_t(field) / 64] |= quint64(1) << (size_t(field) % 64);
    }
    for (size_t word = 0; word < Table::kWords; ++word) {
        if ((seen[word] & table.required[word]) != table.required[word])
            return false;
    }
    return true;
}

// Decodes a record from the fields its `wireFields()` lists. A reader that
// visits members reads each once; whatever that cannot settle (a failure, a
// missing key) is decoded again by look-ups, which name the failure as
// they always have (the first field in list order, the later of two equal
// keys).
template <typename Record>
Record decode(const auto &reader)
{
    if constexpr (requires { typename std::remove_cvref_t<decltype(reader)>::Members; }) {
        try {
            Record record{};
            if (decodeByMembers(reader, record))
                return record;
        } catch (const JsonError &) {
        }
    }
    return decodeFields<Record>(reader, fieldsOf<Record>());
}


// An answer that must be a JSON array of rows, each read as a record; one
// bad row fails the whole answer (its path is "[i]...").
template <typename Record>
QList<Record> decodeRows(const QJsonValue &answer)
{
    return JsonNode(answer, QString()).toList([](const JsonReader &row) { return readRecord<Record>(row); });
}

// The same from a reply body (a bare value is allowed by the parser).
template <typename Record>
QList<Record> decodeRows(QByteArrayView body)
{
    return decodeRows<Record>(parseJson(body));
}

// One JSON object answer.
template <typename Record>
Record decodeObject(const QJsonValue &answer)
{
    return readRecord<Record>(JsonReader::fromValue(answer));
}

} // namespace orvo::wire

// Defines the coding members a record declares: `static Type
// fromJson(const JsonReader &)` and `QJsonObject toJson() const`, from its
// field list.
#define ORVO_WIRE_DEFINE_CODING(Type)                                                                                \
    Type Type::fromJson(const ::orvo::JsonReader &reader) { return ::orvo::wire::decode<Type>(reader); }           \
    QJsonObject Type::toJson() const { return ::orvo::wire::encode(*this); }

// Records that are only received.
#define ORVO_WIRE_DEFINE_DECODING(Type)                                                                              \
    Type Type::fromJson(const ::orvo::JsonReader &reader) { return ::orvo::wire::decode<Type>(reader); }

// The fast path's decoding, `static Type fromJson(const FastJsonReader &)`
// (include platform/json/FastJsonReader.h first).
#define ORVO_WIRE_DEFINE_FAST_DECODING(Type)                                                                         \
    Type Type::fromJson(const ::orvo::FastJsonReader &reader) { return ::orvo::wire::decode<Type>(reader); }

// Records that are only sent (procedure parameters).
#define ORVO_WIRE_DEFINE_ENCODING(Type)                                                                              \
    QJsonObject Type::toJson() const { return ::orvo::wire::encode(*this); }
