// The Directory's procedures, page walk, mail function and photo bucket on
// the stand-in. Every handler refuses anonymous callers as the hosted
// functions do (42501) and declares its arguments, so a call with a missing
// or unknown argument is answered 404 PGRST202.
#include "localbackend/LocalBackend.h"
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

namespace directory_procedures_detail {

// One page of a scope, or the checkpoint, at the Directory's current version.
RpcResult page(DirectoryStandIn &directory, const RpcCall &call)
{
    const QString scope = param(call, "p_scope");
    const QJsonValue actor = call.claims->value(QStringLiteral("sub"));
    const QString tenant = lowerUuid(directory.answerAsTenant.value_or(directory.tenant()));
    QJsonObject answer{{QStringLiteral("actor"), actor},
                       {QStringLiteral("tenant"), tenant},
                       {QStringLiteral("version"), directory.version},
                       {QStringLiteral("restart"), false}};
    static const QStringList scopes{QStringLiteral("groups"), QStringLiteral("members"), QStringLiteral("memberships"),
                                    QStringLiteral("presence"), QStringLiteral("connections"), QStringLiteral("legacy")};
    if (scope == QLatin1String("checkpoint")) {
        answer.insert(QStringLiteral("complete"), true);
        answer.insert(QStringLiteral("rows"), QJsonArray());
        return RpcResult::value(answer);
    }
    if (!scopes.contains(scope))
        return RpcResult::failure(RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("unknown scope")));
    if (!call.params.contains(QStringLiteral("p_version"))
        || call.params.value(QStringLiteral("p_version")).toInteger(-1) != directory.version) {
        answer.insert(QStringLiteral("restart"), true);
        answer.insert(QStringLiteral("complete"), false);
        answer.insert(QStringLiteral("rows"), QJsonArray());
        return RpcResult::value(answer);
    }
    const QString after = param(call, "p_after");
    const DirectoryStandIn::ScopeSnapshot &held =
        directory.snapshot(scope, call.params, !call.params.contains(QStringLiteral("p_after")));
    const QList<QJsonObject> &all = held.rows;
    QJsonArray pageRows;
    QString last;
    // The first row whose cursor sorts after `after`.
    qsizetype index = std::upper_bound(held.cursors.begin(), held.cursors.end(), after,
                                       [](const QString &a, const QString &b) { return compareCodePoints(a, b) < 0; })
        - held.cursors.begin();
    for (; index < all.size() && pageRows.size() < directory.pageSize; ++index) {
        const QJsonObject &row = all[index];
        last = held.cursors[index];
        if (scope == QLatin1String("memberships"))
            pageRows.append(row.value(QStringLiteral("group_id")));
        else
            pageRows.append(row);
    }
    const bool complete = index >= all.size();
    answer.insert(QStringLiteral("complete"), complete);
    answer.insert(QStringLiteral("next"), complete ? QJsonValue(QJsonValue::Null) : QJsonValue(last));
    answer.insert(QStringLiteral("rows"), pageRows);
    if (directory.pendingVersionMoves > 0) {
        --directory.pendingVersionMoves;
        ++directory.version;
    }
    return RpcResult::value(answer);
}

QList<QJsonObject> legacyOfWorkspace(const DirectoryStandIn &directory)
{
    const QString tenantText = lowerUuid(directory.tenant());
    QList<QJsonObject> out;
    for (const QJsonObject &row : directory.legacy) {
        if (sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText))
            out.append(row);
    }
    return out;
}

