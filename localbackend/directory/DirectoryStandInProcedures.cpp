// The Directory's page walk and its member procedures on the stand-in, and
// the helpers its procedure files share. Every handler refuses anonymous
// callers as the hosted functions do (42501) and declares its arguments, so a
// call with a missing or unknown argument is answered 404 PGRST202.
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/rest/RestService.h"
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
    // The override changes just the tenant named in the answer. The rows still come from this
    // directory's own snapshot.
    const QString tenant = lowerUuid(directory.answerAsTenant.value_or(directory.tenant()));
    QJsonObject answer{{QStringLiteral("actor"), actor},
                       {QStringLiteral("tenant"), tenant},
                       {QStringLiteral("version"), directory.version},
                       {QStringLiteral("restart"), false}};
    static const QStringList scopes{QStringLiteral("groups"), QStringLiteral("members"), QStringLiteral("memberships"),
                                    QStringLiteral("presence"), QStringLiteral("connections"), QStringLiteral("legacy")};
    // Comes before the scope and version checks, so a caller that holds no version yet can learn
    // the current one without reading rows.
    if (scope == QLatin1String("checkpoint")) {
        answer.insert(QStringLiteral("complete"), true);
        answer.insert(QStringLiteral("rows"), QJsonArray());
        return RpcResult::value(answer);
    }
    if (!scopes.contains(scope))
        return RpcResult::failure(RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("unknown scope")));
    // A walk is valid for one version. If a caller reading at 7 asks again after a change to 8, it
    // gets no rows, restart set and version 8 to begin again with. A missing or non-numeric
    // p_version ends here as well, so pages of two versions are not mixed.
    if (!call.params.contains(QStringLiteral("p_version"))
        || call.params.value(QStringLiteral("p_version")).toInteger(-1) != directory.version) {
        answer.insert(QStringLiteral("restart"), true);
        answer.insert(QStringLiteral("complete"), false);
        answer.insert(QStringLiteral("rows"), QJsonArray());
        return RpcResult::value(answer);
    }
    const QString after = param(call, "p_after");
    // The last argument is true when there is no p_after, which marks the first page of a walk. In
    // the snapshot, rows and cursors run in parallel: position i in one belongs to position i in
    // the other.
    const DirectoryStandIn::ScopeSnapshot &held =
        directory.snapshot(scope, call.params, !call.params.contains(QStringLiteral("p_after")));
    const QList<QJsonObject> &all = held.rows;
    QJsonArray pageRows;
    QString last;
    // The first row whose cursor sorts after `after`.
    qsizetype index = std::upper_bound(held.cursors.begin(), held.cursors.end(), after,
                                       [](const QString &a, const QString &b) { return compareCodePoints(a, b) < 0; })
        - held.cursors.begin();
    // Stops at the page size or at the end of the rows, whichever comes first, and remembers the
    // cursor of the last row sent as the place to continue from.
    for (; index < all.size() && pageRows.size() < directory.pageSize; ++index) {
        const QJsonObject &row = all[index];
        last = held.cursors[index];
        // The memberships scope sends bare group ids in place of whole rows.
        if (scope == QLatin1String("memberships"))
            pageRows.append(row.value(QStringLiteral("group_id")));
        else
            pageRows.append(row);
    }
    // Decided by position, not by how full the page is. Four rows at a page size of two finish
    // with the second page, without an empty third one. Until then, next carries the cursor to
    // pass as p_after.
    const bool complete = index >= all.size();
    answer.insert(QStringLiteral("complete"), complete);
    answer.insert(QStringLiteral("next"), complete ? QJsonValue(QJsonValue::Null) : QJsonValue(last));
    answer.insert(QStringLiteral("rows"), pageRows);
    // The answer above already holds the old version, so this page still counts as valid. The
    // caller's next request then finds a newer version and is told to restart, as if the Directory
    // had changed in mid-walk.
    if (directory.pendingVersionMoves > 0) {
        --directory.pendingVersionMoves;
        ++directory.version;
    }
    return RpcResult::value(answer);
}

