// The editorial desk stand-in's operations (declared in
// EditorialDeskStandInWrite.h).
#include "localbackend/editorial/EditorialDeskStandInWrite.h"

#include "localbackend/editorial/EditorialBoardStandIn.h"
#include "localbackend/editorial/EditorialStoryStandIn.h"
#include "localbackend/editorial/EditorialStorySheetStandIn.h"

#include <QJsonArray>

namespace orvo::localbackend::editorial_desk_detail {

using namespace procedure_kit;

// Lower-cases the "sub" claim so that one operator gives one key in s.picks, however the claim
// spells its uuid. claims is dereferenced without a null check, so the call must carry them; a
// missing "sub" gives an empty string.
QString deskStandInCaller(const RpcCall &call)
{
    return call.claims->value(QStringLiteral("sub")).toString().toLower();
}

// Two identities are one person when they share a contact_id or a member_id; one match is enough.
// People with neither id, as when typed by hand, do not match even under the same name, so the
// duplicate checks built on this let both stand.
bool deskStandInSamePerson(const QJsonObject &a, const QJsonObject &b)
{
    for (const char *key : {"contact_id", "member_id"}) {
        const QString left = rowText(a, key);
        // Without the empty check, two people who both lack this id would be compared blank
        // against blank.
        if (!left.isEmpty() && sameId(left, rowText(b, key)))
            return true;
    }
    return false;
}

// Serves archive_entry and restore_entry alike, so the lookup must also accept archived rows;
// currentEntry() would refuse them and nothing could be restored.
void EditorialDeskStandInWrite::archive(bool archived)
{
    QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
    if (!entry)
        return refuse(notFound(QStringLiteral("entry")));
    if (!current(*entry))
        return refuse(staleRevision());
    // Restoring brings the person back among the live entries, and someone may have added them
    // again meanwhile, so the duplicate rule of addTo() is checked once more. Archiving cannot
    // create a duplicate and skips this.
    if (!archived) {
        for (const QJsonObject &other : s.entries) {
            // The entry's own id is left out so that restoring an entry that is not archived does
            // not collide with itself.
            if (!other.value(QStringLiteral("archived")).toBool() && !sameId(rowText(other, "id"), rowText(*entry, "id"))
                && sameId(rowText(other, "issue_id"), rowText(*entry, "issue_id"))
                && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(),
                                         entry->value(QStringLiteral("identity")).toObject()))
                return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
        }
    }
    // The row is changed only after the last refusal, so a refused request leaves it as it was.
    // The receipt below reports the revision after the step: an entry at 3 answers 4.
    entry->insert(QStringLiteral("archived"), archived);
    entry->insert(QStringLiteral("revision"), entry->value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("entity_id"), rowText(*entry, "id").toLower());
    receipt.insert(QStringLiteral("issue_id"), rowText(*entry, "issue_id").toLower());
    receipt.insert(QStringLiteral("revision"), entry->value(QStringLiteral("revision")));
}

// Shared last step of addEntry() and carry(). A person may stand once per issue among unarchived
// entries; an archived entry for the same person does not block a new one, and neither does an
// entry in another issue.
void EditorialDeskStandInWrite::addTo(const QString &issue, const QJsonObject &identity, const QString &discipline, const QString &suggested)
{
    if (!rowWithId(s.issues, issue))
        return refuse(notFound(QStringLiteral("issue")));
    for (const QJsonObject &other : s.entries) {
        if (!other.value(QStringLiteral("archived")).toBool() && sameId(rowText(other, "issue_id"), issue)
            && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(), identity))
            return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
    }
    // The server answers every shortlisted person with a state, a person
    // typed by hand too.
    QJsonObject person = identity;
    // A state that came with the identity is kept, as with a carried entry; "available" fills in
    // only when the key is absent.
    if (!person.contains(QStringLiteral("state")))
        person.insert(QStringLiteral("state"), QStringLiteral("available"));
    const QString id = newId();
    // The entry gets two separate ids: "id" names the row, while "reference_id" names the person
    // as shortlisted here and is what addCandidate() compares and copies to the candidate.
    s.entries.append(QJsonObject{{QStringLiteral("id"), id},
                                 {QStringLiteral("issue_id"), issue.toLower()},
                                 {QStringLiteral("revision"), 1},
                                 {QStringLiteral("archived"), false},
                                 {QStringLiteral("discipline"), discipline},
                                 {QStringLiteral("identity"), person},
                                 {QStringLiteral("suggested_name"), suggested},
                                 {QStringLiteral("reference_id"), newId()}});
    receipt.insert(QStringLiteral("entity_id"), id);
    receipt.insert(QStringLiteral("issue_id"), issue.toLower());
    receipt.insert(QStringLiteral("revision"), 1);
}

