#include "directory/records/DirectoryBook.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonTextWriter.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace orvo {

DirectoryBook DirectoryBook::withoutPresenceCities(const QList<DirectoryMember> &connections,
                                                   const QList<LegacyContact> &legacy)
{
    DirectoryBook book{connections, legacy};
    for (DirectoryMember &member : book.connections)
        member.presenceCity.reset();
    return book;
}

namespace directory_book_detail {

// Below this many rows in all, helper threads cost more than they save.
constexpr qsizetype kSplitAt = 4096;
// Rows are decoded in runs of this many, taken in turn by whichever thread
// is free: on a busy machine one slow thread must not hold up the book.
constexpr qsizetype kRunRows = 1024;
// This thread and two helpers.
constexpr int kThreads = 3;
// Parts of a stored copy read and not yet taken by a decoding thread, at most.
constexpr qsizetype kReadAhead = 2 * kThreads;

// The failures of work taken in order by several threads: the first in that
// order is the one thrown, and work after it need not be done at all. A
// thread that could not even begin (out of memory, say) fails the book too.
class OrderedFailures
{
public:
    explicit OrderedFailures(qsizetype count)
        : m_first(count)
        , m_failures(count)
    {
    }

    // Whether work `at` still counts: nothing before it has failed.
    bool counts(qsizetype at) const { return at < m_first.load(); }

    // Keeps the exception being handled as work `at`'s failure.
    void record(qsizetype at)
    {
        m_failures[at] = std::current_exception();
        qsizetype failed = m_first.load();
        while (at < failed && !m_first.compare_exchange_weak(failed, at)) {
        }
    }

    void recordThread(int thread) { m_threads[thread] = std::current_exception(); }

