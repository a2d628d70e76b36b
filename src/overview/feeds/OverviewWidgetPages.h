#pragma once

#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>

namespace orvo {

// One page of a list widget: its items in list order, never empty, named by
// its first item's id.
template <typename Id, typename Item>
struct OverviewWidgetPage
{
    Id id;
    QList<Item> items;
    bool operator==(const OverviewWidgetPage &) const = default;
};

// One full-height row at s, three rows a page at m and l.
constexpr int overviewRowsPerPage(WidgetSize size)
{
    return size == WidgetSize::s ? 1 : 3;
}

// Cuts the list, in its order, into pages of overviewRowsPerPage rows; the
// last page holds what is left. An empty list gives no pages.
template <typename Item, typename IdOf>
auto cutOverviewPages(const QList<Item> &items, WidgetSize size, IdOf idOf)
{
    using Id = std::decay_t<decltype(idOf(items.first()))>;
    QList<OverviewWidgetPage<Id, Item>> pages;
    const qsizetype rows = overviewRowsPerPage(size);
    for (qsizetype start = 0; start < items.size(); start += rows)
        pages.append({idOf(items.at(start)), items.mid(start, rows)});
    return pages;
}

} // namespace orvo
