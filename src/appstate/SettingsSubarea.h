#pragma once

#include <QString>

#include <optional>

namespace orvo {

struct TenantContext;

// The pages of the Settings module.
enum class SettingsSubarea { account, organisation, documents, sendingAndDomains, team, varrow, about };

// The page of that name ("Account", ..., "About"); none for any other text.
std::optional<SettingsSubarea> settingsSubareaFromRawValue(const QString &text);

// Owners and admins may open every page; other roles Account, About and Varrow.
bool canOpenSettings(const TenantContext &context, SettingsSubarea page);

} // namespace orvo
