#include "directory/ContactSearchIndex.h"

#include "platform/json/UuidText.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <future>
#include <numeric>
#include <thread>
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

// The folded texts of the rows in `order`, made in runs and joined.
ContactSearchIndex::Texts textsOf(const QList<TableEntry> &entries, const QList<QString> &names,
                                  const QList<qsizetype> &order)
{
    const qsizetype runs = runsFor(order.size());
    QList<TableTexts> texts(runs);
    TableTexts *const runTexts = texts.data();
    inRuns(runs, [&](qsizetype run) {
        const qsizetype from = order.size() * run / runs;
        const qsizetype to = order.size() * (run + 1) / runs;
        TableTexts &out = runTexts[run];
        out.searchStart.reserve(to - from);
        out.cityStart.reserve(to - from);
        for (qsizetype row = from; row < to; ++row) {
            const qsizetype index = order[row];
            const TableEntry &entry = entries[index];
            out.searchStart.append(out.search.size());
            appendSearchText(out.search, names[index], entry);
            out.cityStart.append(out.city.size());
            if (const QString *name = cityOf(entry))
                appendFolded(out.city, *name);
        }
    });

    ContactSearchIndex::Texts joined;
    joined.searchStart.reserve(order.size() + 1);
    joined.cityStart.reserve(order.size() + 1);
    qsizetype searchSize = 0;
    qsizetype citySize = 0;
    for (const TableTexts &run : std::as_const(texts)) {
        searchSize += run.search.size();
        citySize += run.city.size();
    }
    joined.search.reserve(searchSize);
    joined.city.reserve(citySize);
    for (const TableTexts &run : std::as_const(texts)) {
        for (const qsizetype start : run.searchStart)
            joined.searchStart.append(joined.search.size() + start);
        for (const qsizetype start : run.cityStart)
            joined.cityStart.append(joined.city.size() + start);
        joined.search += run.search;
        joined.city += run.city;
    }
    joined.searchStart.append(joined.search.size());
    joined.cityStart.append(joined.city.size());
    return joined;
}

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

    // The texts read only the records (the rows keep the book alive) and the
    // names; the entries, names and order are let go as soon as the texts
    // are made, not when the index is.
    m_texts = std::async(std::launch::async,
                         [book, entries = std::move(entries), names = std::move(foldedNames),
                          order = std::move(order)]() mutable {
                             const QList<TableEntry> ownEntries = std::move(entries);
                             const QList<QString> ownNames = std::move(names);
                             const QList<qsizetype> ownOrder = std::move(order);
                             return textsOf(ownEntries, ownNames, ownOrder);
                         })
                  .share();
}

QList<qsizetype> ContactSearchIndex::matching(const QString &search, const QString &city) const
{
    QList<qsizetype> out;
    if (m_rows.isEmpty())
        return out;
    const QString foldedSearch = fold(search);
    const QString foldedCity = fold(city);
    // Waits for every row's texts: a search never answers from part of them.
    const Texts &texts = m_texts.get();
    const QStringView searchText(texts.search);
    const QStringView cityText(texts.city);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!foldedCity.isEmpty()
            && !cityText.sliced(texts.cityStart[i], texts.cityStart[i + 1] - texts.cityStart[i]).contains(foldedCity))
            continue;
        if (!foldedSearch.isEmpty()
            && !searchText.sliced(texts.searchStart[i], texts.searchStart[i + 1] - texts.searchStart[i])
                    .contains(foldedSearch))
            continue;
        out.append(i);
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
