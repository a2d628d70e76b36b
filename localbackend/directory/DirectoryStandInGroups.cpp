// The Directory's groups and member invites on the stand-in, and the homes
// through which the events area reads the workspace's people and groups.
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::directory_procedures_detail {

namespace {

// When the invite was made, for the newest-first order (an unreadable time sorts last).
QDateTime invitedAt(const QJsonObject &invite)
{
    return parseIsoDateTime(invite.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
}

// The invite as the service reads it: expired once its expiry has passed,
// whatever the stored flag said when it was made.
QJsonObject withExpiry(QJsonObject invite)
{
    // The row comes in by value, so the stored invite keeps the flag it was made with and the
    // answer is worked out afresh on each read. An expiry that is missing or can't be parsed
    // leaves the flag as stored.
    const std::optional<QDateTime> expires = parseIsoDateTime(invite.value(QStringLiteral("expires_at")).toString());
    // The comparison is strict and in UTC: an invite whose expiry is 12:00:00.000 still counts as
    // open at that very millisecond and as expired one millisecond later.
    if (expires && *expires < QDateTime::currentDateTimeUtc())
        invite.insert(QStringLiteral("is_expired"), true);
    return invite;
}

// The workspace's members and legacy contacts live here; the events area
// reads, marks and adds them through the REST service's people home.
void installPeopleHome(RestService &rest, const std::weak_ptr<DirectoryStandIn> &weak)
{
    // The callbacks below are stored in the REST service, so they hold the directory weakly and
    // don't keep it alive. Once it is gone this yields null, and callers must test for that before
    // touching the directory. The area is looked up again on each call because one service can be
    // asked about different workspaces.
    const auto directoryOf = [&rest, weak](const QUuid &workspace) -> DirectoryStandIn * {
        const std::shared_ptr<DirectoryStandIn> home = weak.lock();
        return home ? &areaOfWorkspace(rest, home, workspace) : nullptr;
    };
    // The callbacks are passed by position: list the members, mark a member VIP, hand out the
    // legacy contacts, raise the version, add a member, add a legacy contact. Swapping two of the
    // same shape would still compile.
    rest.setPeopleHome(RestService::PeopleHome{
        [directoryOf](const QUuid &workspace) {
            QList<QJsonObject> members;
            DirectoryStandIn *dir = directoryOf(workspace);
            if (!dir)
                return members;
            const QString tenantText = lowerUuid(dir->tenant());
            // Reading through as_const keeps the shared list from being detached and copied just
            // to walk it.
            for (const QJsonObject &connection : std::as_const(dir->connections)) {
                // Connections that belong to another tenant are passed over, so the list holds
                // this workspace's people and no others.
                if (!sameText(rowText(connection, "tenant_id"), tenantText))
                    continue;
                const QString memberId = rowText(connection, "member_id");
                // The address isn't on the connection but in the member's detail record. A member
                // with no record gives an empty object here, and so an undefined value.
                const QJsonValue email = dir->memberDetails.value(memberId).value(QStringLiteral("preferred_email"));
                // Qt drops a key whose value is undefined, so a missing email is turned into null
                // to keep the key in the row. A missing display_name or avatar_url has no such
                // treatment and its key is simply absent.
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
            // The directory is tested first because connectionOf needs a live one. A gone
            // directory and an unknown member both end as false, with nothing changed.
            QJsonObject *connection = dir ? connectionOf(*dir, memberId) : nullptr;
            if (!connection)
                return false;
            markMemberVip(*dir, *connection, vip);
            return true;
        },
        [directoryOf](const QUuid &workspace) {
            DirectoryStandIn *dir = directoryOf(workspace);
            // This is the directory's own list, not a copy, so edits made through the pointer land
            // here at once. They don't touch the version by themselves; the next callback is there
            // to raise it.
            return dir ? &dir->legacy : nullptr;
        },
        [directoryOf](const QUuid &workspace) {
            if (DirectoryStandIn *dir = directoryOf(workspace))
                ++dir->version;
        },
        [directoryOf](const QUuid &workspace, const QJsonObject &member) {
            DirectoryStandIn *dir = directoryOf(workspace);
            const QString memberId = rowText(member, "member_id");
            // Adding is safe to repeat: a member who already has a connection keeps it untouched,
            // and neither that case nor an empty id raises the version. The null test must stay
            // first, as connectionOf dereferences the directory.
            if (!dir || memberId.isEmpty() || connectionOf(*dir, memberId))
                return;
            // The id and the time are taken once and written to both the connection and the detail
            // record, so the two agree on which connection this is and when it began.
            const QString connectionId = newId();
            const QString since = now();
            // The new connection is confirmed from the start, so requested_at and connected_since
            // hold the same moment. The member's own is_vip starts false, while tenant_is_vip
            // follows what the caller sent and reads as false when it is missing.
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
            // The version rises once for the whole addition, after both the connection and the
            // detail record are in place.
            ++dir->version;
        },
        [directoryOf](const QUuid &workspace, const QJsonObject &contact) {
            DirectoryStandIn *dir = directoryOf(workspace);
            // A contact without an id, or with an id already in the directory, is ignored rather
            // than merged, so the existing row keeps its edits.
            if (!dir || rowText(contact, "id").isEmpty() || dir->legacyContact(rowText(contact, "id")))
                return;
            // The Directory's rows always carry both names, the name shown and the mark.
            QJsonObject row = contact;
            // The tenant is written over whatever the caller sent, so the row belongs to the
            // workspace it was added through.
            row.insert(QStringLiteral("tenant_id"), lowerUuid(dir->tenant()));
            const QString shown = rowText(row, "display_name");
            // A name that isn't text is cut from the shown name at its first space: "Ann Marie
            // Lee" gives first name "Ann" and last name "Marie Lee", and "Ann" alone gives an
            // empty last name. A name that is already text is kept, even when empty.
            if (!row.value(QStringLiteral("first_name")).isString())
                row.insert(QStringLiteral("first_name"), shown.section(QLatin1Char(' '), 0, 0));
            if (!row.value(QStringLiteral("last_name")).isString())
                row.insert(QStringLiteral("last_name"), shown.section(QLatin1Char(' '), 1));
            // The other way round, a row without a shown name gets one from its two names.
            // Trimming removes the joining space when one is empty, so an empty first name with
            // "Lee" gives "Lee" and not " Lee".
            if (shown.isEmpty())
                row.insert(QStringLiteral("display_name"),
                           (rowText(row, "first_name") + QLatin1Char(' ') + rowText(row, "last_name")).trimmed());
            // Reading and writing back the mark turns a missing or non-boolean value into a plain
            // false, so later readers find a boolean.
            row.insert(QStringLiteral("is_vip"), row.value(QStringLiteral("is_vip")).toBool());
            dir->legacy.append(row);
            ++dir->version;
        }});
}

// The workspace's groups live here; the events area reads and adds them
// through the REST service's group home.
void installGroupHome(RestService &rest, const std::weak_ptr<DirectoryStandIn> &weak)
{
    // Two callbacks, again by position: the first lists the groups with their members, the second
    // adds a group together with its members. Both hold the directory weakly, as the people home
    // does.
    rest.setGroupHome(RestService::GroupHome{
        [&rest, weak](const QUuid &workspace) {
            QList<QJsonObject> out;
            const std::shared_ptr<DirectoryStandIn> home = weak.lock();
            // With the directory gone there are no groups to tell of, so the caller gets an empty
            // list and not an error.
            if (!home)
                return out;
            DirectoryStandIn *dir = &areaOfWorkspace(rest, home, workspace);
            for (const QJsonObject &group : dir->groups) {
                QJsonArray members;
                // Members are kept apart from the group rows, in lists keyed by group id. A group
                // that has no list yet reads as an empty one, so its row still carries a members
                // array.
                for (const QJsonObject &entry : dir->groupMembers.value(group.value(QStringLiteral("group_id")).toString())) {
                    // Which id key an entry carries decides its kind, and just that key and the
                    // shown name are passed on. The time added, the notes and the member type stay
                    // in the directory.
                    const bool legacy = entry.contains(QStringLiteral("legacy_contact_id"));
                    const QString key = legacy ? QStringLiteral("legacy_contact_id") : QStringLiteral("member_id");
                    members.append(QJsonObject{{key, entry.value(key)},
                                               {QStringLiteral("display_name"), entry.value(QStringLiteral("display_name"))}});
                }
                QJsonObject row{{QStringLiteral("group_id"), group.value(QStringLiteral("group_id"))},
                                {QStringLiteral("tenant_id"), group.value(QStringLiteral("tenant_id"))},
                                {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                                {QStringLiteral("members"), members}};
                // A group without a description gets a row without that key, so readers can tell
                // it from one whose description is empty text.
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
            // The group keeps the id it came with. That id is what ties the row in groups to its
            // list in groupMembers, so both are stored under the same text.
            const QString groupId = group.value(QStringLiteral("group_id")).toString();
            QList<QJsonObject> entries;
            for (const QJsonValue &value : group.value(QStringLiteral("members")).toArray()) {
                const QJsonObject member = value.toObject();
                // The entry starts with the name the caller sent, which serves as the fallback
                // when the directory doesn't know the person.
                QJsonObject entry{{QStringLiteral("added_at"), now()},
                                  {QStringLiteral("display_name"), member.value(QStringLiteral("display_name"))}};
                // The key that is present decides the kind: an entry with legacy_contact_id is
                // treated as a contact even if it also has a member_id.
                if (member.contains(QStringLiteral("legacy_contact_id"))) {
                    const QString id = member.value(QStringLiteral("legacy_contact_id")).toString();
                    entry.insert(QStringLiteral("legacy_contact_id"), id);
                    entry.insert(QStringLiteral("member_type"), QStringLiteral("legacy"));
                    // When the directory knows the contact, its own shown name replaces the one
                    // sent. An unknown id doesn't stop the import: the entry is added with the
                    // name it came with.
                    if (const QJsonObject *contact = dir->legacyContact(id))
                        entry.insert(QStringLiteral("display_name"), contact->value(QStringLiteral("display_name")));
                } else {
                    const QString id = member.value(QStringLiteral("member_id")).toString();
                    entry.insert(QStringLiteral("member_id"), id);
                    entry.insert(QStringLiteral("member_type"), QStringLiteral("member"));
                    // Members follow the same rule: the name on the connection wins, and without a
                    // connection the sent name stays.
                    if (const QJsonObject *connection = connectionOf(*dir, id))
                        entry.insert(QStringLiteral("display_name"), connection->value(QStringLiteral("display_name")));
                }
                entries.append(entry);
            }
            // The stored count comes from the entries just built. It isn't worked out again on
            // reading, so code that changes a member list must also write member_count.
            QJsonObject row{{QStringLiteral("group_id"), groupId},
                            {QStringLiteral("tenant_id"), group.value(QStringLiteral("tenant_id"))},
                            {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                            {QStringLiteral("member_count"), entries.size()},
                            {QStringLiteral("created_at"), now()},
                            {QStringLiteral("updated_at"), now()}};
            if (group.contains(QStringLiteral("description")))
                row.insert(QStringLiteral("description"), group.value(QStringLiteral("description")));
            // The member list is stored before the row and the version comes last, so the raised
            // version stands for a group that is complete.
            dir->groupMembers.insert(groupId, entries);
            dir->groups.append(row);
            ++dir->version;
        }});
}

} // namespace

// Registers the group and invite procedures and gives the REST service its two homes. For each
// procedure the first name list holds the parameters the handler reads without asking whether they
// came, and the second those it treats as optional. Handlers get the directory as an argument and
// change it in place. A group change ends by raising the version, and refusals return before
// anything is written, so a refused call leaves both data and version as they were.
void installGroupsAndInvites(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    installGroupHome(rest, d);
    installPeopleHome(rest, d);
    setProcedure(rest, d, QStringLiteral("orvo_console_create_group"), {QStringLiteral("p_name")},
                 {QStringLiteral("p_description")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The count starts at zero and no member list is made here. The list comes
                     // into being when the first member is added, and until then reads as empty.
                     QJsonObject group{{QStringLiteral("group_id"), newId()},
                                       {QStringLiteral("tenant_id"), lowerUuid(dir.tenant())},
                                       {QStringLiteral("name"), param(call, "p_name")},
                                       {QStringLiteral("member_count"), 0},
                                       {QStringLiteral("created_at"), now()},
                                       {QStringLiteral("updated_at"), now()}};
                     // The test is for the parameter being sent, not for its having text, so an
                     // empty description is stored as such and an absent one leaves no key.
                     if (call.params.contains(QStringLiteral("p_description")))
                         group.insert(QStringLiteral("description"), param(call, "p_description"));
                     dir.groups.append(group);
                     ++dir.version;
                     // The reply names the id "id", while the stored row calls it "group_id". With
                     // no description given the lookup is undefined and the key drops out of the
                     // reply.
                     return one({{QStringLiteral("id"), group.value(QStringLiteral("group_id"))},
                                 {QStringLiteral("tenant_id"), lowerUuid(dir.tenant())},
                                 {QStringLiteral("name"), group.value(QStringLiteral("name"))},
                                 {QStringLiteral("description"), group.value(QStringLiteral("description"))},
                                 {QStringLiteral("created_at"), group.value(QStringLiteral("created_at"))}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_update_group"),
                 {QStringLiteral("p_group_id"), QStringLiteral("p_name")}, {QStringLiteral("p_description")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The pointer leads into the directory's stored groups, so the fields set
                     // through it change the real row.
                     QJsonObject *group = groupOf(dir, param(call, "p_group_id"));
                     if (!group)
                         return refused(QStringLiteral("group"));
                     // The name is replaced on every successful call, but the description only
                     // when it was sent. A call with just a new name therefore keeps the old
                     // description, and sending empty text blanks it.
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
                     // Member lists live outside the group rows, so removing the row alone would
                     // leave the list behind under the id.
                     dir.groupMembers.remove(param(call, "p_group_id"));
                     // The row is found by its address, so exactly the one groupOf returned goes.
                     // This needs the pointer to be still good, so nothing may add to or remove
                     // from dir.groups in between, and the pointer must not be used afterwards.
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
                     // A legacy contact id takes precedence: when both ids are sent the member id
                     // is ignored. An unknown contact id is refused outright and doesn't fall
                     // through to the member.
                     if (!contactId.isEmpty()) {
                         const QJsonObject *contact = dir.legacyContact(contactId);
                         if (!contact)
                             return refused(QStringLiteral("legacy contact"));
                         // The id is copied from the contact's row and not from the parameter, so
                         // the entry holds it exactly as the directory spells it. The shown name
                         // is a copy too, taken at the time of adding.
                         entry.insert(QStringLiteral("legacy_contact_id"), contact->value(QStringLiteral("id")));
                         entry.insert(QStringLiteral("display_name"), contact->value(QStringLiteral("display_name")));
                         entry.insert(QStringLiteral("member_type"), QStringLiteral("legacy"));
                     } else if (const QJsonObject *connection = connectionOf(dir, memberId)) {
                         entry.insert(QStringLiteral("member_id"), memberId);
                         entry.insert(QStringLiteral("display_name"), connection->value(QStringLiteral("display_name")));
                         entry.insert(QStringLiteral("member_type"), QStringLiteral("member"));
                     } else {
                         // Reached when no contact id was sent and the member id matches no
                         // connection, which covers a call that names nobody.
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("nobody to add")));
                     }
                     if (call.params.contains(QStringLiteral("p_notes")))
                         entry.insert(QStringLiteral("notes"), param(call, "p_notes"));
                     // Indexing creates an empty list for a group that has none yet, and the
                     // reference lets the append below reach the stored list. Changing
                     // groupMembers doesn't move the rows in dir.groups, so the group pointer
                     // stays good.
                     QList<QJsonObject> &entries = dir.groupMembers[groupId];
                     // Both the new entry and the existing ones are reduced to the same cursor
                     // text, so one comparison finds duplicates among members and contacts alike.
                     // The check must come before the append, or the entry would match itself.
                     const QString key = DirectoryStandIn::cursorOf(QStringLiteral("members"), entry);
                     for (const QJsonObject &existing : entries) {
                         if (sameText(DirectoryStandIn::cursorOf(QStringLiteral("members"), existing), key))
                             return RpcResult::failure(RestFailure::withCode(QStringLiteral("23505"),
                                                                             QStringLiteral("already in the group")));
                     }
                     entries.append(entry);
                     // The count is read from the list after the append, so it can't drift: two
                     // entries before the call give 3 here.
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
                     // Both ids may be sent, and an entry goes if either matches. The emptiness
                     // tests matter because a member's entry has no legacy_contact_id and reads as
                     // empty text: without them, an unsent contact id would match the members and
                     // clear them out.
                     entries.removeIf([&](const QJsonObject &entry) {
                         return (!contactId.isEmpty()
                                 && sameText(entry.value(QStringLiteral("legacy_contact_id")).toString(), contactId))
                             || (!memberId.isEmpty()
                                 && sameText(entry.value(QStringLiteral("member_id")).toString(), memberId));
                     });
                     // Taking the size after removal also covers a person who wasn't in the group:
                     // the count stays the same and the call still succeeds.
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
                     // Newest first, as the service lists them.
                     QList<QJsonObject> listedOrder;
                     // Expiry is worked out on copies, so listing changes nothing in the stored
                     // invites. Other tenants' invites are left out before sorting and paging, so
                     // they don't use up places in a page.
                     for (const QJsonObject &invite : dir.invites) {
                         if (sameText(invite.value(QStringLiteral("tenant_id")).toString(), tenantText))
                             listedOrder.append(withExpiry(invite));
                     }
                     // The sort is stable, so invites made at the same time keep their stored
                     // order. Without that, two calls for neighbouring pages could repeat one such
                     // invite and miss another.
                     std::stable_sort(listedOrder.begin(), listedOrder.end(), [](const QJsonObject &a, const QJsonObject &b) {
                         return invitedAt(a) > invitedAt(b);
                     });
                     for (const QJsonObject &invite : std::as_const(listedOrder)) {
                         // The status must match exactly, capitals included, and is held against
                         // the stored delivery status. An expired invite is therefore still found
                         // under the status it had, with is_expired telling the rest.
                         if (!status.isEmpty() && invite.value(QStringLiteral("delivery_status")).toString() != status)
                             continue;
                         const QString q = param(call, "p_q");
                         // The search text may appear anywhere in the address or the full name,
                         // whatever its case. An invite without a full name reads as empty text
                         // there and can match by address alone.
                         if (!q.isEmpty() && !invite.value(QStringLiteral("email")).toString().contains(q, Qt::CaseInsensitive)
                             && !invite.value(QStringLiteral("full_name")).toString().contains(q, Qt::CaseInsensitive))
                             continue;
                         // The offset counts invites that passed the filters, not stored ones.
                         // With offset 2, limit 2 and five matches, the first two are skipped at
                         // counts 0 and 1, the third and fourth are listed, and the fifth ends the
                         // loop.
                         if (skipped++ < offset)
                             continue;
                         // Testing before the append makes a limit of zero give an empty page.
                         if (out.size() >= limit)
                             break;
                         QJsonObject listed = invite;
                         // The token is taken off the copy, so the stored invite keeps it.
                         listed.remove(QStringLiteral("invite_token"));
                         out.append(listed);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_console_issue_member_invite"), {QStringLiteral("p_email")},
                 {QStringLiteral("p_full_name")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString email = param(call, "p_email");
                     // The address needs no more than an @ to pass. This also rules out empty
                     // text, which would otherwise equal the missing addresses in the comparisons
                     // below.
                     if (!email.contains(u'@'))
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("invalid email")));
                     // The procedure raises its refusals by name (P0001).
                     for (const QJsonObject &existing : dir.invites) {
                         // An invite blocks a new one while it is neither revoked, claimed nor
                         // expired. Expiry is worked out now and not read from the stored flag, so
                         // an invite made 15 days ago with the flag still false no longer stands
                         // in the way.
                         const bool active = !existing.contains(QStringLiteral("revoked_at"))
                             && !existing.contains(QStringLiteral("claimed_at"))
                             && !withExpiry(existing).value(QStringLiteral("is_expired")).toBool();
                         // The tenant is compared as well, so an open invite to the same address
                         // from another tenant doesn't block this one.
                         if (active && sameText(existing.value(QStringLiteral("email")).toString(), email)
                             && sameText(existing.value(QStringLiteral("tenant_id")).toString(), lowerUuid(dir.tenant())))
                             return RpcResult::failure(RestFailure::raise(QStringLiteral("active_invite_exists")));
                     }
                     // Someone who is already a member under this address can't be invited. Both
                     // checks come before the invite is built, so a refusal stores nothing.
                     for (const QJsonObject &detail : std::as_const(dir.memberDetails)) {
                         if (sameText(detail.value(QStringLiteral("preferred_email")).toString(), email))
                             return RpcResult::failure(
                                 RestFailure::raise(QStringLiteral("email_belongs_to_existing_member")));
                     }
                     // An invite is open for 14 days: one made on 1 March runs out on 15 March at
                     // the same time of day. The stored flag starts false and withExpiry corrects
                     // it on reading.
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
                     // The reply is the stored row without its delivery status and expiry flag. It
                     // still carries the token, which the listing holds back.
                     QJsonObject issued = invite;
                     issued.remove(QStringLiteral("delivery_status"));
                     issued.remove(QStringLiteral("is_expired"));
                     return one(issued);
                 });
    // Builds the three invite procedures from one handler. The outer lambda may hold references
    // because it runs just within this function, but the handler lives on in the service and so
    // takes its own copy of the action's name.
    auto inviteAction = [&rest, &d](const QString &name, const QString &what) {
        setProcedure(rest, d, name, {QStringLiteral("p_invite_id")}, {}, [what](DirectoryStandIn &dir, const RpcCall &call) {
            const QString id = param(call, "p_invite_id");
            QJsonObject *invite = inviteOf(dir, id);
            // An unknown invite is answered with an ordinary row whose success is false, not with
            // a failure, so callers must read that field.
            if (!invite)
                return one({{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("invite_not_found")}});
            if (what == QLatin1String("delete")) {
                // Removal goes by address, as for groups. The invite pointer is dead after this,
                // which is why the reply below uses the id from the call.
                dir.invites.removeIf([invite](const QJsonObject &row) { return &row == invite; });
            } else if (what == QLatin1String("revoke")) {
                // The row stays in the list. The revoked_at key is what frees the address for a
                // new invite and blocks a resend, while the status is what the listing filters on.
                invite->insert(QStringLiteral("revoked_at"), now());
                invite->insert(QStringLiteral("delivery_status"), QStringLiteral("revoked"));
            } else {
                // A revoked invite can't be resent. Otherwise the time of resending is noted on
                // the row and a later resend overwrites it.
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
        // The tenant goes out as bare lower-case text and not as a row, in the same spelling the
        // rows' tenant_id is written with.
        return RpcResult::value(lowerUuid(dir.tenant()));
    });
}

} // namespace orvo::localbackend::directory_procedures_detail
