#pragma once

#include "events/records/GuestRows.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

// The columns the guest table sorts by.
enum class GuestSortColumn { name, type, rsvp, vip };
// How names are shown and sorted: as stored, or last name first.
enum class GuestNameMode { first, last };

// The sort state behind the guest table's headers and its name toggle.
struct GuestSort
{
    GuestSortColumn column = GuestSortColumn::name;
    bool ascending = true;
    GuestNameMode nameMode = GuestNameMode::first;

    // A click on a header: the active column turns round, another one
    // starts ascending.
    void setColumn(GuestSortColumn newColumn);
    // Flips the name form. The table then sorts by name: ascending when it
    // sorted by another column, in its current direction when by name.
    void toggleNameMode();

    bool operator==(const GuestSort &) const = default;
};

// Position of an RSVP answer when sorting by RSVP: accepted, then pending
// and invited together, unavailable, declined, then anything else or none.
int rsvpSortRank(const std::optional<QString> &rsvp);

// The order of guest rows for one sort state, names compared without regard
// to letter case under a locale's collation. Rows the order does not
// separate keep the order they were built in.
class GuestRowOrder
{
public:
    explicit GuestRowOrder(GuestSort sort = {}, const QLocale &locale = QLocale());

    const GuestSort &sort() const { return m_sort; }

    // The name as the table sorts it (last name first in that mode).
    QString sortName(const UnifiedGuestRow &row) const;
    // a's name strictly before b's.
    bool namePrecedes(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const;
    // a strictly before b by the sort's column and direction; ties on the
    // type, RSVP and VIP columns go by name, always ascending.
    bool rowPrecedes(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const;

    // Stable sort in place. Each name is collated once, so a long list
    // costs one key per row rather than one collation per comparison.
    void sortRows(QList<UnifiedGuestRow> &rows) const;

private:
    // The column's own verdict: negative when a goes first, positive when b
    // does, zero on a tie.
    int columnOrder(const UnifiedGuestRow &a, const UnifiedGuestRow &b) const;

    GuestSort m_sort;
    QCollator m_collator;
};

} // namespace orvo
