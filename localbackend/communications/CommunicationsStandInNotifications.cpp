// The workspace's notification inbox: the relation the console reads and the
// four procedures that mark and remove its rows.

#include "localbackend/communications/CommunicationsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

constexpr char kInbox[] = "orvo_tovel_operational_notifications";
constexpr char kInserts[] = "orvo_tenant_notifications";

std::optional<QString> workspaceOf(const RestService &rest, const RpcCall &call)
{
    if (!call.claims)
        return std::nullopt;
    return rest.workspaceFor(call.claims);
}

bool ofWorkspace(const QJsonObject &row, const QString &workspace)
{
    return sameId(row.value(QLatin1String("tenant_id")).toString(), workspace);
}

// A procedure on the caller's rows; refused without a workspace.
void setInboxProcedure(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s, const QString &name,
                       QStringList required,
                       std::function<void(CommunicationsStandIn &, const QString &workspace, const RpcCall &)> change)
{
    setProcedure(rest, s, name, std::move(required), {},
                 [&rest, name, change = std::move(change)](CommunicationsStandIn &area, const RpcCall &call) {
                     const std::optional<QString> workspace = workspaceOf(rest, call);
                     if (!workspace)
                         return refused(QStringLiteral("function ") + name);
                     change(area, *workspace, call);
                     area.publishInbox();
                     return RpcResult::nothing();
                 });
}

void markRead(QJsonObject &row)
{
    if (row.value(QLatin1String("is_read")).toBool())
        return;
    row.insert("is_read", true);
    row.insert("read_at", now());
}

} // namespace

void installCommunicationsNotifications(RestService &rest, const std::shared_ptr<CommunicationsStandIn> &s)
{
    setInboxProcedure(rest, s, QStringLiteral("orvo_console_mark_notification_read"),
                      {QStringLiteral("p_notification_id")},
                      [](CommunicationsStandIn &area, const QString &workspace, const RpcCall &call) {
                          for (QJsonObject &row : area.notifications) {
                              if (ofWorkspace(row, workspace)
                                  && sameId(row.value(QLatin1String("notification_id")).toString(),
                                            param(call, "p_notification_id")))
                                  markRead(row);
                          }
                      });
    setInboxProcedure(rest, s, QStringLiteral("orvo_console_delete_notification"),
                      {QStringLiteral("p_notification_id")},
                      [](CommunicationsStandIn &area, const QString &workspace, const RpcCall &call) {
                          area.notifications.removeIf([&](const QJsonObject &row) {
                              return ofWorkspace(row, workspace)
                                  && sameId(row.value(QLatin1String("notification_id")).toString(),
                                            param(call, "p_notification_id"));
                          });
                      });
    setInboxProcedure(rest, s, QStringLiteral("orvo_tovel_mark_operational_notifications_read"), {},
                      [](CommunicationsStandIn &area, const QString &workspace, const RpcCall &) {
                          for (QJsonObject &row : area.notifications) {
                              if (ofWorkspace(row, workspace))
                                  markRead(row);
                          }
                      });
    setInboxProcedure(rest, s, QStringLiteral("orvo_tovel_clear_operational_notifications"), {},
                      [](CommunicationsStandIn &area, const QString &workspace, const RpcCall &) {
                          area.notifications.removeIf(
                              [&](const QJsonObject &row) { return ofWorkspace(row, workspace); });
                      });
}

void CommunicationsStandIn::publishInbox()
{
    if (!m_rest)
        return;
    RestService::TableSpec spec;
    for (const char *column : {"notification_id", "tenant_id", "source_id"})
        spec.columns.append({QString::fromLatin1(column), ColumnType::Uuid});
    // Declared, so an emptied inbox still answers its ordered read.
    for (const char *column : {"source_type", "notification_type", "payload", "is_read", "created_at", "read_at"})
        spec.columns.append({QString::fromLatin1(column), ColumnType::Json});
    spec.workspaceColumn = QStringLiteral("tenant_id");
    m_rest->setTable(QString::fromLatin1(kInbox), kept(notifications), spec);
}

int CommunicationsStandIn::addNotification(QJsonObject row, bool push)
{
    if (!row.contains(QLatin1String("notification_id")))
        row.insert("notification_id", newId());
    if (!row.contains(QLatin1String("is_read")))
        row.insert("is_read", false);
    if (!row.contains(QLatin1String("created_at")))
        row.insert("created_at", now());
    if (!row.contains(QLatin1String("source_type")))
        row.insert("source_type", "system");
    if (!row.contains(QLatin1String("source_id")))
        row.insert("source_id", newId());
    notifications.prepend(row);
    publishInbox();
    auto *realtime = m_backend ? m_backend->service<RealtimeService>() : nullptr;
    if (!realtime || !push)
        return 0;
    QJsonObject inserted = row;
    inserted.insert("id", row.value(QLatin1String("notification_id")));
    return realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kInserts),
                                        QStringLiteral("INSERT"), inserted);
}

} // namespace orvo::localbackend