// Completes an identity from the people the desk knows, matched by contact_id or member_id.
// Directory people are searched before members, so the directory row wins when both would match.
// Manual identities, those without a kind and those with no match come back unchanged.
QJsonObject EditorialDeskStandInWrite::resolved(QJsonObject identity) const
{
    if (rowText(identity, "kind") == QLatin1String("manual") || identity.value(QStringLiteral("kind")).isUndefined())
        return identity;
    for (const QList<QJsonObject> *people : {&s.directoryPeople, &s.members}) {
        for (const QJsonObject &person : *people) {
            if (deskStandInSamePerson(identity, person)) {
                QJsonObject out = person;
                // The request's fields go over the stored ones: a stored name "A" and city "B"
                // with a sent name "C" give name "C" and city "B". A field sent empty also
                // replaces the stored one.
                for (auto it = identity.constBegin(); it != identity.constEnd(); ++it)
                    out.insert(it.key(), it.value());
                return out;
            }
        }
    }
    return identity;
}

void EditorialDeskStandInWrite::addEntry()
{
    const QJsonObject identity = resolved(payload.value(QStringLiteral("identity")).toObject());
    // The name is checked after resolved(), so a request that carries just a kind and an id can
    // take its name from the known person. A name of blanks counts as missing.
    if (rowText(identity, "name").trimmed().isEmpty())
        return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
    // The identity's name stands in when suggested_name is absent or not a string; an empty string
    // that was sent is kept as it is.
    addTo(payload.value(QStringLiteral("issue_id")).toString(), identity,
          payload.value(QStringLiteral("discipline")).toString(),
          payload.value(QStringLiteral("suggested_name")).toString(rowText(identity, "name")));
}

// Puts the person of one entry on another issue as a new entry with its own id, reference and
// revision 1. Picks are keyed by entry id, so the stars stay behind with the source. No revision
// is asked for, because the source row does not change, and an archived source can be carried too.
void EditorialDeskStandInWrite::carry()
{
    const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
    if (!entry)
        return refuse(notFound(QStringLiteral("entry")));
    // Copied because addTo() appends to s.entries, which can move its rows and leave the pointer
    // dangling.
    const QJsonObject source = *entry;
    addTo(payload.value(QStringLiteral("issue_id")).toString(), source.value(QStringLiteral("identity")).toObject(),
          rowText(source, "discipline"), rowText(source, "suggested_name"));
}

// Stores the caller's own star. Its revision is counted per caller and entry, apart from the
// entry's revision, so colleagues can star the same entry without making each other's requests, or
// an edit of the entry, stale.
void EditorialDeskStandInWrite::preference()
{
    const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
    if (!entry || entry->value(QStringLiteral("archived")).toBool())
        return refuse(conflict(QStringLiteral("P0002"), QStringLiteral("entry not found")));
    const QString key = rowText(*entry, "id").toLower();
    QJsonObject entryPicks = s.picks.value(key);
    QJsonObject mine = entryPicks.value(deskStandInCaller(call)).toObject();
    // A caller without a pick reads as revision 0, so a first star must send 0 or leave the
    // revision out, and is stored as 1. The next change must then send 1.
    if (mine.value(QStringLiteral("revision")).toInteger() != payload.value(QStringLiteral("revision")).toInteger())
        return refuse(conflict(QStringLiteral("40001"), QStringLiteral("stale_revision")));
    const qint64 revision = mine.value(QStringLiteral("revision")).toInteger() + 1;
    // The pick is built anew, so further keys the earlier one held, such as "active", are dropped.
    mine = {{QStringLiteral("starred"), payload.value(QStringLiteral("starred")).toBool()},
            {QStringLiteral("revision"), revision},
            {QStringLiteral("name"), s.actorName}};
    // entryPicks and mine are copies, so both levels have to be written back or the star would be
    // lost.
    entryPicks.insert(deskStandInCaller(call), mine);
    s.picks.insert(key, entryPicks);
    receipt.insert(QStringLiteral("entity_id"), key);
    receipt.insert(QStringLiteral("issue_id"), rowText(*entry, "issue_id").toLower());
    receipt.insert(QStringLiteral("revision"), revision);
}

