/*
 * Parses JSON text with simdjson and reads it through small nodes that check the type at each read
 * and throw a JsonError naming the path. The document owns the parser, whose buffers the elements
 * point into, and the text caches, so nodes and readers must not outlive it. Nodes pass the cache
 * and the key rule on to their children. Each child's location refers back to its parent's, and
 * the path is spelled out only when someone asks for it, normally for an error.
 */
#include "platform/json/FastJsonReader.h"

#include "platform/json/FastJsonElements.h"
#include "platform/json/FastJsonTextCache.h"
#include "platform/json/UuidText.h"

#include <simdjson.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <list>
#include <mutex>
#include <string_view>
#include <vector>

namespace orvo {

namespace fast_json_detail {

QString fastElementPath(const QString &arrayPath, qsizetype index)
{
    return arrayPath + u'[' + QString::number(index) + u']';
}

// Makes the pages of a large block present from a helper thread while the caller goes on to fill
// it. The result of madvise is not looked at: if the kernel refuses, the pages appear on first
// write as usual.
StoragePrefault::StoragePrefault(const void *begin, qsizetype bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Below this, allocations come from the heap, whose pages are mostly present.
    constexpr qsizetype kLeast = 16 * 1024 * 1024;
    if (!begin || bytes < kLeast)
        return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds the start up and the end down, so that only pages wholly inside the block are
    // touched. With 4096-byte pages, a start of 5000 becomes 8192 and an end of 20000 becomes
    // 16384.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(begin) + static_cast<uintptr_t>(bytes)) & ~(page - 1);
    if (to <= from)
        return;
    // Populating changes no content: racing the caller's writes is harmless.
    m_helper = std::thread([from, to] { madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE); });
#else
    Q_UNUSED(begin);
    Q_UNUSED(bytes);
#endif
}

// The helper works on a raw address, so the block must stay allocated until this join returns.
StoragePrefault::~StoragePrefault()
{
    if (m_helper.joinable())
        m_helper.join();
}

QString fastJoinPath(const QString &base, QStringView key)
{
    if (base.isEmpty())
        return key.toString();
    return base + u'.' + key.toString();
}

// Joins the parent's path, or the own text where there is no parent, with the index and then the
// key. Under "leads", index 3 and key "name" give "leads[3].name". Parents are reached by pointer
// and must still be alive. A null data pointer means no key, so an empty key from the document
// still counts as one.
QString Location::spell() const
{
    QString path = parent ? parent->spell() : own;
    if (index >= 0)
        path = fastElementPath(path, index);
    if (key.data())
        path = fastJoinPath(path, QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    return path;
}

// A location has room for one key, written after its index. While that is free, the key is added
// without building any text, and the result still leans on the same parent. Once it is taken, the
// path so far is spelled into the own text and the new key follows it.
Location Location::member(std::string_view memberKey) const
{
    if (!key.data())
        return Location{own, parent, index, memberKey};
    return Location{spell(), nullptr, -1, memberKey};
}

QString describeElement(simdjson::dom::element_type type)
{
    using simdjson::dom::element_type;
    switch (type) {
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    case element_type::BOOL:
        return QStringLiteral("a boolean");
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return QStringLiteral("a number");
    case element_type::STRING:
        return QStringLiteral("a string");
    case element_type::ARRAY:
        return QStringLiteral("an array");
    case element_type::OBJECT:
        return QStringLiteral("an object");
    }
    return QStringLiteral("nothing");
}

// A whole number written as a double ("1e16", "3.0") that fits 64 signed
// bits, as QtCore JSON reads it.
std::optional<qint64> exactInteger(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The range is checked before the cast, because casting a double that does not fit is
    // undefined. The lower bound -2^63 fits and 2^63 does not, hence the uneven comparisons. NaN
    // differs from itself and is refused by the first test.
    if (value != std::trunc(value) || value < -limit || value >= limit)
        return std::nullopt;
    return static_cast<qint64>(value);
}

// simdjson refuses a whole document for one integer past 64 bits; it reads
// as a double instead (as QtCore reads it): a copy of the text with ".0"
// after each such integer, or nothing when there is none.
std::optional<QByteArray> withBigIntegersAsDoubles(QByteArrayView body)
{
    bool changed = false;
    QByteArray out;
    out.reserve(body.size() + FastJsonDocument::kInPlacePadding);
    bool inString = false;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        // Text inside strings is copied unchanged, so digits there are never taken for numbers. A
        // backslash carries the next byte along, so an escaped quote does not end the string.
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < body.size())
                out += body[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"')
            inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + (c == '-' ? 1 : 0);
        while (end < body.size() && body[end] >= '0' && body[end] <= '9')
            ++end;
        const QByteArrayView token = body.sliced(i, end - i);
        out += token;
        const bool whole = end >= body.size() || (body[end] != '.' && body[end] != 'e' && body[end] != 'E');
        const QByteArrayView digits = token.startsWith('-') ? token.sliced(1) : token;
        // Past what simdjson holds: 2^64 - 1, or 2^63 for a negative number.
        const QByteArrayView most = token.startsWith('-') ? QByteArrayView("9223372036854775808")
                                                          : QByteArrayView("18446744073709551615");
        // For digits without leading zeros, the longer text is the larger number and equal lengths
        // compare as text: 18446744073709551615 stays as it is, while 18446744073709551616 gets
        // ".0".
        if (whole && (digits.size() > most.size() || (digits.size() == most.size() && digits.compare(most) > 0)))
        {
            out += ".0";
            changed = true;
        }
        i = end;
    }
    if (!changed)
        return std::nullopt;
    return out;
}

// Parsers are reused within a thread: a document borrows the spare one. A
// parser keeps buffers the size of the largest document it read (about
// three times its text): one that read a large answer (a relationship
// workspace of thousands of leads, some 10 MB, whose fresh buffers cost a
// tenth of its read) is kept, one that read a contact book (tens of
// megabytes) is not.
thread_local std::unique_ptr<simdjson::dom::parser> t_spareParser;
constexpr size_t kLargestSpareParser = 16 * 1024 * 1024;

} // namespace fast_json_detail

