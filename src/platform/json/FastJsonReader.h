#pragma once

#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

class QJsonObject;

namespace orvo {

class FastJsonNode;
class FastJsonReader;

// A rule by which readers know an answer's keys in another form (snake_case
// keys as their records' camelCase names): appends the form of `key` to
// `out`. Only keys with an underscore are given to it.
using FastJsonKeyRule = void (*)(std::string_view key, std::string &out);

namespace fast_json_detail {
// An opaque handle to one value of a parsed document.
struct Element
{
    alignas(8) unsigned char bytes[16] = {};
};
class TextCache;
QString fastElementPath(const QString &arrayPath, qsizetype index);

// Where a node or reader sits, spelled out only when asked for, since
// almost every value decodes without its path: a path of its own or the
// location of the array or object being visited (alive while it is), then
// an element's index and a member's key, each where there is one.
struct Location
{
    QString own;
    const Location *parent = nullptr;
    qsizetype index = -1;
    std::string_view key; // a member's key where its data is set

    QString spell() const;
    // The location of a member of the object here.
    Location member(std::string_view memberKey) const;
};

// Makes the pages of a large, freshly allocated array present on a helper
// thread while the caller fills it from the front: on a virtual machine the
// first touch of each page of a book's tens of megabytes costs as much as
// decoding its rows. Nothing for small arrays or where the system cannot;
// the helper is joined on destruction.
class StoragePrefault
{
public:
    StoragePrefault(const void *begin, qsizetype bytes);
    ~StoragePrefault();
    StoragePrefault(const StoragePrefault &) = delete;
    StoragePrefault &operator=(const StoragePrefault &) = delete;

private:
    std::thread m_helper;
};
} // namespace fast_json_detail

// The fast path of the strict reader for large answers: the same rules and
// the same getters as JsonReader/JsonNode (required values present, non-null
// and of their type; optional values absent when missing or null; key paths
// in every JsonError; integers exact, never through a double; bare top-level
// values), over a document parsed with simdjson instead of a QtCore tree.
// Read-only: documents that must be edited stay with QtCore JSON.
//
// Nodes and readers point into their document and must not outlive it; the
// node of an array element or object member (its reader, and the nodes
// reached from them) must not outlive the visit of that element or member.
// A parsed document may be read from several threads at once.
class FastJsonDocument
{
public:
    // Throws JsonError (empty path) for empty input, malformed JSON or data
    // after the value, as parseJson does.
    explicit FastJsonDocument(QByteArrayView body);
    // Parses `body` where it lies when at least kInPlacePadding bytes of
    // capacity follow its data (the document holds on to it), otherwise as
    // a copy.
    explicit FastJsonDocument(QByteArray body);
    static constexpr qsizetype kInPlacePadding = 64;
    ~FastJsonDocument();
    FastJsonDocument(const FastJsonDocument &) = delete;
    FastJsonDocument &operator=(const FastJsonDocument &) = delete;

    // The document's value; its texts are shared among the nodes reached
    // from it on the calling thread, so a thread that reads part of the
    // document asks for the root itself.
    FastJsonNode root() const;
    // The same, its objects' keys (at every level) read through `rule`;
    // members visited with forEachMember keep theirs as sent.
    FastJsonNode root(FastJsonKeyRule rule) const;

private:
    FastJsonDocument(QByteArrayView body, QByteArray kept);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// One value and the path it was found at.
class FastJsonNode
{
public:
    QString path() const;
    bool isMissing() const noexcept { return m_missing; }
    bool isNullOrMissing() const;

    QString toString() const;
    bool toBool() const;
    qint64 toInt64() const;
    double toDouble() const; // any number
    QUuid toUuid() const;
    FastJsonReader toReader() const;

    // For readers of free-form values: the kind of a present value (fails
    // when missing). A whole number beyond 64-bit signed range is
    // `bigInteger`; any number with a fraction or exponent is `number`.
    enum class Type { null, boolean, integer, bigInteger, number, string, object, array };
    Type type() const;
    // The members of an object in document order, keys as sent.
    void forEachMember(const std::function<void(const QString &key, const FastJsonNode &value)> &visit) const;