bool matchesQuery(const QJsonObject &row, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const char *key : {"display_name", "primary_email", "organization", "city"}) {
        if (row.value(QLatin1String(key)).toString().contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const QStringList &editableColumns()
{
    static const QStringList columns{
        QStringLiteral("first_name"), QStringLiteral("last_name"), QStringLiteral("primary_email"),
        QStringLiteral("secondary_email"), QStringLiteral("phone"), QStringLiteral("organization"),
        QStringLiteral("role_title"), QStringLiteral("city"), QStringLiteral("country"), QStringLiteral("notes"),
        QStringLiteral("is_vip"), QStringLiteral("talent_type"), QStringLiteral("pronouns"),
        QStringLiteral("artist_name"), QStringLiteral("preferred_language"), QStringLiteral("date_of_birth"),
        QStringLiteral("shoe_size"), QStringLiteral("clothing_size"), QStringLiteral("instagram_handle"),
        QStringLiteral("tiktok_handle"), QStringLiteral("youtube_handle"), QStringLiteral("website"),
        QStringLiteral("address_line_1"), QStringLiteral("address_line_2"), QStringLiteral("postal_code"),
        QStringLiteral("state_province"), QStringLiteral("formatted_address"), QStringLiteral("agent_name"),
        QStringLiteral("agent_email"), QStringLiteral("agent_phone"), QStringLiteral("manager_name"),
        QStringLiteral("manager_email"), QStringLiteral("manager_phone"), QStringLiteral("publicist_name"),
        QStringLiteral("publicist_email"), QStringLiteral("publicist_phone")};
    return columns;
}

QStringList prefixed(const QStringList &columns, const QStringList &except = {})
{
    QStringList out;
    for (const QString &column : columns) {
        if (!except.contains(column))
            out.append(QStringLiteral("p_") + column);
    }
    return out;
}

// A new contact of the workspace from create parameters or a bulk row.
QJsonObject newContact(const DirectoryStandIn &directory, const QJsonObject &values, const QString &prefix,
                       const QString &creator)
{
    QJsonObject contact{{QStringLiteral("id"), newId()},
                        {QStringLiteral("tenant_id"), lowerUuid(directory.tenant())},
                        {QStringLiteral("is_vip"), false},
                        {QStringLiteral("created_at"), now()},
                        {QStringLiteral("updated_at"), now()}};
    if (!creator.isEmpty())
        contact.insert(QStringLiteral("created_by"), creator);
    for (const QString &column : editableColumns() + QStringList{QStringLiteral("source")}) {
        const QJsonValue value = values.value(prefix + column);
        if (!value.isUndefined() && !value.isNull())
            contact.insert(column, value);
    }
    const QString first = contact.value(QStringLiteral("first_name")).toString();
    const QString last = contact.value(QStringLiteral("last_name")).toString();
    contact.insert(QStringLiteral("display_name"), (first + QLatin1Char(' ') + last).trimmed());
    return contact;
}

QJsonObject createdRow(const QJsonObject &contact)
{
    return {{QStringLiteral("out_id"), contact.value(QStringLiteral("id"))},
            {QStringLiteral("out_display_name"), contact.value(QStringLiteral("display_name"))},
            {QStringLiteral("out_created_at"), contact.value(QStringLiteral("created_at"))}};
}

QJsonObject *connectionOf(DirectoryStandIn &directory, const QString &memberId)
{
    const QString tenantText = lowerUuid(directory.tenant());
    QJsonObject *row = directory.connectionRows.find(directory.connections, memberId);
    if (row && sameText(row->value(QStringLiteral("tenant_id")).toString(), tenantText))
        return row;
    for (QJsonObject &other : directory.connections) {
        if (sameText(other.value(QStringLiteral("member_id")).toString(), memberId)
            && sameText(other.value(QStringLiteral("tenant_id")).toString(), tenantText))
            return &other;
    }
    return nullptr;
}

// Keeps a member's record in step with the workspace's request: set when a
// request is waiting, dropped when withdrawn. True when the record changed.
bool markMemberRequest(DirectoryStandIn &directory, const QString &memberId, bool waiting)
{
    for (auto it = directory.memberDetails.cbegin(); it != directory.memberDetails.cend(); ++it) {
        if (!sameText(it.key(), memberId))
            continue;
        const QString key = it.key();
        QJsonObject &record = directory.memberDetails[key];
        const bool had = record.contains(QStringLiteral("pending_request_at"));
        if (waiting)
            record.insert(QStringLiteral("pending_request_at"), now());
        else
            record.remove(QStringLiteral("pending_request_at"));
        return waiting || had;
    }
    return false;
}

// The member's record (any letter case of the id), or null.
QJsonObject *memberRecordOf(DirectoryStandIn &directory, const QString &memberId)
{
    for (auto it = directory.memberDetails.cbegin(); it != directory.memberDetails.cend(); ++it) {
        if (sameText(it.key(), memberId)) {
            const QString key = it.key();
            return &directory.memberDetails[key];
        }
    }
    return nullptr;
}

// The record's cooldown runs now.
bool recordInCooldown(const QJsonObject &record)
{
    const std::optional<QDateTime> end = parseIsoDateTime(record.value(QStringLiteral("cooldown_until")).toString());
    return end && *end > QDateTime::currentDateTimeUtc();
}

QJsonObject *groupOf(DirectoryStandIn &directory, const QString &groupId)
{
    const QString tenantText = lowerUuid(directory.tenant());
    QJsonObject *found = directory.groupRows.find(directory.groups, groupId);
    if (found && found->value(QStringLiteral("group_id")).toString() == groupId
        && sameText(found->value(QStringLiteral("tenant_id")).toString(), tenantText))
        return found;
    for (QJsonObject &row : directory.groups) {
        if (row.value(QStringLiteral("group_id")).toString() == groupId
            && sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText))
            return &row;
    }
    return nullptr;
}

QJsonObject *inviteOf(DirectoryStandIn &directory, const QString &inviteId)
{
    const QString tenantText = lowerUuid(directory.tenant());
    for (QJsonObject &row : directory.invites) {
        if (row.value(QStringLiteral("invite_id")).toString() == inviteId
            && sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText))
            return &row;
    }
    return nullptr;
}

// A contact id of this workspace, or the refusal to answer instead.
std::optional<RpcResult> refuseForeignContact(DirectoryStandIn &directory, const QString &id)
{
    if (directory.legacyContact(id))
        return std::nullopt;
    if (directory.isOtherWorkspaces(id))
        return refused(QStringLiteral("legacy contact"));
    return RpcResult::failure(RestFailure::withCode(QStringLiteral("P0002"), QStringLiteral("legacy contact not found")));
}

