#pragma once

#include "directory/records/UnifiedContact.h"

#include <functional>

class QWidget;

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The record view of a selection in the detail column; null when the
// selection's contact id is no UUID. The pages follow the workspace's
// read-only mode.
QWidget *makeDirectoryRecordView(DirectoryState &state, const DirectorySelection &selection,
                                 std::function<TovelImageCache *()> images, QWidget *parent);


} // namespace orvo
