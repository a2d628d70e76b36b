#pragma once

#include <QString>

#include <optional>

namespace orvo {

// A person's role as the operator reads it: a role stored as a talent type's
// code ("set_designer") reads as the type's words ("Set Designer"); a role
// written in words reads as written.
QString personRoleText(const QString &stored);
std::optional<QString> personRoleText(const std::optional<QString> &stored);

} // namespace orvo
