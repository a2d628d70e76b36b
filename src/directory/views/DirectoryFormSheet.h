#pragma once

#include "directory/records/LegacyContact.h"

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The legacy contact form inside a Directory sheet: a new contact when
// `contact` is none, else that contact's edit form. The dialog's own close
// (window button, Escape) asks the form, which keeps what was typed until the
// operator discards it; `closed` runs once the form is done.
QWidget *legacyContactFormSheet(DirectoryState &store, std::optional<LegacyContact> contact, QDialog &dialog,
                                TovelImageCache *images, std::function<void()> closed);

} // namespace orvo