    // Once every thread has ended.
    void rethrowFirst() const
    {
        for (const std::exception_ptr &failure : m_threads) {
            if (failure)
                std::rethrow_exception(failure);
        }
        if (m_first.load() < qsizetype(m_failures.size()))
            std::rethrow_exception(m_failures[m_first.load()]);
    }

private:
    std::atomic<qsizetype> m_first;
    std::vector<std::exception_ptr> m_failures;
    std::exception_ptr m_threads[kThreads];
};

// One run of one of the book's two lists.
struct Run
{
    bool legacy = false;
    qsizetype from = 0;
    qsizetype to = 0;
};

QList<Run> runsOf(qsizetype connections, qsizetype legacy)
{
    QList<Run> runs;
    for (qsizetype from = 0; from < connections; from += kRunRows)
        runs.append({false, from, std::min(connections, from + kRunRows)});
    for (qsizetype from = 0; from < legacy; from += kRunRows)
        runs.append({true, from, std::min(legacy, from + kRunRows)});
    return runs;
}

// A payload that is one document: its rows decoded in runs by several threads.
DirectoryBook fromDocument(const QByteArray &payload)
{
    const FastJsonDocument document(payload);
    const FastJsonReader object = document.root().toReader();
    // The lists' shapes are checked here, in key order, before any row is read.
    const qsizetype connectionCount = object.field(u"connections").elementCount();
    const qsizetype legacyCount = object.field(u"legacy").elementCount();
    DirectoryBook book;
    // Each run is decoded straight into its place: parts joined afterwards
    // would move every row again.
    book.connections.resize(connectionCount);
    book.legacy.resize(legacyCount);
    DirectoryMember *const memberSlots = book.connections.data();
    LegacyContact *const legacySlots = book.legacy.data();
    const QList<Run> runs = runsOf(connectionCount, legacyCount);

    // Runs are taken in order; the first failure in key and row order is
    // thrown, so a run after a failed one is not read at all.
    std::atomic<qsizetype> next{0};
    OrderedFailures failures(runs.size());
    const auto decodeRuns = [&] {
        // Its own root, so that the texts it makes are shared on its thread.
        const FastJsonReader own = document.root().toReader();
        const FastJsonNode members = own.field(u"connections");
        const FastJsonNode contacts = own.field(u"legacy");
        // The run being decoded, and one taken for the other list.
        qsizetype current = -1;
        qsizetype pending = -1;
        bool noneLeft = false;
        const auto take = [&] {
            const qsizetype at = next++;
            noneLeft = at >= runs.size() || !failures.counts(at);
            return noneLeft ? -1 : at;
        };
        DirectoryMember *member = nullptr;
        LegacyContact *contact = nullptr;
        try {
            // Runs are taken in ascending order, so each list is walked once.
            members.forEachElementInRanges(
                [&](qsizetype &from, qsizetype &to) {
                    current = take();
                    if (current < 0 || runs[current].legacy) {
                        pending = current;
                        return false;
                    }
                    from = runs[current].from;
                    to = runs[current].to;
                    member = memberSlots + from;
                    return true;
                },
                [&member](const FastJsonNode &row) { *member++ = DirectoryMember::fromJson(row.toReader()); });
            if (noneLeft)
                return;
            contacts.forEachElementInRanges(
                [&](qsizetype &from, qsizetype &to) {
                    current = std::exchange(pending, -1);
                    if (current < 0)
                        current = take();
                    if (current < 0)
                        return false;
                    from = runs[current].from;
                    to = runs[current].to;
                    contact = legacySlots + from;
                    return true;
                },
                [&contact](const FastJsonNode &row) { *contact++ = LegacyContact::fromJson(row.toReader()); });
        } catch (...) {
            if (current < 0)
                throw;
            // Runs before this one are held by other threads, which finish them.
            failures.record(current);
        }
    };
    const auto work = [&](int thread) noexcept {
        try {
            decodeRuns();
        } catch (...) {
            failures.recordThread(thread);
        }
    };
    std::vector<std::thread> helpers;
    if (connectionCount + legacyCount >= kSplitAt) {
        for (int helper = 1; helper < kThreads; ++helper)
            helpers.emplace_back(work, helper);
    }
    work(0);
    for (std::thread &helper : helpers)
        helper.join();
    failures.rethrowFirst();
    return book;
}

// The parts' header: the mark, the count of parts, then one line a part of its
// bytes and its rows of each list, all of fixed width so that the writer can
// keep the room for it before the parts are written.
constexpr char kPartsMark[] = "book-parts/1 ";
constexpr qsizetype kNumberDigits = 10;
constexpr qsizetype kHeadLine = sizeof(kPartsMark) - 1 + kNumberDigits + 1;
constexpr qsizetype kPartLine = 3 * (kNumberDigits + 1);
// About 1.3 MB a part for a large book: enough parts for every thread to
// start early, few enough that each part's own costs stay small.
constexpr qsizetype kPartRows = 2048;

QByteArray fixedNumber(qsizetype number)
{
    return QByteArray::number(number).rightJustified(kNumberDigits, '0');
}

// Written as text rather than through a QtCore JSON tree: for a book of tens
// of thousands of people the tree cost several times the writing.
QByteArray payloadOf(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy,
                     bool withPresenceCities)
{
    const qsizetype rows = connections.size() + legacy.size();
    const qsizetype parts = std::max<qsizetype>(1, (rows + kPartRows - 1) / kPartRows);
    const qsizetype headBytes = kHeadLine + parts * kPartLine;
    // Room for the first part at about 640 bytes a person; after each part
    // the room is sized from what the parts written so far took.
    JsonTextWriter writer(headBytes + std::min(rows, kPartRows) * 640);
    writer.raw(QByteArray(headBytes, ' '));
    QByteArray head;
    head.reserve(headBytes);
    head.append(kPartsMark).append(fixedNumber(parts)).append('\n');
    for (qsizetype part = 0; part < parts; ++part) {
        // Each part takes the next rows of the connections, then of the legacy contacts.
        const qsizetype from = part * kPartRows;
        const qsizetype to = std::min(rows, from + kPartRows);
        const qsizetype membersTo = std::min(to, connections.size());
        const qsizetype contactsFrom = std::max(from, connections.size()) - connections.size();
        const qsizetype contactsTo = std::max(to, connections.size()) - connections.size();
        const qsizetype start = writer.size();
        writer.beginObject();
        writer.key(QLatin1StringView("connections"));
        writer.beginArray();
        for (qsizetype at = from; at < membersTo; ++at)
            connections[at].writeJson(writer, withPresenceCities);
        writer.endArray();
        writer.key(QLatin1StringView("legacy"));
        writer.beginArray();
        for (qsizetype at = contactsFrom; at < contactsTo; ++at)
            legacy[at].writeJson(writer);
        writer.endArray();
        writer.endObject();
        writer.raw({});
        head.append(fixedNumber(writer.size() - start))
            .append(' ')
            .append(fixedNumber(std::max<qsizetype>(0, membersTo - from)))
            .append(' ')
            .append(fixedNumber(contactsTo - contactsFrom))
            .append('\n');
        if (to < rows) {
            const qsizetype written = writer.size() - headBytes;
            const qsizetype expected = headBytes + written + written / to * (rows - to) * 9 / 8;
            writer.reserveAtLeast(expected);
        }
    }
    writer.overwrite(0, head);
    QByteArray payload = writer.take();
    // The room left over is let go: the copy is held while it is stored.
    payload.squeeze();
    return payload;
}

[[noreturn]] void partsDoNotAddUp()
{
    throw JsonError(QString(), QStringLiteral("The stored parts do not add up."));
}

// A number of the header, its digits only.
qsizetype headerNumber(const char *at)
{
    qsizetype number = 0;
    for (qsizetype digit = 0; digit < kNumberDigits; ++digit) {
        if (at[digit] < '0' || at[digit] > '9')
            partsDoNotAddUp();
        number = number * 10 + (at[digit] - '0');
    }
    return number;
}

// The one range of an array of `count` elements.
std::function<bool(qsizetype &, qsizetype &)> wholeArray(qsizetype count)
{
    return [count, given = false](qsizetype &from, qsizetype &to) mutable {
        from = 0;
        to = count;
        return count > 0 && !std::exchange(given, true);
    };
}

struct Part
{
    qsizetype offset = 0;
    qsizetype bytes = 0;
    qsizetype members = 0;
    qsizetype contacts = 0;
    qsizetype memberAt = 0;
    qsizetype contactAt = 0;
};

// The parts of a payload of `size` bytes as its header lists them, checked
// to cover the payload exactly.
QList<Part> partsOf(qsizetype size, const DirectoryBook::PayloadRange &read)
{
    if (size < kHeadLine)
        partsDoNotAddUp();
    QByteArray line(kHeadLine, Qt::Uninitialized);
    read(0, line.data(), kHeadLine);
    const qsizetype markBytes = sizeof(kPartsMark) - 1;
    if (!line.startsWith(kPartsMark) || line.back() != '\n')
        partsDoNotAddUp();
    const qsizetype count = headerNumber(line.constData() + markBytes);
    if (count < 1 || count > (size - kHeadLine) / kPartLine)
        partsDoNotAddUp();
    QByteArray table(count * kPartLine, Qt::Uninitialized);
    read(kHeadLine, table.data(), table.size());
    QList<Part> parts(count);
    qsizetype offset = kHeadLine + table.size();
    qsizetype members = 0;
    qsizetype contacts = 0;
    for (qsizetype at = 0; at < count; ++at) {
        const char *entry = table.constData() + at * kPartLine;
        if (entry[kNumberDigits] != ' ' || entry[2 * kNumberDigits + 1] != ' ' || entry[kPartLine - 1] != '\n')
            partsDoNotAddUp();
        Part &part = parts[at];
        part.offset = offset;
        part.bytes = headerNumber(entry);
        part.members = headerNumber(entry + kNumberDigits + 1);
        part.contacts = headerNumber(entry + 2 * (kNumberDigits + 1));
        part.memberAt = members;
        part.contactAt = contacts;
        // A row that decodes takes more than its required keys' 32 bytes, so
        // counts past that are not believed (nor room made for them).
        if (part.bytes > size - offset || part.members + part.contacts > part.bytes / 32)
            partsDoNotAddUp();
        offset += part.bytes;
        members += part.members;
        contacts += part.contacts;
    }
    if (offset != size)
        partsDoNotAddUp();
    return parts;
}

// A part's failure at the path its row has in the whole book.
JsonError inWholeBook(const JsonError &error, const Part &part)
{
    const QString &path = error.path();
    for (const auto &[list, first] : {std::pair{QStringLiteral("connections["), part.memberAt},
                                      std::pair{QStringLiteral("legacy["), part.contactAt}}) {
        const qsizetype close = path.indexOf(u']', list.size());
        if (!path.startsWith(list) || close < 0)
            continue;
        bool isIndex = false;
        const qsizetype index = QStringView(path).sliced(list.size(), close - list.size()).toLongLong(&isIndex);
        if (isIndex)
            return JsonError(list + QString::number(first + index) + path.sliced(close), error.message());
    }
    return error;
}

// Parts are read in order on the calling thread and handed to whichever of
// the decoding threads is free, so reading, parsing and decoding overlap.
DirectoryBook fromParts(qsizetype size, const DirectoryBook::PayloadRange &read)
{
    const QList<Part> parts = partsOf(size, read);
    DirectoryBook book;
    book.connections.resize(parts.back().memberAt + parts.back().members);
    book.legacy.resize(parts.back().contactAt + parts.back().contacts);
    DirectoryMember *const memberSlots = book.connections.data();
    LegacyContact *const legacySlots = book.legacy.data();

    std::mutex lock;
    std::condition_variable partRead;
    std::condition_variable partTaken;
    QList<QByteArray> texts(parts.size());
    qsizetype readCount = 0;
    qsizetype takenCount = 0;
    int helpersLeft = 0;
    bool readingStopped = false;
    std::atomic<qsizetype> next{0};
    // Parts are taken in order, so every part before a failed one is decoded
    // and the first failure in key and row order is the one thrown.
    OrderedFailures failures(parts.size());

    const auto stopReading = [&] {
        {
            const std::lock_guard<std::mutex> held(lock);
            readingStopped = true;
        }
        partRead.notify_all();
    };
    const auto decodePart = [&](const Part &part, QByteArray text) {
        const FastJsonDocument document(std::move(text));
        const FastJsonReader object = document.root().toReader();
        const FastJsonNode members = object.field(u"connections");
        const FastJsonNode contacts = object.field(u"legacy");
        if (members.elementCount() != part.members || contacts.elementCount() != part.contacts)
            partsDoNotAddUp();
        DirectoryMember *member = memberSlots + part.memberAt;
        members.forEachElementInRanges(wholeArray(part.members), [&member](const FastJsonNode &row) {
            *member++ = DirectoryMember::fromJson(row.toReader());
        });
        LegacyContact *contact = legacySlots + part.contactAt;
        contacts.forEachElementInRanges(wholeArray(part.contacts), [&contact](const FastJsonNode &row) {
            *contact++ = LegacyContact::fromJson(row.toReader());
        });
    };
    const auto decodeParts = [&] {
        for (;;) {
            const qsizetype at = next++;
            if (at >= parts.size() || !failures.counts(at))
                return;
            QByteArray text;
            {
                std::unique_lock<std::mutex> held(lock);
                partRead.wait(held, [&] { return readCount > at || readingStopped; });
                if (readCount <= at)
                    return;
                text = std::move(texts[at]);
                ++takenCount;
            }
            partTaken.notify_one();
            try {
                try {
                    decodePart(parts[at], std::move(text));
                } catch (const JsonError &error) {
                    throw inWholeBook(error, parts[at]);
                }
            } catch (...) {
                failures.record(at);
            }
        }
    };
    const auto work = [&](int thread) noexcept {
        try {
            decodeParts();
        } catch (...) {
            failures.recordThread(thread);
        }
    };
    const auto help = [&](int thread) noexcept {
        work(thread);
        {
            const std::lock_guard<std::mutex> held(lock);
            --helpersLeft;
        }
        partTaken.notify_one();
    };
    std::vector<std::thread> helpers;
    const auto joinHelpers = qScopeGuard([&] {
        stopReading();
        for (std::thread &helper : helpers)
            helper.join();
    });
    if (parts.size() > 1 && book.connections.size() + book.legacy.size() >= kSplitAt) {
        helpers.reserve(kThreads - 1);
        helpersLeft = kThreads - 1;
        for (int helper = 1; helper < kThreads; ++helper)
            helpers.emplace_back(help, helper);
    }
    // This thread reads, every part in order, and decodes too once all are
    // read; after a failed part nothing more is read. While helpers decode,
    // it reads only a few parts ahead of them: the whole copy's text is not
    // held at once, and buffers let go are taken again for later parts.
    for (qsizetype at = 0; at < parts.size() && failures.counts(at); ++at) {
        {
            std::unique_lock<std::mutex> held(lock);
            partTaken.wait(held, [&] { return readCount - takenCount < kReadAhead || helpersLeft == 0; });
        }
        QByteArray text;
        text.reserve(parts[at].bytes + FastJsonDocument::kInPlacePadding);
        text.resize(parts[at].bytes);
        read(parts[at].offset, text.data(), text.size());
        {
            const std::lock_guard<std::mutex> held(lock);
            texts[at] = std::move(text);
            ++readCount;
        }
        partRead.notify_all();
    }
    stopReading();
    work(0);
    for (std::thread &helper : helpers)
        helper.join();
    helpers.clear();
    failures.rethrowFirst();
    return book;
}

} // namespace directory_book_detail

