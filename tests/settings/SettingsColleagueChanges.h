#pragma once

// Another operator's changes to the workspace's settings records, made
// straight on the stand-in (the fault matrix lands them while a write of
// this desk is out): a column of the organisation row, of a member, an
// invitation or a device, and an invitation of their own.

#include "localbackend/rest/RestService.h"
#include "platform/json/WireRecord.h"
#include "settings/SettingsRecords.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace orvo::test::settings_colleague {

inline constexpr char kTenants[] = "orvo_tenants";
inline constexpr char kMembers[] = "orvo_tenant_team_members";
inline constexpr char kInvites[] = "orvo_tenant_team_invites";
inline constexpr char kDevices[] = "orvo_varrow_devices";

// The columns given set on the rows whose `idColumn` is `id` (any case).
inline void changeRow(localbackend::RestService &rest, const char *table, const char *idColumn, const QString &id,
                      const QJsonObject &columns)
{
    using localbackend::ColumnType;
    const QString name = QLatin1String(table);
    const QString key = QLatin1String(idColumn);
    QJsonArray rows = rest.tableRows(name);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i).toObject();
        if (row.value(key).toString().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.insert(it.key(), it.value());
        rows.replace(i, row);
    }
    const bool tenants = name == QLatin1String(kTenants);
    const QString scope = tenants ? key : QStringLiteral("tenant_id");
    localbackend::RestService::TableSpec spec{{{key, ColumnType::Uuid}}, scope};
    if (!tenants)
        spec = localbackend::RestService::TableSpec{{{key, ColumnType::Uuid}, {scope, ColumnType::Uuid}}, scope};
    rest.setTable(name, rows, spec);
}

// The organisation row (the workspace's one).
inline void changeTenant(localbackend::RestService &rest, const QJsonObject &columns)
{
    const QJsonArray rows = rest.tableRows(QLatin1String(kTenants));
    if (!rows.isEmpty())
        changeRow(rest, kTenants, "id", rows.first().toObject().value(QStringLiteral("id")).toString(), columns);
}

// A colleague's own invitation of `email`, under another name and role.
inline void invitesTheSameAddress(localbackend::RestService &rest, const QString &email)
{
    using localbackend::ColumnType;
    QJsonArray rows = rest.tableRows(QLatin1String(kInvites));
    const QString workspace = rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("tenant_id")).toString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    rows.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"tenant_id", workspace},
                            {"email", email.toLower()},
                            {"display_name", QStringLiteral("Invited by a colleague")},
                            {"role", QStringLiteral("admin")},
                            {"modules", QJsonArray()},
                            {"status", QStringLiteral("pending")},
                            {"created_at", now.toString(Qt::ISODateWithMs)},
                            {"expires_at", now.addDays(7).toString(Qt::ISODateWithMs)},
                            {"is_expired", false}});
    rest.setTable(QLatin1String(kInvites), rows,
                  localbackend::RestService::TableSpec{{{QStringLiteral("id"), ColumnType::Uuid},
                                                        {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                                       QStringLiteral("tenant_id")});
}

// How many invitations of `email` carry the name this desk sent.
inline int invitationsOf(localbackend::RestService &rest, const QString &email, const QString &name)
{
    int count = 0;
    for (const QJsonValue &value : rest.tableRows(QLatin1String(kInvites))) {
        const QJsonObject row = value.toObject();
        count += row.value(QStringLiteral("email")).toString().compare(email, Qt::CaseInsensitive) == 0
                 && row.value(QStringLiteral("display_name")).toString() == name;
    }
    return count;
}

// What of a colleague's change the stand-in no longer holds once this desk's
// write settled (the fault matrix's anotherChangeLost): empty while every
// column given still holds its value, or the row is gone. A column given as
// the text "recent" holds a time of the last ten minutes (a colleague's
// stamp, taken as they made it).
inline QString lostRow(localbackend::RestService &rest, const char *table, const char *idColumn, const QString &id,
                       const QJsonObject &columns)
{
    for (const QJsonValue &value : rest.tableRows(QLatin1String(table))) {
        const QJsonObject row = value.toObject();
        if (row.value(QLatin1String(idColumn)).toString().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const QJsonValue now = row.value(it.key());
            if (it.value() == QStringLiteral("recent")) {
                const QDateTime at = QDateTime::fromString(now.toString(), Qt::ISODateWithMs);
                if (at.isValid() && at.secsTo(QDateTime::currentDateTimeUtc()) < 600)
                    continue;
            } else if (now == it.value()) {
                continue;
            }
            return QStringLiteral("the colleague's %1 of the %2 row: it is %3")
                .arg(it.key(), QLatin1String(table), now.toVariant().toString());
        }
        return {};
    }
    return {};
}

inline QString lostTenant(localbackend::RestService &rest, const QJsonObject &columns)
{
    const QJsonArray rows = rest.tableRows(QLatin1String(kTenants));
    if (rows.isEmpty())
        return {};
    return lostRow(rest, kTenants, "id", rows.first().toObject().value(QStringLiteral("id")).toString(), columns);
}

// The same, and the organisation as the Settings store shows it holds the
// columns too (a store that read none shows nothing to compare).
inline QString lostTenantShown(localbackend::RestService &rest, const std::optional<TenantProfile> &shown,
                               const QJsonObject &columns)
{
    if (const QString lost = lostTenant(rest, columns); !lost.isEmpty())
        return lost;
    if (!shown)
        return {};
    const QJsonObject row = wire::encode(*shown);
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        if (row.value(it.key()) != it.value())
            return QStringLiteral("the colleague's %1 of the organisation, shown as %2")
                .arg(it.key(), row.value(it.key()).toVariant().toString());
    }
    return {};
}

// The colleague's invitation of `email` (invitesTheSameAddress) is still open.
inline QString lostInvitation(localbackend::RestService &rest, const QString &email)
{
    const int theirs = invitationsOf(rest, email, QStringLiteral("Invited by a colleague"));
    return theirs == 1 ? QString() : QStringLiteral("the colleague's invitation of the address, there %1 times").arg(theirs);
}

} // namespace orvo::test::settings_colleague