using namespace fast_json_detail;

// Holds everything that nodes point to. It sits behind a pointer, so those addresses stay put for
// the document's whole life.
struct FastJsonDocument::Impl
{
    explicit Impl(size_t bytes) : bytes(bytes) {}
    QByteArray body; // kept when parsed in place
    size_t bytes = 0;
    std::unique_ptr<simdjson::dom::parser> parser;
    simdjson::dom::element root;
    // One cache for each thread that asked for the root.
    std::mutex textsLock;
    // A list, because nodes keep pointers to these caches and adding one for another thread must
    // not move the others.
    std::list<TextCache> texts;

    // The lock covers only the search and the append; the cache is then used without it. A thread
    // should therefore read through nodes that come from its own call to root().
    TextCache *textsForThisThread()
    {
        const std::lock_guard lock(textsLock);
        for (TextCache &cache : texts) {
            if (cache.owner() == std::this_thread::get_id())
                return &cache;
        }
        return &texts.emplace_back(bytes);
    }
    // Offers the parser to whichever thread destroys the document, which need not be the one that
    // parsed it. An existing spare is left in place. This also runs when parsing throws, so a
    // failed document gives its parser back too.
    ~Impl()
    {
        if (parser && !t_spareParser && parser->capacity() <= kLargestSpareParser)
            t_spareParser = std::move(parser);
    }
};

// simdjson may read this far past the end of the text, so the room demanded for parsing in place
// must cover it.
static_assert(FastJsonDocument::kInPlacePadding >= qsizetype(simdjson::SIMDJSON_PADDING));

