#pragma once

#include "workspace/WorkspaceStore.h"
#include "appstate/SettingsSubarea.h"
#include "appstate/TenantContext.h"
#include "backend/TovelRequestDisposition.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class SettingsState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    SettingsSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(SettingsSubarea subarea);
    bool canManageSettings() const noexcept { return m_canManageSettings; }
    const std::optional<TenantContext> &context() const noexcept { return m_context; }

    std::function<QCoro::Task<void>()> onProfileFetched;
    std::function<void(TovelRequestDisposition)> onSessionTrouble;

    void adoptContext(const TenantContext &context);
    QCoro::Task<void> loadProfile(bool force);
    QCoro::Task<void> loadTeam();

private:
    SettingsSubarea m_subarea = SettingsSubarea::account;
    bool m_canManageSettings = false;
    std::optional<TenantContext> m_context;
};

} // namespace orvo
