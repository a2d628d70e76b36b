#include "directory/ContactSearchIndex.h"

#include "platform/json/UuidText.h"

#include <QCollator>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <deque>
#include <shared_mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

namespace orvo {

namespace contact_search_detail {

// Never typed into a search field, so a match cannot span two texts.
constexpr QChar kFieldSeparator = QChar(0x1);

OpportunityState opportunityOf(const LegacyContact &contact, const QHash<QString, OpportunityResult> &opportunities)
{
    if (!contact.primaryEmail || opportunities.isEmpty())
        return OpportunityState::none();
    const auto found = opportunities.constFind(contact.primaryEmail->toLower());
    if (found == opportunities.cend() || found->alreadyLinked)
        return OpportunityState::none();
    const QString status = found->connectionStatus.value_or(QString());
    if (status == QLatin1String("confirmed") || status == QLatin1String("direct"))
        return OpportunityState::canLink(found->memberId);
    if (status == QLatin1String("pending"))
        return OpportunityState::pending(found->memberId);
    return OpportunityState::canConnect(found->memberId);
}

// One row of the table before it is made: its member, its contact, or both.
struct TableEntry
{
    const DirectoryMember *member = nullptr;
    const LegacyContact *contact = nullptr;

    const QString &displayName() const { return member ? member->displayName : contact->displayName; }
};

// The book's lists as the rows share them: each row points into these
// copies (which share the book's storage, and keep it alive and unchanged
// for as long as a row is held, whatever the store does to its own lists).
struct SharedBook
{
    std::shared_ptr<const QList<DirectoryMember>> connections;
    std::shared_ptr<const QList<LegacyContact>> legacy;

    // A record of these lists, sharing their ownership.
    std::shared_ptr<const DirectoryMember> member(const DirectoryMember *at) const
    {
        return {connections, at};
    }
    std::shared_ptr<const LegacyContact> contact(const LegacyContact *at) const
    {
        return {legacy, at};
    }
};

UnifiedContact rowOf(const TableEntry &entry, const SharedBook &book, const ContactTableInputs &inputs)
{
    if (!entry.member) {
        UnifiedContact row = UnifiedContact::fromLegacy(book.contact(entry.contact));
        const auto url = inputs.legacyAvatarUrls.constFind(entry.contact->id);
        row.avatarUrl = url == inputs.legacyAvatarUrls.cend() ? std::nullopt : std::optional<QString>(*url);
        row.opportunity = opportunityOf(*entry.contact, inputs.opportunities);
        return row;
    }
    if (!entry.contact)
        return UnifiedContact::fromMember(book.member(entry.member));
    UnifiedContact row = UnifiedContact::fromLinked(book.member(entry.member), book.contact(entry.contact));
    if (!entry.member->avatarUrl) {
        const auto url = inputs.legacyAvatarUrls.constFind(entry.contact->id);
        if (url != inputs.legacyAvatarUrls.cend())
            row.avatarUrl = *url;
    }
    row.opportunity = OpportunityState::none();
    return row;
}

const QString *cityOf(const TableEntry &entry)
{
    if (entry.member && entry.member->primaryCity)
        return &*entry.member->primaryCity;
    if (entry.contact && entry.contact->city)
        return &*entry.contact->city;
    return nullptr;
}

// Appends the folded form of `text`. Most of a book is ASCII, where folding
// is lower-casing and needs no string of its own.
void appendFolded(QString &out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        out += text.toString().toCaseFolded();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + at;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        *to++ = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    }
}

// The row's searchable texts after its folded name, one separator apart.
void appendSearchText(QString &text, const QString &foldedName, const TableEntry &entry)
{
    text += foldedName;
    if (const LegacyContact *contact = entry.contact) {
        for (const QString *field : {&contact->displayName, contact->primaryEmail ? &*contact->primaryEmail : nullptr,
                                     contact->organization ? &*contact->organization : nullptr}) {
            if (field) {
                text += kFieldSeparator;
                appendFolded(text, *field);
            }
        }
    }
}

// The folded texts of one run of rows, with each row's start in them.
using TableTexts = ContactSearchIndex::Texts;

// Below this many rows per thread, threads cost more than they save.
constexpr qsizetype kRowsPerThread = 4096;
constexpr qsizetype kMostThreads = 4;

// How many runs a table of `rows` is made in.
qsizetype runsFor(qsizetype rows)
{
    return rows < kRowsPerThread
        ? 1
        : std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1,
                                std::min<qsizetype>(kMostThreads, rows / kRowsPerThread));
}

