#include "backend/TovelWorkspaceStamp.h"

namespace orvo {

bool TovelWorkspaceStamp::matches(const TovelWorkspaceStamp &current) const
{
    // Only the current stamp must be ready: a step started while the
    // workspace was opening still belongs to it once it is open.
    return generation == current.generation && userId && userId == current.userId && tenantId
        && tenantId == current.tenantId && current.phaseReady;
}

} // namespace orvo
