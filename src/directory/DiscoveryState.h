/*
 * Holds the id of the selected member, empty until one is set; the setter is the one way to change
 * it and emits changed().
 */
#pragma once

#include "workspace/WorkspaceStore.h"

#include <QString>

#include <optional>

namespace orvo {

class DiscoveryState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    const std::optional<QString> &selectedMemberId() const noexcept { return m_selectedMemberId; }
    void setSelectedMemberId(std::optional<QString> id);

private:
    std::optional<QString> m_selectedMemberId;
};

} // namespace orvo
