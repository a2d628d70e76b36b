// The workspace's own (legacy) contacts on the stand-in: search, create,
// edit, archive, restore, delete, bulk create, links and photos.
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend::directory_procedures_detail {

// Registers the procedures that search, count, create, change and remove the workspace's legacy
// contacts. Handlers work directly on the directory's contact rows, where a contact's state is
// told by which keys are present: archived_at marks it archived, and orvo_member_id links it to a
// member. Those that change an existing contact first pass the id through refuseForeignContact,
// then fetch the row, edit it and raise the version. The order matters, because they use the
// fetched row without testing it. Reads go through the workspace's own rows or refuse ids that
// belong elsewhere.
void installLegacyContacts(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_list_legacy_contacts"),
                 {QStringLiteral("p_archived"), QStringLiteral("p_limit")}, {QStringLiteral("p_query")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const bool archived = call.params.value(QStringLiteral("p_archived")).toBool();
                     const qint64 limit = call.params.value(QStringLiteral("p_limit")).toInteger();
                     QList<QJsonObject> out;
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         // The limit counts rows that matched, not rows looked at, and a limit of
                         // zero gives an empty list.
                         if (out.size() >= limit)
                             break;
                         // Presence of archived_at is compared with the flag, so a call lists
                         // either the archived contacts or the active ones, not both together.
                         if (row.contains(QStringLiteral("archived_at")) == archived && matchesQuery(row, param(call, "p_query")))
                             out.append(row);
                     }
                     return rows(out);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_legacy_contacts_count"), {}, {},
                 [](DirectoryStandIn &dir, const RpcCall &) {
                     // Active is what remains after the archived are taken off: 5 contacts with 2
                     // archived give 3 active. The VIP count runs across both, so an archived VIP
                     // is in it, and the figures aren't meant to add up to the total.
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
                     // An id from another workspace is refused, while one that isn't known at all
                     // gives an empty array below, so callers must handle both answers.
                     if (dir.isOtherWorkspaces(id))
                         return refused(QStringLiteral("legacy contact"));
                     const QJsonObject *contact = dir.legacyContact(id);
                     return contact ? rows({*contact}) : RpcResult::value(QJsonArray());
                 });
    // Creating accepts the editable columns and also the source. Updating takes the editable
    // columns alone, so the source isn't among what it can change.
    const QStringList createColumns = prefixed(editableColumns() + QStringList{QStringLiteral("source")});
    setProcedure(rest, d, QStringLiteral("orvo_tovel_create_legacy_contact"),
                 {QStringLiteral("p_first_name"), QStringLiteral("p_last_name"), QStringLiteral("p_is_vip")}, createColumns,
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The workspace keeps no contact of its own for a member already connected to it.
                     if (memberAddressLocked(dir, param(call, "p_primary_email")))
                         return RpcResult::failure(RestFailure::withCode(QStringLiteral("PT409"),
                                                                         QStringLiteral("email_belongs_to_member")));
                     // The creator comes from the caller's claims and not from a parameter, so a
                     // call can't name someone else as the creator.
                     const QString creator = call.claims->value(QStringLiteral("sub")).toString();
                     return one(createdRow(dir.addContact(call.params, creator)));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_update_legacy_contact"), {QStringLiteral("p_contact_id")},
                 prefixed(editableColumns()), [](DirectoryStandIn &dir, const RpcCall &call) {
                     // This has to stay ahead of the lookup: the row is dereferenced below without
                     // a null test, and a refusal here leaves the contact and the version
                     // untouched.
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     QJsonObject fields;
                     for (const QString &column : editableColumns()) {
                         const QJsonValue value = call.params.value(QStringLiteral("p_") + column);
                         // An absent or null parameter means "leave as it is". To blank a field
                         // the caller sends empty text, which passes this test and is stored.
                         if (!value.isUndefined() && !value.isNull())
                             fields.insert(column, value);
                     }
                     // Gives the value a column will have after the update: the one just sent, or
                     // the stored one if none was.
                     const auto current = [&](const char *column) {
                         return fields.value(QLatin1String(column)).toString(rowText(*contact, column));
                     };
                     // The shown name follows from both names, so it is rebuilt even when one
                     // changed: "Ann Lee" with just the last name "Kay" sent becomes "Ann Kay". It
                     // must come before setFields, while the row still holds the old names to fall
                     // back on.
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
                     // The key itself is the state, so restoring removes it and doesn't blank it:
                     // the list and the count look for its presence. Archiving again renews the
                     // time.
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
                     // The row is matched by its address, so the lookup must come right before,
                     // with no change to dir.legacy between. The contact pointer is dead
                     // afterwards.
                     dir.legacy.removeIf([contact](const QJsonObject &row) { return &row == contact; });
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_link_legacy_to_member"),
                 {QStringLiteral("p_contact_id"), QStringLiteral("p_member_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     // A member without a connection here gives a plain false and not a failure,
                     // and the contact keeps the link it had.
                     if (!connectionOf(dir, param(call, "p_member_id")))
                         return RpcResult::value(false);
                     // The member id is stored in lower case, whatever the caller sent. A contact
                     // holds one link, so a new one replaces the old.
                     dir.legacyContact(param(call, "p_contact_id"))
                         ->insert(QStringLiteral("orvo_member_id"), param(call, "p_member_id").toLower());
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_unlink_legacy_from_member"), {QStringLiteral("p_contact_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     // Removing a key that isn't there does nothing, so unlinking an unlinked
                     // contact also answers true, and the version still rises.
                     dir.legacyContact(param(call, "p_contact_id"))->remove(QStringLiteral("orvo_member_id"));
                     ++dir.version;
                     return RpcResult::value(true);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_set_legacy_contact_avatar"), {QStringLiteral("p_contact_id")},
                 {QStringLiteral("p_avatar_url")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (auto refusal = refuseForeignContact(dir, param(call, "p_contact_id")))
                         return *refusal;
                     QJsonObject *contact = dir.legacyContact(param(call, "p_contact_id"));
                     // Leaving the parameter out is how a caller removes the photo, unlike in the
                     // update above, where an absent parameter keeps the old value.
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
                         // Every contact with the address is returned, archived ones included, so
                         // an empty list means that none of the workspace's contacts has it. The
                         // rows are cut down to what is needed to show and open the match.
                         if (sameText(row.value(QStringLiteral("primary_email")).toString(), param(call, "p_email")))
                             out.append({{QStringLiteral("id"), row.value(QStringLiteral("id"))},
                                         {QStringLiteral("display_name"), row.value(QStringLiteral("display_name"))},
                                         {QStringLiteral("primary_email"), row.value(QStringLiteral("primary_email"))}});
                     }
                     return rows(out, TenantColumn::Drop);
                 });
}

} // namespace orvo::localbackend::directory_procedures_detail
