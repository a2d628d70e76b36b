// The Directory's relationship checkpoint and person representation reads
// on the stand-in. A test that needs a backend without the checkpoint
// removes its registration; the REST service then answers PGRST202.
#include "localbackend/directory/DirectoryStandInDetail.h"

#include <QHash>
#include <QJsonArray>
#include <QUuid>

#include <optional>

namespace orvo::localbackend::directory_procedures_detail {

// Gives the answer for a subject nobody represents: the same keys as a stored record, with each
// list empty, so a reader needs no special case. linkRepresentative also stores this object as the
// starting record of a subject's first link. The true in can_write is only a placeholder, because
// the read procedures pass the object through asAnswered, which overwrites it.
QJsonObject emptyRepresentationAnswer()
{
    return {{QStringLiteral("links"), QJsonArray()},
            {QStringLiteral("represents"), QJsonArray()},
            {QStringLiteral("manual"), QJsonArray()},
            {QStringLiteral("member_shared"), QJsonArray()},
            {QStringLiteral("can_write"), true},
            {QStringLiteral("agencies"), QJsonArray()}};
}

namespace {

// A representation record as the operator reads it: its `can_write` is the
// operator's own right, whatever the record was stored with.
QJsonObject asAnswered(const DirectoryStandIn &dir, QJsonObject record)
{
    // The record was taken by value, so this changes the copy that is answered and leaves the one
    // in dir.representations as it was.
    record.insert(QStringLiteral("can_write"), dir.representationCanWrite);
    return record;
}

// The guard both writing procedures run first. An empty optional means the operator may write and
// the caller goes on; otherwise it holds the 42501 failure for the caller to return unchanged. It
// reads the same flag that asAnswered reports as can_write, so what a read announces and what a
// write permits agree.
std::optional<RpcResult> refusedWithoutRight(const DirectoryStandIn &dir)
{
    if (dir.representationCanWrite)
        return std::nullopt;
    return RpcResult::failure(RestFailure::withCode(QStringLiteral("42501"),
                                                    QStringLiteral("permission denied for representation")));
}

// The stored representation of the subject (by contact or member id), or none.
QJsonObject *representationOfSubject(DirectoryStandIn &dir, const QJsonObject &subject)
{
    // The contact id is tried before the member id, and a contact id without a record falls
    // through to the member id. Ids are lowercased first because linkRepresentative stores its
    // records under lowercase keys.
    for (const char *key : {"contact_id", "member_id"}) {
        const QString id = subject.value(QLatin1String(key)).toString().toLower();
        // The contains test comes first because operator[] would otherwise insert an empty record
        // for an unknown id. The returned pointer leads into dir.representations, so edits made
        // through it change the stored record; use it at once and don't keep it.
        if (!id.isEmpty() && dir.representations.contains(id))
            return &dir.representations[id];
    }
    return nullptr;
}

// The person a link names, as the Directory holds them; none when unknown.
std::optional<QJsonObject> linkedPerson(DirectoryStandIn &dir, const QJsonObject &payload)
{
    const QString contactId = payload.value(QStringLiteral("contact_id")).toString();
    // A contact id decides the outcome alone: when it is given but has no row, the answer is none,
    // even if the payload also carries a member id.
    if (!contactId.isEmpty()) {
        const QJsonObject *row = dir.legacyContact(contactId);
        if (!row)
            return std::nullopt;
        return QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                           {QStringLiteral("kind"), QStringLiteral("directory")},
                           {QStringLiteral("contact_id"), contactId.toLower()},
                           {QStringLiteral("name"), row->value(QStringLiteral("display_name"))},
                           {QStringLiteral("email"), row->value(QStringLiteral("primary_email"))},
                           {QStringLiteral("in_directory"), true}};
    }
    const QString memberId = payload.value(QStringLiteral("member_id")).toString();
    // An empty member id skips the lookup and ends in the same empty result as an unknown one. A
    // member's identity carries neither an email nor in_directory, unlike a contact's.
    if (const QJsonObject *connection = memberId.isEmpty() ? nullptr : connectionOf(dir, memberId))
        return QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                           {QStringLiteral("kind"), QStringLiteral("member")},
                           {QStringLiteral("member_id"), memberId.toLower()},
                           {QStringLiteral("name"), connection->value(QStringLiteral("display_name"))}};
    return std::nullopt;
}

