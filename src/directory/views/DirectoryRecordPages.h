#pragma once

#include "directory/records/UnifiedContact.h"

#include <functional>

class QWidget;

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The record view of a selection in the detail column; null when the
// selection's contact id is no UUID. Members and linked contacts get their
// own pages; a legacy record shows what the contact book holds of the person
// until its page arrives; groups and invites show their page's placeholder.
QWidget *makeDirectoryRecordView(DirectoryState &state, const DirectorySelection &selection,
                                 std::function<TovelImageCache *()> images, QWidget *parent);

} // namespace orvo
