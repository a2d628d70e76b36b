#include "directory/ContactSearchTexts.h"

#include <QByteArrayView>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvo {

using namespace contact_search_detail;

namespace {

// The first place at or after `from` where `needle` (not empty) lies in
// `haystack`, or -1.
qsizetype findBytes(QByteArrayView haystack, QByteArrayView needle, qsizetype from)
{
    if (from > haystack.size() - needle.size())
        return -1;
#if defined(__GLIBC__)
    const void *hit = memmem(haystack.data() + from, size_t(haystack.size() - from), needle.data(), size_t(needle.size()));
    return hit ? static_cast<const char *>(hit) - haystack.data() : -1;
#else
    const auto end = haystack.end();
    const auto hit = std::search(haystack.begin() + from, end, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
    return hit == end ? -1 : hit - haystack.begin();
#endif
}

// The pieces of one search and who is searching one now.
struct PieceClaims
{
    std::atomic<size_t> next{0};
    std::atomic<int> searching{0};
    std::mutex lock;
    std::condition_variable done;
    std::vector<std::vector<quint64>> passed; // per thread
};

} // namespace

QList<qsizetype> ContactSearchIndex::matching(const QString &search, const QString &city) const
{
    QList<qsizetype> out;
    if (m_rows.isEmpty())
        return out;
    const QString foldedSearch = fold(search);
    const QString foldedCity = fold(city);
    // The query as the Latin-1 pieces hold their texts, empty when it has a
    // character beyond Latin-1.
    QByteArray latin1Search;
    if (!appendLatin1(latin1Search, foldedSearch))
        latin1Search.clear();
    // The entries are searched in the book's order; the rows they pass are
    // marked by their place in the table, then read out in its order. A
    // large book's pieces are searched by a few threads, each marking rows
    // in a set of its own (the sets are joined after).
    const SearchTexts &all = *m_texts;
    const size_t words = size_t((m_rows.size() + 63) / 64);
    const auto searchPiece = [&](size_t piece, std::vector<quint64> &passed) {
        const auto pass = [&passed, &all](qsizetype entry) {
            const quint32 row = all.rowOfEntry[size_t(entry)];
            passed[row / 64] |= quint64(1) << (row % 64);
        };
        const Texts &texts = all.pieces[piece];
        const QStringView cityText(texts.city);
        const qsizetype first = qsizetype(piece) * SearchTexts::kPieceRows;
        const auto inCity = [&](qsizetype i) {
            return foldedCity.isEmpty()
                || cityText.sliced(texts.cityStart[i], texts.cityStart[i + 1] - texts.cityStart[i]).contains(foldedCity);
        };
        if (foldedSearch.isEmpty()) {
            for (qsizetype i = 0; i + 1 < texts.cityStart.size(); ++i) {
                if (inCity(i))
                    pass(first + i);
            }
            return;
        }
        // Latin-1 texts hold no other character: a query with one finds nothing there.
        if (!texts.searchLatin1.isEmpty() && latin1Search.isEmpty())
            return;
        // The piece's texts searched whole, each hit placed in its entry: an
        // entry matches when a hit lies inside it (one that runs into the
        // next is no match, and the search goes on from the next place).
        const QStringView searchText(texts.search);
        const QByteArrayView searchBytes(texts.searchLatin1);
        const auto find = [&](qsizetype from) -> qsizetype {
            if (searchBytes.isEmpty())
                return searchText.indexOf(foldedSearch, from);
            return findBytes(searchBytes, latin1Search, from);
        };
        const QList<qsizetype> &start = texts.searchStart;
        qsizetype entry = 0;
        qsizetype from = 0;
        for (;;) {
            const qsizetype hit = find(from);
            if (hit < 0)
                break;
            while (start[entry + 1] <= hit)
                ++entry;
            if (hit + foldedSearch.size() > start[entry + 1]) {
                from = hit + 1;
                continue;
            }
            if (inCity(entry))
                pass(first + entry);
            from = start[entry + 1];
            ++entry;
            if (entry + 1 >= start.size())
                break;
        }
    };
    // The pieces are claimed one at a time by this thread and its helpers: a
    // helper a busy machine starts late finds them taken, and the search
    // waits only for a piece a helper is still searching, never for a helper
    // to start or end (they keep what they share alive themselves).
    const size_t pieces = all.pieces.size();
    const qsizetype runs = runsFor(m_rows.size());
    const auto shared = std::make_shared<PieceClaims>();
    shared->passed.assign(size_t(runs), std::vector<quint64>(words, 0));
    const auto claim = [&searchPiece, pieces](const std::shared_ptr<PieceClaims> &claims, size_t run) {
        for (;;) {
            ++claims->searching;
            const size_t piece = claims->next++;
            if (piece < pieces)
                searchPiece(piece, claims->passed[run]);
            {
                const std::lock_guard<std::mutex> hold(claims->lock);
                --claims->searching;
            }
            claims->done.notify_all();
            if (piece >= pieces)
                return;
        }
    };
    for (qsizetype run = 1; run < runs; ++run)
        std::thread([claim, shared, run] { claim(shared, size_t(run)); }).detach();
    claim(shared, 0);
    {
        std::unique_lock<std::mutex> hold(shared->lock);
        shared->done.wait(hold, [&shared] { return shared->searching.load() == 0; });
    }
    std::vector<quint64> &passed = shared->passed.front();
    for (size_t run = 1; run < shared->passed.size(); ++run) {
        for (size_t word = 0; word < words; ++word)
            passed[word] |= shared->passed[run][word];
    }
    qsizetype count = 0;
    for (const quint64 word : passed)
        count += std::popcount(word);
    out.resize(count);
    qsizetype *to = out.data();
    for (size_t word = 0; word < passed.size(); ++word) {
        for (quint64 bits = passed[word]; bits; bits &= bits - 1)
            *to++ = qsizetype(word * 64) + std::countr_zero(bits);
    }
    return out;
}

ContactRows ContactSearchIndex::filtered(const QString &search, const QString &city) const
{
    if (search.isEmpty() && city.isEmpty())
        return ContactRows(m_rows);
    return ContactRows(m_rows, matching(search, city));
}

} // namespace orvo
