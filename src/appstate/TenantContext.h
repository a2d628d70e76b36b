#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct TovelAccessContext;

// The open workspace as every module sees it. The first two fields never
// change once built; the rest are refreshed in place by the standing watch
// (the operator's name also when they save it).
struct TenantContext
{
    QUuid tenantId;
    std::optional<QString> tenantName;
    QString operatorName;
    QString operatorRole;                // "owner" owns the workspace
    bool isReadOnly = false;
    std::optional<QString> tenantLogoUrl;
    std::optional<qint64> minSupportedBuild;
    std::optional<QString> minSupportedVersion;
    std::optional<QString> pendingMinSupportedVersion;
    std::optional<qint64> pendingMinSupportedBuild;
    std::optional<QString> pendingEffectiveAt; // ISO 8601 text
    std::optional<bool> upgradeWarning;

    // The server's answer with the display name given; no logo yet. The
    // answer's own verdict fields are not kept.
    static TenantContext fromAccess(const TovelAccessContext &access, QString operatorName);

    bool operator==(const TenantContext &) const = default;
};

// The operator's name without surrounding spaces and tabs; when that is empty,
// the e-mail address's first non-empty piece before an "@", each word
// capitalised; otherwise "Operator".
QString operatorDisplayName(const QString &name, const std::optional<QString> &email);

} // namespace orvo