// Adds a person to a story under a role, either straight from the payload's identity or from a
// shortlist entry named by entry_id. The request must name the story's current revision, and the
// story moves on with the addition.
void EditorialDeskStandInWrite::addCandidate()
{
    QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("story_id")).toString());
    if (!story || story->value(QStringLiteral("archived")).toBool())
        return refuse(notFound(QStringLiteral("story")));
    if (story->value(QStringLiteral("revision")).toInteger()
        != payload.value(QStringLiteral("story_revision")).toInteger())
        return refuse(staleRevision());
    const QString role = payload.value(QStringLiteral("role_key")).toString();
    // A person given directly gets a fresh reference; for a shortlisted one it is replaced below
    // by the reference sent, once that proves to be the entry's.
    QString reference = newId();
    QJsonObject identity = payload.value(QStringLiteral("identity")).toObject();
    // A shortlisted person, named by entry and reference at the revisions seen.
    if (payload.contains(QStringLiteral("entry_id"))) {
        const QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("entry_id")).toString());
        if (!entry || entry->value(QStringLiteral("archived")).toBool())
            return refuse(notFound(QStringLiteral("entry")));
        // The identity is taken from the entry, so one sent along with entry_id is ignored. The
        // candidate keeps its own copy, which later edits of the entry do not touch.
        identity = entry->value(QStringLiteral("identity")).toObject();
        reference = payload.value(QStringLiteral("reference_id")).toString();
        // The entry's revision, its reference id and the revision inside its identity must all be
        // as the caller saw them. If editManual() has moved reference_revision from 1 to 2, a
        // request still naming 1 is stale. A missing reference_revision counts as 0 on both sides.
        if (entry->value(QStringLiteral("revision")).toInteger()
                != payload.value(QStringLiteral("entry_revision")).toInteger()
            || !sameId(rowText(*entry, "reference_id"), reference)
            || identity.value(QStringLiteral("reference_revision")).toInteger()
                   != payload.value(QStringLiteral("reference_revision")).toInteger())
            return refuse(staleRevision());
        // The rule is per story, reference and role, so one person can be a candidate for two
        // roles, and can be added again after removal. A person without an entry has a new
        // reference, which could not match here.
        for (const QJsonObject &held : s.candidates)
            if (sameId(rowText(held, "story_id"), rowText(*story, "id")) && sameId(rowText(held, "reference_id"), reference)
                && rowText(held, "role_key") == role && !held.value(QStringLiteral("removed")).toBool())
                return refuse(conflict(QStringLiteral("23505"), QStringLiteral("candidate already added")));
    }
    const QString id = newId();
    s.candidates.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("story_id"), rowText(*story, "id").toLower()},
                                    {QStringLiteral("reference_id"), reference.toLower()},
                                    {QStringLiteral("role_key"), role},
                                    {QStringLiteral("consideration"), QString()},
                                    {QStringLiteral("selected"), false},
                                    {QStringLiteral("removed"), false},
                                    {QStringLiteral("revision"), 1},
                                    {QStringLiteral("identity"), identity}});
    // The list of candidates counts as part of the story. Of two requests that both saw story
    // revision 4, the first moves it to 5 and the second is refused as stale; the receipt gives 5
    // so that the caller can go on.
    story->insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("entity_id"), id);
    receipt.insert(QStringLiteral("revision"), 1);
    receipt.insert(QStringLiteral("story_id"), rowText(*story, "id").toLower());
    receipt.insert(QStringLiteral("story_revision"), story->value(QStringLiteral("revision")));
}

