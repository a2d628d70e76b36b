#pragma once

#include "directory/records/UnifiedContact.h"

#include <functional>

class QWidget;

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The record view of a selection in the detail column; null when the
// selection's contact id is no UUID. Member, legacy and linked records show
// what the contact book holds of the person until their own pages arrive;
// groups and invites show their page's placeholder.
QWidget *makeDirectoryRecordView(DirectoryState &state, const DirectorySelection &selection,
                                 std::function<TovelImageCache *()> images, QWidget *parent);

} // namespace orvo