void installWalkAndMembers(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_directory_page"), {QStringLiteral("p_scope")},
                 {QStringLiteral("p_after"), QStringLiteral("p_version"), QStringLiteral("p_group"),
                  QStringLiteral("p_contact"), QStringLiteral("p_member")},
                 &page);
    setProcedure(rest, d, QStringLiteral("orvo_console_directory_list"), {QStringLiteral("p_limit")},
                 {QStringLiteral("p_query"), QStringLiteral("p_city")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     QList<QJsonObject> out;
                     const QString city = param(call, "p_city");
                     for (const QJsonObject &row : dir.scopeRows(QStringLiteral("connections"), {})) {
                         if (out.size() >= call.params.value(QStringLiteral("p_limit")).toInteger())
                             break;
                         if (matchesQuery(row, param(call, "p_query"))
                             && (city.isEmpty() || sameText(row.value(QStringLiteral("primary_city")).toString(), city)))
                             out.append(row);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    auto memberRead = [&rest, &d](const QString &name, std::function<RpcResult(DirectoryStandIn &, const QString &)> read) {
        setProcedure(rest, d, name, {QStringLiteral("p_member_id")}, {},
                     [read](DirectoryStandIn &dir, const RpcCall &call) { return read(dir, param(call, "p_member_id")); });
    };
    memberRead(QStringLiteral("orvo_console_get_member_detail"), [](DirectoryStandIn &dir, const QString &member) {
        // Member ids are uuids on the backend: any letter case finds the member.
        for (auto it = dir.memberDetails.cbegin(); it != dir.memberDetails.cend(); ++it) {
            if (!sameText(it.key(), member))
                continue;
            // What a member shares only with a direct connection never leaves otherwise.
            QJsonObject record = it.value();
            if (record.value(QStringLiteral("relationship_status")).toString() != QLatin1String("direct")) {
                for (const char *key : {"preferred_email", "preferred_address", "dietary_preferences", "seating_preference"})
                    record.remove(QLatin1String(key));
            }
            return one(record);
        }
        // A member of the network this workspace has no record of reads as
        // its public profile.
        if (std::optional<QJsonObject> record = networkMemberDetail(dir, member))
            return one(*record);
        return RpcResult::value(QJsonArray());
    });
    memberRead(QStringLiteral("orvo_console_get_member_event_history"), [](DirectoryStandIn &dir, const QString &member) {
        return RpcResult::value(dir.eventHistory.value(member));
    });
    memberRead(QStringLiteral("orvo_console_get_member_request_history"),
               [](DirectoryStandIn &dir, const QString &member) { return RpcResult::value(dir.requestHistory.value(member)); });
    setProcedure(rest, d, QStringLiteral("orvo_console_upsert_member_meta"),
                 {QStringLiteral("p_member_id"), QStringLiteral("p_is_vip")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject *connection = connectionOf(dir, param(call, "p_member_id"));
                     if (!connection)
                         return RpcResult::value(QJsonArray());
                     const bool vip = call.params.value(QStringLiteral("p_is_vip")).toBool();
                     markMemberVip(dir, *connection, vip);
                     return one({{QStringLiteral("out_tenant_id"), lowerUuid(dir.tenant())},
                                 {QStringLiteral("out_member_id"), param(call, "p_member_id")},
                                 {QStringLiteral("out_is_vip"), vip},
                                 {QStringLiteral("out_updated_at"), now()}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_request_connection"), {QStringLiteral("p_member_id")},
                 {QStringLiteral("p_note")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (connectionOf(dir, param(call, "p_member_id")))
                         return RpcResult::failure(RestFailure::withCode(
                             QStringLiteral("23505"),
                             QStringLiteral("duplicate key value violates unique constraint "
                                            "\"idx_orvo_connections_tenant_member_unique\""),
                             QStringLiteral("Key (tenant_id, member_id) already exists.")));
                     // A connection ended a short while ago: no request until its cooldown ends.
                     if (const QJsonObject *record = memberRecordOf(dir, param(call, "p_member_id"));
                         record && recordInCooldown(*record))
                         return one({{QStringLiteral("connection_id"), newId()},
                                     {QStringLiteral("connection_status"), QStringLiteral("cooldown")},
                                     {QStringLiteral("requested_at"), now()},
                                     {QStringLiteral("message"), QStringLiteral("A cooldown is active")}});
                     if (std::optional<RpcResult> network = requestNetworkConnection(dir, param(call, "p_member_id"))) {
                         // A request that went through waits on the member's record too.
                         markMemberRequest(dir, param(call, "p_member_id"), connectionOf(dir, param(call, "p_member_id")));
                         return std::move(*network);
                     }
                     markMemberRequest(dir, param(call, "p_member_id"), true);
                     return one({{QStringLiteral("connection_id"), newId()},
                                 {QStringLiteral("connection_status"), QStringLiteral("pending")},
                                 {QStringLiteral("requested_at"), now()},
                                 {QStringLiteral("message"), QStringLiteral("Connection requested")}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_withdraw_connection_request"), {QStringLiteral("p_member_id")},
                 {}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject *connection = connectionOf(dir, param(call, "p_member_id"));
                     const bool pending = connection
                         && connection->value(QStringLiteral("relationship_status")).toString() == QLatin1String("pending");
                     if (pending) {
                         dir.connections.removeIf([connection](const QJsonObject &row) { return &row == connection; });
                         ++dir.version;
                     }
                     const bool recorded = markMemberRequest(dir, param(call, "p_member_id"), false);
                     return RpcResult::value(pending || recorded);
                 });
    enum class Change { upgrade, downgrade, disconnect };
    auto action = [&rest, &d](const QString &name, Change change) {
        setProcedure(rest, d, name, {QStringLiteral("p_member_id")}, {},
                     [change](DirectoryStandIn &dir, const RpcCall &call) {
                         const QString member = param(call, "p_member_id");
                         QJsonObject *connection = connectionOf(dir, member);
                         if (!connection)
                             return RpcResult::value(QJsonArray());
                         const QString status = connection->value(QStringLiteral("relationship_status")).toString();
                         const auto refusal = [](const QString &message) {
                             return one({{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
                         };
                         if (change == Change::upgrade && status != QLatin1String("confirmed"))
                             return refusal(QStringLiteral("The connection is ") + status + u'.');
                         // The member has not answered the one asked already.
                         if (change == Change::upgrade && connection->value(QStringLiteral("pending_active_upgrade")).toBool())
                             return refusal(QStringLiteral("A direct connection is already requested."));
                         if (change == Change::downgrade && status != QLatin1String("direct"))
                             return refusal(QStringLiteral("The connection is ") + status + u'.');
                         QJsonObject result{{QStringLiteral("success"), true},
                                            {QStringLiteral("connection_id"), connection->value(QStringLiteral("connection_id"))}};
                         QJsonObject *record = memberRecordOf(dir, member);
                         if (change == Change::upgrade) {
                             // The upgrade waits for the member: the connection stays confirmed, its
                             // request marked on both.
                             connection->insert(QStringLiteral("pending_active_upgrade"), true);
                             if (record)
                                 record->insert(QStringLiteral("pending_active_upgrade"), true);
                             result.insert(QStringLiteral("new_status"), status);
                         } else if (change == Change::downgrade) {
                             connection->insert(QStringLiteral("relationship_status"), QStringLiteral("confirmed"));
                             connection->insert(QStringLiteral("pending_active_upgrade"), false);
                             if (record) {
                                 record->insert(QStringLiteral("relationship_status"), QStringLiteral("confirmed"));
                                 record->insert(QStringLiteral("pending_active_upgrade"), false);
                             }
                             result.insert(QStringLiteral("new_status"), QStringLiteral("confirmed"));
                         } else {
                             // Ended: the connection goes, and the cooldown starts on the member's
                             // record (and on the network's row, for a member of the network).
                             const QString until =
                                 formatIsoDateTime(QDateTime::currentDateTimeUtc().addDays(30), IsoFraction::None);
                             dir.connections.removeIf([connection](const QJsonObject &row) { return &row == connection; });
                             if (record) {
                                 record->insert(QStringLiteral("relationship_status"), QStringLiteral("disconnected"));
                                 record->insert(QStringLiteral("pending_active_upgrade"), false);
                                 record->insert(QStringLiteral("cooldown_until"), until);
                                 record->insert(QStringLiteral("cooldown_prior_status"), QStringLiteral("disconnected"));
                                 record->remove(QStringLiteral("pending_request_at"));
                             }
                             for (QJsonObject &row : dir.network) {
                                 if (sameText(row.value(QStringLiteral("member_id")).toString(), member)) {
                                     row.insert(QStringLiteral("connection_status"), QStringLiteral("disconnected"));
                                     row.insert(QStringLiteral("cooldown_until"), until);
                                 }
                             }
                             result.insert(QStringLiteral("new_status"), QStringLiteral("disconnected"));
                             result.insert(QStringLiteral("cooldown_until"), until);
                         }
                         ++dir.version;
                         return one(result);
                     });
    };
    action(QStringLiteral("orvo_console_request_direct_upgrade"), Change::upgrade);
    action(QStringLiteral("orvo_console_downgrade_to_confirmed"), Change::downgrade);
    action(QStringLiteral("orvo_console_disconnect_member"), Change::disconnect);
}

void markMemberVip(DirectoryStandIn &dir, QJsonObject &connection, bool vip)
{
    connection.insert(QStringLiteral("tenant_is_vip"), vip);
    // The member's record reads the same mark.
    const QString memberId = rowText(connection, "member_id");
    if (dir.memberDetails.contains(memberId))
        dir.memberDetails[memberId].insert(QStringLiteral("tenant_is_vip"), vip);
    ++dir.version;
}

// The workspace's members and legacy contacts live here; the events area
// reads, marks and adds them through the REST service's people home.
void installPeopleHome(RestService &rest, const std::weak_ptr<DirectoryStandIn> &weak)
{
    const auto directoryOf = [&rest, weak](const QUuid &workspace) -> DirectoryStandIn * {
        const std::shared_ptr<DirectoryStandIn> home = weak.lock();
        return home ? &areaOfWorkspace(rest, home, workspace) : nullptr;
    };
    rest.setPeopleHome(RestService::PeopleHome{
        [directoryOf](const QUuid &workspace) {
            QList<QJsonObject> members;
            DirectoryStandIn *dir = directoryOf(workspace);
            if (!dir)
                return members;
            const QString tenantText = lowerUuid(dir->tenant());
            for (const QJsonObject &connection : std::as_const(dir->connections)) {
                if (!sameText(rowText(connection, "tenant_id"), tenantText))
                    continue;
                const QString memberId = rowText(connection, "member_id");
                const QJsonValue email = dir->memberDetails.value(memberId).value(QStringLiteral("preferred_email"));
                members.append({{QStringLiteral("member_id"), memberId},
                                {QStringLiteral("display_name"), connection.value(QStringLiteral("display_name"))},
                                {QStringLiteral("email"), email.isUndefined() ? QJsonValue() : email},
                                {QStringLiteral("avatar_url"), connection.value(QStringLiteral("avatar_url"))},
                                {QStringLiteral("tenant_is_vip"), connection.value(QStringLiteral("tenant_is_vip")).toBool()}});
            }
            return members;
        },
        [directoryOf](const QUuid &workspace, const QString &memberId, bool vip) {
            DirectoryStandIn *dir = directoryOf(workspace);
            QJsonObject *connection = dir ? connectionOf(*dir, memberId) : nullptr;
            if (!connection)
                return false;
            markMemberVip(*dir, *connection, vip);
            return true;
        },
        [directoryOf](const QUuid &workspace) {
            DirectoryStandIn *dir = directoryOf(workspace);
            return dir ? &dir->legacy : nullptr;
        },
        [directoryOf](const QUuid &workspace) {
            if (DirectoryStandIn *dir = directoryOf(workspace))
                ++dir->version;
        },
        [directoryOf](const QUuid &workspace, const QJsonObject &member) {
            DirectoryStandIn *dir = directoryOf(workspace);
            const QString memberId = rowText(member, "member_id");
            if (!dir || memberId.isEmpty() || connectionOf(*dir, memberId))
                return;
            const QString connectionId = newId();
            const QString since = now();
            dir->connections.append({{QStringLiteral("connection_id"), connectionId},
                                     {QStringLiteral("member_id"), memberId},
                                     {QStringLiteral("tenant_id"), lowerUuid(dir->tenant())},
                                     {QStringLiteral("display_name"), member.value(QStringLiteral("display_name"))},
                                     {QStringLiteral("avatar_url"), member.value(QStringLiteral("avatar_url"))},
                                     {QStringLiteral("is_vip"), false},
                                     {QStringLiteral("tenant_is_vip"), member.value(QStringLiteral("tenant_is_vip")).toBool()},
                                     {QStringLiteral("pending_active_upgrade"), false},
                                     {QStringLiteral("relationship_status"), QStringLiteral("confirmed")},
                                     {QStringLiteral("requested_at"), since},
                                     {QStringLiteral("connected_since"), since}});
            // The member's page reads the same whole record a connection made here has.
            dir->memberDetails.insert(memberId,
                                      {{QStringLiteral("member_id"), memberId},
                                       {QStringLiteral("display_name"), member.value(QStringLiteral("display_name"))},
                                       {QStringLiteral("avatar_url"), member.value(QStringLiteral("avatar_url"))},
                                       {QStringLiteral("connection_id"), connectionId},
                                       {QStringLiteral("relationship_status"), QStringLiteral("confirmed")},
                                       {QStringLiteral("connected_since"), since},
                                       {QStringLiteral("preferred_email"), member.value(QStringLiteral("email"))},
                                       {QStringLiteral("pending_active_upgrade"), false},
                                       {QStringLiteral("social_consent"), false},
                                       {QStringLiteral("tenant_is_vip"), member.value(QStringLiteral("tenant_is_vip")).toBool()}});
            ++dir->version;
        },
        [directoryOf](const QUuid &workspace, const QJsonObject &contact) {
            DirectoryStandIn *dir = directoryOf(workspace);
            if (!dir || rowText(contact, "id").isEmpty() || dir->legacyContact(rowText(contact, "id")))
                return;
            // The Directory's rows always carry both names, the name shown and the mark.
            QJsonObject row = contact;
            row.insert(QStringLiteral("tenant_id"), lowerUuid(dir->tenant()));
            const QString shown = rowText(row, "display_name");
            if (!row.value(QStringLiteral("first_name")).isString())
                row.insert(QStringLiteral("first_name"), shown.section(QLatin1Char(' '), 0, 0));
            if (!row.value(QStringLiteral("last_name")).isString())
                row.insert(QStringLiteral("last_name"), shown.section(QLatin1Char(' '), 1));
            if (shown.isEmpty())
                row.insert(QStringLiteral("display_name"),
                           (rowText(row, "first_name") + QLatin1Char(' ') + rowText(row, "last_name")).trimmed());
            row.insert(QStringLiteral("is_vip"), row.value(QStringLiteral("is_vip")).toBool());
            dir->legacy.append(row);
            ++dir->version;
        }});
}

// The workspace's groups live here; the events area reads and adds them
// through the REST service's group home.
void installGroupHome(RestService &rest, const std::weak_ptr<DirectoryStandIn> &weak)
{
    rest.setGroupHome(RestService::GroupHome{
        [&rest, weak](const QUuid &workspace) {
            QList<QJsonObject> out;
            const std::shared_ptr<DirectoryStandIn> home = weak.lock();
            if (!home)
                return out;
            DirectoryStandIn *dir = &areaOfWorkspace(rest, home, workspace);
            for (const QJsonObject &group : dir->groups) {
                QJsonArray members;
                for (const QJsonObject &entry : dir->groupMembers.value(group.value(QStringLiteral("group_id")).toString())) {
                    const bool legacy = entry.contains(QStringLiteral("legacy_contact_id"));
                    const QString key = legacy ? QStringLiteral("legacy_contact_id") : QStringLiteral("member_id");
                    members.append(QJsonObject{{key, entry.value(key)},
                                               {QStringLiteral("display_name"), entry.value(QStringLiteral("display_name"))}});
                }
                QJsonObject row{{QStringLiteral("group_id"), group.value(QStringLiteral("group_id"))},
                                {QStringLiteral("tenant_id"), group.value(QStringLiteral("tenant_id"))},
                                {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                                {QStringLiteral("members"), members}};
                if (group.contains(QStringLiteral("description")))
                    row.insert(QStringLiteral("description"), group.value(QStringLiteral("description")));
                out.append(row);
            }
            return out;
        },
        [&rest, weak](const QUuid &workspace, const QJsonObject &group) {
            const std::shared_ptr<DirectoryStandIn> home = weak.lock();
            if (!home)
                return;
            DirectoryStandIn *dir = &areaOfWorkspace(rest, home, workspace);
            const QString groupId = group.value(QStringLiteral("group_id")).toString();
            QList<QJsonObject> entries;
            for (const QJsonValue &value : group.value(QStringLiteral("members")).toArray()) {
                const QJsonObject member = value.toObject();
                QJsonObject entry{{QStringLiteral("added_at"), now()},
                                  {QStringLiteral("display_name"), member.value(QStringLiteral("display_name"))}};
                if (member.contains(QStringLiteral("legacy_contact_id"))) {
                    const QString id = member.value(QStringLiteral("legacy_contact_id")).toString();
                    entry.insert(QStringLiteral("legacy_contact_id"), id);
                    entry.insert(QStringLiteral("member_type"), QStringLiteral("legacy"));
                    if (const QJsonObject *contact = dir->legacyContact(id))
                        entry.insert(QStringLiteral("display_name"), contact->value(QStringLiteral("display_name")));
                } else {
                    const QString id = member.value(QStringLiteral("member_id")).toString();
                    entry.insert(QStringLiteral("member_id"), id);
                    entry.insert(QStringLiteral("member_type"), QStringLiteral("member"));
                    if (const QJsonObject *connection = connectionOf(*dir, id))
                        entry.insert(QStringLiteral("display_name"), connection->value(QStringLiteral("display_name")));
                }
                entries.append(entry);
            }
            QJsonObject row{{QStringLiteral("group_id"), groupId},
                            {QStringLiteral("tenant_id"), group.value(QStringLiteral("tenant_id"))},
                            {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                            {QStringLiteral("member_count"), entries.size()},
                            {QStringLiteral("created_at"), now()},
                            {QStringLiteral("updated_at"), now()}};
            if (group.contains(QStringLiteral("description")))
                row.insert(QStringLiteral("description"), group.value(QStringLiteral("description")));
            dir->groupMembers.insert(groupId, entries);
            dir->groups.append(row);
            ++dir->version;
        }});
}

void installGroupsAndInvites(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    installGroupHome(rest, d);
    installPeopleHome(rest, d);
    setProcedure(rest, d, QStringLiteral("orvo_console_create_group"), {QStringLiteral("p_name")},
                 {QStringLiteral("p_description")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject group{{QStringLiteral("group_id"), newId()},
                                       {QStringLiteral("tenant_id"), lowerUuid(dir.tenant())},
                                       {QStringLiteral("name"), param(call, "p_name")},
                                       {QStringLiteral("member_count"), 0},
                                       {QStringLiteral("created_at"), now()},
                                       {QStringLiteral("updated_at"), now()}};
                     if (call.params.contains(QStringLiteral("p_description")))
                         group.insert(QStringLiteral("description"), param(call, "p_description"));
                     dir.groups.append(group);
                     ++dir.version;
                     return one({{QStringLiteral("id"), group.value(QStringLiteral("group_id"))},
                                 {QStringLiteral("tenant_id"), lowerUuid(dir.tenant())},
                                 {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                                 {QStringLiteral("description"), group.value(QStringLiteral("description"))},
                                 {QStringLiteral("created_at"), group.value(QStringLiteral("created_at"))}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_update_group"),
                 {QStringLiteral("p_group_id"), QStringLiteral("p_name")}, {QStringLiteral("p_description")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject *group = groupOf(dir, param(call, "p_group_id"));
                     if (!group)
                         return refused(QStringLiteral("group"));
                     QJsonObject fields{{QStringLiteral("name"), param(call, "p_name")},
                                        {QStringLiteral("updated_at"), now()}};
                     if (call.params.contains(QStringLiteral("p_description")))
                         fields.insert(QStringLiteral("description"), param(call, "p_description"));
                     setFields(*group, fields);
                     ++dir.version;
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_delete_group"), {QStringLiteral("p_group_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject *group = groupOf(dir, param(call, "p_group_id"));
                     if (!group)
                         return refused(QStringLiteral("group"));
                     dir.groupMembers.remove(param(call, "p_group_id"));
                     dir.groups.removeIf([group](const QJsonObject &row) { return &row == group; });
                     ++dir.version;
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_add_group_member"), {QStringLiteral("p_group_id")},
                 {QStringLiteral("p_member_id"), QStringLiteral("p_legacy_contact_id"), QStringLiteral("p_notes")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString groupId = param(call, "p_group_id");
                     QJsonObject *group = groupOf(dir, groupId);
                     if (!group)
                         return refused(QStringLiteral("group"));
                     QJsonObject entry{{QStringLiteral("added_at"), now()}};
                     const QString contactId = param(call, "p_legacy_contact_id");
                     const QString memberId = param(call, "p_member_id");
                     if (!contactId.isEmpty()) {
                         const QJsonObject *contact = dir.legacyContact(contactId);
                         if (!contact)
                             return refused(QStringLiteral("legacy contact"));
                         entry.insert(QStringLiteral("legacy_contact_id"), contact->value(QStringLiteral("id")));
                         entry.insert(QStringLiteral("display_name"), contact->value(QStringLiteral("display_name")));
                         entry.insert(QStringLiteral("member_type"), QStringLiteral("legacy"));
                     } else if (const QJsonObject *connection = connectionOf(dir, memberId)) {
                         entry.insert(QStringLiteral("member_id"), memberId);
                         entry.insert(QStringLiteral("display_name"), connection->value(QStringLiteral("display_name")));
                         entry.insert(QStringLiteral("member_type"), QStringLiteral("member"));
                     } else {
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("nobody to add")));
                     }
                     if (call.params.contains(QStringLiteral("p_notes")))
                         entry.insert(QStringLiteral("notes"), param(call, "p_notes"));
                     QList<QJsonObject> &entries = dir.groupMembers[groupId];
                     const QString key = DirectoryStandIn::cursorOf(QStringLiteral("members"), entry);
                     for (const QJsonObject &existing : entries) {
                         if (sameText(DirectoryStandIn::cursorOf(QStringLiteral("members"), existing), key))
                             return RpcResult::failure(RestFailure::withCode(QStringLiteral("23505"),
                                                                             QStringLiteral("already in the group")));
                     }
                     entries.append(entry);
                     group->insert(QStringLiteral("member_count"), entries.size());
                     group->insert(QStringLiteral("updated_at"), now());
                     ++dir.version;
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_remove_group_member"), {QStringLiteral("p_group_id")},
                 {QStringLiteral("p_member_id"), QStringLiteral("p_legacy_contact_id")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString groupId = param(call, "p_group_id");
                     QJsonObject *group = groupOf(dir, groupId);
                     if (!group)
                         return refused(QStringLiteral("group"));
                     const QString contactId = param(call, "p_legacy_contact_id");
                     const QString memberId = param(call, "p_member_id");
                     QList<QJsonObject> &entries = dir.groupMembers[groupId];
                     entries.removeIf([&](const QJsonObject &entry) {
                         return (!contactId.isEmpty()
                                 && sameText(entry.value(QStringLiteral("legacy_contact_id")).toString(), contactId))
                             || (!memberId.isEmpty()
                                 && sameText(entry.value(QStringLiteral("member_id")).toString(), memberId));
                     });
                     group->insert(QStringLiteral("member_count"), entries.size());
                     ++dir.version;
                     return RpcResult::nothing();
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_list_member_invites"),
                 {QStringLiteral("p_limit"), QStringLiteral("p_offset")}, {QStringLiteral("p_status"), QStringLiteral("p_q")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString tenantText = lowerUuid(dir.tenant());
                     const QString status = param(call, "p_status");
                     const qint64 offset = call.params.value(QStringLiteral("p_offset")).toInteger();
                     const qint64 limit = call.params.value(QStringLiteral("p_limit")).toInteger();
                     QList<QJsonObject> out;
                     qint64 skipped = 0;
                     for (const QJsonObject &invite : dir.invites) {
                         if (!sameText(invite.value(QStringLiteral("tenant_id")).toString(), tenantText))
                             continue;
                         if (!status.isEmpty() && invite.value(QStringLiteral("delivery_status")).toString() != status)
                             continue;
                         const QString q = param(call, "p_q");
                         if (!q.isEmpty() && !invite.value(QStringLiteral("email")).toString().contains(q, Qt::CaseInsensitive)
                             && !invite.value(QStringLiteral("full_name")).toString().contains(q, Qt::CaseInsensitive))
                             continue;
                         if (skipped++ < offset)
                             continue;
                         if (out.size() >= limit)
                             break;
                         QJsonObject listed = invite;
                         listed.remove(QStringLiteral("invite_token"));
                         out.append(listed);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_issue_member_invite"), {QStringLiteral("p_email")},
                 {QStringLiteral("p_full_name")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString email = param(call, "p_email");
                     if (!email.contains(u'@'))
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("invalid email")));
                     // The procedure raises its refusals by name (P0001).
                     for (const QJsonObject &existing : dir.invites) {
                         const bool active = !existing.contains(QStringLiteral("revoked_at"))
                             && !existing.contains(QStringLiteral("claimed_at"))
                             && !existing.value(QStringLiteral("is_expired")).toBool();
                         if (active && sameText(existing.value(QStringLiteral("email")).toString(), email)
                             && sameText(existing.value(QStringLiteral("tenant_id")).toString(), lowerUuid(dir.tenant())))
                             return RpcResult::failure(RestFailure::raise(QStringLiteral("active_invite_exists")));
                     }
                     for (const QJsonObject &detail : std::as_const(dir.memberDetails)) {
                         if (sameText(detail.value(QStringLiteral("preferred_email")).toString(), email))
                             return RpcResult::failure(
                                 RestFailure::raise(QStringLiteral("email_belongs_to_existing_member")));
                     }
                     QJsonObject invite{{QStringLiteral("invite_id"), newId()},
                                        {QStringLiteral("tenant_id"), lowerUuid(dir.tenant())},
                                        {QStringLiteral("email"), email},
                                        {QStringLiteral("created_at"), now()},
                                        {QStringLiteral("expires_at"),
                                         formatIsoDateTime(QDateTime::currentDateTimeUtc().addDays(14), IsoFraction::Milliseconds)},
                                        {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                        {QStringLiteral("is_expired"), false}};
                     if (call.params.contains(QStringLiteral("p_full_name")))
                         invite.insert(QStringLiteral("full_name"), param(call, "p_full_name"));
                     // Kept with the invite so tests can look for it; never listed.
                     invite.insert(QStringLiteral("invite_token"), QUuid::createUuid().toString(QUuid::Id128));
                     dir.invites.append(invite);
                     QJsonObject issued = invite;
                     issued.remove(QStringLiteral("delivery_status"));
                     issued.remove(QStringLiteral("is_expired"));
                     return one(issued);
                 });
    auto inviteAction = [&rest, &d](const QString &name, const QString &what) {
        setProcedure(rest, d, name, {QStringLiteral("p_invite_id")}, {}, [what](DirectoryStandIn &dir, const RpcCall &call) {
            const QString id = param(call, "p_invite_id");
            QJsonObject *invite = inviteOf(dir, id);
            if (!invite)
                return one({{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("invite_not_found")}});
            if (what == QLatin1String("delete")) {
                dir.invites.removeIf([invite](const QJsonObject &row) { return &row == invite; });
            } else if (what == QLatin1String("revoke")) {
                invite->insert(QStringLiteral("revoked_at"), now());
                invite->insert(QStringLiteral("delivery_status"), QStringLiteral("revoked"));
            } else {
                if (invite->contains(QStringLiteral("revoked_at")))
                    return one({{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("invite_revoked")}});
                invite->insert(QStringLiteral("resent_at"), now());
            }
            return one({{QStringLiteral("success"), true}, {QStringLiteral("invite_id"), id}});
        });
    };
    inviteAction(QStringLiteral("orvo_console_resend_member_invite"), QStringLiteral("resend"));
    inviteAction(QStringLiteral("orvo_console_revoke_member_invite"), QStringLiteral("revoke"));
    inviteAction(QStringLiteral("orvo_console_delete_member_invite"), QStringLiteral("delete"));
    setProcedure(rest, d, QStringLiteral("orvo_current_tenant_id"), {}, {}, [](DirectoryStandIn &dir, const RpcCall &) {
        return RpcResult::value(lowerUuid(dir.tenant()));
    });
}

void installLegacyContacts(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_list_legacy_contacts"),
                 {QStringLiteral("p_archived"), QStringLiteral("p_limit")}, {QStringLiteral("p_query")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const bool archived = call.params.value(QStringLiteral("p_archived")).toBool();
                     const qint64 limit = call.params.value(QStringLiteral("p_limit")).toInteger();
                     QList<QJsonObject> out;
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         if (out.size() >= limit)
                             break;
                         if (row.contains(QStringLiteral("archived_at")) == archived && matchesQuery(row, param(call, "p_query")))
                             out.append(row);
                     }
                     return rows(out);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_legacy_contacts_count"), {}, {},
                 [](DirectoryStandIn &dir, const RpcCall &) {
                     qint64 total = 0, archived = 0, vip = 0;
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         ++total;
                         archived += row.contains(QStringLiteral("archived_at")) ? 1 : 0;
                         vip += row.value(QStringLiteral("is_vip")).toBool() ? 1 : 0;
                     }
                     return one({{QStringLiteral("total"), total}, {QStringLiteral("active"), total - archived},
                                 {QStringLiteral("archived"), archived}, {QStringLiteral("vip"), vip}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_get_legacy_contact"), {QStringLiteral("p_contact_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString id = param(call, "p_contact_id");
                     if (dir.isOtherWorkspaces(id))
                         return refused(QStringLiteral("legacy contact"));
                     const QJsonObject *contact = dir.legacyContact(id);
                     return contact ? rows({*contact}) : RpcResult::value(QJsonArray());
                 });
    const QStringList createColumns = prefixed(editableColumns() + QStringList{QStringLiteral("source")});
    setProcedure(rest, d, QStringLiteral("orvo_tovel_create_legacy_contact"),
                 {QStringLiteral("p_first_name"), QStringLiteral("p_last_name"), QStringLiteral("p_is_vip")}, createColumns,
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The workspace keeps no contact of its own for a member already connected to it.
                     if (memberAddressLocked(dir, param(call, "p_primary_email")))
                         return RpcResult::failure(RestFailure::withCode(QStringLiteral("PT409"),
                                                                         QStringLiteral("email_belongs_to_member")));
                     const QString creator = call.claims->value(QStringLiteral("sub")).toString();
                     return one(createdRow(dir.addContact(call.params, creator)));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_update_legacy_contact"), {QStringLiteral("p_contact_id")},
                 prefixed(editableColumns()), [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     QJsonObject fields;
                     for (const QString &column : editableColumns()) {
                         const QJsonValue value = call.params.value(QStringLiteral("p_") + column);
                         if (!value.isUndefined() && !value.isNull())
                             fields.insert(column, value);
                     }
                     const auto current = [&](const char *column) {
                         return fields.value(QLatin1String(column)).toString(rowText(*contact, column));
                     };
                     fields.insert(QStringLiteral("display_name"),
                                   (current("first_name") + u' ' + current("last_name")).trimmed());
                     fields.insert(QStringLiteral("updated_at"), now());
                     setFields(*contact, fields);
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_archive_legacy_contact"),
                 {QStringLiteral("p_contact_id"), QStringLiteral("p_archive")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     if (call.params.value(QStringLiteral("p_archive")).toBool())
                         contact->insert(QStringLiteral("archived_at"), now());
                     else
                         contact->remove(QStringLiteral("archived_at"));
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_delete_legacy_contact"), {QStringLiteral("p_contact_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     dir.legacy.removeIf([contact](const QJsonObject &row) { return &row == contact; });
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_link_legacy_to_member"),
                 {QStringLiteral("p_contact_id"), QStringLiteral("p_member_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     if (!connectionOf(dir, param(call, "p_member_id")))
                         return RpcResult::value(false);
                     dir.legacyContact(param(call, "p_contact_id"))
                         ->insert(QStringLiteral("orvo_member_id"), param(call, "p_member_id").toLower());
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_unlink_legacy_from_member"), {QStringLiteral("p_contact_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     dir.legacyContact(param(call, "p_contact_id"))->remove(QStringLiteral("orvo_member_id"));
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_legacy_contact_avatar"), {QStringLiteral("p_contact_id")},
                 {QStringLiteral("p_avatar_url")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     if (call.params.contains(QStringLiteral("p_avatar_url")))
                         contact->insert(QStringLiteral("avatar_url"), param(call, "p_avatar_url"));
                     else
                         contact->remove(QStringLiteral("avatar_url"));
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_check_legacy_contact_duplicate"), {QStringLiteral("p_email")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QList<QJsonObject> out;
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         if (sameText(row.value(QStringLiteral("primary_email")).toString(), param(call, "p_email")))
                             out.append({{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                                         {QStringLiteral("display_name"), row.value(QStringLiteral("display_name"))},
                                         {QStringLiteral("primary_email"), row.value(QStringLiteral("primary_email"))}});
                     }
                     return rows(out, TenantColumn::Drop);
                 });
}

} // namespace directory_procedures_detail

QJsonObject DirectoryStandIn::addContact(const QJsonObject &params, const QString &creator)
{
    const QJsonObject contact = directory_procedures_detail::newContact(*this, params, QStringLiteral("p_"), creator);
    legacy.append(contact);
    ++version;
    return contact;
}

} // namespace orvo::localbackend
