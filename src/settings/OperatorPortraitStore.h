#pragma once

#include "workspace/WorkspaceStore.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class OperatorPortraitStore final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<QUuid> &actor() const noexcept { return m_actor; }
    qint64 generation() const noexcept { return m_generation; }

    void bind(std::optional<QUuid> tenant, std::optional<QUuid> actor);
    QCoro::Task<void> refresh();

private:
    std::optional<QUuid> m_tenant;
    std::optional<QUuid> m_actor;
    qint64 m_generation = 0;
};

} // namespace orvo