// Runs `make(run)` for every run, the first on this thread.
template <typename Make>
void inRuns(qsizetype runs, const Make &make)
{
    std::vector<std::thread> helpers;
    for (qsizetype run = 1; run < runs; ++run)
        helpers.emplace_back(make, run);
    make(0);
    for (std::thread &helper : helpers)
        helper.join();
}

// The rows' folded texts in chunks of kChunkRows rows of the table's order.
// A chunk is made once, by the first thread that claims it: the helpers
// claim them from the front, and a search that reaches one nobody claimed
// makes it itself; one a helper is still making the search makes again for
// itself rather than wait for a thread the machine may not be running. The
// chunks read only the records (kept alive by the book), the entries, the
// folded names and the order, held here until every chunk is made.
class TextChunks
{
public:
    static constexpr qsizetype kChunkRows = 2048;

    TextChunks(SharedBook book, QList<TableEntry> entries, QList<QString> names, QList<qsizetype> order)
        : m_book(std::move(book))
        , m_entries(std::move(entries))
        , m_names(std::move(names))
        , m_order(std::move(order))
        , m_rows(m_order.size())
        , m_chunks(size_t((m_rows + kChunkRows - 1) / kChunkRows))
        , m_states(std::make_unique<std::atomic<int>[]>(m_chunks.size()))
    {
    }

    qsizetype chunkCount() const { return qsizetype(m_chunks.size()); }

    // Every chunk's texts, in order: the ready ones, the unclaimed ones made
    // here from the back (the helpers work from the front, so the two meet),
    // and, for one a helper is still making, the same texts made into
    // `scratch` rather than waited for.
    std::vector<const TableTexts *> all(std::deque<TableTexts> &scratch)
    {
        std::vector<const TableTexts *> out(m_chunks.size(), nullptr);
        for (qsizetype index = chunkCount(); index-- > 0;) {
            if (isReady(index) || claim(index)) {
                if (!isReady(index))
                    make(index);
                out[size_t(index)] = &m_chunks[size_t(index)];
            }
        }
        for (qsizetype index = 0; index < chunkCount(); ++index) {
            if (out[size_t(index)])
                continue;
            if (!isReady(index)) {
                const std::shared_lock reading(m_inputsLock);
                // Made since, the inputs perhaps gone already: read it instead.
                if (!isReady(index)) {
                    fill(index, scratch.emplace_back());
                    out[size_t(index)] = &scratch.back();
                    continue;
                }
            }
            out[size_t(index)] = &m_chunks[size_t(index)];
        }
        return out;
    }

    // What a helper runs: claims and makes chunks from the front until none
    // is left or the index let the chunks go.
    void helpOut()
    {
        for (;;) {
            const qsizetype index = m_next.fetch_add(1, std::memory_order_relaxed);
            if (index >= chunkCount() || m_abandoned.load(std::memory_order_relaxed))
                return;
            if (claim(index))
                make(index);
        }
    }

    // The index has let go of them: helpers stop after their chunk.
    void abandon() { m_abandoned.store(true, std::memory_order_relaxed); }

private:
    static constexpr int kFree = 0;
    static constexpr int kClaimed = 1;
    static constexpr int kReady = 2;

    bool isReady(qsizetype index) const { return m_states[size_t(index)].load(std::memory_order_acquire) == kReady; }

    bool claim(qsizetype index)
    {
        int expected = kFree;
        return m_states[size_t(index)].compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel);
    }

    void fill(qsizetype index, TableTexts &out) const
    {
        const qsizetype from = index * kChunkRows;
        const qsizetype to = std::min(m_rows, from + kChunkRows);
        out.searchStart.reserve(to - from + 1);
        out.cityStart.reserve(to - from + 1);
        for (qsizetype row = from; row < to; ++row) {
            const qsizetype at = m_order[row];
            const TableEntry &entry = m_entries[at];
            out.searchStart.append(out.search.size());
            appendSearchText(out.search, m_names[at], entry);
            out.cityStart.append(out.city.size());
            if (const QString *name = cityOf(entry))
                appendFolded(out.city, *name);
        }
        out.searchStart.append(out.search.size());
        out.cityStart.append(out.city.size());
    }

    void make(qsizetype index)
    {
        {
            const std::shared_lock reading(m_inputsLock);
            fill(index, m_chunks[size_t(index)]);
        }
        const bool last = m_made.fetch_add(1, std::memory_order_acq_rel) + 1 == chunkCount();
        m_states[size_t(index)].store(kReady, std::memory_order_release);
        if (!last)
            return;
        // Every chunk is made: the inputs go, freed on a pool thread (a large
        // book's names take milliseconds, and a search may be the maker).
        QList<TableEntry> entries;
        QList<QString> names;
        QList<qsizetype> order;
        {
            const std::unique_lock letting(m_inputsLock);
            entries.swap(m_entries);
            names.swap(m_names);
            order.swap(m_order);
        }
        QThreadPool::globalInstance()->start([entries, names, order] {});
    }

    const SharedBook m_book;
    // Read under a shared hold, let go under an exclusive one.
    std::shared_mutex m_inputsLock;
    QList<TableEntry> m_entries;
    QList<QString> m_names;
    QList<qsizetype> m_order;
    std::atomic<qsizetype> m_made{0};
    const qsizetype m_rows;
    std::vector<TableTexts> m_chunks; // sized once: a chunk is written only by its claimer
    std::unique_ptr<std::atomic<int>[]> m_states;
    std::atomic<qsizetype> m_next{0};
    std::atomic<bool> m_abandoned{false};
};

} // namespace contact_search_detail

