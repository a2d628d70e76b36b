#include "publishing/desk/EditorialShortlistRules.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

namespace orvo {

QList<EditorialEntry> visibleShortlist(const EditorialDeskState &desk, const EditorialDeskViewState &)
{
    QList<EditorialEntry> entries;
    if (!desk.workspace())
        return entries;
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        if (desk.matchesShortlistFilters(entry))
            entries.append(entry);
    }
    return entries;
}

std::optional<EditorialEntry> selectedShortlistEntry(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view)
{
    if (!desk.selectedEntry())
        return std::nullopt;
    for (const EditorialEntry &entry : visibleShortlist(desk, view)) {
        if (entry.id == *desk.selectedEntry())
            return entry;
    }
    return std::nullopt;
}

bool canPick(const EditorialDeskState &desk, const EditorialEntry &)
{
    return desk.canWrite();
}

QString entryIssueName(const EditorialDeskState &, const EditorialEntry &)
{
    return {};
}

} // namespace orvo
