/*
 * Stores the selected member id and emits changed(), even for an equal id.
 */
#include "directory/DiscoveryState.h"

namespace orvo {

void DiscoveryState::setSelectedMemberId(std::optional<QString> id)
{
    m_selectedMemberId = std::move(id);
    emit changed();
}

} // namespace orvo
