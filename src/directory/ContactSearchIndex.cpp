#include "directory/ContactSearchIndex.h"
#include "directory/ContactSearchTexts.h"

#include "platform/json/UuidText.h"
#include "platform/text/Collation.h"

#include <QCollator>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <new>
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

bool appendLatin1(QByteArray &out, QStringView folded)
{
    const qsizetype at = out.size();
    out.resize(at + folded.size());
    char *to = out.data() + at;
    for (const QChar c : folded) {
        if (c.unicode() > 0xFF)
            return false;
        *to++ = char(c.unicode());
    }
    return true;
}

// appendFolded into Latin-1 bytes, or false (see appendLatin1).
bool appendFoldedLatin1(QByteArray &out, QStringView text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return appendLatin1(out, text.toString().toCaseFolded());
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    for (const QChar c : text) {
        const char unit = char(c.unicode());
        *to++ = unit >= 'A' && unit <= 'Z' ? char(unit + ('a' - 'A')) : unit;
    }
    return true;
}

// appendSearchText into Latin-1 bytes, or false (see appendLatin1).
bool appendSearchTextLatin1(QByteArray &text, const QString &foldedName, const TableEntry &entry)
{
    if (!appendLatin1(text, foldedName))
        return false;
    if (const LegacyContact *contact = entry.contact) {
        for (const QString *field : {&contact->displayName, contact->primaryEmail ? &*contact->primaryEmail : nullptr,
                                     contact->organization ? &*contact->organization : nullptr}) {
            if (field) {
                text += char(kFieldSeparator.unicode());
                if (!appendFoldedLatin1(text, *field))
                    return false;
            }
        }
    }
    return true;
}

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

