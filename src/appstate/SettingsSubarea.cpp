#include "appstate/SettingsSubarea.h"

#include "appstate/TenantContext.h"

#include <array>
#include <utility>

namespace orvo {

std::optional<SettingsSubarea> settingsSubareaFromRawValue(const QString &text)
{
    static const auto pages = std::to_array<std::pair<const char *, SettingsSubarea>>({
        {"Account", SettingsSubarea::account},
        {"Organisation", SettingsSubarea::organisation},
        {"Documents", SettingsSubarea::documents},
        {"Sending & domains", SettingsSubarea::sendingAndDomains},
        {"Team", SettingsSubarea::team},
        {"Varrow", SettingsSubarea::varrow},
        {"About", SettingsSubarea::about},
    });
    for (const auto &[raw, page] : pages) {
        if (text == QLatin1String(raw))
            return page;
    }
    return std::nullopt;
}

bool canOpenSettings(const TenantContext &context, SettingsSubarea page)
{
    if (context.operatorRole == QLatin1String("owner") || context.operatorRole == QLatin1String("admin"))
        return true;
    return page == SettingsSubarea::account || page == SettingsSubarea::about || page == SettingsSubarea::varrow;
}

} // namespace orvo
