/*
 * Keeps the guest list's sort choice and orders rows by it, with names compared by a collator
 * after case folding. The order can be asked for one pair through rowPrecedes or applied to a list
 * by sortRows. Both take the chosen column from columnOrder and settle its ties by name, so a
 * change to one must be made in the other too.
 */
#include "events/roster/GuestOrdering.h"
#include "platform/text/Collation.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <vector>

namespace orvo {

void GuestSort::setColumn(GuestSortColumn newColumn)
{
    // Choosing the current column again flips the direction; another column starts ascending.
    if (newColumn == column) {
        ascending = !ascending;
        return;
    }
    column = newColumn;
    ascending = true;
}

void GuestSort::toggleNameMode()
{
    nameMode = nameMode == GuestNameMode::first ? GuestNameMode::last : GuestNameMode::first;
    // While already sorting by name, only the name form changes and the direction is kept. Coming
    // from another column, the sort moves to names, ascending.
    if (column != GuestSortColumn::name) {
        column = GuestSortColumn::name;
        ascending = true;
    }
}

// Lower ranks come first when ascending. A missing status and an unknown one share the last rank,
// and "pending" ties with "invited".
int rsvpSortRank(const std::optional<QString> &rsvp)
{
    if (!rsvp)
        return 4;
    if (*rsvp == QStringLiteral("accepted"))
        return 0;
    if (*rsvp == QStringLiteral("pending") || *rsvp == QStringLiteral("invited"))
        return 1;
    if (*rsvp == QStringLiteral("unavailable"))
        return 2;
    if (*rsvp == QStringLiteral("declined"))
        return 3;
    return 4;
}

GuestRowOrder::GuestRowOrder(GuestSort sort, const QLocale &locale)
    : m_sort(sort)
    , m_collator(consoleCollator(DigitRuns::AsText, locale))
{
}

QString GuestRowOrder::sortName(const UnifiedGuestRow &row) const
{
    return m_sort.nameMode == GuestNameMode::last ? lastNameFirst(row.displayName) : row.displayName;
}

bool GuestRowOrder::namePrecedes(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const
{
    return m_collator.compare(sortName(a).toCaseFolded(), sortName(b).toCaseFolded()) < 0;
}

int GuestRowOrder::columnOrder(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const
{
    // The sign turns the rank difference around. For accepted (0) against declined (3), ascending
    // gives -3 and accepted leads; descending gives 3 and declined leads.
    const int direction = m_sort.ascending ? 1 : -1;
    switch (m_sort.column) {
    case GuestSortColumn::name:
        // Zero leaves the decision to the name comparison, where the callers apply the direction
        // themselves.
        return 0;
    case GuestSortColumn::type: {
        const int aRank = a.channel == GuestChannel::orvo ? 0 : 1;
        const int bRank = b.channel == GuestChannel::orvo ? 0 : 1;
        return direction * (aRank - bRank);
    }
    case GuestSortColumn::rsvp:
        return direction * (rsvpSortRank(a.rsvpStatus) - rsvpSortRank(b.rsvpStatus));
    case GuestSortColumn::vip:
        return direction * ((a.isVip ? 0 : 1) - (b.isVip ? 0 : 1));
    }
    return 0;
}

bool GuestRowOrder::rowPrecedes(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const
{
    // Descending swaps the arguments instead of negating the result: negation would make equal
    // names each precede the other, which a sort's comparison must not do.
    if (m_sort.column == GuestSortColumn::name)
        return m_sort.ascending ? namePrecedes(a, b) : namePrecedes(b, a);
    const int byColumn = columnOrder(a, b);
    if (byColumn != 0)
        return byColumn < 0;
    // Ties within a column run by ascending name even when the column itself descends.
    return namePrecedes(a, b);
}

void GuestRowOrder::sortRows(QList<UnifiedGuestRow> &rows) const
{
    // One key is built per row up front, so names are not folded and collated again at every
    // comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(rows.size()));
    for (const UnifiedGuestRow &row : rows)
        // Folded first: the C locale's sort keys ignore the collator's case
        // setting, and names differing only in case must tie everywhere.
        keys.push_back(m_collator.sortKey(sortName(row).toCaseFolded()));

    // Positions are sorted rather than rows, so keys and rows stay matched by index while the sort
    // runs.
    std::vector<qsizetype> order(static_cast<std::size_t>(rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const bool byNameOnly = m_sort.column == GuestSortColumn::name;
    const bool nameAscending = !byNameOnly || m_sort.ascending;
    // Being stable, the sort leaves rows that tie on both column and name in their incoming order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (!byNameOnly) {
            const int byColumn = columnOrder(rows[a], rows[b]);
            if (byColumn != 0)
                return byColumn < 0;
        }
        const int byName = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        return nameAscending ? byName < 0 : byName > 0;
    });

    QList<UnifiedGuestRow> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in the order, so no row is moved from twice. Moving must wait
    // until the sort is done, because its comparison reads the rows.
    for (const qsizetype index : order)
        sorted.append(std::move(rows[index]));
    rows = std::move(sorted);
}

} // namespace orvo