// Takes a candidate off a story by marking the row, which stays in s.candidates; addCandidate()
// skips marked rows in its duplicate check. The revisions of both story and candidate must be
// current.
void EditorialDeskStandInWrite::removeCandidate()
{
    QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("story_id")).toString());
    QJsonObject *candidate = rowWithId(s.candidates, payload.value(QStringLiteral("id")).toString());
    // This comes before the revision checks, so removing the same candidate twice answers not
    // found instead of stale.
    if (!story || !candidate || candidate->value(QStringLiteral("removed")).toBool())
        return refuse(notFound(QStringLiteral("candidate")));
    if (story->value(QStringLiteral("revision")).toInteger()
            != payload.value(QStringLiteral("story_revision")).toInteger()
        || !current(*candidate))
        return refuse(staleRevision());
    candidate->insert(QStringLiteral("removed"), true);
    candidate->insert(QStringLiteral("revision"), candidate->value(QStringLiteral("revision")).toInteger() + 1);
    story->insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("entity_id"), rowText(*candidate, "id").toLower());
    receipt.insert(QStringLiteral("revision"), candidate->value(QStringLiteral("revision")));
    receipt.insert(QStringLiteral("story_id"), rowText(*story, "id").toLower());
    receipt.insert(QStringLiteral("story_revision"), story->value(QStringLiteral("revision")));
}

// Finds the payload's entry for the edits that need a live one. On nullptr the refusal is already
// recorded, so callers just return. The pointer leads into s.entries and holds only until that
// list is appended to.
QJsonObject *EditorialDeskStandInWrite::currentEntry()
{
    QJsonObject *entry = rowWithId(s.entries, payload.value(QStringLiteral("id")).toString());
    if (!entry || entry->value(QStringLiteral("archived")).toBool()) {
        refuse(notFound(QStringLiteral("entry")));
        return nullptr;
    }
    if (!current(*entry)) {
        refuse(staleRevision());
        return nullptr;
    }
    return entry;
}

// Common last step of the entry edits: stores the identity, moves the entry's revision on by one
// and fills the receipt. Call it once, after the last check, since nothing here can refuse; other
// fields of the row may be set just before it and share the same bump.
void EditorialDeskStandInWrite::changed(QJsonObject &entry, const QJsonObject &identity)
{
    entry.insert(QStringLiteral("identity"), identity);
    entry.insert(QStringLiteral("revision"), entry.value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("entity_id"), rowText(entry, "id").toLower());
    receipt.insert(QStringLiteral("issue_id"), rowText(entry, "issue_id").toLower());
    receipt.insert(QStringLiteral("revision"), entry.value(QStringLiteral("revision")));
}

// Guards the edits meant for people typed by hand. The identity carries a reference_revision of
// its own beside the entry's revision, and the request must match that too. On false the refusal
// is already recorded.
bool EditorialDeskStandInWrite::manualAtReference(const QJsonObject &identity)
{
    if (rowText(identity, "kind") != QLatin1String("manual")) {
        refuse(conflict(QStringLiteral("P0001"), QStringLiteral("not_manual")));
        return false;
    }
    if (identity.value(QStringLiteral("reference_revision")).toInteger()
        != payload.value(QStringLiteral("reference_revision")).toInteger()) {
        refuse(staleRevision());
        return false;
    }
    return true;
}

