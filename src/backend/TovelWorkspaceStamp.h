#pragma once

#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace orvo {

// The workspace an asynchronous step was started for, taken before the step
// and compared with the stamp of now before its result is applied.
struct TovelWorkspaceStamp
{
    qint64 generation = 0;          // the application's access generation
    std::optional<QUuid> userId;    // absent when no session is held
    std::optional<QUuid> tenantId;  // present only while the phase is ready
    bool phaseReady = false;

    // True when the result may still be applied: same generation, same user
    // and tenant (both known), and the workspace is ready now. A stamp taken
    // without a session or before the workspace was ready never matches.
    bool matches(const TovelWorkspaceStamp &current) const;

    bool operator==(const TovelWorkspaceStamp &) const = default;
};

} // namespace orvo