    // Decodes an array element by element; `decode` takes a
    // `const FastJsonReader &` (elements must be objects) or a `const FastJsonNode &`.
    template <typename F>
    auto toList(F &&decode) const;
    // The same for the elements from `from` up to `to` (exclusive), paths
    // counted in the whole array: a long array decoded in parts side by
    // side, each part from a root of its own thread.
    template <typename F>
    auto toList(F &&decode, qsizetype from, qsizetype to) const;
    // How many elements an array has (fails unless an array).
    qsizetype elementCount() const { return arraySize(); }
    // Visits the elements of ascending ranges of an array in one walk along
    // it: `nextRange(from, to)` gives the next range (false when none is
    // left), for threads that share out a long array a range at a time
    // (each range reached from the last, never stepped to from the start).
    void forEachElementInRanges(const std::function<bool(qsizetype &from, qsizetype &to)> &nextRange,
                                const std::function<void(const FastJsonNode &)> &visit) const;

    [[noreturn]] void fail(const QString &message) const;

private:
    friend class FastJsonDocument;
    friend class FastJsonReader;
    FastJsonNode(fast_json_detail::Element element, bool missing, fast_json_detail::Location location,
                 fast_json_detail::TextCache *texts, FastJsonKeyRule keyRule)
        : m_element(element)
        , m_missing(missing)
        , m_location(std::move(location))
        , m_texts(texts)
        , m_keyRule(keyRule)
    {
    }
    qsizetype arraySize() const; // fails unless an array
    void forEachElement(const std::function<void(const FastJsonNode &)> &visit) const;
    // Only the elements in [from, to).
    void forEachElement(const std::function<void(const FastJsonNode &)> &visit, qsizetype from, qsizetype to) const;

    fast_json_detail::Element m_element;
    bool m_missing = false;
    fast_json_detail::Location m_location;
    fast_json_detail::TextCache *m_texts = nullptr; // the document's
    FastJsonKeyRule m_keyRule = nullptr;
};

// Reads the keys of one object; lookups go through a small hash table of its
// keys (a record's dozens of lookups, most for keys it does not hold, would
// otherwise each walk the whole object).
class FastJsonReader
{
public:
    QString path() const;
    QString keyPath(QStringView key) const;
    bool hasValue(QStringView key) const; // present and not null
    FastJsonNode field(QStringView key) const;
    bool anyKeyContains(char c) const;
    // The object as a QtCore object (of two equal keys the later one).
    QJsonObject toJsonObject() const;