// The texts of the entries from `from` up to `to`. Most pieces are Latin-1
// throughout: their search texts are made as bytes straight away; one that
// is not is made again as text.
void fillPiece(PieceTexts &out, const TableEntry *entries, const QString *names, qsizetype from, qsizetype to)
{
    out.searchStart.reserve(to - from + 1);
    out.cityStart.reserve(to - from + 1);
    bool latin1 = true;
    out.searchLatin1.reserve((to - from) * 48);
    for (qsizetype i = from; i < to && latin1; ++i) {
        out.searchStart.append(out.searchLatin1.size());
        latin1 = appendSearchTextLatin1(out.searchLatin1, names[i], entries[i]);
    }
    if (latin1) {
        out.searchStart.append(out.searchLatin1.size());
        out.searchLatin1.squeeze();
    } else {
        out.searchLatin1 = QByteArray();
        out.searchStart.clear();
        for (qsizetype i = from; i < to; ++i) {
            out.searchStart.append(out.search.size());
            appendSearchText(out.search, names[i], entries[i]);
        }
        out.searchStart.append(out.search.size());
    }
    for (qsizetype i = from; i < to; ++i) {
        out.cityStart.append(out.city.size());
        if (const QString *name = cityOf(entries[i]))
            appendFolded(out.city, *name);
    }
    out.cityStart.append(out.city.size());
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

std::optional<qsizetype> ContactRows::rowOfPosition(qsizetype position) const
{
    if (position < 0 || position >= m_table.size())
        return std::nullopt;
    if (m_all)
        return position;
    const auto found = std::lower_bound(m_positions.cbegin(), m_positions.cend(), position);
    if (found == m_positions.cend() || *found != position)
        return std::nullopt;
    return qsizetype(found - m_positions.cbegin());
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
    // made once, in its place. Each member's id is parsed once, for both its
    // linked contact and whether that contact's member is a connection.
    QList<TableEntry> entries;
    entries.reserve(book.connections->size() + book.legacy->size());
    // A contact whose member is no connection (after a disconnect, say)
    // would show nowhere: it is a plain legacy row until it is linked again.
    // Every contact's member id is a key of `linked`, so only those are kept.
    QSet<QUuid> connected;
    const bool listsMembers = inputs.filter != ContactFilter::legacy;
    const bool listsContacts = inputs.filter != ContactFilter::orvo;
    if (listsMembers || (listsContacts && !linked.isEmpty())) {
        for (const DirectoryMember &member : *book.connections) {
            const std::optional<QUuid> id = linked.isEmpty() ? std::nullopt : parseUuidText(member.memberId);
            const auto found = id ? linked.constFind(*id) : linked.cend();
            if (found != linked.cend())
                connected.insert(*id);
            if (listsMembers)
                entries.append({&member, found == linked.cend() ? nullptr : *found});
        }
    }
    if (listsContacts) {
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
    const TableEntry *const listed = entries.constData();
    const qsizetype entryCount = entries.size();
    inRuns(runs, [&](qsizetype run) {
        const qsizetype from = entryCount * run / runs;
        const qsizetype to = entryCount * (run + 1) / runs;
        for (qsizetype i = from; i < to; ++i)
            folded[i] = fold(listed[i].displayName());
    });
    // The search texts, a piece at a time in the book's order (the records
    // read in the order they lie in memory; the table's order costs several
    // times as much), are made beside the ordering below, which runs mostly
    // on this thread; they only read the entries and folded names. Joined
    // before the build returns: a search never waits for them.
    auto texts = std::make_shared<SearchTexts>();
    texts->pieces.resize(size_t((entryCount + SearchTexts::kPieceRows - 1) / SearchTexts::kPieceRows));
    PieceTexts *const pieces = texts->pieces.data();
    const qsizetype pieceCount = qsizetype(texts->pieces.size());
    const auto makeTexts = [pieces, pieceCount, listed, folded, entryCount, runs](qsizetype run) {
        for (qsizetype piece = pieceCount * run / runs; piece < pieceCount * (run + 1) / runs; ++piece) {
            const qsizetype from = piece * SearchTexts::kPieceRows;
            fillPiece(pieces[piece], listed, folded, from, std::min(entryCount, from + SearchTexts::kPieceRows));
        }
    };
    std::vector<std::jthread> textMakers;
    if (runs == 1)
        makeTexts(0);
    for (qsizetype run = 0; runs > 1 && run < runs; ++run)
        textMakers.emplace_back(makeTexts, run);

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
            const QCollator collator = consoleCollator(DigitRuns::AsText);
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
    // The rows' storage is left unmade and each run makes its rows in their
    // places: made whole first, some 40 MB at 200,000 rows were touched and
    // each row made twice, on this thread alone.
    QArrayDataPointer<UnifiedContact> storage(
        QTypedArrayData<UnifiedContact>::allocate(std::max<qsizetype>(order.size(), 1)));
    UnifiedContact *const table = storage.data();
    const QList<qsizetype> &sorted = order;
    const QList<TableEntry> &made = entries;
    const auto makeRows = [&](qsizetype run) {
        const SharedBook own = run == 0 ? book
                                        : SharedBook{std::make_shared<const QList<DirectoryMember>>(*book.connections),
                                                     std::make_shared<const QList<LegacyContact>>(*book.legacy)};
        const qsizetype from = sorted.size() * run / runs;
        const qsizetype to = sorted.size() * (run + 1) / runs;
        for (qsizetype row = from; row < to; ++row)
            new (table + row) UnifiedContact(rowOf(made[sorted[row]], own, inputs));
    };
    inRuns(runs, makeRows);
    storage.size = order.size();
    m_rows = QList<UnifiedContact>(std::move(storage));

    for (std::jthread &maker : textMakers)
        maker.join();
    texts->rowOfEntry.resize(size_t(entryCount));
    for (qsizetype row = 0; row < order.size(); ++row)
        texts->rowOfEntry[size_t(order[row])] = quint32(row);
    m_texts = std::move(texts);
    // A large book's names and entries take milliseconds to free: on a pool thread.
    QThreadPool::globalInstance()->start(
        [entries = std::move(entries), names = std::move(foldedNames), order = std::move(order)] {});
}

} // namespace orvo
