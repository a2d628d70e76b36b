#include "directory/records/DirectoryBook.h"

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonTextWriter.h"

#include <algorithm>
#include <atomic>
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

} // namespace directory_book_detail

DirectoryBook DirectoryBook::fromPayload(const QByteArray &payload)
{
    using namespace directory_book_detail;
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
    std::atomic<qsizetype> firstFailed{runs.size()};
    QList<std::exception_ptr> failures(runs.size());
    std::exception_ptr *const failureSlots = failures.data();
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
            noneLeft = at >= runs.size() || at >= firstFailed.load();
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
            failureSlots[current] = std::current_exception();
            qsizetype failed = firstFailed.load();
            while (current < failed && !firstFailed.compare_exchange_weak(failed, current)) {
            }
        }
    };
    // A thread that could not even begin (out of memory, say) fails the book.
    std::exception_ptr threadFailures[kThreads];
    const auto work = [&](int thread) noexcept {
        try {
            decodeRuns();
        } catch (...) {
            threadFailures[thread] = std::current_exception();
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
    for (const std::exception_ptr &failure : threadFailures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    if (firstFailed.load() < runs.size())
        std::rethrow_exception(failures[firstFailed.load()]);
    return book;
}

namespace directory_book_detail {

// Written as text rather than through a QtCore JSON tree: for a book of tens
// of thousands of people the tree cost several times the writing.
QByteArray payloadOf(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy,
                     bool withPresenceCities)
{
    // About 640 bytes a person: one allocation for most books.
    JsonTextWriter writer((connections.size() + legacy.size()) * 640);
    writer.beginObject();
    writer.key(QLatin1StringView("connections"));
    writer.beginArray();
    for (const DirectoryMember &member : connections)
        member.writeJson(writer, withPresenceCities);
    writer.endArray();
    writer.key(QLatin1StringView("legacy"));
    writer.beginArray();
    for (const LegacyContact &contact : legacy)
        contact.writeJson(writer);
    writer.endArray();
    writer.endObject();
    return writer.take();
}

} // namespace directory_book_detail

QByteArray DirectoryBook::cachePayload(const QList<DirectoryMember> &connections, const QList<LegacyContact> &legacy)
{
    return directory_book_detail::payloadOf(connections, legacy, false);
}

QByteArray DirectoryBook::toPayload() const
{
    return directory_book_detail::payloadOf(connections, legacy, true);
}

} // namespace orvo