FastJsonDocument::FastJsonDocument(QByteArrayView body)
    : FastJsonDocument(body, QByteArray())
{
}

// Takes over the array, which allows parsing in place. A null array counts as an empty body and
// ends in the "empty JSON document" error.
FastJsonDocument::FastJsonDocument(QByteArray body)
    : FastJsonDocument(QByteArrayView(), std::move(body))
{
}

FastJsonDocument::FastJsonDocument(QByteArrayView body, QByteArray kept)
    : d(std::make_unique<Impl>(static_cast<size_t>(kept.isNull() ? body.size() : kept.size())))
{
    // Parsed where it lies only when the padding is there and the bytes are
    // the document's to keep (a shared copy of the caller's array).
    const bool inPlace = !kept.isNull() && kept.capacity() - kept.size() >= kInPlacePadding;
    // The in-place test above has to come before this move, which takes the array out of kept. The
    // view is then pointed at the stored copy.
    if (!kept.isNull()) {
        d->body = std::move(kept);
        body = QByteArrayView(d->body);
    }
    // A parser holds one document at a time, and parsing again would invalidate the elements of
    // the previous one. Moving the spare out leaves the slot empty, so a second document alive on
    // this thread gets a parser of its own.
    d->parser = t_spareParser ? std::move(t_spareParser) : std::make_unique<simdjson::dom::parser>();
    simdjson::error_code error =
        d->parser->parse(body.data(), static_cast<size_t>(body.size()), !inPlace).get(d->root);
    // simdjson 3.0 tells a number it cannot hold by NUMBER_ERROR alone.
    std::optional<QByteArray> widened;
    // One retry, for number errors only; if nothing was widened, the first error stands. body may
    // view d->body, which is replaced here, so it must not be read after this point.
    if (error == simdjson::NUMBER_ERROR && (widened = withBigIntegersAsDoubles(body))) {
        d->body = std::move(*widened);
        d->bytes = static_cast<size_t>(d->body.size());
        error = d->parser->parse(d->body.constData(), static_cast<size_t>(d->body.size()), true).get(d->root);
    }
    // Both errors carry an empty path, since there is no node yet to name.
    if (error == simdjson::EMPTY)
        throw JsonError(QString(), QStringLiteral("empty JSON document"));
    if (error)
        throw JsonError(QString(), QStringLiteral("invalid JSON: %1").arg(QLatin1String(simdjson::error_message(error))));
}

// Defined here because destroying the unique_ptr needs the complete Impl.
FastJsonDocument::~FastJsonDocument() = default;

FastJsonNode FastJsonDocument::root() const
{
    return FastJsonNode(wrap(d->root), false, Location{}, d->textsForThisThread(), nullptr);
}

FastJsonNode FastJsonDocument::root(FastJsonKeyRule rule) const
{
    return FastJsonNode(wrap(d->root), false, Location{}, d->textsForThisThread(), rule);
}

QString FastJsonNode::path() const
{
    return m_location.spell();
}

void FastJsonNode::fail(const QString &message) const
{
    throw JsonError(path(), message);
}

bool FastJsonNode::isNullOrMissing() const
{
    // The flag is tested first because a missing node's handle refers to no parsed value and must
    // not be unwrapped for a read.
    return m_missing || unwrap(m_element).is_null();
}

namespace fast_json_detail {

[[noreturn]] void failType(const FastJsonNode &node, simdjson::dom::element_type actual, const char *expected)
{
    node.fail(QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), describeElement(actual)));
}

// The gate in front of the checked reads: once it returns, the type is known, and the callers may
// use value_unsafe().
simdjson::dom::element expectType(const FastJsonNode &node, const Element &handle, bool missing,
                                  simdjson::dom::element_type type, const char *expected)
{
    if (missing)
        node.fail(QStringLiteral("missing key"));
    const simdjson::dom::element element = unwrap(handle);
    if (element.type() != type)
        failType(node, element.type(), expected);
    return element;
}

} // namespace fast_json_detail