    QString string(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    bool boolean(QStringView key) const;
    std::optional<bool> optionalBoolean(QStringView key) const;
    qint64 integer64(QStringView key) const;
    std::optional<qint64> optionalInteger64(QStringView key) const;
    QUuid uuid(QStringView key) const;
    std::optional<QUuid> optionalUuid(QStringView key) const;

    template <typename F>
    auto nested(QStringView key, F &&decode) const
    {
        return std::invoke(decode, field(key).toReader());
    }
    template <typename F>
    auto optionalNested(QStringView key, F &&decode) const
    {
        using Item = std::decay_t<std::invoke_result_t<F &, const FastJsonReader &>>;
        if (!hasValue(key))
            return std::optional<Item>();
        return std::optional<Item>(std::invoke(decode, field(key).toReader()));
    }
    template <typename F>
    auto list(QStringView key, F &&decode) const
    {
        return field(key).toList(std::forward<F>(decode));
    }
    template <typename F>
    auto optionalList(QStringView key, F &&decode) const
    {
        using Items = decltype(field(key).toList(std::forward<F>(decode)));
        if (!hasValue(key))
            return std::optional<Items>();
        return std::optional<Items>(field(key).toList(std::forward<F>(decode)));
    }

    // For a decoder that reads every member once instead of looking keys up:
    // whether the keys are as sent (no key rule renames them), and the
    // members in document order, each key as sent with its value's kind (a
    // text's bytes, a boolean's value) read along the way, so that a record's
    // texts need no node each; the node is made for anything else.
    bool keysAsSent() const noexcept { return !m_keyRule; }
    struct Member
    {
        enum class Kind : quint8 { null, string, boolean, other };
        // Key and text as their parts: written whole, the walk's copies
        // stalled on reading back what it had just stored.
        const char *keyBytes = nullptr;
        size_t keyLength = 0;
        const char *textBytes = nullptr; // a string's, as parsed
        size_t textLength = 0;
        // The value's handle, kept for the other kinds only (copying it for
        // every member cost as much as the rest of the walk); a member of
        // the read kinds is found again by its place when its node is needed.
        fast_json_detail::Element value;
        quint32 place = 0;
        Kind kind = Kind::other;
        bool boolean = false;

        std::string_view key() const noexcept { return {keyBytes, keyLength}; }
        std::string_view text() const noexcept { return {textBytes, textLength}; }
    };
    // Room for a record's few dozen keys on the caller's stack.
    static constexpr qsizetype kMostMembers = 64;
    struct Members
    {
        // Left unset: a row's walk writes what it reads, and only that is read.
        Members() {}
        union {
            Member items[kMostMembers];
        };
    };
    // How many members were written to `out`; -1 (none written) for an
    // object with more than `out` holds.
    qsizetype members(Members &out) const;
    // A member read as a text or a UUID; anything else fails as its node's
    // reading does, with the member's path.
    QString memberText(const Member &member) const;
    QUuid memberUuid(const Member &member) const;
    FastJsonNode memberNode(const Member &member) const;

    // The tag a key is first compared by (its length and three of its bytes).
    static quint32 keyTag(std::string_view key) noexcept
    {
        const size_t length = key.size();
        if (length == 0)
            return 0;
        return quint32(length & 0xFF) << 24 | quint32(static_cast<unsigned char>(key[0])) << 16
            | quint32(static_cast<unsigned char>(key[length / 2])) << 8 | static_cast<unsigned char>(key[length - 1]);
    }

private:
    friend class FastJsonNode;
    struct Entry
    {
        std::string_view key;
        fast_json_detail::Element value;
        quint32 tag; // length and a few characters: most mismatches end here
    };
    FastJsonReader(const FastJsonNode &object);
    // The table of the object's keys, made at the first look-up: a decoder
    // that visits the members never needs it.
    void index() const;
    // The value of a key, or none when it is missing.
    const Entry *find(QStringView key) const;
    FastJsonNode nodeFor(QStringView key, const Entry *entry) const;

    fast_json_detail::Element m_object;
    mutable bool m_indexed = false;
    mutable QVarLengthArray<Entry, 32> m_index; // in document order; records have a few dozen keys: no allocation
    // Open addressing by tag: a position in m_index plus one, 0 for a free
    // slot; of two equal keys only the later is kept. Empty for an object
    // too large for it, which is walked instead.
    mutable QVarLengthArray<quint16, 64> m_slots;
    fast_json_detail::Location m_location; // as in FastJsonNode
    fast_json_detail::TextCache *m_texts = nullptr;
    FastJsonKeyRule m_keyRule = nullptr;
};

template <typename F>
auto FastJsonNode::toList(F &&decode) const
{
    return toList(std::forward<F>(decode), 0, arraySize());
}

template <typename F>
auto FastJsonNode::toList(F &&decode, qsizetype from, qsizetype to) const
{
    constexpr bool takesReader = std::is_invocable_v<F &, const FastJsonReader &>;
    static_assert(takesReader || std::is_invocable_v<F &, const FastJsonNode &>,
                  "decode must take const FastJsonReader & or const FastJsonNode &");
    using Arg = std::conditional_t<takesReader, const FastJsonReader &, const FastJsonNode &>;
    using Item = std::decay_t<std::invoke_result_t<F &, Arg>>;
    QList<Item> out;
    out.reserve(qMax<qsizetype>(0, qMin(to, arraySize()) - from));
    const fast_json_detail::StoragePrefault prefault(out.constData(), out.capacity() * qsizetype(sizeof(Item)));
    const auto visit = [&out, &decode](const FastJsonNode &item) {
        if constexpr (takesReader)
            out.append(std::invoke(decode, item.toReader()));
        else
            out.append(std::invoke(decode, item));
    };
    forEachElement(visit, from, to);
    return out;
}

} // namespace orvo
