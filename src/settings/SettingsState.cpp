#include "settings/SettingsState.h"

namespace orvo {

void SettingsState::setSubarea(SettingsSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void SettingsState::adoptContext(const TenantContext &context)
{
    m_context = context;
    m_canManageSettings = context.operatorRole == QLatin1String("owner")
                          || context.operatorRole == QLatin1String("admin");
    // A page the role may not see falls back to the Account page.
    if (!canOpenSettings(context, m_subarea))
        m_subarea = SettingsSubarea::account;
    emit changed();
}

QCoro::Task<void> SettingsState::loadProfile(bool)
{
    co_return;
}

QCoro::Task<void> SettingsState::loadTeam()
{
    co_return;
}

} // namespace orvo
