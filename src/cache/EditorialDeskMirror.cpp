/*
 * Keeps an operator's editorial desk in the `editorial_desks` table after cutting it down to the
 * fields meant for storage. A snapshot passes through redactedEditorialDesk(), EditorialDeskCopy
 * holds the result as an object and as text, and saveEditorialDesk() writes that text under keys
 * made of tenant, actor and filter. The access found in the workspace is stored beside it, and a
 * later read must present the same bytes: a row that differs makes the read delete the operator's
 * copies. Redaction therefore has to come before saving, as nothing is redacted again on the way
 * out.
 */
#include "cache/EditorialDeskMirror.h"

#include "cache/CacheStore.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "platform/sqlite/SqliteStatement.h"
#include "platform/sqlite/SqliteTransaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace orvo {

namespace editorial_mirror {

// Works as an allow-list: a field that a later backend adds stays out of the copy until a caller
// lists it. A listed key that `object` lacks is not added. For {"id", "name", "note"} with id and
// name listed, only note is removed.
QJsonObject keepOnly(const QJsonObject &object, std::initializer_list<const char *> keys)
{
    // Keys not listed are dropped from a copy: the kept values are never
    // copied out and in again, for the thousands of records of a desk.
    QJsonObject kept = object;
    for (const QString &present : object.keys()) {
        const bool listed = std::any_of(keys.begin(), keys.end(),
                                        [&](const char *key) { return present == QLatin1StringView(key); });
        if (!listed)
            kept.remove(present);
    }
    return kept;
}

// Answers one element per input element, in the same order. An element that is not an object
// reaches `map` as an empty object, and a value that is not an array gives an empty array.
template <typename F>
QJsonArray mapObjects(const QJsonValue &list, F &&map)
{
    QJsonArray out;
    for (const QJsonValue &element : list.toArray())
        out.append(map(element.toObject()));
    return out;
}

// Brings an id to one spelling, so that ids from different parts of the desk match in a set
// whatever their letter case. A value that does not parse as a UUID gives none and so matches
// nothing.
std::optional<QString> uuidKey(const QJsonValue &value)
{
    const std::optional<QUuid> id = parseUuidText(value.toString());
    if (!id)
        return std::nullopt;
    return uuidText(*id);
}

// The identity is always written, as an empty object when the entry has none. A representation
// that is not an object is left out, since its key is not in the kept list.
QJsonObject redactedEntry(const QJsonObject &entry)
{
    QJsonObject out = keepOnly(entry, {"id", "issueId", "revision", "archived", "discipline", "suggestedName",
                                       "interests", "referenceId", "agencyLabel", "mine", "preferenceRevision"});
    out.insert(QStringLiteral("identity"), redactedEditorialIdentity(entry.value(QStringLiteral("identity")).toObject()));
    const QJsonValue representation = entry.value(QStringLiteral("representation"));
    if (representation.isObject())
        out.insert(QStringLiteral("representation"), redactedPersonRepresentation(representation.toObject()));
    // Written as true whether or not a representation was kept above.
    out.insert(QStringLiteral("representationResolved"), true);
    return out;
}

QJsonObject redactedShoot(const QJsonObject &shoot)
{
    // A shoot's own fields are the stories' planning data; only the places
    // of its days are left out.
    QJsonObject out = shoot;
    const QJsonValue days = shoot.value(QStringLiteral("days"));
    if (days.isArray()) {
        // The lambda takes each day by value, so removing the place changes the copy and not the
        // caller's snapshot.
        out.insert(QStringLiteral("days"), mapObjects(days, [](QJsonObject day) {
                       day.remove(QStringLiteral("location"));
                       return day;
                   }));
    }
    return out;
}

// Starts from the whole story, not from a list of kept keys: a new story field is stored unless it
// is removed here or in redactedShoot().
QJsonObject redactedStory(const QJsonObject &story)
{
    QJsonObject out = story;
    const QJsonValue shoots = story.value(QStringLiteral("shoots"));
    if (shoots.isArray())
        out.insert(QStringLiteral("shoots"), mapObjects(shoots, redactedShoot));
    return out;
}

// The booking is narrowed by a list of its own, and one that is not an object is dropped. A new
// candidate or booking field has to be added to the matching list before a saved copy can show it.
QJsonObject redactedCandidate(const QJsonObject &candidate)
{
    QJsonObject out = keepOnly(candidate, {"id", "storyId", "referenceId", "roleKey", "consideration", "selected",
                                           "removed", "revision", "bookingAvailable"});
    out.insert(QStringLiteral("identity"),
               redactedEditorialIdentity(candidate.value(QStringLiteral("identity")).toObject()));
    const QJsonValue booking = candidate.value(QStringLiteral("booking"));
    if (booking.isObject())
        out.insert(QStringLiteral("booking"), keepOnly(booking.toObject(), {"id", "state", "cycle", "revision",
                                                                            "routeKey", "actorName", "updatedAt"}));
    return out;
}

QJsonObject redactedStories(const QJsonObject &stories)
{
    QJsonObject out = keepOnly(stories, {"outputs", "owners", "formats"});
    out.insert(QStringLiteral("stories"), mapObjects(stories.value(QStringLiteral("stories")), redactedStory));
    out.insert(QStringLiteral("candidates"),
               mapObjects(stories.value(QStringLiteral("candidates")), redactedCandidate));
    // The key stays, with an empty list, even when the snapshot carried a history.
    out.insert(QStringLiteral("history"), QJsonArray());
    return out;
}

// `entries` are the workspace entries after redaction. The match below reads their contactId and
// memberId, so redactedEditorialIdentity() must go on keeping both, or every association and
// agency would drop out.
QJsonObject redactedLeads(const QJsonObject &leads, const QJsonArray &entries)
{
    // Only the agencies of people on the desk are kept.
    QSet<QString> contactIds;
    QSet<QString> memberIds;
    for (const QJsonValue &entry : entries) {
        const QJsonObject identity = entry.toObject().value(QStringLiteral("identity")).toObject();
        if (const auto id = uuidKey(identity.value(QStringLiteral("contactId"))))
            contactIds.insert(*id);
        if (const auto id = uuidKey(identity.value(QStringLiteral("memberId"))))
            memberIds.insert(*id);
    }
    QJsonArray associations;
    QSet<QString> brandIds;
    for (const QJsonValue &value : leads.value(QStringLiteral("agencyAssociations")).toArray()) {
        QJsonObject association = value.toObject();
        if (association.value(QStringLiteral("ended")).toBool())
            continue;
        const auto contact = uuidKey(association.value(QStringLiteral("contactId")));
        const auto member = uuidKey(association.value(QStringLiteral("memberId")));
        // One match is enough. With contact A on the desk, an association of A to brand B is kept
        // even without a memberId; one of contact C, with no member on the desk, is skipped, and
        // its brand is not collected.
        if (!(contact && contactIds.contains(*contact)) && !(member && memberIds.contains(*member)))
            continue;
        association.insert(QStringLiteral("identity"),
                           redactedEditorialIdentity(association.value(QStringLiteral("identity")).toObject()));
        if (const auto brand = uuidKey(association.value(QStringLiteral("brandId"))))
            brandIds.insert(*brand);
        associations.append(association);
    }
    // Runs after the associations, because brandIds is complete only then: an agency stays when at
    // least one kept association names its id.
    QJsonArray agencies;
    for (const QJsonValue &agency : leads.value(QStringLiteral("agencies")).toArray()) {
        const auto id = uuidKey(agency.toObject().value(QStringLiteral("id")));
        if (id && brandIds.contains(*id))
            agencies.append(agency);
    }
    QJsonObject out = keepOnly(leads, {"issues", "access", "brands", "opportunities"});
    out.insert(QStringLiteral("agencyAssociations"), associations);
    out.insert(QStringLiteral("agencies"), agencies);
    out.insert(QStringLiteral("relationships"),
               mapObjects(leads.value(QStringLiteral("relationships")), [](QJsonObject relationship) {
                   const QJsonValue identity = relationship.value(QStringLiteral("identity"));
                   if (identity.isObject())
                       relationship.insert(QStringLiteral("identity"), redactedEditorialIdentity(identity.toObject()));
                   return relationship;
               }));
    // These lists are emptied rather than left out, so the keys are present in the saved copy.
    for (const char *emptied : {"agencyContacts", "associations", "representatives", "events"})
        out.insert(QString::fromLatin1(emptied), QJsonArray());
    return out;
}

// A missing key, or a value that is not an array, counts as empty too.
bool emptyList(const QJsonObject &object, const char *key)
{
    return object.value(QString::fromLatin1(key)).toArray().isEmpty();
}

// Stored rows are compared with this output byte for byte, both access and payload. Changing the
// format would make existing rows look as if they were saved under another access, and the next
// read would delete them. The order within arrays still counts as a difference.
QByteArray sortedJson(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so equal values give equal bytes.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

struct MirrorAccess
{
    QUuid tenant;
    QUuid actor;
};

// The tenant and actor of an access that may read the desk; none otherwise.
std::optional<MirrorAccess> readableAccess(const QJsonObject &access)
{
    const std::optional<QUuid> tenant = parseUuidText(access.value(QStringLiteral("tenantId")).toString());
    const std::optional<QUuid> actor = parseUuidText(access.value(QStringLiteral("actorId")).toString());
    // Only the JSON value true grants reading; a missing canRead, the text "true" or the number 1
    // is refused.
    if (!tenant || !actor || access.value(QStringLiteral("canRead")) != QJsonValue(true))
        return std::nullopt;
    return MirrorAccess{*tenant, *actor};
}

} // namespace editorial_mirror

using namespace editorial_mirror;

// The one list of identity fields for entries, candidates, associations, relationships and linked
// persons: a key added here appears in the saved copy at all of those places.
QJsonObject redactedEditorialIdentity(const QJsonObject &identity)
{
    return keepOnly(identity, {"state", "kind", "contactId", "memberId", "name", "role", "disciplines", "inDirectory"});
}

// Keeps the links with their own fields and narrows only the person in each. The other lists are
// emptied and canWrite is false whatever the source said.
QJsonObject redactedPersonRepresentation(const QJsonObject &representation)
{
    QJsonObject out;
    out.insert(QStringLiteral("links"), mapObjects(representation.value(QStringLiteral("links")), [](QJsonObject link) {
                   const QJsonValue person = link.value(QStringLiteral("person"));
                   if (person.isObject())
                       link.insert(QStringLiteral("person"), redactedEditorialIdentity(person.toObject()));
                   return link;
               }));
    out.insert(QStringLiteral("represents"), QJsonArray());
    out.insert(QStringLiteral("manual"), QJsonArray());
    out.insert(QStringLiteral("memberShared"), QJsonArray());
    out.insert(QStringLiteral("canWrite"), false);
    return out;
}

// Builds all four parts as objects even when the snapshot lacks some, which is what
// editorialDesk() later insists on. The board is taken over whole.
QJsonObject redactedEditorialDesk(const QJsonObject &snapshot)
{
    const QJsonObject workspace = snapshot.value(QStringLiteral("workspace")).toObject();
    QJsonObject redactedWorkspace = keepOnly(workspace, {"access", "issues", "selectedIssueId"});
    // Redacted first because the leads are filtered by the people in these entries.
    const QJsonArray entries = mapObjects(workspace.value(QStringLiteral("entries")), redactedEntry);
    redactedWorkspace.insert(QStringLiteral("entries"), entries);

    QJsonObject out;
    out.insert(QStringLiteral("workspace"), redactedWorkspace);
    out.insert(QStringLiteral("stories"), redactedStories(snapshot.value(QStringLiteral("stories")).toObject()));
    out.insert(QStringLiteral("board"), snapshot.value(QStringLiteral("board")).toObject());
    out.insert(QStringLiteral("leads"), redactedLeads(snapshot.value(QStringLiteral("leads")).toObject(), entries));
    return out;
}

// Looks at six lists only. A desk whose leads hold nothing but agencies or relationships still
// counts as empty, while a single issue is enough to make it not empty.
bool isEmptyEditorialDesk(const QJsonObject &snapshot)
{
    const QJsonObject workspace = snapshot.value(QStringLiteral("workspace")).toObject();
    const QJsonObject board = snapshot.value(QStringLiteral("board")).toObject();
    return emptyList(workspace, "issues") && emptyList(workspace, "entries")
           && emptyList(snapshot.value(QStringLiteral("stories")).toObject(), "stories") && emptyList(board, "chapters")
           && emptyList(board, "slots") && emptyList(snapshot.value(QStringLiteral("leads")).toObject(), "opportunities");
}

// For tenant T and actor A, a filter without an issue, not archived and with all contributors
// gives "T/A/default/active/all". Rows are looked up by this exact text, so a change to its form
// leaves stored copies unfound.
QString editorialMirrorKey(const QUuid &tenant, const QUuid &actor, const EditorialMirrorFilter &filter)
{
    return uuidText(tenant) + QLatin1Char('/') + uuidText(actor) + QLatin1Char('/')
           + (filter.issue ? uuidText(*filter.issue) : QStringLiteral("default")) + QLatin1Char('/')
           + (filter.archived ? QStringLiteral("archived") : QStringLiteral("active")) + QLatin1Char('/')
           + (filter.allContributors ? QStringLiteral("all") : QStringLiteral("issue"));
}

// The text is made from m_json, not from `snapshot`. Members are initialised in the order the
// class declares them, so m_json has to be declared before m_text.
EditorialDeskCopy::EditorialDeskCopy(const QJsonObject &snapshot)
    : m_json(redactedEditorialDesk(snapshot)), m_text(sortedJson(m_json))
{
}

// The two rows one save can write share the same updated_ms; rowid then settles their order.
QList<CachedEditorialDesk> CacheStore::editorialDeskRows(const QUuid &tenant, const QUuid &actor)
try {
    const CacheCall call(*this);
    SqliteStatement read = m_database.prepare(
        QStringLiteral("SELECT key, permissions, updated_ms, payload FROM editorial_desks"
                       " WHERE tenant = ?1 AND actor = ?2 ORDER BY updated_ms DESC, rowid DESC"));
    read.bindText(1, uuidText(tenant));
    read.bindText(2, uuidText(actor));
    QList<CachedEditorialDesk> rows;
    while (read.step())
        rows.append(CachedEditorialDesk{read.columnText(0), tenant, actor, read.columnBlob(1),
                                        QDateTime::fromMSecsSinceEpoch(read.columnInt64(2), Qt::UTC),
                                        read.columnBlob(3)});
    return rows;
} catch (...) {
    // In a function try block the locals are destroyed before the handler runs. The statement and
    // this method's CacheCall are therefore gone by now, and a damaged file can be rebuilt here if
    // no outer call is under way.
    noteFailure();
    throw;
}

// An access that may not read gets none before any row is looked at, and nothing is deleted.
std::optional<QByteArray> CacheStore::editorialDeskText(const QJsonObject &access, const EditorialMirrorFilter &filter)
try {
    const CacheCall call(*this);
    const std::optional<MirrorAccess> owner = readableAccess(access);
    if (!owner)
        return std::nullopt;
    // Every row's access is checked; only the wanted row's payload is read.
    SqliteStatement read = m_database.prepare(
        QStringLiteral("SELECT permissions = ?3, key = ?4, CASE WHEN key = ?4 THEN payload END FROM editorial_desks"
                       " WHERE tenant = ?1 AND actor = ?2"));
    read.bindText(1, uuidText(owner->tenant));
    read.bindText(2, uuidText(owner->actor));
    read.bindBlob(3, sortedJson(access));
    read.bindText(4, editorialMirrorKey(owner->tenant, owner->actor, filter));
    std::optional<QByteArray> payload;
    // The loop does not stop at the wanted row: a later row saved under another access must still
    // turn the answer into none.
    while (read.step()) {
        // A copy read under another access may show what this one may not.
        if (read.columnInt64(0) == 0) {
            // Ends the read before the rows it walks are deleted. The removal counts as a nested
            // call: m_calls goes from 1 to 2 and back to 1, so a rebuild waits until this method
            // has ended as well.
            read.reset();
            removeEditorialDesks(owner->tenant, owner->actor);
            return std::nullopt;
        }
        if (read.columnInt64(1) != 0)
            payload = read.columnBlob(2);
    }
    return payload;
} catch (...) {
    noteFailure();
    throw;
}

// No row is a plain none, but a stored text that cannot be used throws JsonError. There is no
// noteFailure() here: editorialDeskText() has already noted database failures, and bad JSON in a
// row is not treated as damage to the file.
std::optional<QJsonObject> CacheStore::editorialDesk(const QJsonObject &access, const EditorialMirrorFilter &filter)
{
    const std::optional<QByteArray> payload = editorialDeskText(access, filter);
    if (!payload)
        return std::nullopt;
    // Rows hold only what the redactor kept (see EditorialDeskCopy): the copy
    // is used as it was written.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw JsonError(QString(), QStringLiteral("the saved editorial desk is not a JSON object"));
    QJsonObject snapshot = document.object();
    for (const char *part : {"workspace", "stories", "board", "leads"}) {
        if (!snapshot.value(QString::fromLatin1(part)).isObject())
            throw JsonError(QString::fromLatin1(part), QStringLiteral("missing from the saved editorial desk"));
    }
    return snapshot;
}

int CacheStore::saveEditorialDesk(const QJsonObject &snapshot, const EditorialMirrorFilter &filter,
                                  const QDateTime &now)
{
    return saveEditorialDesk(EditorialDeskCopy(snapshot), filter, now);
}

// The owner comes from the access inside the copy, not from a parameter, so a row cannot be filed
// under another operator than the one whose desk it holds. A copy whose access may not read writes
// nothing and answers 0.
int CacheStore::saveEditorialDesk(const EditorialDeskCopy &copy, const EditorialMirrorFilter &filter,
                                  const QDateTime &now)
try {
    const CacheCall call(*this);
    const QJsonObject access =
        copy.json().value(QStringLiteral("workspace")).toObject().value(QStringLiteral("access")).toObject();
    const std::optional<MirrorAccess> owner = readableAccess(access);
    if (!owner)
        return 0;
    const QByteArray permissions = sortedJson(access);
    // Declared before the statements it is bound to in place, so it outlives them.
    const QByteArray &payload = copy.text();
    QStringList keys{editorialMirrorKey(owner->tenant, owner->actor, filter)};
    if (filter.issue) {
        // A desk read for an issue is also the desk shown before one is picked.
        EditorialMirrorFilter withoutIssue = filter;
        withoutIssue.issue.reset();
        keys.append(editorialMirrorKey(owner->tenant, owner->actor, withoutIssue));
    }

    // Covers both keys, so a failure on the second does not leave the first one saved alone. Being
    // declared before the statements, it is also destroyed after them.
    SqliteTransaction transaction(m_database);
    // The stored bytes are compared where they lie, never read out.
    SqliteStatement existing = m_database.prepare(
        QStringLiteral("SELECT payload = ?2 AND permissions = ?3 FROM editorial_desks WHERE key = ?1"));
    SqliteStatement insert = m_database.prepare(
        QStringLiteral("INSERT INTO editorial_desks (key, tenant, actor, permissions, updated_ms, payload)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    SqliteStatement update = m_database.prepare(
        QStringLiteral("UPDATE editorial_desks SET permissions = ?2, payload = ?3, updated_ms = ?4 WHERE key = ?1"));
    int written = 0;
    for (const QString &key : keys) {
        existing.reset();
        existing.bindText(1, key);
        existing.bindBlobInPlace(2, payload);
        existing.bindBlob(3, permissions);
        // The column is read only when there is a row, and before the reset that ends this read
        // ahead of the write. An unchanged row keeps its old updated_ms and thus its place in
        // editorialDeskRows().
        const bool found = existing.step();
        const bool unchanged = found && existing.columnInt64(0) != 0;
        existing.reset();
        if (unchanged)
            continue;
        SqliteStatement &statement = found ? update : insert;
        statement.reset();
        statement.bindText(1, key);
        // The two statements number their parameters differently: ?4 is the access in the insert
        // but the time in the update. Tenant and actor are bound only for the insert, as the key
        // already fixes them.
        if (!found) {
            statement.bindText(2, uuidText(owner->tenant));
            statement.bindText(3, uuidText(owner->actor));
            statement.bindBlob(4, permissions);
            statement.bindInt64(5, now.toMSecsSinceEpoch());
            statement.bindBlobInPlace(6, payload);
        } else {
            statement.bindBlob(2, permissions);
            statement.bindBlobInPlace(3, payload);
            statement.bindInt64(4, now.toMSecsSinceEpoch());
        }
        statement.step();
        ++written;
    }
    // With no row written there is nothing to commit.
    if (written > 0)
        transaction.commit();
    return written;
} catch (...) {
    noteFailure();
    throw;
}

// Removes the copies for every filter, not just one view. Finding no rows is not an error.
// editorialDeskText() calls this in the middle of its own call, so it must not rely on being the
// outermost one.
void CacheStore::removeEditorialDesks(const QUuid &tenantId, const QUuid &actorId)
try {
    const CacheCall call(*this);
    SqliteTransaction transaction(m_database);
    SqliteStatement remove =
        m_database.prepare(QStringLiteral("DELETE FROM editorial_desks WHERE tenant = ?1 AND actor = ?2"));
    remove.bindText(1, uuidText(tenantId));
    remove.bindText(2, uuidText(actorId));
    remove.step();
    transaction.commit();
} catch (...) {
    noteFailure();
    throw;
}

} // namespace orvo
