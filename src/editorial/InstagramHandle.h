#pragma once

#include <QString>

#include <optional>

namespace orvo {

// The Instagram handle a text names, without "@": a handle or a profile link
// (with or without scheme and "www."), trimmed and lower-cased. Nothing for a
// text that is no acceptable handle (a reserved page name, "." or "..", or
// anything but 1 to 30 of a-z, 0-9, "." and "_").
std::optional<QString> normalizeInstagramHandle(const std::optional<QString> &text);

// True for a text that is empty once trimmed of white space and line breaks,
// or that names a handle normalizeInstagramHandle accepts.
bool isAcceptableInstagramInput(const QString &text);

} // namespace orvo