QString FastJsonNode::toString() const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::STRING, "a string");
    return textOf(m_texts, element.get_string().value_unsafe());
}

bool FastJsonNode::toBool() const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::BOOL, "a boolean");
    return element.get_bool().value_unsafe();
}

qint64 FastJsonNode::toInt64() const
{
    if (m_missing)
        fail(QStringLiteral("missing key"));
    const simdjson::dom::element element = unwrap(m_element);
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::INT64: {
        return element.get_int64().value_unsafe();
    }
    // simdjson reports this type only for integers above 2^63 - 1, so none of them fits. fail()
    // throws, so control does not run on into the next case.
    case element_type::UINT64:
        fail(QStringLiteral("integer out of range: %1").arg(quint64(element.get_uint64().value_unsafe())));
    case element_type::DOUBLE: {
        const double value = element.get_double().value_unsafe();
        if (const std::optional<qint64> whole = exactInteger(value))
            return *whole;
        // Tells the two refusals apart: 3.5 is not an integer, while 1e30 is one but lies out of
        // range.
        if (value != std::trunc(value))
            fail(QStringLiteral("expected an integer, got %1").arg(value));
        fail(QStringLiteral("integer out of range: %1").arg(value));
    }
    default:
        failType(*this, element.type(), "an integer");
    }
}

QUuid FastJsonNode::toUuid() const
{
    std::string_view bytes;
    // Bytes outside ASCII are no hex digits, whichever way they are read.
    if (!m_missing && !unwrap(m_element).get_string().get(bytes) && bytes.size() == 36) {
        if (const std::optional<QUuid> parsed = parseUuidText(QLatin1StringView(bytes.data(), 36)))
            return *parsed;
    }
    // Handles whatever the quick read left over. toString() throws for a missing key or a value
    // that is not a string, and the message below quotes at most 64 characters of the text.
    const QString text = toString();
    const std::optional<QUuid> uuid = parseUuidText(text);
    if (!uuid)
        fail(QStringLiteral("expected a UUID, got \"%1\"").arg(text.left(64)));
    return *uuid;
}

double FastJsonNode::toDouble() const
{
    if (m_missing)
        fail(QStringLiteral("missing key"));
    double value = 0;
    const simdjson::dom::element element = unwrap(m_element);
    // get_double() also converts integers, so 3 reads as 3.0; integers beyond 2^53 may be rounded.
    // Values that are not numbers fail here.
    if (element.get_double().get(value))
        failType(*this, element.type(), "a number");
    return value;
}

FastJsonNode::Type FastJsonNode::type() const
{
    if (m_missing)
        fail(QStringLiteral("missing key"));
    using simdjson::dom::element_type;
    switch (unwrap(m_element).type()) {
    case element_type::NULL_VALUE:
        return Type::null;
    case element_type::BOOL:
        return Type::boolean;
    case element_type::INT64:
        return Type::integer;
    case element_type::UINT64:
        return Type::bigInteger;
    case element_type::DOUBLE:
        return Type::number;
    case element_type::STRING:
        return Type::string;
    case element_type::OBJECT:
        return Type::object;
    case element_type::ARRAY:
        return Type::array;
    }
    return Type::null;
}

// Visits members in document order, duplicates included, with keys as written; the key rule is
// only passed on to the child nodes. Each child's location points at this node's, so a child kept
// after the visit depends on this node staying alive.
void FastJsonNode::forEachMember(const std::function<void(const QString &, const FastJsonNode &)> &visit) const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::OBJECT, "an object");
    const simdjson::dom::object members = element.get_object().value_unsafe();
    for (const simdjson::dom::key_value_pair member : members)
        visit(textOf(m_texts, member.key),
              FastJsonNode(wrap(member.value), false, Location{{}, &m_location, -1, member.key}, m_texts, m_keyRule));
}