// Turns a hand-typed person into a Directory contact and links the entry to it. The entry keeps
// its id, reference and picks; what changes is the identity inside it.
void EditorialDeskStandInWrite::saveInDirectory()
{
    // It makes a Directory contact: the Directory's own right, refused as the
    // Directory refuses it.
    if (!s.directoryCanWrite)
        return refuse(refused(QStringLiteral("editorial action save_in_directory")));
    QJsonObject *entry = currentEntry();
    if (!entry)
        return;
    const QJsonObject manual = entry->value(QStringLiteral("identity")).toObject();
    if (!manualAtReference(manual))
        return;
    const QJsonObject contact = payload.value(QStringLiteral("contact")).toObject();
    // Either part of the name will do: "Ana" with no last name joins to "Ana " and is trimmed to
    // "Ana". With both missing only the space is left, which trims to nothing and is refused.
    const QString name = (rowText(contact, "p_first_name") + QLatin1Char(' ') + rowText(contact, "p_last_name")).trimmed();
    if (name.isEmpty())
        return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
    // Starting from the manual identity keeps fields the contact form does not replace, such as
    // state.
    QJsonObject person = manual;
    person.insert(QStringLiteral("kind"), QStringLiteral("directory"));
    person.insert(QStringLiteral("contact_id"), newId());
    person.insert(QStringLiteral("name"), name);
    person.insert(QStringLiteral("in_directory"), true);
    // The count starts again at 1, because the identity now refers to a new contact and no longer
    // to the typed person.
    person.insert(QStringLiteral("reference_revision"), 1);
    // Pairs the contact form's key with the identity's key. A value left empty in the form does
    // not wipe what was typed by hand before.
    const std::pair<const char *, const char *> kept[] = {
        {"p_city", "city"}, {"p_country", "country"}, {"p_instagram_handle", "instagram"}, {"p_primary_email", "email"}};
    for (const auto &[asked, stored] : kept) {
        if (const QString value = rowText(contact, asked); !value.isEmpty())
            person.insert(QString::fromLatin1(stored), value);
    }
    // The same person goes into the search list and the entry, so resolved() can find them by the
    // new contact_id when they are added elsewhere.
    s.directoryPeople.append(person);
    changed(*entry, person);
}

// Changes a hand-typed person in place. The sent fields go over the stored ones and those not sent
// stay, but the name must be sent with each edit, even when it is unchanged.
void EditorialDeskStandInWrite::editManual()
{
    QJsonObject *entry = currentEntry();
    if (!entry)
        return;
    QJsonObject identity = entry->value(QStringLiteral("identity")).toObject();
    if (!manualAtReference(identity))
        return;
    const QJsonObject typed = payload.value(QStringLiteral("identity")).toObject();
    if (rowText(typed, "name").trimmed().isEmpty())
        return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
    for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
        identity.insert(it.key(), it.value());
    // Two counters move in one edit: an entry at revision 3 with reference_revision 1 ends at 4
    // and 2, the entry's own in changed(). The second lets addCandidate() notice that the person
    // was edited.
    identity.insert(QStringLiteral("reference_revision"), identity.value(QStringLiteral("reference_revision")).toInteger() + 1);
    entry->insert(QStringLiteral("discipline"), payload.value(QStringLiteral("discipline")).toString());
    changed(*entry, identity);
}

// Changes the discipline alone, whatever kind of person the entry holds. The identity is handed
// back as it was so that changed() does the bump and the receipt. A request without a discipline
// clears it.
void EditorialDeskStandInWrite::editEntry()
{
    QJsonObject *entry = currentEntry();
    if (!entry)
        return;
    entry->insert(QStringLiteral("discipline"), payload.value(QStringLiteral("discipline")).toString());
    changed(*entry, entry->value(QStringLiteral("identity")).toObject());
}

// Creates or renames an issue under the same name rule. The name is trimmed for the check but
// stored as sent, and two issues may share one.
void EditorialDeskStandInWrite::nameIssue(bool creating)
{
    const QString name = payload.value(QStringLiteral("name")).toString();
    if (name.trimmed().isEmpty())
        return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
    if (creating) {
        const QString id = newId();
        s.issues.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("revision"), 1},
                                    {QStringLiteral("archived"), false}});
        // An issue belongs to itself, so its id answers as both entity and issue.
        receipt.insert(QStringLiteral("entity_id"), id);
        receipt.insert(QStringLiteral("issue_id"), id);
        receipt.insert(QStringLiteral("revision"), 1);
        return;
    }
    changeIssue(QStringLiteral("name"), name);
}

// Sets one field of an issue for renaming, archiving and restoring. Archived issues are found as
// well, which restoring depends on. The issue's entries are left as they are.
void EditorialDeskStandInWrite::changeIssue(const QString &field, const QJsonValue &value)
{
    QJsonObject *issue = rowWithId(s.issues, payload.value(QStringLiteral("id")).toString());
    if (!issue)
        return refuse(notFound(QStringLiteral("issue")));
    if (!current(*issue))
        return refuse(staleRevision());
    issue->insert(field, value);
    issue->insert(QStringLiteral("revision"), issue->value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("entity_id"), rowText(*issue, "id").toLower());
    receipt.insert(QStringLiteral("issue_id"), rowText(*issue, "id").toLower());
    receipt.insert(QStringLiteral("revision"), issue->value(QStringLiteral("revision")));
}

