/*
 * Gives the settings handlers their table access and the gate in front of them. The table helpers
 * work on copies: they read a whole table from the rest service, filter or change its rows and,
 * when writing, set the whole table again. managed() wraps a handler's body, finds the caller's
 * workspace, checks the role through callerRole and only then runs the body with that workspace.
 */
#pragma once

// What the settings stand-in's parts share: the tables, the data the
// handlers hold, and the caller's workspace and role.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"

#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::localbackend::demo::settings_kit {

using namespace procedure_kit;

constexpr char kTenants[] = "orvo_tenants";
constexpr char kMembers[] = "orvo_tenant_team_members";
constexpr char kInvites[] = "orvo_tenant_team_invites";
constexpr char kDevices[] = "orvo_varrow_devices";
constexpr char kLogoBucket[] = "orvo-tenant-logos";
constexpr char kReleaseBucket[] = "orvo-tovel-releases";
// Status checks a registered domain stays pending for.
constexpr int kChecksBeforeVerified = 3;

inline QString t(const char *text)
{
    return QString::fromLatin1(text);
}

inline QString isoAgo(qint64 seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(Qt::ISODateWithMs);
}

// What the sending-domain function remembers per workspace.
struct DomainState {
    // Raised by the status action alone; register and remove set it back to zero.
    int statusChecks = 0;
};

struct SettingsData;
using Data = std::shared_ptr<SettingsData>;

// The services are held as plain pointers and are not owned here, so they must outlive the
// handlers. Storage may be null, while rest must be set before a handler runs.
struct SettingsData {
    RestService *rest = nullptr;
    StorageService *storage = nullptr;
    QHash<QString, DomainState> domains; // by workspace
    int inviteMails = 0;
};

// The row's columns as the tenant installer declares them.
inline RestService::TableSpec tenantSpec(const RestService &)
{
    return RestService::TableSpec{
        {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("display_name")}, {QStringLiteral("logo_url")}},
        QStringLiteral("id")};
}

// The caller's workspace, as the table policies resolve it.
inline std::optional<QString> workspaceOf(const RestService &rest, const std::optional<QJsonObject> &claims)
{
    return rest.workspaceFor(claims);
}

// The caller's organisation row, changed in place by `change`.
inline bool changeTenantRow(RestService &rest, const QString &workspace, const std::function<void(QJsonObject &)> &change)
{
    // These rows are a copy, so the whole table is set again after the change. The change must not
    // write this table itself, as the rows read here would overwrite it. Without a matching row it
    // is not called and the result is false.
    QJsonArray rows = rest.tableRows(t(kTenants));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        if (!sameId(row.value(QStringLiteral("id")).toString(), workspace))
            continue;
        change(row);
        rows.replace(i, row);
        rest.setTable(t(kTenants), rows, tenantSpec(rest));
        return true;
    }
    return false;
}

// Returns a copy, or an empty object when no row matches; its columns then read as empty text.
inline QJsonObject tenantRow(const RestService &rest, const QString &workspace)
{
    for (const QJsonValue &row : rest.tableRows(t(kTenants))) {
        if (sameId(row.toObject().value(QStringLiteral("id")).toString(), workspace))
            return row.toObject();
    }
    return {};
}

// Copies one workspace's rows in table order. Editing them leaves the table as it is.
inline QList<QJsonObject> rowsOf(const RestService &rest, const char *table, const QString &workspace)
{
    QList<QJsonObject> out;
    for (const QJsonValue &row : rest.tableRows(t(table))) {
        if (sameId(row.toObject().value(QStringLiteral("tenant_id")).toString(), workspace))
            out.append(row.toObject());
    }
    return out;
}

// Visits the rows of every workspace, not only the caller's. The callback may edit a row in place,
// and returning false drops it, so it must return true for rows it has no business with.
inline void replaceRows(RestService &rest, const char *table, const RestService::TableSpec &spec,
                 const std::function<bool(QJsonObject &)> &keep)
{
    QJsonArray rows;
    for (const QJsonValue &value : rest.tableRows(t(table))) {
        QJsonObject row = value.toObject();
        if (keep(row))
            rows.append(row);
    }
    rest.setTable(t(table), rows, spec);
}

// The last value names the column that carries the workspace's id: tenant_id here and in the two
// specs below, id in tenantSpec, where the row is the workspace itself.
inline RestService::TableSpec memberSpec()
{
    return {{{QStringLiteral("tenant_id"), ColumnType::Uuid}, {QStringLiteral("user_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

inline RestService::TableSpec inviteSpec()
{
    return {{{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

inline RestService::TableSpec deviceSpec()
{
    return {{{QStringLiteral("device_id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")};
}

// The caller's role: their member row's, else the demo's signed-in owner.
inline QString callerRole(const RestService &rest, const QJsonObject &claims, const QString &workspace)
{
    const QString user = claims.value(QStringLiteral("sub")).toString();
    // The first member row with the caller's user id decides. A row without a role gives empty
    // text, which managed() refuses.
    for (const QJsonObject &member : rowsOf(rest, kMembers, workspace)) {
        if (sameId(member.value(QStringLiteral("user_id")).toString(), user))
            return member.value(QStringLiteral("role")).toString();
    }
    return t(kOperatorRole);
}

// Runs `body` for a signed-in manager of a workspace; anyone else is refused.
inline RestService::RpcHandler managed(Data data, QString procedure,
                                std::function<RpcResult(const RpcCall &, const QString &workspace)> body,
                                bool managersOnly = true)
{
    return [data, procedure, body, managersOnly](const RpcCall &call) {
        // The order matters: the claims are dereferenced for the role only after signedIn() has
        // passed, and the role is looked up in the workspace found just before.
        if (!signedIn(call))
            return notSignedIn(procedure);
        const std::optional<QString> workspace = workspaceOf(*data->rest, call.claims);
        if (!workspace)
            return refused(QStringLiteral("function ") + procedure);
        if (managersOnly) {
            const QString role = callerRole(*data->rest, *call.claims, *workspace);
            if (role != QLatin1String("owner") && role != QLatin1String("admin"))
                return refused(QStringLiteral("function ") + procedure);
        }
        return body(call, *workspace);
    };
}

// Lets a cleared field be stored as null instead of an empty string.
inline QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The answer is an array of one row. Success goes in last, so it replaces a value of that name in
// extra.
inline QJsonArray okRow(QJsonObject extra = {})
{
    extra.insert(QStringLiteral("success"), true);
    return QJsonArray{extra};
}

// DemoSettingsTeam.cpp: the team with its invitations, and the paired devices.
void seedTeam(RestService &rest);
// installSettings runs the seeds for team and devices before either installer.
void installTeam(const Data &data);
void seedDevices(RestService &rest);
void installDevices(const Data &data);

} // namespace orvo::localbackend::demo::settings_kit
