#pragma once

#include <QUuid>

#include <optional>

namespace orvo {

// The operator and workspace a Directory read belongs to, with the access
// generation it was started under. Pages and checkpoints are compared with
// `actor` and `tenant` only; an access without one of them matches no page.
struct DirectoryAccess
{
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
    qint64 generation = 0;
    bool operator==(const DirectoryAccess &) const = default;
};

} // namespace orvo