using namespace contact_search_detail;

QList<UnifiedContact> ContactRows::toList() const
{
    if (m_all)
        return m_table;
    QList<UnifiedContact> out;
    out.reserve(m_positions.size());
    for (const qsizetype position : m_positions)
        out.append(m_table.at(position));
    return out;
}

QString ContactSearchIndex::fold(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    appendFolded(folded, text);
    return folded;
}

void ContactSearchIndex::clear()
{
    m_rows.clear();
    if (m_texts)
        m_texts->abandon();
    m_texts = {};
}

void ContactSearchIndex::build(const ContactTableInputs &inputs)
{
    // The entries below point into these lists; they share the inputs' storage.
    const SharedBook book{std::make_shared<const QList<DirectoryMember>>(inputs.connections),
                          std::make_shared<const QList<LegacyContact>>(inputs.legacy)};
    // Linked contacts by member id; the first contact naming a member wins.
    // (A member id that is no UUID text names no contact, in any case.)
    QHash<QUuid, const LegacyContact *> linked;
    for (const LegacyContact &contact : *book.legacy) {
        if (contact.orvoMemberId && !linked.contains(*contact.orvoMemberId))
            linked.insert(*contact.orvoMemberId, &contact);
    }
    // Only pointers into the inputs until the order is known: each row is
    // made once, in its place.
    QList<TableEntry> entries;
    entries.reserve(book.connections->size() + book.legacy->size());
    if (inputs.filter != ContactFilter::legacy) {
        for (const DirectoryMember &member : *book.connections) {
            const std::optional<QUuid> id = linked.isEmpty() ? std::nullopt : parseUuidText(member.memberId);
            const auto found = id ? linked.constFind(*id) : linked.cend();
            entries.append({&member, found == linked.cend() ? nullptr : *found});
        }
    }
    if (inputs.filter != ContactFilter::orvo) {
        // A contact whose member is no connection (after a disconnect, say)
        // would show nowhere: it is a plain legacy row until it is linked again.
        QSet<QUuid> connected;
        if (!linked.isEmpty()) {
            for (const DirectoryMember &member : *book.connections) {
                if (const std::optional<QUuid> id = parseUuidText(member.memberId))
                    connected.insert(*id);
            }
        }
        for (const LegacyContact &contact : *book.legacy) {
            if (!contact.orvoMemberId || !connected.contains(*contact.orvoMemberId))
                entries.append({nullptr, &contact});
        }
    }

    // Folded first: the C locale's collation ignores the case setting. A
    // book repeats names, so each distinct name is keyed once. Folding and
    // keying are the table's largest costs: both are made in runs, each run
    // with a collator of its own (a collator sets itself up on first use).
    const qsizetype runs = runsFor(entries.size());
    QList<QString> foldedNames(entries.size());
    QString *const folded = foldedNames.data();
    const QList<TableEntry> &listed = entries;
    inRuns(runs, [&](qsizetype run) {
        const qsizetype from = listed.size() * run / runs;
        const qsizetype to = listed.size() * (run + 1) / runs;
        for (qsizetype i = from; i < to; ++i)
            folded[i] = fold(listed[i].displayName());
    });
    QHash<QString, qsizetype> keyOfName;
    keyOfName.reserve(entries.size());
    QList<qsizetype> keyOfEntry;
    keyOfEntry.reserve(entries.size());
    QList<const QString *> distinct;
    for (const QString &name : std::as_const(foldedNames)) {
        auto known = keyOfName.constFind(name);
        if (known == keyOfName.cend()) {
            known = keyOfName.insert(name, distinct.size());
            distinct.append(&name);
        }
        keyOfEntry.append(*known);
    }
    keyOfName = {};
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(distinct.size()));
    {
        const QList<const QString *> &named = distinct;
        const qsizetype keyRuns = runsFor(named.size());
        std::vector<std::vector<QCollatorSortKey>> runKeys(static_cast<size_t>(keyRuns));
        inRuns(keyRuns, [&](qsizetype run) {
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            const qsizetype from = named.size() * run / keyRuns;
            const qsizetype to = named.size() * (run + 1) / keyRuns;
            std::vector<QCollatorSortKey> &out = runKeys[size_t(run)];
            out.reserve(size_t(to - from));
            for (qsizetype i = from; i < to; ++i)
                out.push_back(collator.sortKey(*named[i]));
        });
        for (std::vector<QCollatorSortKey> &run : runKeys)
            std::move(run.begin(), run.end(), std::back_inserter(keys));
    }
    // Each distinct name's rank (names that collate alike share one), then
    // the rows counted out by rank: the same stable order as sorting the rows
    // by their keys, with far fewer key comparisons.
    QList<qsizetype> order(entries.size());
    {
        std::vector<qsizetype> byKey(keys.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        std::sort(byKey.begin(), byKey.end(),
                  [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
        std::vector<qsizetype> rankOfKey(keys.size());
        qsizetype ranks = 0;
        for (size_t i = 0; i < byKey.size(); ++i) {
            if (i == 0 || keys[size_t(byKey[i - 1])].compare(keys[size_t(byKey[i])]) != 0)
                ++ranks;
            rankOfKey[size_t(byKey[i])] = ranks - 1;
        }
        keys = {};
        byKey = {};
        std::vector<qsizetype> rankStart(size_t(ranks) + 1, 0);
        for (const qsizetype key : std::as_const(keyOfEntry))
            ++rankStart[size_t(rankOfKey[size_t(key)]) + 1];
        std::partial_sum(rankStart.begin(), rankStart.end(), rankStart.begin());
        for (qsizetype i = 0; i < entries.size(); ++i)
            order[rankStart[size_t(rankOfKey[size_t(keyOfEntry[i])])]++] = i;
    }
    keyOfEntry = {};
    distinct = {};

    // A fresh table: views may still hold the previous one. A large book's
    // rows are made by a few threads, each a run of the order; the inputs
    // are only read (records, hashes and texts shared thread-safely). Each
    // run shares the book through pointers of its own: rows made side by
    // side would otherwise all count on one shared count.
    QList<UnifiedContact> rows(order.size());
    UnifiedContact *const table = rows.data();
    const QList<qsizetype> &sorted = order;
    const QList<TableEntry> &made = entries;
    const auto makeRows = [&](qsizetype run) {
        const SharedBook own = run == 0 ? book
                                        : SharedBook{std::make_shared<const QList<DirectoryMember>>(*book.connections),
                                                     std::make_shared<const QList<LegacyContact>>(*book.legacy)};
        const qsizetype from = sorted.size() * run / runs;
        const qsizetype to = sorted.size() * (run + 1) / runs;
        for (qsizetype row = from; row < to; ++row)
            table[row] = rowOf(made[sorted[row]], own, inputs);
    };
    inRuns(runs, makeRows);
    m_rows = std::move(rows);

    // The texts are made by helpers from the pool (the table shows now); the
    // entries, names and order go with them, let go when the texts are.
    if (m_texts)
        m_texts->abandon();
    m_texts = std::make_shared<TextChunks>(book, std::move(entries), std::move(foldedNames), std::move(order));
    for (qsizetype helper = 0; helper < runs && helper < m_texts->chunkCount(); ++helper) {
        QThreadPool::globalInstance()->start([texts = m_texts] { texts->helpOut(); });
    }
}

QList<qsizetype> ContactSearchIndex::matching(const QString &search, const QString &city) const
{
    QList<qsizetype> out;
    if (m_rows.isEmpty())
        return out;
    const QString foldedSearch = fold(search);
    const QString foldedCity = fold(city);
    // Every row's texts, chunk by chunk: a search never answers from part of them.
    std::deque<Texts> scratch;
    const std::vector<const Texts *> chunks = m_texts->all(scratch);
    for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        const Texts &texts = *chunks[chunk];
        const QStringView searchText(texts.search);
        const QStringView cityText(texts.city);
        const qsizetype first = qsizetype(chunk) * TextChunks::kChunkRows;
        const qsizetype rows = texts.searchStart.size() - 1;
        for (qsizetype i = 0; i < rows; ++i) {
            if (!foldedCity.isEmpty()
                && !cityText.sliced(texts.cityStart[i], texts.cityStart[i + 1] - texts.cityStart[i]).contains(foldedCity))
                continue;
            if (!foldedSearch.isEmpty()
                && !searchText.sliced(texts.searchStart[i], texts.searchStart[i + 1] - texts.searchStart[i])
                        .contains(foldedSearch))
                continue;
            out.append(first + i);
        }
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