// A new link from the details the console sends (an existing person, or a
// contact created with the link), answered with its id.
QJsonObject linkFromDetails(const DirectoryStandIn &dir, const QJsonObject &details, const QString &id,
                            QJsonObject person)
{
    // With create, the person passed in is replaced by one built here under a fresh contact id.
    // The Directory is const in this function, so no contact row is added; the contact_form path
    // does that through addContact instead. A name, email or phone missing from create reads as
    // undefined, and inserting an undefined value into a QJsonObject leaves the key out.
    if (details.contains(QStringLiteral("create"))) {
        const QJsonObject create = details.value(QStringLiteral("create")).toObject();
        person = {{QStringLiteral("state"), QStringLiteral("available")},
                  {QStringLiteral("kind"), QStringLiteral("directory")},
                  {QStringLiteral("contact_id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                  {QStringLiteral("name"), create.value(QStringLiteral("name"))},
                  {QStringLiteral("email"), create.value(QStringLiteral("email"))},
                  {QStringLiteral("phone"), create.value(QStringLiteral("phone"))},
                  {QStringLiteral("in_directory"), true}};
    }
    // A new link starts at revision 1. Ending or replacing it later must quote that number,
    // otherwise the caller gets a revision conflict.
    QJsonObject link{{QStringLiteral("id"), id},
                     {QStringLiteral("revision"), 1},
                     {QStringLiteral("capacity"), details.value(QStringLiteral("capacity")).toString()},
                     {QStringLiteral("scope"), details.value(QStringLiteral("scope")).toString()},
                     {QStringLiteral("person"), person}};
    // The agency id is kept on the link in lowercase even when no agency matches it; the agency
    // name is added only for a match. Both sides are lowercased, so an id sent in capitals still
    // finds its agency.
    if (details.contains(QStringLiteral("agency_id"))) {
        const QString agencyId = details.value(QStringLiteral("agency_id")).toString().toLower();
        link.insert(QStringLiteral("agency_id"), agencyId);
        for (const QJsonObject &agency : dir.agencies) {
            if (agency.value(QStringLiteral("id")).toString().toLower() == agencyId)
                link.insert(QStringLiteral("agency"), agency.value(QStringLiteral("name")));
        }
    }
    return link;
}

// A Directory contact made from the contact form's parameters the link
// carries; the e-mail of a contact on file refuses with choose_existing_contact.
std::optional<RpcResult> contactFromForm(DirectoryStandIn &dir, const RpcCall &call, const QJsonObject &form,
                                         QJsonObject &person)
{
    const QString email = form.value(QStringLiteral("p_primary_email")).toString().trimmed();
    // The duplicate check has to finish before addContact below, so that a refusal leaves no new
    // contact behind. An empty email matches nothing, so any number of contacts without one can be
    // made.
    for (const QJsonObject &row : legacyOfWorkspace(dir)) {
        if (!email.isEmpty()
            && row.value(QStringLiteral("primary_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
            return RpcResult::failure(
                RestFailure::withCode(QStringLiteral("P0001"), QStringLiteral("choose_existing_contact")));
    }
    const QJsonObject contact = dir.addContact(form, call.claims->value(QStringLiteral("sub")).toString());
    person = {{QStringLiteral("state"), QStringLiteral("available")},
              {QStringLiteral("kind"), QStringLiteral("directory")},
              {QStringLiteral("contact_id"), contact.value(QStringLiteral("id")).toString().toLower()},
              {QStringLiteral("name"), contact.value(QStringLiteral("display_name"))},
              {QStringLiteral("in_directory"), true}};
    // Copies the optional fields under the names a person uses: primary_email becomes email, while
    // phone keeps its name. A field the contact lacks is left out rather than sent as null.
    for (const auto &[from, to] : {std::pair{"primary_email", "email"}, std::pair{"phone", "phone"}}) {
        if (contact.contains(QLatin1String(from)))
            person.insert(QLatin1String(to), contact.value(QLatin1String(from)));
    }
    return std::nullopt;
}

// The manual entry a link moved into the Directory leaves the record.
void retireManualEntry(QJsonObject &record, const QJsonObject &manual)
{
    // Rebuilds the list without the first entry that has the same capacity and name. Later
    // duplicates stay: with two identical entries, one link retires the first and keeps the
    // second, so each link uses up at most one manual entry.
    QJsonArray kept;
    bool retired = false;
    for (const QJsonValue &entry : record.value(QStringLiteral("manual")).toArray()) {
        const QJsonObject fact = entry.toObject();
        const bool same = fact.value(QStringLiteral("capacity")) == manual.value(QStringLiteral("capacity"))
                          && fact.value(QStringLiteral("name")).toString() == manual.value(QStringLiteral("name")).toString();
        if (same && !retired)
            retired = true;
        else
            kept.append(fact);
    }
    // The array read from the record is a copy, so it takes effect only once it is put back.
    record.insert(QStringLiteral("manual"), kept);
}

// Applies one link operation in order: replay an earlier answer, refuse a contact of another
// workspace or an email already on file, settle the person, find or create the subject's record,
// take out a replaced link, append the new one, then raise the version and remember the operation.
// The right to write is checked by the registered procedure before it calls this.
RpcResult linkRepresentative(DirectoryStandIn &dir, const RpcCall &call, QHash<QString, QString> &operations)
{
    const QJsonObject subject = call.params.value(QStringLiteral("p_subject")).toObject();
    const QJsonObject details = call.params.value(QStringLiteral("p_details")).toObject();
    const QString operation = param(call, "p_operation_id").toLower();
    // The same operation is applied once: a retry gets the first answer.
    if (operations.contains(operation))
        return RpcResult::value(operations.value(operation));
    // Stays empty when the details name no person or name one only by member id; the workspace
    // check below is then skipped.
    const QString chosenContact
        = details.value(QStringLiteral("person")).toObject().value(QStringLiteral("contact_id")).toString();
    if (!chosenContact.isEmpty() && dir.isOtherWorkspaces(chosenContact))
        return refused(QStringLiteral("contact"));
    // The same email rule as in contactFromForm, repeated here because a create never passes
    // through that function. The comparison ignores case and surrounding spaces in the sent email.
    if (details.contains(QStringLiteral("create"))) {
        const QString email
            = details.value(QStringLiteral("create")).toObject().value(QStringLiteral("email")).toString().trimmed();
        for (const QJsonObject &row : legacyOfWorkspace(dir)) {
            if (!email.isEmpty()
                && row.value(QStringLiteral("primary_email")).toString().compare(email, Qt::CaseInsensitive) == 0)
                return RpcResult::failure(
                    RestFailure::withCode(QStringLiteral("P0001"), QStringLiteral("choose_existing_contact")));
        }
    }
    // Starts as an engaged optional holding an empty object, so it can be dereferenced on each
    // path. contactFromForm fills it in place, linkedPerson replaces it, and for a create it stays
    // empty until linkFromDetails builds the person.
    std::optional<QJsonObject> person = QJsonObject();
    if (details.contains(QStringLiteral("contact_form"))) {
        if (auto refusal = contactFromForm(dir, call, details.value(QStringLiteral("contact_form")).toObject(), *person))
            return *refusal;
    } else if (!details.contains(QStringLiteral("create"))) {
        person = linkedPerson(dir, details.value(QStringLiteral("person")).toObject());
        if (!person)
            return RpcResult::failure(
                RestFailure::withCode(QStringLiteral("P0002"), QStringLiteral("representative_not_found")));
    }
    // A subject carrying both ids is stored under its contact id, the one the readers also try
    // first.
    QString key = subject.value(QStringLiteral("contact_id")).toString().toLower();
    if (key.isEmpty())
        key = subject.value(QStringLiteral("member_id")).toString().toLower();
    if (key.isEmpty())
        return RpcResult::failure(RestFailure::withCode(QStringLiteral("22023"), QStringLiteral("subject_required")));
    if (!dir.representations.contains(key))
        dir.representations.insert(key, emptyRepresentationAnswer());
    // A reference into the store, so inserts on it are lasting. The links array taken from it is a
    // copy, and a conflict below therefore returns with the stored links untouched.
    QJsonObject &record = dir.representations[key];
    QJsonArray links = record.value(QStringLiteral("links")).toArray();
    if (details.contains(QStringLiteral("replace_id"))) {
        const QString replaced = details.value(QStringLiteral("replace_id")).toString().toLower();
        // Stays -1 when no link has the id to be replaced.
        qsizetype at = -1;
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (links.at(i).toObject().value(QStringLiteral("id")).toString().toLower() == replaced)
                at = i;
        }
        // Both a missing link and a differing revision answer PT409 here, whereas ending an
        // unknown link answers PT404. For example, a link at revision 1 replaced with
        // replace_revision 2 is refused. An absent replace_revision reads as 0 and so doesn't
        // match a link created here.
        if (at < 0
            || links.at(at).toObject().value(QStringLiteral("revision")).toInteger()
                   != details.value(QStringLiteral("replace_revision")).toInteger())
            return RpcResult::failure(
                RestFailure::withCode(QStringLiteral("PT409"), QStringLiteral("representation_revision_conflict")));
        links.removeAt(at);
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // A replacement isn't an edit in place: the old link is already out of the array, and the new
    // one goes to the end with its own id and revision 1.
    links.append(linkFromDetails(dir, details, id, *person));
    record.insert(QStringLiteral("links"), links);
    if (details.contains(QStringLiteral("manual")))
        retireManualEntry(record, details.value(QStringLiteral("manual")).toObject());
    // Raised only once the link is stored. The checkpoint procedure reports this number, so a
    // client can tell by comparing it that relationships have changed.
    ++dir.relationshipVersion;
    // Only a completed operation is remembered. One that was refused can be sent again under the
    // same id and is then judged afresh.
    operations.insert(operation, id);
    return RpcResult::value(id);
}

} // namespace

// Registers the procedures on the service, all working on the one shared Directory. A link or its
// ending raises relationshipVersion, which the checkpoint reports, and the reads answer straight
// from the stored records, so a change shows in the next read.
void installRelationships(RestService &rest, const std::shared_ptr<DirectoryStandIn> &d)
{
    setProcedure(rest, d, QStringLiteral("orvo_tovel_directory_relationship_checkpoint"), {}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     // answerAsTenant, when set, takes the place of the Directory's own tenant in
                     // the answer. The actor is the sub claim of the caller.
                     return RpcResult::value(QJsonObject{
                         {QStringLiteral("tenant"), lowerUuid(dir.answerAsTenant.value_or(dir.tenant()))},
                         {QStringLiteral("actor"), call.claims->value(QStringLiteral("sub"))},
                         {QStringLiteral("version"), dir.relationshipVersion}});
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_person_representation"), {QStringLiteral("p_subject")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QJsonObject subject = call.params.value(QStringLiteral("p_subject")).toObject();
                     // The same search order as representationOfSubject, but value() hands out a
                     // copy, so asAnswered can set can_write on it freely.
                     for (const char *key : {"contact_id", "member_id"}) {
                         const QString id = subject.value(QLatin1String(key)).toString().toLower();
                         if (!id.isEmpty() && dir.representations.contains(id))
                             return RpcResult::value(asAnswered(dir, dir.representations.value(id)));
                     }
                     // An unknown or empty subject gets the empty record instead of an error, and
                     // reading doesn't create a stored one.
                     return RpcResult::value(asAnswered(dir, emptyRepresentationAnswer()));
                 });
    // The representation of each listed contact by its id (an empty record
    // for a contact nobody represents); another workspace's contact is left
    // out of the answer.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_sheet_agent_choices"), {QStringLiteral("p_contacts")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     QJsonObject answer;
                     for (const QJsonValue &value : call.params.value(QStringLiteral("p_contacts")).toArray()) {
                         // The lowercase id is both the lookup key and the key in the answer, so a
                         // contact listed twice, even in different case, appears once.
                         const QString id = value.toString().toLower();
                         if (id.isEmpty() || dir.isOtherWorkspaces(id))
                             continue;
                         answer.insert(id, asAnswered(dir, dir.representations.contains(id)
                                                               ? dir.representations.value(id)
                                                               : emptyRepresentationAnswer()));
                     }
                     return RpcResult::value(answer);
                 });
    // Contacts whose name or e-mail holds the text, as editorial identities.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_search_brand_contacts"), {QStringLiteral("p_query")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QString text = param(call, "p_query").trimmed();
                     QJsonArray found;
                     for (const QJsonObject &row : legacyOfWorkspace(dir)) {
                         const QString name = row.value(QStringLiteral("display_name")).toString();
                         const QString email = row.value(QStringLiteral("primary_email")).toString();
                         // An empty query passes this test for each row, since every string
                         // contains the empty one; the answer is then simply the first rows up to
                         // the limit.
                         if (!name.contains(text, Qt::CaseInsensitive) && !email.contains(text, Qt::CaseInsensitive))
                             continue;
                         QJsonObject identity{{QStringLiteral("state"), QStringLiteral("available")},
                                              {QStringLiteral("kind"), QStringLiteral("directory")},
                                              {QStringLiteral("contact_id"), row.value(QStringLiteral("id"))},
                                              {QStringLiteral("name"), name},
                                              {QStringLiteral("in_directory"), true}};
                         if (!email.isEmpty())
                             identity.insert(QStringLiteral("email"), email);
                         // The contact's organization is answered under the key role.
                         if (row.contains(QStringLiteral("organization")))
                             identity.insert(QStringLiteral("role"), row.value(QStringLiteral("organization")));
                         found.append(identity);
                         // The limit is tested after appending, so the answer holds at most 20
                         // identities: of 25 matches, the first 20 in row order are returned.
                         if (found.size() == 20)
                             break;
                     }
                     return RpcResult::value(found);
                 });
    // The workspace's agencies, and those a representative works for.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_representation_agencies"), {}, {},
                 [](DirectoryStandIn &dir, const RpcCall &) {
                     QJsonArray list;
                     for (const QJsonObject &agency : dir.agencies)
                         list.append(agency);
                     return RpcResult::value(list);
                 });
    setProcedure(rest, d, QStringLiteral("orvo_tovel_agent_agencies"), {QStringLiteral("p_person")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     const QJsonObject person = call.params.value(QStringLiteral("p_person")).toObject();
                     QJsonArray ids;
                     // The first id that has an entry settles the answer, so the agencies of a
                     // contact and a member are not merged. A person with no entry gets an empty
                     // list.
                     for (const char *key : {"contact_id", "member_id"}) {
                         const QString id = person.value(QLatin1String(key)).toString().toLower();
                         if (!id.isEmpty() && dir.agentAgencies.contains(id)) {
                             for (const QString &agency : dir.agentAgencies.value(id))
                                 ids.append(agency);
                             break;
                         }
                     }
                     return RpcResult::value(ids);
                 });
    // Maps each completed operation id to the link id it produced. The procedure captures the
    // shared pointer, so the map lasts from call to call for as long as the registration does;
    // installing again starts with an empty one.
    auto operations = std::make_shared<QHash<QString, QString>>();
    setProcedure(rest, d, QStringLiteral("orvo_tovel_link_person_representative"),
                 {QStringLiteral("p_subject"), QStringLiteral("p_details"), QStringLiteral("p_operation_id")}, {},
                 [operations](DirectoryStandIn &dir, const RpcCall &call) {
                     // Checked ahead of the replay lookup, so even a retry of a completed
                     // operation is refused while the right is off.
                     if (std::optional<RpcResult> refused = refusedWithoutRight(dir))
                         return *refused;
                     return linkRepresentative(dir, call, *operations);
                 });
    // Ends one link of the subject; a stale revision is PT409, an unknown link PT404.
    setProcedure(rest, d, QStringLiteral("orvo_tovel_end_person_representative"),
                 {QStringLiteral("p_subject"), QStringLiteral("p_id"), QStringLiteral("p_revision")}, {},
                 [](DirectoryStandIn &dir, const RpcCall &call) {
                     if (std::optional<RpcResult> refused = refusedWithoutRight(dir))
                         return *refused;
                     QJsonObject *record
                         = representationOfSubject(dir, call.params.value(QStringLiteral("p_subject")).toObject());
                     const QString id = param(call, "p_id").toLower();
                     // Without a record the loop is skipped and the call ends in the PT404 answer
                     // at the bottom, the same as for a record that has no such link.
                     if (record) {
                         QJsonArray links = record->value(QStringLiteral("links")).toArray();
                         for (qsizetype i = 0; i < links.size(); ++i) {
                             const QJsonObject link = links.at(i).toObject();
                             if (link.value(QStringLiteral("id")).toString().toLower() != id)
                                 continue;
                             // Compared only after the id has matched, which keeps a stale
                             // revision apart from an unknown link. With the link at revision 1, a
                             // p_revision of 1 ends it and 2 gives PT409.
                             if (link.value(QStringLiteral("revision")).toInteger()
                                 != call.params.value(QStringLiteral("p_revision")).toInteger())
                                 return RpcResult::failure(RestFailure::withCode(
                                     QStringLiteral("PT409"), QStringLiteral("representation_revision_conflict")));
                             // Removing inside the loop is fine because the call returns before
                             // the index is used again. The array is a copy, so it must be written
                             // back to the record before the version is raised.
                             links.removeAt(i);
                             record->insert(QStringLiteral("links"), links);
                             ++dir.relationshipVersion;
                             return RpcResult::value(QJsonObject{{QStringLiteral("success"), true}});
                         }
                     }
                     return RpcResult::failure(
                         RestFailure::withCode(QStringLiteral("PT404"), QStringLiteral("representation_not_found")));
                 });
}

} // namespace orvo::localbackend::directory_procedures_detail