// Finds the payload's story at its current revision, or records a refusal and returns nullptr. The
// result is decided by the refusal member, so a refusal set before the call would also give
// nullptr.
QJsonObject *EditorialDeskStandInWrite::currentStory()
{
    QJsonObject *story = rowWithId(s.stories, payload.value(QStringLiteral("id")).toString());
    if (!story)
        refuse(notFound(QStringLiteral("story")));
    else if (!current(*story))
        refuse(staleRevision());
    return refusal ? nullptr : story;
}

// Moves the story on and reports it under the story keys only. The caller fills entity_id and
// revision, because the entity may be something else, as the format is in saveFormat().
void EditorialDeskStandInWrite::bumpStory(QJsonObject &story)
{
    story.insert(QStringLiteral("revision"), story.value(QStringLiteral("revision")).toInteger() + 1);
    receipt.insert(QStringLiteral("story_id"), rowText(story, "id").toLower());
    receipt.insert(QStringLiteral("story_revision"), story.value(QStringLiteral("revision")));
}

void EditorialDeskStandInWrite::overrideScope()
{
    QJsonObject *story = currentStory();
    if (!story)
        return;
    // The content replaces the former scope whole and is not merged. When the payload has none,
    // inserting an undefined value removes the key from the story.
    story->insert(QStringLiteral("content_scope"), payload.value(QStringLiteral("content")));
    bumpStory(*story);
    receipt.insert(QStringLiteral("entity_id"), rowText(*story, "id").toLower());
    receipt.insert(QStringLiteral("revision"), story->value(QStringLiteral("revision")));
}

