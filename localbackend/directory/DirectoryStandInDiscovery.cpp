// The member network's procedures: the member search, the newest members
// and the connection request's answer for a member of the network.
#include "localbackend/directory/DirectoryStandInDetail.h"

#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::directory_procedures_detail {

namespace discovery_standin_detail {

QJsonObject *networkMember(DirectoryStandIn &directory, const QString &memberId)
{
    for (QJsonObject &row : directory.network) {
        if (sameText(row.value(QStringLiteral("member_id")).toString(), memberId))
            return &row;
    }
    return nullptr;
}

// This workspace's connections by lower-case member id, gathered in one
// pass for an answer of many rows (a look-up a row missed the index and
// passed over every connection twice).
class SeenConnections
{
public:
    explicit SeenConnections(const DirectoryStandIn &directory)
    {
        const QString tenantText = lowerUuid(directory.tenant());
        for (const QJsonObject &row : directory.connections) {
            if (sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText))
                m_byMember.insert(row.value(QStringLiteral("member_id")).toString().toLower(), &row);
        }
    }
    const QJsonObject *of(const QString &memberId) const
    {
        return memberId.isEmpty() ? nullptr : m_byMember.value(memberId.toLower());
    }

private:
    QHash<QString, const QJsonObject *> m_byMember;
};

// The row as this workspace sees it: its connection's status when there is one.
QJsonObject asSeen(const SeenConnections &connections, QJsonObject row)
{
    row.remove(QStringLiteral("tenant_id"));
    if (const QJsonObject *connection = connections.of(row.value(QStringLiteral("member_id")).toString())) {
        row.insert(QStringLiteral("connection_status"), connection->value(QStringLiteral("relationship_status")));
        row.insert(QStringLiteral("tenant_is_vip"), connection->value(QStringLiteral("tenant_is_vip")).toBool());
        row.remove(QStringLiteral("cooldown_until"));
    }
    return row;
}

bool matchesNetworkQuery(const QJsonObject &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const char *key : {"display_name", "artist_name", "role_title"}) {
        if (row.value(QLatin1String(key)).toString().contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool inCooldown(const QJsonObject &row)
{
    static const QStringList cooling{QStringLiteral("cooldown"), QStringLiteral("declined"), QStringLiteral("disconnected")};
    if (!cooling.contains(row.value(QStringLiteral("connection_status")).toString()))
        return false;
    const std::optional<QDateTime> end = parseIsoDateTime(row.value(QStringLiteral("cooldown_until")).toString());
    return end && *end > QDateTime::currentDateTimeUtc();
}

} // namespace discovery_standin_detail

using namespace discovery_standin_detail;

void installDiscovery(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_console_search_members"), {QStringLiteral("p_limit")},
                 {QStringLiteral("p_query"), QStringLiteral("p_city"), QStringLiteral("p_talent_signal")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const qint64 limit = std::min<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(), 50);
                     const QString query = param(call, "p_query");
                     const QString city = param(call, "p_city");
                     const QString talent = param(call, "p_talent_signal");
                     const SeenConnections connections(dir);
                     QList<QJsonObject> out;
                     for (const QJsonObject &row : std::as_const(dir.network)) {
                         if (out.size() >= limit)
                             break;
                         const bool cityMatches =
                             city.isEmpty() || sameText(row.value(QStringLiteral("primary_city")).toString(), city);
                         const bool talentMatches = talent.isEmpty()
                             || row.value(QStringLiteral("talent_signals")).toArray().contains(QJsonValue(talent));
                         if (matchesNetworkQuery(row, query) && cityMatches && talentMatches)
                             out.append(asSeen(connections, row));
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_discovery_newest"), {QStringLiteral("p_limit")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const qint64 limit = std::min<qint64>(call.params.value(QStringLiteral("p_limit")).toInteger(), 12);
                     QList<QJsonObject> newest = dir.network;
                     // Newest first; the day dates compare as text.
                     std::stable_sort(newest.begin(), newest.end(), [](const QJsonObject &a, const QJsonObject &b) {
                         return a.value(QStringLiteral("member_since")).toString()
                             > b.value(QStringLiteral("member_since")).toString();
                     });
                     const SeenConnections connections(dir);
                     QList<QJsonObject> out;
                     for (const QJsonObject &row : std::as_const(newest)) {
                         if (out.size() >= limit)
                             break;
                         out.append(asSeen(connections, row));
                     }
                     return rows(out, TenantColumn::Drop);
                 });
}