QList<QJsonObject> legacyOfWorkspace(const DirectoryStandIn &directory)
{
    // The directory's list can hold contacts of several workspaces. The result is a list of copies
    // in the same order, so changing a row of it does not change the stored contact.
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
    // An empty query sets no condition, so every row passes.
    if (query.isEmpty())
        return true;
    // One field containing the text is enough, at any position and in any letter case. A field the
    // row lacks reads as empty and cannot contain a non-empty query.
    for (const char *key : {"display_name", "primary_email", "organization", "city"}) {
        if (row.value(QLatin1String(key)).toString().contains(query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const QStringList &editableColumns()
{
    // These are the columns newContact takes over from a caller, besides source. Putting id,
    // tenant_id or a time stamp here would let a caller overwrite what newContact sets itself.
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

// Turns column names into argument names, leaving out the exceptions: first_name and last_name
// with last_name excepted give just p_first_name. The order of the columns is kept.
QStringList prefixed(const QStringList &columns, const QStringList &except)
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
    // The defaults go in first, so the loop below can replace is_vip when the caller gives one.
    // Id, workspace and times stay as set here, because the loop does not read those names.
    QJsonObject contact{{QStringLiteral("id"), newId()},
                        {QStringLiteral("tenant_id"), lowerUuid(directory.tenant())},
                        {QStringLiteral("is_vip"), false},
                        {QStringLiteral("created_at"), now()},
                        {QStringLiteral("updated_at"), now()}};
    // Without a creator the key is left out, not stored as an empty string.
    if (!creator.isEmpty())
        contact.insert(QStringLiteral("created_by"), creator);
    // The source is accepted when a contact is created but is not an editable column, which is why
    // it is added here and not to the list.
    for (const QString &column : editableColumns() + QStringList{QStringLiteral("source")}) {
        // The prefix fits the same loop to both kinds of input: for city it reads p_city from
        // create arguments and city from a bulk row. Null counts as not given, so a null is_vip
        // leaves the default false in place.
        const QJsonValue value = values.value(prefix + column);
        if (!value.isUndefined() && !value.isNull())
            contact.insert(column, value);
    }
    const QString first = contact.value(QStringLiteral("first_name")).toString();
    const QString last = contact.value(QStringLiteral("last_name")).toString();
    // Derived from the two names and not taken from the caller. Trimming removes the joining space
    // when one of them is missing, and with neither the result is empty.
    contact.insert(QStringLiteral("display_name"), (first + QLatin1Char(' ') + last).trimmed());
    return contact;
}

QJsonObject createdRow(const QJsonObject &contact)
{
    // The create procedures answer with these out_ names, so the stored contact is not passed on
    // as a whole.
    return {{QStringLiteral("out_id"), contact.value(QStringLiteral("id"))},
            {QStringLiteral("out_display_name"), contact.value(QStringLiteral("display_name"))},
            {QStringLiteral("out_created_at"), contact.value(QStringLiteral("created_at"))}};
}

QJsonObject *connectionOf(DirectoryStandIn &directory, const QString &memberId)
{
    const QString tenantText = lowerUuid(directory.tenant());
    // The index is tried first, but it looks by member id alone and may give a row of another
    // workspace, so the tenant is checked before the row is used.
    QJsonObject *row = directory.connectionRows.find(directory.connections, memberId);
    if (row && sameText(row->value(QStringLiteral("tenant_id")).toString(), tenantText))
        return row;
    // Covers the case where the index found nothing, or found another workspace's row while this
    // workspace has its own further on. The pointer returned leads into the connection list, so it
    // must not be used after rows are added or removed.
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
    // Searches by comparison because the ids may differ in letter case, which a direct key look-up
    // would miss.
    for (auto it = directory.memberDetails.cbegin(); it != directory.memberDetails.cend(); ++it) {
        if (!sameText(it.key(), memberId))
            continue;
        // The key is copied before the mutable access below, which then no longer depends on the
        // iterator.
        const QString key = it.key();
        QJsonObject &record = directory.memberDetails[key];
        const bool had = record.contains(QStringLiteral("pending_request_at"));
        if (waiting)
            record.insert(QStringLiteral("pending_request_at"), now());
        else
            record.remove(QStringLiteral("pending_request_at"));
        // Setting the mark counts as a change each time, since the stamp is renewed. Dropping it
        // counts only when there was one, so a second withdrawal gives false.
        return waiting || had;
    }
    return false;
}

// The member's record (any letter case of the id), or null.
QJsonObject *memberRecordOf(DirectoryStandIn &directory, const QString &memberId)
{
    // The search is read-only; mutable access is asked for only once the key is known. The result
    // points into the stored details, so what a caller writes through it stays.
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
    // A record without an end time, or with one that cannot be parsed, is not in cooldown. The end
    // itself is already outside it, as the comparison is strict.
    const std::optional<QDateTime> end = parseIsoDateTime(record.value(QStringLiteral("cooldown_until")).toString());
    return end && *end > QDateTime::currentDateTimeUtc();
}

QJsonObject *groupOf(DirectoryStandIn &directory, const QString &groupId)
{
    const QString tenantText = lowerUuid(directory.tenant());
    // What the index returns is a candidate: both the id and the workspace are checked again
    // before it is used, and otherwise the full list decides. Group ids must match exactly here,
    // letter case included.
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
    // Checks the workspace along with the id, so another workspace's invite reads as not found.
    // The pointer leads into the stored list and lasts until that list changes.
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
    // There are three outcomes. A contact of this workspace gives no refusal, one known to belong
    // elsewhere is refused, and an id nobody knows is answered P0002. Callers return the refusal
    // before reading or changing anything.
    if (directory.legacyContact(id))
        return std::nullopt;
    if (directory.isOtherWorkspaces(id))
        return refused(QStringLiteral("legacy contact"));
    return RpcResult::failure(RestFailure::withCode(QStringLiteral("P0002"), QStringLiteral("legacy contact not found")));
}

void installWalkAndMembers(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    // The handler reads scope, cursor and version itself. The group, contact and member arguments
    // reach the snapshot with the rest of the call's parameters.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_directory_page"), {QStringLiteral("p_scope")},
                 {QStringLiteral("p_after"), QStringLiteral("p_version"), QStringLiteral("p_group"),
                  QStringLiteral("p_contact"), QStringLiteral("p_member")},
                 &page);
    setProcedure(rest, d, QStringLiteral("orvo_console_directory_list"), {QStringLiteral("p_limit")},
                 {QStringLiteral("p_query"), QStringLiteral("p_city")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     QList<QJsonObject> out;
                     const QString city = param(call, "p_city");
                     for (const QJsonObject &row : dir.scopeRows(QStringLiteral("connections"), {})) {
                         // Counts the rows that matched, not those looked at, and is tested before
                         // each row, so a limit of 0 or one that is not a number gives an empty
                         // list.
                         if (out.size() >= call.params.value(QStringLiteral("p_limit")).toInteger())
                             break;
                         // The query may match part of a field, but the city has to match as a
                         // whole. An empty city sets no condition.
                         if (matchesQuery(row, param(call, "p_query"))
                             && (city.isEmpty() || sameText(row.value(QStringLiteral("primary_city")).toString(), city)))
                             out.append(row);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    // The references to rest and d are used only while installing. The handler that stays behind
    // captures just read, by value, since d is a reference to this function's parameter.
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
            // The fields are removed from a copy, so the stored record keeps them and shows them
            // again once the status is direct. A record without a status is treated like one that
            // is not direct.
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
        // Neither a record nor a network profile exists: an empty array, not a failure.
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
                     // The mark belongs to the connection, so without one there is nothing to
                     // change and the answer is empty.
                     if (!connection)
                         return RpcResult::value(QJsonArray());
                     const bool vip = call.params.value(QStringLiteral("p_is_vip")).toBool();
                     // Writes the connection and the member's record together, so that both read
                     // the same afterwards.
                     markMemberVip(dir, *connection, vip);
                     return one({{QStringLiteral("out_tenant_id"), lowerUuid(dir.tenant())},
                                 {QStringLiteral("out_member_id"), param(call, "p_member_id")},
                                 {QStringLiteral("out_is_vip"), vip},
                                 {QStringLiteral("out_updated_at"), now()}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_request_connection"), {QStringLiteral("p_member_id")},
                 {QStringLiteral("p_note")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     // Any existing connection ends the request here, whatever its status, in the
                     // form of a database's unique key failure. It has to come first: the steps
                     // below may create a connection or mark a request.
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
                     // An empty result means the network does not handle this member and the plain
                     // path below applies. Otherwise its answer is passed on, and the mark on the
                     // record follows whether a connection now exists, so a request that made none
                     // also clears an older mark.
                     if (std::optional<RpcResult> network = requestNetworkConnection(dir, param(call, "p_member_id"))) {
                         // A request that went through waits on the member's record too.
                         markMemberRequest(dir, param(call, "p_member_id"), connectionOf(dir, param(call, "p_member_id")));
                         return std::move(*network);
                     }
                     // On this path no connection row is added and the id answered is not stored.
                     // The mark on the record is all that shows the request, which is why
                     // withdrawing looks at the record too.
                     markMemberRequest(dir, param(call, "p_member_id"), true);
                     return one({{QStringLiteral("connection_id"), newId()},
                                 {QStringLiteral("connection_status"), QStringLiteral("pending")},
                                 {QStringLiteral("requested_at"), now()},
                                 {QStringLiteral("message"), QStringLiteral("Connection requested")}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_withdraw_connection_request"), {QStringLiteral("p_member_id")},
                 {}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject *connection = connectionOf(dir, param(call, "p_member_id"));
                     // Only a request still waiting may be withdrawn; a confirmed or direct
                     // connection stays in the list.
                     const bool pending = connection
                         && connection->value(QStringLiteral("relationship_status")).toString() == QLatin1String("pending");
                     if (pending) {
                         // Compares addresses, so exactly the row found above goes, even if
                         // another has the same values. The pointer must not be followed
                         // afterwards.
                         dir.connections.removeIf([connection](const QJsonObject &row) { return &row == connection; });
                         ++dir.version;
                     }
                     // Kept as a statement of its own: placed inside the expression below, it
                     // would be skipped whenever pending is true, and the record would keep its
                     // mark.
                     const bool recorded = markMemberRequest(dir, param(call, "p_member_id"), false);
                     // True when either place held a request, false when there was nothing to
                     // withdraw.
                     return RpcResult::value(pending || recorded);
                 });
    enum class Change { upgrade, downgrade, disconnect };
    // The three procedures share one handler, which captures the kind of change by value and keeps
    // the checks, the update of connection and record, and the version step in one order.
    auto action = [&rest, &d](const QString &name, Change change) {
        setProcedure(rest, d, name, {QStringLiteral("p_member_id")}, {},
                     [change](DirectoryStandIn &dir, const RpcCall &call) {
                         const QString member = param(call, "p_member_id");
                         QJsonObject *connection = connectionOf(dir, member);
                         if (!connection)
                             return RpcResult::value(QJsonArray());
                         // Copied out as text because the row is rewritten or removed further
                         // down, while the answer may still need the former status.
                         const QString status = connection->value(QStringLiteral("relationship_status")).toString();
                         const auto refusal = [](const QString &message) {
                             // A refusal is an ordinary answer with success false and a message,
                             // not a failed call. It returns before any change, so the version
                             // stays as well.
                             return one({{QStringLiteral("success"), false}, {QStringLiteral("message"), message}});
                         };
                         // Only a confirmed connection can be raised. A pending one gives "The
                         // connection is pending."
                         if (change == Change::upgrade && status != QLatin1String("confirmed"))
                             return refusal(QStringLiteral("The connection is ") + status + u'.');
                         // The member has not answered the one asked already.
                         if (change == Change::upgrade && connection->value(QStringLiteral("pending_active_upgrade")).toBool())
                             return refusal(QStringLiteral("A direct connection is already requested."));
                         // Only a direct connection can be lowered. Disconnecting has no such
                         // condition, so it ends a connection of any status.
                         if (change == Change::downgrade && status != QLatin1String("direct"))
                             return refusal(QStringLiteral("The connection is ") + status + u'.');
                         // The connection id is read now, because disconnecting removes the row it
                         // comes from.
                         QJsonObject result{{QStringLiteral("success"), true},
                                            {QStringLiteral("connection_id"), connection->value(QStringLiteral("connection_id"))}};
                         // May be null, as a connection can exist without a member record, so each
                         // branch tests it before writing.
                         QJsonObject *record = memberRecordOf(dir, member);
                         if (change == Change::upgrade) {
                             // The upgrade waits for the member: the connection stays confirmed, its
                             // request marked on both.
                             connection->insert(QStringLiteral("pending_active_upgrade"), true);
                             if (record)
                                 record->insert(QStringLiteral("pending_active_upgrade"), true);
                             // Answers the unchanged status, confirmed, since the direct
                             // connection does not hold yet.
                             result.insert(QStringLiteral("new_status"), status);
                         } else if (change == Change::downgrade) {
                             connection->insert(QStringLiteral("relationship_status"), QStringLiteral("confirmed"));
                             // A request for an upgrade does not outlive the downgrade: left set,
                             // it would make the next upgrade call be refused as already
                             // requested.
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
                             // From here on the connection pointer is dead. The status and id
                             // needed later were copied out before this step.
                             dir.connections.removeIf([connection](const QJsonObject &row) { return &row == connection; });
                             if (record) {
                                 // With this status the detail procedure holds back the fields
                                 // shared with direct connections, and the end time below makes a
                                 // new request answer cooldown for the next 30 days.
                                 record->insert(QStringLiteral("relationship_status"), QStringLiteral("disconnected"));
                                 record->insert(QStringLiteral("pending_active_upgrade"), false);
                                 record->insert(QStringLiteral("cooldown_until"), until);
                                 record->insert(QStringLiteral("cooldown_prior_status"), QStringLiteral("disconnected"));
                                 record->remove(QStringLiteral("pending_request_at"));
                             }
                             // The network's rows carry the same end time as the record and the
                             // answer, because it was computed once above.
                             for (QJsonObject &row : dir.network) {
                                 if (sameText(row.value(QStringLiteral("member_id")).toString(), member)) {
                                     row.insert(QStringLiteral("connection_status"), QStringLiteral("disconnected"));
                                     row.insert(QStringLiteral("cooldown_until"), until);
                                 }
                             }
                             result.insert(QStringLiteral("new_status"), QStringLiteral("disconnected"));
                             result.insert(QStringLiteral("cooldown_until"), until);
                         }
                         // Reached only after a change, as every refusal has returned by now. Page
                         // walks begun earlier will restart.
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
    // The check is needed because indexing a missing key would create an empty record, and the
    // member would then appear to have details.
    if (dir.memberDetails.contains(memberId))
        dir.memberDetails[memberId].insert(QStringLiteral("tenant_is_vip"), vip);
}

} // namespace directory_procedures_detail

QJsonObject DirectoryStandIn::addContact(const QJsonObject &params, const QString &creator)
{
    // The prefix tells newContact that these values carry argument names, such as p_city for city.
    const QJsonObject contact = directory_procedures_detail::newContact(*this, params, QStringLiteral("p_"), creator);
    legacy.append(contact);
    // Adding and stepping the version belong together, or a running page walk could miss the
    // contact without being told to restart. The bulk handler appends its rows directly instead,
    // so as to step once for the whole batch.
    ++version;
    return contact;
}

} // namespace orvo::localbackend
