// The realtime sources of the console's cache sync: the workspace's
// notifications and its member nudges, as row-level-secured tables whose
// inserts and updates the realtime service pushes to the workspace's callers.

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace orvo::localbackend::demo {

namespace {

// Registers two tables, empty at first, with the REST service and announces row changes for them
// through the realtime service. Both sides use the same name constants, so a push names the table
// that was installed. The push functions build a row with a fresh random id and return what the
// realtime service answers, or 0 when that service is absent.
constexpr char kNotificationsTable[] = "orvo_tenant_notifications";
constexpr char kMemberNudgeTable[] = "orvo_tovel_member_nudge";

RestService::TableSpec demoCacheSyncSpec(std::initializer_list<const char *> uuidColumns)
{
    RestService::TableSpec spec;
    for (const char *column : uuidColumns)
        spec.columns.append({QString::fromLatin1(column), ColumnType::Uuid});
    // The column named here must be among those passed in, as tenant_id is in both calls below.
    spec.workspaceColumn = QStringLiteral("tenant_id");
    return spec;
}

} // namespace

void installCacheSync(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    rest->setTable(QString::fromLatin1(kNotificationsTable), QJsonArray{},
                   demoCacheSyncSpec({"id", "tenant_id"}));
    rest->setTable(QString::fromLatin1(kMemberNudgeTable), QJsonArray{},
                   demoCacheSyncSpec({"tenant_id", "member_id"}));
}

int pushNotification(LocalBackend &backend, const QString &notificationType, const QUuid &tenant)
{
    auto *realtime = backend.service<RealtimeService>();
    if (!realtime)
        return 0;
    const QJsonObject row{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                          {QStringLiteral("tenant_id"), tenant.toString(QUuid::WithoutBraces)},
                          {QStringLiteral("notification_type"), notificationType}};
    // Passes false because the push follows on the next line; with the default true the row could
    // go out twice. Without a realtime service the function has already returned, so the inbox
    // gets no row either.
    addInboxNotification(row, false);
    return realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kNotificationsTable),
                                        QStringLiteral("INSERT"), row);
}

int pushMemberNudge(LocalBackend &backend, bool update, const QUuid &tenant)
{
    auto *realtime = backend.service<RealtimeService>();
    if (!realtime)
        return 0;
    const QJsonObject row{{QStringLiteral("tenant_id"), tenant.toString(QUuid::WithoutBraces)},
                          {QStringLiteral("member_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    // An update passes the same row again as the last argument, an insert an empty object. The
    // member id is new on each call, so an update does not refer to a member nudged before.
    return realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kMemberNudgeTable),
                                        update ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), row,
                                        update ? row : QJsonObject());
}

} // namespace orvo::localbackend::demo
