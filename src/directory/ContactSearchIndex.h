#pragma once

#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"
#include "directory/records/UnifiedContact.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <iterator>
#include <memory>
#include <optional>

namespace orvo {

// The inputs of the contacts table other than its search and city filter.
struct ContactTableInputs
{
    const QList<DirectoryMember> &connections;
    const QList<LegacyContact> &legacy;
    ContactFilter filter;
    const QHash<QUuid, QString> &legacyAvatarUrls;
    const QHash<QString, OpportunityResult> &opportunities; // by e-mail in lower case
};

// The rows of the contacts table a search and city filter let through, in
// order: positions into the built table, which they share rather than copy
// (a row of the book carries its whole records, and a keystroke must not
// copy tens of thousands of them). Read it like a list: by row, or iterated.
class ContactRows
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = UnifiedContact;
        using difference_type = qsizetype;
        using pointer = const UnifiedContact *;
        using reference = const UnifiedContact &;

        const_iterator() = default;
        reference operator*() const { return m_rows->at(m_row); }
        pointer operator->() const { return &m_rows->at(m_row); }
        reference operator[](difference_type n) const { return m_rows->at(m_row + n); }
        const_iterator &operator++() { ++m_row; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++m_row; return old; }
        const_iterator &operator--() { --m_row; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --m_row; return old; }
        const_iterator &operator+=(difference_type n) { m_row += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_row -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_row - b.m_row; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_row == b.m_row; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_row <=> b.m_row; }

    private:
        friend class ContactRows;
        const_iterator(const ContactRows *rows, qsizetype row) : m_rows(rows), m_row(row) {}
        const ContactRows *m_rows = nullptr;
        qsizetype m_row = 0;
    };
    using iterator = const_iterator;
    using value_type = UnifiedContact;
    using size_type = qsizetype;

    ContactRows() = default;
    // Every row of `table`.
    explicit ContactRows(QList<UnifiedContact> table) : m_table(std::move(table)), m_all(true) {}
    // The rows of `table` at `positions` (ascending).
    ContactRows(QList<UnifiedContact> table, QList<qsizetype> positions)
        : m_table(std::move(table)), m_positions(std::move(positions)), m_all(false) {}

    qsizetype size() const noexcept { return m_all ? m_table.size() : m_positions.size(); }
    qsizetype count() const noexcept { return size(); }
    bool isEmpty() const noexcept { return size() == 0; }
    bool empty() const noexcept { return isEmpty(); }
    const UnifiedContact &at(qsizetype row) const { return m_table.at(position(row)); }
    const UnifiedContact &operator[](qsizetype row) const { return at(row); }
    const UnifiedContact &first() const { return at(0); }
    const UnifiedContact &last() const { return at(size() - 1); }
    // The position of a row in the whole table.
    qsizetype position(qsizetype row) const { return m_all ? row : m_positions.at(row); }
    // The row at a position of the whole table; none when the rows leave it out.
    std::optional<qsizetype> rowOfPosition(qsizetype position) const;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The whole table the rows are taken from (shared, not copied).
    const QList<UnifiedContact> &table() const noexcept { return m_table; }
    // A list of its own (copies every row shown: not for the keystroke path).
    QList<UnifiedContact> toList() const;
    // The same shared table and positions: the same rows, nothing to rebuild.
    bool sharesRowsWith(const ContactRows &other) const noexcept
    {
        return m_all == other.m_all && m_table.constData() == other.m_table.constData()
            && m_table.size() == other.m_table.size() && m_positions.constData() == other.m_positions.constData()
            && m_positions.size() == other.m_positions.size();
    }

private:
    QList<UnifiedContact> m_table;
    QList<qsizetype> m_positions;
    bool m_all = true;
};

namespace contact_search_detail {
struct SearchTexts;
}

// The contacts table before its search and city filter: the rows built from
// the book, sorted by name (localized, ignoring case, stable), with each
// row's searchable texts and city folded once, so that a keystroke only scans
// prepared text instead of folding every row again. The folded texts are
// made with the rows, in the book's order, and searched in it: the rows
// that pass are then read out in the table's order.
class ContactSearchIndex
{
public:
    void build(const ContactTableInputs &inputs);
    void clear();

    const QList<UnifiedContact> &rows() const noexcept { return m_rows; }
    // The positions of the rows that pass the search and the city filter, in order.
    QList<qsizetype> matching(const QString &search, const QString &city) const;
    // The rows that pass, in order (all of them without filters), sharing the table.
    ContactRows filtered(const QString &search, const QString &city) const;

    // The form both sides of a containment test are compared in.
    static QString fold(const QString &text);

    // The folded texts of a run of the book's entries, each in one buffer so
    // a scan reads memory in order: the run's entry i's texts run from
    // start[i] to start[i + 1].
    struct Texts
    {
        QString search; // each entry's searchable texts, one separator apart
        // The same texts as Latin-1 bytes when every one of them is Latin-1
        // (most of a book): half the memory, searched by the C library's
        // substring search. `search` is empty then.
        QByteArray searchLatin1;
        QList<qsizetype> searchStart;
        QString city;
        QList<qsizetype> cityStart;
    };

private:
    QList<UnifiedContact> m_rows;
    std::shared_ptr<const contact_search_detail::SearchTexts> m_texts; // none for an index never built
};

} // namespace orvo
