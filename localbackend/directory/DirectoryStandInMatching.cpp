// The legacy contact matching, import and dietary procedures of the stand-in,
// and DirectoryStandIn::install, which registers every Directory procedure.
#include "localbackend/LocalBackend.h"
#include "localbackend/directory/DirectoryStandInDetail.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/storage/StorageService.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace orvo::localbackend {

using procedure_kit::lowerUuid;

namespace directory_procedures_detail {

// The member whose shared e-mail this is, by member id.
std::optional<QString> memberWithEmail(const DirectoryStandIn &directory, const QString &email)
{
    // Walks the records one by one, so the first member in the map's order wins when two share an
    // address. memberMatching keeps the first one too, so both ways of looking up name the same
    // member.
    for (auto it = directory.memberDetails.begin(); it != directory.memberDetails.end(); ++it) {
        if (sameText(it->value(QStringLiteral("preferred_email")).toString(), email))
            return it.key();
    }
    return std::nullopt;
}

bool memberAddressLocked(DirectoryStandIn &directory, const QString &email)
{
    // A member who shares no address reads as an empty string in memberWithEmail, so an empty
    // e-mail has to stop here or it could pick out such a member.
    if (email.isEmpty())
        return false;
    const std::optional<QString> member = memberWithEmail(directory, email);
    // Stays null when no member shares the address, and also when the member has no connection
    // with this workspace.
    const QJsonObject *connection =
        member ? connectionOf(directory, *member) : nullptr;
    // Without a connection the status is empty and the answer is false. A pending or ended
    // connection gives false as well, since just the two statuses below lock the address.
    const QString status = connection ? connection->value(QStringLiteral("relationship_status")).toString() : QString();
    return status == QLatin1String("confirmed") || status == QLatin1String("direct");
}

// Answers for one member by going through the workspace's contacts afresh. For many members at
// once, memberMatching holds the same fact as a set.
bool isLinked(const DirectoryStandIn &directory, const QString &memberId)
{
    for (const QJsonObject &row : legacyOfWorkspace(directory)) {
        if (sameText(row.value(QStringLiteral("orvo_member_id")).toString(), memberId))
            return true;
    }
    return false;
}

QStringList emailsOf(const RpcCall &call)
{
    // A missing or non-array argument gives an empty list, and an entry that is not text becomes
    // an empty string. Order and repeats are kept, so a caller that needs distinct addresses has
    // to reduce them itself.
    QStringList emails;
    for (const QJsonValue &value : call.params.value(QStringLiteral("p_emails")).toArray())
        emails.append(value.toString());
    return emails;
}

QJsonObject blankDietary()
{
    // There is deliberately no out_contact_updated_at key in this record: it reads as an empty
    // string, which is the stamp the first save of a contact has to expect.
    return {{QStringLiteral("out_source"), QStringLiteral("not_provided")},
            {QStringLiteral("out_contact_state"), QStringLiteral("unset")},
            {QStringLiteral("out_contact_selections"), QJsonArray()},
            {QStringLiteral("out_member_access"), QStringLiteral("omitted")},
            {QStringLiteral("out_member_selections"), QJsonArray()}};
}

void installMatching(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    // In this and the following registrations the first list names the arguments a call must carry
    // and the second those it may leave out.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_detect_opportunities"), {QStringLiteral("p_emails")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The reference points into the directory's cached look-up, which the next
                     // rebuild replaces. It holds through this handler because nothing here
                     // changes the directory.
                     const DirectoryStandIn::MemberMatching &lookups = dir.memberMatching();
                     QList<QJsonObject> out;
                     // Each address costs one hash look-up, whatever the size of the Directory. An
                     // address asked twice is answered twice, in the order asked.
                     for (const QString &email : emailsOf(call)) {
                         const auto member = lookups.memberByEmail.constFind(email.toCaseFolded());
                         if (member == lookups.memberByEmail.cend())
                             continue;
                         // The address goes back as the caller spelled it, not as the member
                         // stored it, so the caller can pair each answer with its own input.
                         QJsonObject result{{QStringLiteral("email"), email},
                                            {QStringLiteral("member_id"), *member},
                                            {QStringLiteral("display_name"),
                                             dir.memberDetails.value(*member).value(QStringLiteral("display_name"))},
                                            {QStringLiteral("already_linked"),
                                             lookups.linkedMembers.contains(member->toCaseFolded())}};
                         // The key is left out altogether when the workspace has no connection
                         // with the member, which differs from a connection whose status is empty.
                         if (const auto connection = lookups.connectionByMember.constFind(member->toCaseFolded());
                             connection != lookups.connectionByMember.cend())
                             result.insert(QStringLiteral("connection_status"), *connection);
                         out.append(result);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_check_import_duplicates"), {QStringLiteral("p_emails")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QList<QJsonObject> out;
                     // Folding the case once into a set lets the loop below pass over the contacts
                     // a single time. Two spellings of one address, differing in letter case,
                     // become one entry.
                     QSet<QString> emails;
                     for (const QString &email : emailsOf(call))
                         emails.insert(email.toCaseFolded());
                     // The walk follows the contacts, not the addresses asked for. Two contacts
                     // sharing one address give two rows, while one contact gives one row even if
                     // its address was asked twice.
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         const QString email = row.value(QStringLiteral("primary_email")).toString();
                         // A contact without an address is left out first, because the asked list
                         // may hold an empty string and would otherwise report every such contact
                         // as a duplicate.
                         if (email.isEmpty() || !emails.contains(email.toCaseFolded()))
                             continue;
                         // Here the address is the contact's own spelling, so a caller comparing
                         // it with its input has to ignore letter case.
                         QJsonObject duplicate{{QStringLiteral("email"), email},
                                               {QStringLiteral("legacy_id"), row.value(QStringLiteral("id"))},
                                               {QStringLiteral("display_name"), row.value(QStringLiteral("display_name"))}};
                         if (row.contains(QStringLiteral("organization")))
                             duplicate.insert(QStringLiteral("organization"), row.value(QStringLiteral("organization")));
                         out.append(duplicate);
                     }
                     return rows(out, TenantColumn::Drop);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_check_sovereign_email"), {QStringLiteral("p_email")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // An empty array means that the address is free to use. The row below is
                     // answered just for a confirmed or direct connection.
                     if (!memberAddressLocked(dir, param(call, "p_email")))
                         return RpcResult::value(QJsonArray());
                     // The look-ups are repeated to get at the rows themselves. Both must succeed,
                     // since memberAddressLocked is true only after finding this same member and
                     // connection, and nothing changes in between; loosening that check would
                     // leave the two dereferences below without a value.
                     const std::optional<QString> member = memberWithEmail(dir, param(call, "p_email"));
                     const QJsonObject *connection = connectionOf(dir, *member);
                     return one({{QStringLiteral("is_blocked"), true},
                                 {QStringLiteral("member_id"), *member},
                                 {QStringLiteral("display_name"), connection->value(QStringLiteral("display_name"))}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_find_member_matches"), {QStringLiteral("p_email")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const std::optional<QString> member = memberWithEmail(dir, param(call, "p_email"));
                     // No member with this address is an ordinary outcome and is answered with an
                     // empty array, not a failure.
                     if (!member)
                         return RpcResult::value(QJsonArray());
                     const QJsonObject detail = dir.memberDetails.value(*member);
                     QJsonObject match{{QStringLiteral("member_id"), *member},
                                       {QStringLiteral("display_name"), detail.value(QStringLiteral("display_name"))},
                                       {QStringLiteral("preferred_email"), detail.value(QStringLiteral("preferred_email"))},
                                       {QStringLiteral("already_linked"), isLinked(dir, *member)}};
                     // Being linked and being connected are separate facts: already_linked comes
                     // from the contacts, this status from the connections. A member can have
                     // either, both or neither.
                     if (const QJsonObject *connection = connectionOf(dir, *member))
                         match.insert(QStringLiteral("relationship_status"),
                                      connection->value(QStringLiteral("relationship_status")));
                     return one(match);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_get_legacy_for_member"), {QStringLiteral("p_member_id")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // The first contact linked to the member answers, in the order of the contact
                     // list, and the loop ends there.
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         if (!sameText(row.value(QStringLiteral("orvo_member_id")).toString(), param(call, "p_member_id")))
                             continue;
                         QJsonObject linked;
                         // Copies a fixed choice of columns, so fields such as tenant_id and
                         // created_by stay out of the answer. A column the contact lacks is absent
                         // from the result instead of null.
                         for (const char *key : {"id", "display_name", "primary_email", "organization", "role_title",
                                                 "notes", "is_vip", "avatar_url", "created_at"}) {
                             if (row.contains(QLatin1String(key)))
                                 linked.insert(QLatin1String(key), row.value(QLatin1String(key)));
                         }
                         return one(linked);
                     }
                     return RpcResult::value(QJsonArray());
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_enrich_member"),
                 {QStringLiteral("p_member_id"), QStringLiteral("p_is_vip")},
                 {QStringLiteral("p_organization"), QStringLiteral("p_title"), QStringLiteral("p_phone"),
                  QStringLiteral("p_city"), QStringLiteral("p_country"), QStringLiteral("p_notes")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString member = param(call, "p_member_id");
                     const QJsonObject *connection = connectionOf(dir, member);
                     // Any connection is enough at this point, whatever its status. Without one
                     // the member's name may not be turned into a contact of the workspace.
                     if (!connection)
                         return refused(QStringLiteral("member"));
                     // Keeps one contact per member. A caller that repeats the request after a
                     // lost answer lands here and gets an empty array, because the first attempt
                     // did store its contact.
                     if (isLinked(dir, member))
                         return RpcResult::value(QJsonArray());
                     // The first word becomes the first name and the rest the last name: "One Two
                     // Three" gives "One" and "Two Three". An empty name still splits into one
                     // empty part, so first() below has an element to return.
                     const QStringList names = connection->value(QStringLiteral("display_name")).toString().split(u' ');
                     // The title is set here and not in the loop below because its argument,
                     // p_title, does not carry the name of its column, role_title.
                     QJsonObject values{{QStringLiteral("first_name"), names.first()},
                                        {QStringLiteral("last_name"), names.mid(1).join(u' ')},
                                        {QStringLiteral("is_vip"), call.params.value(QStringLiteral("p_is_vip"))},
                                        {QStringLiteral("role_title"), call.params.value(QStringLiteral("p_title"))},
                                        {QStringLiteral("source"), QStringLiteral("member_record")}};
                     // Optional arguments the caller left out come through as undefined, and
                     // newContact skips those, so the contact has no key for them.
                     for (const char *key : {"organization", "phone", "city", "country", "notes"})
                         values.insert(QLatin1String(key), call.params.value(QStringLiteral("p_") + QLatin1String(key)));
                     // The prefix is empty because the values were already gathered under plain
                     // column names.
                     QJsonObject contact = newContact(dir, values, QString(), call.claims->value(QStringLiteral("sub")).toString());
                     // The link is added afterwards because newContact copies just its own list of
                     // columns, and this one is not among them.
                     contact.insert(QStringLiteral("orvo_member_id"), member.toLower());
                     dir.legacy.append(contact);
                     // Moves the version so that a page walk begun before this contact existed is
                     // told to restart.
                     ++dir.version;
                     // The answer is dropped after the contact is stored, so the caller sees a
                     // timeout although the write took place. Testing this counter any earlier
                     // would turn it into a plain failed write. Each lost answer uses up one
                     // count.
                     if (dir.enrichAnswersToLose > 0) {
                         --dir.enrichAnswersToLose;
                         RestFailure lost = RestFailure::withCode(QStringLiteral("PGRST003"),
                                                                  QStringLiteral("Timed out waiting for the database"));
                         lost.status = 504;
                         return RpcResult::failure(lost);
                     }
                     return one(createdRow(contact));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_bulk_create_legacy_contacts"), {QStringLiteral("p_rows")},
                 {QStringLiteral("p_filename")}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QJsonArray input = call.params.value(QStringLiteral("p_rows")).toArray();
                     QJsonArray ids;
                     qint64 failed = 0;
                     for (const QJsonValue &value : input) {
                         const QJsonObject row = value.toObject();
                         // The types are checked, not the contents: an empty first name passes,
                         // but an is_vip of "true" as text does not. An entry that is no object
                         // reads as an empty one and counts as failed. One bad row does not stop
                         // the others.
                         const bool valid = row.value(QStringLiteral("first_name")).isString()
                             && row.value(QStringLiteral("last_name")).isString()
                             && row.value(QStringLiteral("source")).isString() && row.value(QStringLiteral("is_vip")).isBool();
                         if (!valid) {
                             ++failed;
                             continue;
                         }
                         // Identity and workspace come from newContact, so an id or tenant_id
                         // inside the row has no effect.
                         const QJsonObject contact =
                             newContact(dir, row, QString(), call.claims->value(QStringLiteral("sub")).toString());
                         dir.legacy.append(contact);
                         ids.append(contact.value(QStringLiteral("id")));
                     }
                     // One step covers the whole batch, however many rows went in. A batch in
                     // which every row failed changed nothing and leaves running page walks
                     // undisturbed.
                     if (!ids.isEmpty())
                         ++dir.version;
                     // As with a single member, the rows are already stored when the answer is
                     // lost. This handler does not compare rows with existing contacts, so sending
                     // the same batch again adds them under new ids.
                     if (dir.bulkAnswersToLose > 0) {
                         --dir.bulkAnswersToLose;
                         RestFailure lost = RestFailure::withCode(QStringLiteral("PGRST003"),
                                                                  QStringLiteral("Timed out waiting for the database"));
                         lost.status = 504;
                         return RpcResult::failure(lost);
                     }
                     // Imported and failed add up to the total: five rows with two invalid ones
                     // give 3, 2 and 5. The skipped count is fixed at 0, and the audit id is made
                     // for this answer and not stored.
                     return RpcResult::value(QJsonObject{{QStringLiteral("imported_count"), ids.size()},
                                                         {QStringLiteral("skipped_count"), 0},
                                                         {QStringLiteral("failed_count"), failed},
                                                         {QStringLiteral("total_rows"), input.size()},
                                                         {QStringLiteral("imported_ids"), ids},
                                                         {QStringLiteral("audit_id"), newId()}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_read_legacy_contact_dietary"), {QStringLiteral("p_contact_id")},
                 {}, [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString id = param(call, "p_contact_id");
                     // Comes before the read, so that an unknown id or another workspace's contact
                     // is not answered with a blank record.
                     if (auto refusal = refuseForeignContact(dir, id))
                         return *refusal;
                     // The map is keyed by the upper-case id, which the save handler uses too; the
                     // two must agree or a saved record would read as blank.
                     return one(dir.dietary.value(id.toUpper(), blankDietary()));
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_save_legacy_contact_dietary"),
                 {QStringLiteral("p_contact_id"), QStringLiteral("p_mode"), QStringLiteral("p_selections")},
                 {QStringLiteral("p_note"), QStringLiteral("p_expected_updated_at")},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // Folded once here, so the check and the map key below use the same spelling.
                     const QString id = param(call, "p_contact_id").toUpper();
                     if (auto refusal = refuseForeignContact(dir, id))
                         return *refusal;
                     const QString mode = param(call, "p_mode");
                     // Every refusal comes before the first change to the stored record, so a
                     // refused save leaves it as it was.
                     if (mode != QLatin1String("record") && mode != QLatin1String("none") && mode != QLatin1String("clear"))
                         return RpcResult::failure(RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("invalid mode")));
                     QJsonObject record = dir.dietary.value(id, blankDietary());
                     // Guards against overwriting a newer save. If a caller read stamp T1 and
                     // someone else has since saved T2, a save expecting T1 is refused. The stamps
                     // are compared as text, so the caller must hand back exactly what it read;
                     // for a contact not saved before, both sides are empty.
                     if (param(call, "p_expected_updated_at") != record.value(QStringLiteral("out_contact_updated_at")).toString())
                         return RpcResult::failure(
                             RestFailure::withCode(QStringLiteral("40001"), QStringLiteral("contact_dietary_conflict")));
                     // Taken once, because the stamp stored and the stamp answered must be the
                     // same text for the caller's next save to be accepted.
                     const QString stamp = now();
                     // The mode says what to do and the state what holds afterwards: record
                     // becomes recorded, none stays none, and clear becomes unset.
                     record.insert(QStringLiteral("out_contact_state"),
                                   mode == QLatin1String("record") ? QStringLiteral("recorded")
                                                                   : mode == QLatin1String("none") ? QStringLiteral("none")
                                                                                                   : QStringLiteral("unset"));
                     // Selections sent along with none or clear are ignored, and the earlier ones
                     // are emptied, so the state and the list cannot contradict each other.
                     record.insert(QStringLiteral("out_contact_selections"),
                                   mode == QLatin1String("record") ? call.params.value(QStringLiteral("p_selections"))
                                                                   : QJsonValue(QJsonArray()));
                     // A save replaces the note as a whole: recording without p_note drops the
                     // former one, as do the other two modes.
                     if (mode == QLatin1String("record") && call.params.contains(QStringLiteral("p_note")))
                         record.insert(QStringLiteral("out_contact_note"), param(call, "p_note"));
                     else
                         record.remove(QStringLiteral("out_contact_note"));
                     // When the source is the member, a contact save leaves it so. Otherwise clear
                     // goes back to not_provided, while none counts as an answer given by the
                     // contact.
                     if (record.value(QStringLiteral("out_source")).toString() != QLatin1String("member"))
                         record.insert(QStringLiteral("out_source"),
                                       mode == QLatin1String("clear") ? QStringLiteral("not_provided") : QStringLiteral("contact"));
                     // Clearing stamps the record too, so the save after it has to expect this
                     // stamp and not an empty one.
                     record.insert(QStringLiteral("out_contact_updated_at"), stamp);
                     dir.dietary.insert(id, record);
                     return one({{QStringLiteral("out_contact_updated_at"), stamp}});
                 });
}

} // namespace directory_procedures_detail

// Built once per change rather than once per call, so that the parts of one
// look-up cost the Directory's size once plus their answers, never their product.
const DirectoryStandIn::MemberMatching &DirectoryStandIn::memberMatching()
{
    // The details carry a generation number. For the two lists a held copy shares its data with
    // the original until one of them is changed, so still sharing means unchanged. Mutable access
    // alone, such as the loop in connectionOf, also ends the sharing; that costs a rebuild but
    // does not give a stale answer.
    if (m_memberMatching && m_memberMatching->detailsGeneration == memberDetails.generation()
        && m_memberMatching->legacyFrom.isSharedWith(legacy) && m_memberMatching->connectionsFrom.isSharedWith(connections))
        return *m_memberMatching;
    // Frees the former look-up, so a reference returned earlier must not be used after a change
    // followed by another call.
    m_memberMatching = std::make_unique<MemberMatching>();
    MemberMatching &built = *m_memberMatching;
    // Records what the look-up is built from. The copies are cheap, as the data is shared, and
    // holding them is what makes the test above reliable.
    built.detailsGeneration = memberDetails.generation();
    built.legacyFrom = legacy;
    built.connectionsFrom = connections;
    for (auto it = memberDetails.cbegin(); it != memberDetails.cend(); ++it) {
        const QString email = it->value(QStringLiteral("preferred_email")).toString();
        // Members without an address are left out, so an empty e-mail finds nobody. The first
        // holder of a shared address stays.
        if (!email.isEmpty() && !built.memberByEmail.contains(email.toCaseFolded()))
            built.memberByEmail.insert(email.toCaseFolded(), it.key());
    }
    const QString tenantText = lowerUuid(m_tenant);
    // Read as const on purpose: a mutable loop would detach the list from the copy taken above,
    // and the look-up would then be rebuilt on every call.
    for (const QJsonObject &row : std::as_const(legacy)) {
        if (directory_procedures_detail::sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText))
            built.linkedMembers.insert(row.value(QStringLiteral("orvo_member_id")).toString().toCaseFolded());
    }
    for (const QJsonObject &row : std::as_const(connections)) {
        const QString member = row.value(QStringLiteral("member_id")).toString().toCaseFolded();
        // Another workspace's connection with the same member must not show here. Of several rows
        // for one member, the first in the list counts.
        if (directory_procedures_detail::sameText(row.value(QStringLiteral("tenant_id")).toString(), tenantText)
            && !built.connectionByMember.contains(member))
            built.connectionByMember.insert(member, row.value(QStringLiteral("relationship_status")));
    }
    return built;
}

void DirectoryStandIn::install(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory)
{
    namespace detail = directory_procedures_detail;
    // Each service is optional in the backend, so each part is installed only when its service is
    // there.
    if (auto *rest = backend.service<RestService>()) {
        procedure_kit::keepArea(*rest, directory, QString::fromLatin1(kKeptAreaName));
        detail::installWalkAndMembers(*rest, directory);
        detail::installGroupsAndInvites(*rest, directory);
        detail::installLegacyContacts(*rest, directory);
        detail::installMatching(*rest, directory);
        detail::installRelationships(*rest, directory);
        detail::installDiscovery(*rest, directory);
    }
    if (auto *storage = backend.service<StorageService>())
        storage->createBucket(QStringLiteral("orvo-tenant-logos"));
    if (auto *functions = backend.service<FunctionsService>()) {
        // The function outlives this call, so it watches the service through a QPointer, which
        // turns null when the service is destroyed, and it holds the directory by shared
        // ownership.
        QPointer<RestService> rest = backend.service<RestService>();
        functions->setFunction(QStringLiteral("orvo-send-member-invite"), [rest, home = directory](const FunctionCall &call) {
            if (!call.claims)
                return HttpResponse::json(401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Unauthorized")}});
            // The area depends on who calls. Once the service is gone, the directory given at
            // installation answers instead. A null area means the caller has none and is refused
            // with 403.
            DirectoryStandIn *area = rest ? procedure_kit::areaOfCaller(*rest, home, call.claims) : home.get();
            if (!area)
                return HttpResponse::json(403, QJsonObject{{QStringLiteral("message"), QStringLiteral("Forbidden")}});
            // Fails before the invite is touched, so its delivery status stays what it was and a
            // later attempt can still succeed.
            if (area->inviteMailFails)
                return HttpResponse::json(502, QJsonObject{{QStringLiteral("message"), QStringLiteral("mail_provider_unavailable")}});
            // A body that is not a JSON object gives an empty invite id, not an error of its own.
            const QJsonObject payload = call.request.jsonBody().toObject();
            const QString inviteId = payload.value(QStringLiteral("invite_id")).toString();
            // Iterates by reference, so the two inserts below change the stored invite and not a
            // copy.
            for (QJsonObject &invite : area->invites) {
                // The workspace is compared as well as the id, so an invite of another workspace
                // gets the same 404 as one that does not exist.
                if (invite.value(QStringLiteral("invite_id")).toString() == inviteId
                    && detail::sameText(invite.value(QStringLiteral("tenant_id")).toString(), lowerUuid(area->tenant()))) {
                    invite.insert(QStringLiteral("delivery_status"), QStringLiteral("sent"));
                    invite.insert(QStringLiteral("delivered_at"), detail::now());
                    // The demo's outbox: the invite by id only, never its address.
                    qInfo().noquote() << "[stand-in mail] member invitation sent for invite" << inviteId;
                    return HttpResponse::json(200, QJsonObject{{QStringLiteral("sent"), true}});
                }
            }
            return HttpResponse::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("invite_not_found")}});
        });
    }
}

} // namespace orvo::localbackend
