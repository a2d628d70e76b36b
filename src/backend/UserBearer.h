#pragma once

#include <QString>

#include <optional>

namespace orvo {

// Whether an Authorization header value carries a user's bearer token: it
// begins with "Bearer " (exactly) and the token, trimmed of spaces and tabs,
// is not empty and is not the project's anonymous key.
bool carriesUserBearer(const std::optional<QString> &authorization, const QString &anonKey);

} // namespace orvo