// Creates a format when format_id is empty, otherwise updates the one named. The payload's "id" is
// the story the caller works from, which must be current even when the format is not applied to
// it.
void EditorialDeskStandInWrite::saveFormat()
{
    const QString name = payload.value(QStringLiteral("name")).toString();
    if (name.trimmed().isEmpty())
        return refuse(conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
    QJsonObject *story = currentStory();
    if (!story)
        return;
    const QString id = payload.value(QStringLiteral("format_id")).toString();
    // Blanks around a name do not make it different. The format's own row is passed over so that
    // it can be saved again under its present name.
    for (const QJsonObject &other : s.formats) {
        if (!sameId(rowText(other, "id"), id) && sameText(rowText(other, "name").trimmed(), name.trimmed()))
            return refuse(conflict(QStringLiteral("23505"), QStringLiteral("format_name_taken")));
    }
    // An id that matches no format is refused; it does not fall back to creating one.
    QJsonObject *format = id.isEmpty() ? nullptr : rowWithId(s.formats, id);
    if (!id.isEmpty() && !format)
        return refuse(notFound(QStringLiteral("format")));
    if (format && format->value(QStringLiteral("revision")).toInteger()
                      != payload.value(QStringLiteral("format_revision")).toInteger())
        return refuse(staleRevision());
    // The new row starts at 0 so that the shared bump below brings it to 1, the same step that
    // takes an existing format from 4 to 5. The append follows the last refusal, so a refused save
    // leaves no half-made row behind.
    if (!format) {
        s.formats.append(QJsonObject{{QStringLiteral("id"), newId()}, {QStringLiteral("revision"), 0}});
        format = &s.formats.last();
    }
    format->insert(QStringLiteral("name"), name);
    format->insert(QStringLiteral("content"), payload.value(QStringLiteral("content")));
    format->insert(QStringLiteral("revision"), format->value(QStringLiteral("revision")).toInteger() + 1);
    // Applying copies the content into the story, so a later change to the format does not reach
    // it until it is applied again. Without this flag the story keeps its revision and the receipt
    // has no story keys.
    if (payload.value(QStringLiteral("apply_to_story")).toBool()) {
        story->insert(QStringLiteral("format_id"), rowText(*format, "id"));
        story->insert(QStringLiteral("content_scope"), payload.value(QStringLiteral("content")));
        bumpStory(*story);
    }
    receipt.insert(QStringLiteral("entity_id"), rowText(*format, "id").toLower());
    receipt.insert(QStringLiteral("revision"), format->value(QStringLiteral("revision")));
}

// Points an entry at another person while its id, reference and picks stay. Candidates made from
// it earlier keep the identity they copied.
void EditorialDeskStandInWrite::relink()
{
    QJsonObject *entry = currentEntry();
    if (!entry)
        return;
    const QJsonObject identity = resolved(payload.value(QStringLiteral("identity")).toObject());
    const QString kind = rowText(identity, "kind");
    const QString key = kind == QLatin1String("member") ? QStringLiteral("member_id") : QStringLiteral("contact_id");
    // Kinds other than "member" are looked up by contact_id. A "member" without member_id is
    // refused, and so is an identity with no kind and no contact_id; a manual one needs no id.
    if (kind != QLatin1String("manual") && identity.value(key).toString().isEmpty())
        return refuse(invalid(QStringLiteral("identity without id")));
    // The new person must not already be live on the same issue. The entry itself is passed over,
    // so linking it again to the person it already has is allowed.
    for (const QJsonObject &other : s.entries) {
        if (!other.value(QStringLiteral("archived")).toBool() && !sameId(rowText(other, "id"), rowText(*entry, "id"))
            && sameId(rowText(other, "issue_id"), rowText(*entry, "issue_id"))
            && deskStandInSamePerson(other.value(QStringLiteral("identity")).toObject(), identity))
            return refuse(conflict(QStringLiteral("P0001"), QStringLiteral("shortlist_duplicate")));
    }
    QJsonObject person = identity;
    // Unlike addTo(), this overwrites a state that came with the identity, so a relinked person
    // always counts as available.
    person.insert(QStringLiteral("state"), QStringLiteral("available"));
    // The entry would otherwise lose its name when neither the request nor the known person
    // supplies one.
    if (!person.contains(QStringLiteral("name")))
        person.insert(QStringLiteral("name"), entry->value(QStringLiteral("identity")).toObject().value(QStringLiteral("name")));
    changed(*entry, person);
}

// Runs the one handler that fits the action. The outcome is left in members: the handlers here
// fill receipt or call refuse(), while the board, story and sheet functions return their refusal
// and fill the receipt passed to them. An unknown action is refused as invalid.
void EditorialDeskStandInWrite::apply()
{
    // Opposite actions share a handler through a flag: restore_entry runs archive(false),
    // rename_issue runs nameIssue(false) and restore_issue sets "archived" to false.
    if (action == QLatin1String("archive_entry") || action == QLatin1String("restore_entry"))
        archive(action == QLatin1String("archive_entry"));
    else if (action == QLatin1String("add_entry"))
        addEntry();
    else if (action == QLatin1String("carry_entry"))
        carry();
    else if (action == QLatin1String("preference"))
        preference();
    else if (action == QLatin1String("candidate_add"))
        addCandidate();
    else if (action == QLatin1String("candidate_remove"))
        removeCandidate();
    else if (action == QLatin1String("relink_entry"))
        relink();
    else if (action == QLatin1String("save_in_directory"))
        saveInDirectory();
    else if (action == QLatin1String("edit_manual"))
        editManual();
    else if (action == QLatin1String("edit_entry"))
        editEntry();
    else if (action == QLatin1String("create_issue") || action == QLatin1String("rename_issue"))
        nameIssue(action == QLatin1String("create_issue"));
    else if (action == QLatin1String("archive_issue") || action == QLatin1String("restore_issue"))
        changeIssue(QStringLiteral("archived"), action == QLatin1String("archive_issue"));
    else if (action.startsWith(QLatin1String("board_")))
        refusal = applyEditorialBoardAction(s, action, payload, receipt);
    else if (action == QLatin1String("story_scope_override"))
        overrideScope();
    else if (action == QLatin1String("story_format_save"))
        saveFormat();
    else if (isEditorialStoryAction(action))
        refusal = applyEditorialStoryAction(s, deskStandInCaller(call), action, payload, receipt);
    else if (isEditorialStorySheetAction(action))
        refusal = applyEditorialStorySheetAction(s, action, payload, receipt);
    else
        refuse(invalid(QStringLiteral("unknown action")));
}

} // namespace orvo::localbackend::editorial_desk_detail