DirectoryBook DirectoryBook::fromPayload(const QByteArray &payload)
{
    using namespace directory_book_detail;
    if (!payload.startsWith(kPartsMark))
        return fromDocument(payload);
    return fromParts(payload.size(), [&payload](qsizetype offset, char *to, qsizetype bytes) {
        std::copy_n(payload.constData() + offset, bytes, to);
    });
}

DirectoryBook DirectoryBook::fromStored(qsizetype size, const PayloadRange &read)
{
    using namespace directory_book_detail;
    constexpr qsizetype kMarkBytes = sizeof(kPartsMark) - 1;
    QByteArray mark(std::min(size, kMarkBytes), Qt::Uninitialized);
    read(0, mark.data(), mark.size());
    if (mark == kPartsMark)
        return fromParts(size, read);
    // One document: read whole, with the room the reader needs to parse it where it lies.
    QByteArray whole;
    whole.reserve(size + FastJsonDocument::kInPlacePadding);
    whole.resize(size);
    read(0, whole.data(), size);
    return fromDocument(whole);
}

QByteArray DirectoryBook::cachePayload(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy)
{
    return directory_book_detail::payloadOf(connections, legacy, false);
}

QByteArray DirectoryBook::toPayload() const
{
    return directory_book_detail::payloadOf(connections, legacy, true);
}

} // namespace orvo