std::optional<QJsonObject> networkMemberDetail(DirectoryStandIn &directory, const QString &memberId)
{
    const QJsonObject *member = networkMember(directory, memberId);
    if (!member)
        return std::nullopt;
    QJsonObject record{{QStringLiteral("member_id"), member->value(QStringLiteral("member_id"))},
                       {QStringLiteral("display_name"), member->value(QStringLiteral("display_name"))},
                       {QStringLiteral("pending_active_upgrade"), false},
                       {QStringLiteral("tenant_is_vip"), false},
                       {QStringLiteral("social_consent"), false}};
    for (const char *key : {"primary_city", "avatar_url", "role_title", "artist_name"}) {
        if (member->contains(QLatin1String(key)))
            record.insert(QLatin1String(key), member->value(QLatin1String(key)));
    }
    if (const QJsonObject *connection = connectionOf(directory, memberId)) {
        // A request the member has not answered is no relationship yet.
        const QString status = connection->value(QStringLiteral("relationship_status")).toString();
        record.insert(QStringLiteral("tenant_is_vip"), connection->value(QStringLiteral("tenant_is_vip")).toBool());
        if (status == QLatin1String("pending")) {
            record.insert(QStringLiteral("pending_request_at"), connection->value(QStringLiteral("requested_at")));
        } else {
            record.insert(QStringLiteral("connection_id"), connection->value(QStringLiteral("connection_id")));
            record.insert(QStringLiteral("relationship_status"), status);
            record.insert(QStringLiteral("connected_since"), connection->value(QStringLiteral("connected_since")));
        }
    } else if (inCooldown(*member)) {
        record.insert(QStringLiteral("cooldown_until"), member->value(QStringLiteral("cooldown_until")));
        record.insert(QStringLiteral("cooldown_prior_status"), member->value(QStringLiteral("connection_status")));
    }
    return record;
}

std::optional<RpcResult> requestNetworkConnection(DirectoryStandIn &directory, const QString &memberId)
{
    const QJsonObject *member = networkMember(directory, memberId);
    if (!member)
        return std::nullopt;
    const QString connectionId = newId();
    if (inCooldown(*member)) {
        return one({{QStringLiteral("connection_id"), connectionId},
                    {QStringLiteral("connection_status"), QStringLiteral("cooldown")},
                    {QStringLiteral("requested_at"), now()},
                    {QStringLiteral("message"), QStringLiteral("A cooldown is active")}});
    }
    const QString requested = now();
    QJsonObject connection{{QStringLiteral("connection_id"), connectionId},
                           {QStringLiteral("member_id"), member->value(QStringLiteral("member_id"))},
                           {QStringLiteral("tenant_id"), lowerUuid(directory.tenant())},
                           {QStringLiteral("display_name"), member->value(QStringLiteral("display_name"))},
                           {QStringLiteral("is_vip"), false},
                           {QStringLiteral("relationship_status"), QStringLiteral("pending")},
                           {QStringLiteral("requested_at"), requested},
                           {QStringLiteral("connected_since"), requested},
                           {QStringLiteral("tenant_is_vip"), false},
                           {QStringLiteral("pending_active_upgrade"), false}};
    for (const char *key : {"primary_city", "avatar_url", "role_title"}) {
        if (member->contains(QLatin1String(key)))
            connection.insert(QLatin1String(key), member->value(QLatin1String(key)));
    }
    directory.connections.append(connection);
    ++directory.version;
    return one({{QStringLiteral("connection_id"), connectionId},
                {QStringLiteral("connection_status"), QStringLiteral("pending")},
                {QStringLiteral("requested_at"), requested},
                {QStringLiteral("message"), QStringLiteral("Connection requested")}});
}

} // namespace orvo::localbackend::directory_procedures_detail
