/*
 * Looks up the fields of one JSON object by key and reads them as Qt types. The first keyed lookup
 * fills a list of entries, plus a hash table unless the object is empty or very large; this
 * happens inside const methods, so even a first read writes to the reader. The typed reads try
 * simdjson's own getter and, where that does not apply, hand the field to a node whose checked
 * read converts it or throws with the field's path. members() and the calls that take its results
 * bypass the index and go by document order.
 */
#include "platform/json/FastJsonReader.h"

#include "platform/json/FastJsonElements.h"
#include "platform/json/FastJsonTextCache.h"
#include "platform/json/UuidText.h"

#include <simdjson.h>

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstdint>
#include <string_view>

// An object's reader: its keys indexed once in a table of tags, then each
// field looked up and read straight from its element, the node's checked
// read only where the quick one does not apply.

namespace orvo {

using namespace fast_json_detail;

// The node must hold an object: index() and members() unpack it with value_unsafe(), which checks
// nothing. FastJsonNode::toReader() makes that check before it constructs a reader.
FastJsonReader::FastJsonReader(const FastJsonNode &object)
    : m_object(object.m_element)
    , m_location(object.m_location)
    , m_texts(object.m_texts)
    , m_keyRule(object.m_keyRule)
{
}

void FastJsonReader::index() const
{
    if (m_indexed)
        return;
    m_indexed = true;
    const simdjson::dom::object fields = unwrap(m_object).get_object().value_unsafe();
    m_index.reserve(static_cast<qsizetype>(fields.size()));
    for (const simdjson::dom::key_value_pair field : fields) {
        std::string_view key = field.key;
        // Only keys with an underscore go through the rule, and only when there is a text cache to
        // do the renaming. The entry and its tag then carry the renamed key, so lookups must use
        // that spelling.
        if (m_keyRule && m_texts && key.find('_') != std::string_view::npos)
            key = m_texts->renamedKey(key, m_keyRule);
        m_index.append(Entry{key, wrap(field.value), keyTag(key)});
    }
    // Without slots find() walks m_index instead. The upper limit also keeps every entry number
    // within the quint16 of a slot.
    if (m_index.isEmpty() || m_index.size() > kMostHashedKeys)
        return;
    // The size is a power of two, so the mask can wrap a position, and at least twice the key
    // count, so probing always meets a free slot. For 20 keys it goes 16, 32, 64.
    qsizetype slotCount = 16;
    while (slotCount < 2 * m_index.size())
        slotCount *= 2;
    m_slots.resize(slotCount);
    std::fill(m_slots.begin(), m_slots.end(), quint16(0));
    const size_t mask = size_t(slotCount - 1);
    for (qsizetype i = 0; i < m_index.size(); ++i) {
        const Entry &entry = m_index[i];
        for (size_t at = slotOfTag(entry.tag, mask);; at = (at + 1) & mask) {
            quint16 &slot = m_slots[qsizetype(at)];
            if (slot == 0) {
                // Slots store the entry's position plus one, which leaves 0 to mean free.
                slot = quint16(i + 1);
                break;
            }
            const Entry &held = m_index[slot - 1];
            if (held.tag == entry.tag && held.key == entry.key) {
                slot = quint16(i + 1); // the later of two equal keys wins
                break;
            }
        }
    }
}

// Copies the fields into the caller's fixed array in document order, with keys as the document
// spells them and duplicates kept. More than kMostMembers fields give -1 and leave the array
// untouched.
qsizetype FastJsonReader::members(Members &out) const
{
    const simdjson::dom::object fields = unwrap(m_object).get_object().value_unsafe();
    if (fields.size() > size_t(kMostMembers))
        return -1;
    qsizetype count = 0;
    for (const simdjson::dom::key_value_pair field : fields) {
        Member &member = out.items[count];
        member.keyBytes = field.key.data();
        member.keyLength = field.key.size();
        member.place = quint32(count++);
        using simdjson::dom::element_type;
        switch (field.value.type()) {
        case element_type::STRING: {
            member.kind = Member::Kind::string;
            const std::string_view text = field.value.get_string().value_unsafe();
            member.textBytes = text.data();
            member.textLength = text.size();
            break;
        }
        case element_type::NULL_VALUE:
            member.kind = Member::Kind::null;
            break;
        case element_type::BOOL:
            member.kind = Member::Kind::boolean;
            member.boolean = field.value.get_bool().value_unsafe();
            break;
        default:
            member.kind = Member::Kind::other;
            member.value = wrap(field.value);
            break;
        }
    }
    return count;
}

FastJsonNode FastJsonReader::memberNode(const Member &member) const
{
    // members() stores this handle only for kind other; for strings, nulls and booleans it may be
    // left from an earlier use of the array, so it is replaced below.
    Element value = member.value;
    if (member.kind != Member::Kind::other) {
        // Only a value its field cannot take (which fails) or one read by
        // its node comes here: the walk again to its place.
        const simdjson::dom::object fields = unwrap(m_object).get_object().value_unsafe();
        quint32 place = 0;
        for (const simdjson::dom::key_value_pair field : fields) {
            if (place++ == member.place) {
                value = wrap(field.value);
                break;
            }
        }
    }
    return FastJsonNode(value, false, m_location.member(member.key()), m_texts, m_keyRule);
}

QString FastJsonReader::memberText(const Member &member) const
{
    if (member.kind == Member::Kind::string)
        return textOf(m_texts, member.text());
    return memberNode(member).toString();
}

QUuid FastJsonReader::memberUuid(const Member &member) const
{
    // Bytes outside ASCII are no hex digits, whichever way they are read.
    if (member.kind == Member::Kind::string && member.textLength == 36) {
        if (const std::optional<QUuid> parsed = parseUuidText(QLatin1StringView(member.textBytes, 36)))
            return *parsed;
    }
    return memberNode(member).toUuid();
}

QString FastJsonReader::path() const
{
    return m_location.spell();
}

const FastJsonReader::Entry *FastJsonReader::find(QStringView key) const
{
    index();
    const auto length = static_cast<size_t>(key.size());
    // Must equal what keyTag() gives for the same key, or a present key is not found. It packs
    // length, first, middle and last character: "name" gives 0x046E6D65.
    const quint32 tag = length == 0 ? 0
                                    : quint32(length & 0xFF) << 24 | quint32(key[0].unicode() & 0xFF) << 16
            | quint32(key[length / 2].unicode() & 0xFF) << 8 | (key[length - 1].unicode() & 0xFF);
    const auto matches = [&key, tag, length](const Entry &entry) {
        // The tag keeps only the low eight bits of the length, so the full length is compared too;
        // this also keeps the loop below inside entry.key.
        if (entry.tag != tag || entry.key.size() != length)
            return false;
        // Keys of our records are ASCII; anything else cannot match a wire key.
        size_t at = 0;
        while (at < length && key[at].unicode() < 0x80
               && static_cast<unsigned char>(entry.key[at]) == key[at].unicode())
            ++at;
        return at == length;
    };
    if (!m_slots.isEmpty()) {
        const size_t mask = size_t(m_slots.size() - 1);
        // Follows the same probe order as index(), so the first free slot proves that the key is
        // absent.
        for (size_t at = slotOfTag(tag, mask);; at = (at + 1) & mask) {
            const quint16 slot = m_slots[qsizetype(at)];
            if (slot == 0)
                return nullptr;
            if (matches(m_index[slot - 1]))
                return &m_index[slot - 1];
        }
    }
    // From the end: of two equal keys the later one wins, as in QtCore JSON.
    for (qsizetype i = m_index.size(); i-- > 0;) {
        if (matches(m_index[i]))
            return &m_index[i];
    }
    return nullptr;
}

FastJsonNode FastJsonReader::nodeFor(QStringView key, const Entry *entry) const
{
    // A present key's path names the document's key and is spelled only on
    // demand; a missing one's is spelled now.
    if (entry)
        return FastJsonNode(entry->value, false, m_location.member(entry->key), m_texts, m_keyRule);
    // The missing flag makes the node's checked reads throw "missing key". Its path is held as
    // finished text, with no parent to follow.
    return FastJsonNode(Element{}, true, Location{keyPath(key), nullptr, -1, {}}, m_texts, m_keyRule);
}

QString FastJsonReader::keyPath(QStringView key) const
{
    return fastJoinPath(path(), key);
}

bool FastJsonReader::hasValue(QStringView key) const
{
    const Entry *entry = find(key);
    return entry && !unwrap(entry->value).is_null();
}

FastJsonNode FastJsonReader::field(QStringView key) const
{
    return nodeFor(key, find(key));
}

// Tests the indexed keys, so a renamed key is judged by its new spelling.
bool FastJsonReader::anyKeyContains(char c) const
{
    index();
    return std::any_of(m_index.begin(), m_index.end(),
                       [c](const Entry &entry) { return entry.key.find(c) != std::string_view::npos; });
}

// Entries are inserted in document order, so a later duplicate replaces an earlier one. Renaming
// reaches only this object's own keys; qtValueOf() copies nested keys as they are written.
QJsonObject FastJsonReader::toJsonObject() const
{
    index();
    QJsonObject object;
    for (const Entry &entry : m_index)
        object.insert(QString::fromUtf8(entry.key.data(), static_cast<qsizetype>(entry.key.size())),
                      qtValueOf(unwrap(entry.value)));
    return object;
}


QString FastJsonReader::string(QStringView key) const
{
    if (const Entry *entry = find(key)) {
        std::string_view text;
        // get() returns an error code that is zero on success, so the negation marks the
        // successful read. The other typed reads use the same form.
        if (!unwrap(entry->value).get_string().get(text))
            return textOf(m_texts, text);
        return nodeFor(key, entry).toString();
    }
    return nodeFor(key, nullptr).toString();
}

// A missing key and a null both give nullopt, but a value of another type still throws.
std::optional<QString> FastJsonReader::optionalString(QStringView key) const
{
    const Entry *entry = find(key);
    if (!entry || unwrap(entry->value).is_null())
        return std::nullopt;
    std::string_view text;
    if (!unwrap(entry->value).get_string().get(text))
        return textOf(m_texts, text);
    return nodeFor(key, entry).toString();
}

bool FastJsonReader::boolean(QStringView key) const
{
    const Entry *entry = find(key);
    bool value = false;
    if (entry && !unwrap(entry->value).get_bool().get(value))
        return value;
    return nodeFor(key, entry).toBool();
}

std::optional<bool> FastJsonReader::optionalBoolean(QStringView key) const
{
    const Entry *entry = find(key);
    if (!entry || unwrap(entry->value).is_null())
        return std::nullopt;
    return boolean(key);
}

qint64 FastJsonReader::integer64(QStringView key) const
{
    const Entry *entry = find(key);
    int64_t value = 0;
    // Only a plain signed integer is taken here. Other numbers go to toInt64(), which accepts 3.0
    // as 3 and throws for 3.5 or for anything past 64 signed bits.
    if (entry && unwrap(entry->value).type() == simdjson::dom::element_type::INT64
        && !unwrap(entry->value).get_int64().get(value))
        return value;
    return nodeFor(key, entry).toInt64();
}

std::optional<qint64> FastJsonReader::optionalInteger64(QStringView key) const
{
    const Entry *entry = find(key);
    if (!entry || unwrap(entry->value).is_null())
        return std::nullopt;
    return integer64(key);
}

QUuid FastJsonReader::uuid(QStringView key) const
{
    const Entry *entry = find(key);
    std::string_view text;
    // Bytes outside ASCII are no hex digits, whichever way they are read.
    if (entry && !unwrap(entry->value).get_string().get(text) && text.size() == 36) {
        if (const std::optional<QUuid> parsed = parseUuidText(QLatin1StringView(text.data(), 36)))
            return *parsed;
    }
    // Also reached when a 36-byte string did not parse: the node tries again and throws with the
    // path and the offending text.
    return nodeFor(key, entry).toUuid();
}

std::optional<QUuid> FastJsonReader::optionalUuid(QStringView key) const
{
    const Entry *entry = find(key);
    if (!entry || unwrap(entry->value).is_null())
        return std::nullopt;
    return uuid(key);
}

} // namespace orvo
