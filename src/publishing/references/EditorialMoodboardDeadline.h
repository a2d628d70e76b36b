#pragma once

// For the moodboard store's own files: a deadline the server sent, read
// against the server's estimated time.
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvo {

// A deadline that reads and lies strictly after `now`.
inline bool moodboardDeadlineAhead(const std::optional<QString> &deadline, const QDateTime &now)
{
    if (!deadline)
        return false;
    const std::optional<QDateTime> until = parseIsoDateTime(*deadline);
    return until && *until > now;
}

} // namespace orvo