namespace fast_json_detail {

// Recurses through arrays and objects, copying everything, so the result is independent of the
// document. Of two equal keys the later one wins, because insert() replaces.
QJsonValue qtValueOf(const simdjson::dom::element &element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return QJsonValue(QJsonValue::Null);
    case element_type::BOOL:
        return element.get_bool().value_unsafe();
    case element_type::INT64:
        return QJsonValue(qint64(element.get_int64().value_unsafe()));
    case element_type::UINT64:
        return double(element.get_uint64().value_unsafe()); // as QtCore reads what no qint64 holds
    case element_type::DOUBLE:
        return element.get_double().value_unsafe();
    case element_type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case element_type::ARRAY: {
        QJsonArray items;
        const simdjson::dom::array elements = element.get_array().value_unsafe(); // a copy, as in forEachElement
        for (const simdjson::dom::element item : elements)
            items.append(qtValueOf(item));
        return items;
    }
    case element_type::OBJECT: {
        QJsonObject members;
        const simdjson::dom::object fields = element.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : fields)
            members.insert(QString::fromUtf8(member.key.data(), static_cast<qsizetype>(member.key.size())),
                           qtValueOf(member.value));
        return members;
    }
    }
    return QJsonValue(QJsonValue::Null);
}

} // namespace fast_json_detail

FastJsonReader FastJsonNode::toReader() const
{
    expectType(*this, m_element, m_missing, simdjson::dom::element_type::OBJECT, "an object");
    return FastJsonReader(*this);
}

qsizetype FastJsonNode::arraySize() const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::ARRAY, "an array");
    return static_cast<qsizetype>(element.get_array().value_unsafe().size());
}

void FastJsonNode::forEachElement(const std::function<void(const FastJsonNode &)> &visit) const
{
    forEachElement(visit, 0, std::numeric_limits<qsizetype>::max());
}

// Visits the elements from "from" up to but not including "to": 2 and 4 give elements 2 and 3.
// Earlier elements are still stepped over one by one. The child's path carries the element's index
// in the array, not a count of visits.
void FastJsonNode::forEachElement(const std::function<void(const FastJsonNode &)> &visit, qsizetype from,
                                  qsizetype to) const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::ARRAY, "an array");
    qsizetype index = 0;
    const simdjson::dom::array items = element.get_array().value_unsafe(); // a copy: the result is a temporary
    // Stepping over an element is one jump along the parsed tape.
    for (const simdjson::dom::element item : items) {
        if (index >= to)
            break;
        if (index >= from)
            visit(FastJsonNode(wrap(item), false, Location{{}, &m_location, index, {}}, m_texts, m_keyRule));
        ++index;
    }
}

// Serves many ranges in a single forward walk. nextRange fills in a half-open range and returns
// false when there are no more. Ranges should come in ascending order, because the walk cannot go
// back to elements it has passed.
void FastJsonNode::forEachElementInRanges(const std::function<bool(qsizetype &, qsizetype &)> &nextRange,
                                          const std::function<void(const FastJsonNode &)> &visit) const
{
    const auto element = expectType(*this, m_element, m_missing, simdjson::dom::element_type::ARRAY, "an array");
    qsizetype from = 0;
    qsizetype to = 0;
    if (!nextRange(from, to))
        return;
    qsizetype index = 0;
    const simdjson::dom::array items = element.get_array().value_unsafe(); // a copy: the result is a temporary
    for (const simdjson::dom::element item : items) {
        // Loops because a new range may be empty or already behind the walk. With ranges 1 to 3
        // and 5 to 6, elements 1 and 2 are visited, the second range is fetched at index 3,
        // element 5 is visited, and the request at index 6 ends the walk.
        while (index >= to) {
            if (!nextRange(from, to))
                return;
        }
        if (index >= from)
            visit(FastJsonNode(wrap(item), false, Location{{}, &m_location, index, {}}, m_texts, m_keyRule));
        ++index;
    }
}

} // namespace orvo
