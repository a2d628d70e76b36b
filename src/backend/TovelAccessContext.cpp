#include "backend/TovelAccessContext.h"

#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

namespace orvo {

TovelAccessContext TovelAccessContext::fromJson(const JsonReader &row)
{
    TovelAccessContext c;
    c.tenantId = row.uuid(u"tenant_id");
    c.tenantName = row.optionalString(u"tenant_name");
    c.operatorName = row.string(u"operator_name");
    c.operatorRole = row.string(u"operator_role");
    c.tovelTenantEnabled = row.boolean(u"tovel_tenant_enabled");
    c.tovelOperatorAccess = row.boolean(u"tovel_operator_access");
    c.tovelAccessGranted = row.boolean(u"tovel_access_granted");
    c.onboardingCompleted = row.boolean(u"onboarding_completed");
    c.tenantStatus = row.optionalString(u"tenant_status");
    c.isReadOnly = row.boolean(u"is_read_only");
    c.minSupportedBuild = row.optionalInteger64(u"min_supported_build");
    c.minSupportedVersion = row.optionalString(u"min_supported_version");
    c.upgradeRequired = row.optionalBoolean(u"upgrade_required");
    c.pendingMinSupportedVersion = row.optionalString(u"pending_min_supported_version");
    c.pendingMinSupportedBuild = row.optionalInteger64(u"pending_min_supported_build");
    c.pendingEffectiveAt = row.optionalString(u"pending_effective_at");
    c.upgradeWarning = row.optionalBoolean(u"upgrade_warning");
    return c;
}

namespace {

template <typename T>
void putIfPresent(QJsonObject &json, const QString &key, const std::optional<T> &value)
{
    if (value)
        json.insert(key, *value);
}

} // namespace

QJsonObject TovelAccessContext::toJson() const
{
    QJsonObject json{
        {QStringLiteral("tenant_id"), uuidText(tenantId)},
        {QStringLiteral("operator_name"), operatorName},
        {QStringLiteral("operator_role"), operatorRole},
        {QStringLiteral("tovel_tenant_enabled"), tovelTenantEnabled},
        {QStringLiteral("tovel_operator_access"), tovelOperatorAccess},
        {QStringLiteral("tovel_access_granted"), tovelAccessGranted},
        {QStringLiteral("onboarding_completed"), onboardingCompleted},
        {QStringLiteral("is_read_only"), isReadOnly},
    };
    putIfPresent(json, QStringLiteral("tenant_name"), tenantName);
    putIfPresent(json, QStringLiteral("tenant_status"), tenantStatus);
    putIfPresent(json, QStringLiteral("min_supported_build"), minSupportedBuild);
    putIfPresent(json, QStringLiteral("min_supported_version"), minSupportedVersion);
    putIfPresent(json, QStringLiteral("upgrade_required"), upgradeRequired);
    putIfPresent(json, QStringLiteral("pending_min_supported_version"), pendingMinSupportedVersion);
    putIfPresent(json, QStringLiteral("pending_min_supported_build"), pendingMinSupportedBuild);
    putIfPresent(json, QStringLiteral("pending_effective_at"), pendingEffectiveAt);
    putIfPresent(json, QStringLiteral("upgrade_warning"), upgradeWarning);
    return json;
}

} // namespace orvo
