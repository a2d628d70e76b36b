#pragma once

#include "publishing/EditorialDeskRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The Team Shortlist as the desk shows it: the store's filters, then the
// view's sort column and direction.
QList<EditorialEntry> visibleShortlist(const EditorialDeskState &desk, const EditorialDeskViewState &view);
// The first visible entry whose id is the store's selected entry.
std::optional<EditorialEntry> selectedShortlistEntry(const EditorialDeskState &desk,
                                                     const EditorialDeskViewState &view);
// Whether the entry may be changed from the desk now.
bool canPick(const EditorialDeskState &desk, const EditorialEntry &entry);
// The name of the entry's Issue; empty when the desk does not know it.
QString entryIssueName(const EditorialDeskState &desk, const EditorialEntry &entry);

} // namespace orvo
