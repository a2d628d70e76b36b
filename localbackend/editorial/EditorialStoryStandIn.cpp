/*
 * Applies the desk's larger Story decisions to the rows in EditorialDeskStandIn: making a Story,
 * its outputs, commissioning, booking people and tying them to the Directory.
 * applyEditorialStoryAction builds a StoryStandInWrite for one call and picks a method; that
 * method checks ids, revisions and rules, then changes the rows and fills the receipt, or leaves a
 * refusal for the caller. Booking takes two steps: editorialBookingOptionsAnswer hands out the
 * routes and the current revisions, and the booking sends them back to be compared. Commissioning
 * and booking decisions also go into the shared history, with the reason and route as sent.
 */
#include "localbackend/editorial/EditorialStoryStandIn.h"

#include "localbackend/editorial/EditorialBoardStandIn.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

// A broken business rule, told apart from a stale revision by code P0001; the word is the
// machine-readable message that names the rule.
RpcResult storyStandInRule(const char *word)
{
    return conflict(QStringLiteral("P0001"), QString::fromLatin1(word));
}

// Absent counts as 0. That lets a client decide on something that does not exist yet: a Story
// never commissioned has commission revision 0, and a payload sending 0 matches it.
qint64 storyStandInNumber(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toInteger();
}

// A row without a revision goes to 1; likewise an output is added at 0 and comes out of output()
// at 1.
void storyStandInBump(QJsonObject &row)
{
    row.insert(QStringLiteral("revision"), storyStandInNumber(row, "revision") + 1);
}

// A decision's history entry: what the server keeps of it beside the state
// it changed (the reason as sent, the route a booking went through).
void storyStandInRemember(EditorialDeskStandIn &s, const QString &action, const QString &objectId, const QString &storyId,
                          QJsonObject detail)
{
    // One past the highest id in the list, so entries may stand in any order: 2, 9 and 4 give 10,
    // an empty list gives 1.
    qint64 next = 1;
    for (const QJsonObject &entry : s.history)
        next = std::max(next, storyStandInNumber(entry, "id") + 1);
    detail.insert(QStringLiteral("story_id"), storyId.toLower());
    s.history.append(QJsonObject{{QStringLiteral("id"), next},
                                 {QStringLiteral("object_id"), objectId.toLower()},
                                 {QStringLiteral("action"), action},
                                 {QStringLiteral("actor_name"), s.actorName},
                                 {QStringLiteral("created_at"), now()},
                                 {QStringLiteral("detail"), detail}});
}


// The contact e-mail of the candidate's person as the one direct route.
QJsonArray storyStandInDirectRoutes(const QJsonObject &candidate)
{
    const QJsonObject identity = candidate.value(QStringLiteral("identity")).toObject();
    const QString email = rowText(identity, "email");
    // No e-mail means no direct route, and with no other routes on the row book() refuses with
    // professional_route_unavailable.
    if (email.isEmpty())
        return {};
    // The fingerprint is a hash of the address in hex. It lets book() notice that the address
    // behind the unchanged key "direct" is no longer the one the user confirmed.
    return QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("direct")},
                                  {QStringLiteral("fingerprint"), QString::number(qHash(email), 16)},
                                  {QStringLiteral("label"), QStringLiteral("Direct")},
                                  {QStringLiteral("name"), rowText(identity, "name")},
                                  {QStringLiteral("channel"), QStringLiteral("email")},
                                  {QStringLiteral("address"), email},
                                  {QStringLiteral("source_label"), QStringLiteral("Directory")}}};
}

} // namespace

QJsonArray editorialBookingRoutes(const QJsonObject &candidate)
{
    // A booking_routes array on the row wins even when it is empty, which leaves no route to book
    // through; only a row without an array falls back to the e-mail. Both the options answer and
    // book() come through here, so they compare like with like.
    const QJsonValue kept = candidate.value(QStringLiteral("booking_routes"));
    return kept.isArray() ? kept.toArray() : storyStandInDirectRoutes(candidate);
}

namespace {

// Holds one action's arguments by reference and must not outlive the call that made it. A set
// refusal means the action failed; the shared finders story() and candidate() set it and return
// null, so their callers just leave on null.
struct StoryStandInWrite
{
    EditorialDeskStandIn &s;
    const QString &caller;
    const QJsonObject &payload;
    QJsonObject &receipt;
    std::optional<RpcResult> refusal;

    QString text(const char *key) const { return payload.value(QLatin1String(key)).toString(); }
    qint64 number(const char *key) const { return payload.value(QLatin1String(key)).toInteger(); }

    // The operation and what the decision said, as sent.
    QJsonObject decisionDetail() const
    {
        // The operation id comes from the receipt, so the caller must have put it there before the
        // action is applied. The other keys are copied only when sent, which keeps an omitted
        // reason apart from an empty one.
        QJsonObject detail{{QStringLiteral("operation_id"), receipt.value(QStringLiteral("operation_id"))}};
        for (const char *key : {"reason", "route_key", "route_fingerprint"}) {
            if (payload.contains(QLatin1String(key)))
                detail.insert(QLatin1String(key), payload.value(QLatin1String(key)));
        }
        return detail;
    }

    // The format the Story is made with: an existing one at its revision, or
    // a new one with the sent requirements.
    std::optional<QJsonObject> format()
    {
        // Three results are possible: an empty object for a Story without a format, a filled one
        // for the format to use, and nullopt when refusal has been set.
        const QString name = text("format");
        if (name.trimmed().isEmpty())
            return QJsonObject();
        for (QJsonObject &known : s.formats) {
            if (sameText(rowText(known, "name"), name.trimmed())) {
                // An explicit null for format_revision skips the comparison; a number must equal
                // the revision of the format found by name.
                if (!payload.value(QStringLiteral("format_revision")).isNull()
                    && storyStandInNumber(known, "revision") != number("format_revision")) {
                    refusal = staleRevision();
                    return std::nullopt;
                }
                // A known name wins over sent requirements: format_content is not looked at, and
                // the stored format is returned as a copy.
                return known;
            }
        }
        const QJsonValue content = payload.value(QStringLiteral("format_content"));
        if (!content.isObject()) {
            refusal = invalid(QStringLiteral("format_content required for a new format"));
            return std::nullopt;
        }
        QJsonObject made{{QStringLiteral("id"), newId()},
                         {QStringLiteral("name"), name.trimmed()},
                         {QStringLiteral("content"), content},
                         {QStringLiteral("revision"), 1}};
        s.formats.append(made);
        return made;
    }

    void create()
    {
        if (text("title").trimmed().isEmpty())
            return void(refusal = conflict(QStringLiteral("23502"), QStringLiteral("title is required")));
        QJsonObject owner;
        for (const QJsonObject &known : s.owners) {
            if (sameId(rowText(known, "id"), text("owner_id")))
                owner = known;
        }
        // The caller may own a Story without being in s.owners; the desk's actor name then serves
        // as the owner's name.
        if (owner.isEmpty() && sameId(caller, text("owner_id")))
            owner = {{QStringLiteral("id"), caller}, {QStringLiteral("name"), s.actorName}};
        if (owner.isEmpty())
            return void(refusal = storyStandInRule("active_story_and_owner_required"));
        // Stays null when the Story is not started from a shortlist entry; below, it decides
        // whether a first candidate is made.
        QJsonObject *entry = nullptr;
        if (payload.contains(QStringLiteral("entry_id"))) {
            entry = rowWithId(s.entries, text("entry_id"));
            if (!entry)
                return void(refusal = notFound(QStringLiteral("entry")));
            const QJsonObject identity = entry->value(QStringLiteral("identity")).toObject();
            // Both numbers must match: with the entry still at 4 but its identity gone from 1 to
            // 2, a request that read 1 is refused.
            if (storyStandInNumber(*entry, "revision") != number("entry_revision")
                || storyStandInNumber(identity, "reference_revision") != number("reference_revision"))
                return void(refusal = staleRevision());
        }
        // format() may append to s.formats, so it runs after the owner and entry checks; a refusal
        // by those checks leaves no new format behind.
        const std::optional<QJsonObject> chosen = format();
        if (!chosen)
            return;
        const QString id = newId();
        QJsonObject story{{QStringLiteral("id"), id},
                          {QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                          {QStringLiteral("title"), text("title")},
                          {QStringLiteral("concept"), text("concept")},
                          {QStringLiteral("owner_id"), rowText(owner, "id")},
                          {QStringLiteral("owner_name"), rowText(owner, "name")},
                          {QStringLiteral("owner_eligible"), true},
                          {QStringLiteral("issue_id"), payload.value(QStringLiteral("issue_id"))},
                          {QStringLiteral("stage"), QStringLiteral("planning")},
                          {QStringLiteral("archived"), false},
                          {QStringLiteral("revision"), 1},
                          // The service says of every Story whether it can be
                          // commissioned; a new one can, like the stand-in's others.
                          {QStringLiteral("commissioning_available"), true},
                          {QStringLiteral("created_at"), now()}};
        if (!chosen->isEmpty()) {
            story.insert(QStringLiteral("format_id"), chosen->value(QStringLiteral("id")));
            story.insert(QStringLiteral("format_name"), chosen->value(QStringLiteral("name")));
            story.insert(QStringLiteral("content_scope"), chosen->value(QStringLiteral("content")));
        }
        // The row must be in s.stories before the placement below, which names it by id and
        // revision 1.
        s.stories.append(story);
        // The hook may be unset. It runs before the first candidate and the board slot exist, so
        // it is given the bare Story.
        if (s.storyCreated)
            s.storyCreated(story);
        // The identity is copied, so from here the candidate and the entry hold separate versions
        // of the person. The row starts unselected, and book() refuses it until it has been
        // selected.
        if (entry) {
            s.candidates.append(QJsonObject{{QStringLiteral("id"), newId()},
                                            {QStringLiteral("story_id"), id},
                                            {QStringLiteral("reference_id"), newId()},
                                            {QStringLiteral("role_key"), text("role_key")},
                                            {QStringLiteral("consideration"), QString()},
                                            {QStringLiteral("selected"), false},
                                            {QStringLiteral("removed"), false},
                                            {QStringLiteral("revision"), 1},
                                            {QStringLiteral("identity"), entry->value(QStringLiteral("identity"))}});
        }
        // Made for an open slot of its Issue's board: the Story takes that
        // slot, on the board as the form saw it, or nothing is made.
        if (payload.contains(QStringLiteral("slot_id"))) {
            const QString issue = text("issue_id").toLower();
            // The placement is this operation's: its undo offer names it.
            QJsonObject placed{{QStringLiteral("operation_id"), receipt.value(QStringLiteral("operation_id"))}};
            if (const std::optional<RpcResult> refused = applyEditorialBoardAction(
                    s, QStringLiteral("board_place"),
                    {{QStringLiteral("issue_id"), issue},
                     {QStringLiteral("story_id"), id},
                     {QStringLiteral("story_revision"), 1},
                     {QStringLiteral("slot_id"), payload.value(QStringLiteral("slot_id"))},
                     {QStringLiteral("mode"), QStringLiteral("place")},
                     {QStringLiteral("revisions"), QJsonObject{{issue, payload.value(QStringLiteral("board_revision"))}}}},
                    placed)) {
                // removeLast fits only while the rows appended above are still the last ones; code
                // that appends further Stories or candidates in between would make it drop the
                // wrong row.
                s.stories.removeLast();
                if (entry)
                    s.candidates.removeLast();
                return void(refusal = *refused);
            }
        }
        receipt.insert(QStringLiteral("entity_id"), id);
        receipt.insert(QStringLiteral("story_id"), id);
        receipt.insert(QStringLiteral("revision"), 1);
    }

    QJsonObject *story(const char *idKey, const char *revisionKey)
    {
        // Both checks can set refusal, and the return tests it rather than the pointer, so a row
        // at the wrong revision is never handed out. This relies on refusal being empty on entry.
        QJsonObject *found = rowWithId(s.stories, text(idKey));
        if (!found)
            refusal = notFound(QStringLiteral("story"));
        else if (storyStandInNumber(*found, "revision") != number(revisionKey))
            refusal = staleRevision();
        return refusal ? nullptr : found;
    }

    void output(bool adding)
    {
        QJsonObject *owning = story("story_id", "story_revision");
        if (!owning)
            return;
        if (text("title").trimmed().isEmpty())
            return void(refusal = conflict(QStringLiteral("23502"), QStringLiteral("title is required")));
        QJsonObject *row = nullptr;
        if (adding) {
            // The new row starts at revision 0 because the shared tail below bumps it, which
            // leaves a new output at 1 and takes an edited one from, say, 3 to 4.
            s.outputs.append(QJsonObject{{QStringLiteral("id"), newId()},
                                         {QStringLiteral("story_id"), rowText(*owning, "id")},
                                         {QStringLiteral("archived"), false},
                                         {QStringLiteral("revision"), 0},
                                         {QStringLiteral("appearance_role"), QStringLiteral("additional")}});
            // Points into s.outputs, so nothing may be appended to that list while row is in use.
            // owning points into s.stories and is not touched by the append.
            row = &s.outputs.last();
        } else {
            row = rowWithId(s.outputs, text("id"));
            if (!row || !sameId(rowText(*row, "story_id"), rowText(*owning, "id")))
                return void(refusal = notFound(QStringLiteral("output")));
            if (storyStandInNumber(*row, "revision") != number("revision"))
                return void(refusal = staleRevision());
        }
        // These fields are overwritten whether or not they were sent, so an edit has to carry the
        // full set: an omitted purpose is stored as empty.
        row->insert(QStringLiteral("title"), text("title"));
        row->insert(QStringLiteral("purpose"), text("purpose"));
        row->insert(QStringLiteral("destination_issue_id"), payload.value(QStringLiteral("destination_issue_id")));
        storyStandInBump(*row);
        receipt.insert(QStringLiteral("entity_id"), rowText(*row, "id").toLower());
        receipt.insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")));
    }

    void commission(bool reversing)
    {
        QJsonObject *found = story("id", "revision");
        if (!found)
            return;
        // A Story never commissioned has no commission object; it reads as empty with revision 0,
        // which is what commission_revision must then be.
        QJsonObject current = found->value(QStringLiteral("commission")).toObject();
        if (storyStandInNumber(current, "revision") != number("commission_revision"))
            return void(refusal = staleRevision());
        const bool active = rowText(current, "state") == QLatin1String("commissioned");
        if (reversing) {
            if (!active)
                return void(refusal = storyStandInRule("commission_not_active"));
            if (text("reason").trimmed().isEmpty())
                return void(refusal = storyStandInRule("reason_required"));
        } else {
            if (active)
                return void(refusal = storyStandInRule("story_already_commissioned"));
            if (rowText(*found, "stage") == QLatin1String("paused") || rowText(*found, "owner_id").isEmpty())
                return void(refusal = storyStandInRule("active_story_and_owner_required"));
        }
        if (current.isEmpty())
            current.insert(QStringLiteral("id"), newId());
        current.insert(QStringLiteral("state"), reversing ? QStringLiteral("reversed") : QStringLiteral("commissioned"));
        // The cycle counts commissionings, the revision every decision: the first commission gives
        // cycle 1 and revision 1, its reversal cycle 1 and revision 2, the next commission cycle 2
        // and revision 3. The id made the first time stays.
        current.insert(QStringLiteral("cycle"), storyStandInNumber(current, "cycle") + (reversing ? 0 : 1));
        current.insert(QStringLiteral("revision"), storyStandInNumber(current, "revision") + 1);
        current.insert(QStringLiteral("actor_name"), s.actorName);
        current.insert(QStringLiteral("updated_at"), now());
        found->insert(QStringLiteral("commission"), current);
        storyStandInBump(*found);
        storyStandInRemember(s, reversing ? QStringLiteral("story_reverse_commission") : QStringLiteral("story_commission"),
                             rowText(*found, "id"), rowText(*found, "id"), decisionDetail());
        receipt.insert(QStringLiteral("entity_id"), rowText(*found, "id").toLower());
        receipt.insert(QStringLiteral("story_id"), rowText(*found, "id").toLower());
        receipt.insert(QStringLiteral("revision"), found->value(QStringLiteral("revision")));
    }
    // The candidate at its revision, on its Story at its revision.
    QJsonObject *candidate(QJsonObject *&owning)
    {
        QJsonObject *found = rowWithId(s.candidates, text("id"));
        // The Story is taken from the candidate's own row, not from the payload. The lookup only
        // runs when the candidate exists, and the refusal names whichever of the two is missing.
        owning = found ? rowWithId(s.stories, rowText(*found, "story_id")) : nullptr;
        if (!found || !owning) {
            refusal = notFound(QString::fromLatin1(found ? "story" : "candidate"));
            return nullptr;
        }
        const QJsonObject identity = found->value(QStringLiteral("identity")).toObject();
        const QJsonObject commission = owning->value(QStringLiteral("commission")).toObject();
        // Four revisions guard one decision: candidate, Story, person and commission. If one of
        // them has moved since the client read it, the decision is refused; an identity or
        // commission without a stored revision counts as 0.
        if (storyStandInNumber(*found, "revision") != number("revision")
            || storyStandInNumber(*owning, "revision") != number("story_revision")
            || storyStandInNumber(identity, "reference_revision") != number("reference_revision")
            || storyStandInNumber(commission, "revision") != number("commission_revision")) {
            refusal = staleRevision();
            return nullptr;
        }
        return found;
    }

    void book()
    {
        QJsonObject *owning = nullptr;
        QJsonObject *found = candidate(owning);
        if (!found)
            return;
        if (!payload.value(QStringLiteral("confirmed")).toBool())
            return void(refusal = storyStandInRule("confirm_professional_route"));
        if (!found->value(QStringLiteral("selected")).toBool() || found->value(QStringLiteral("removed")).toBool())
            return void(refusal = storyStandInRule("select_candidate_before_booking"));
        if (rowText(owning->value(QStringLiteral("commission")).toObject(), "state") != QLatin1String("commissioned")
            || rowText(*owning, "stage") == QLatin1String("paused"))
            return void(refusal = storyStandInRule("commission_active_story_before_booking"));
        const QJsonArray routes = editorialBookingRoutes(*found);
        bool offered = false;
        for (const QJsonValue &route : routes) {
            // The key finds the route and the fingerprint shows it is unchanged. A known key with
            // another fingerprint is a PT409 conflict of its own, while an unknown key ends below
            // as unavailable.
            if (rowText(route.toObject(), "key") == text("route_key")) {
                if (rowText(route.toObject(), "fingerprint") != text("route_fingerprint"))
                    return void(refusal = conflict(QStringLiteral("PT409"), QStringLiteral("professional_route_changed")));
                offered = true;
            }
        }
        if (!offered)
            return void(refusal = storyStandInRule("professional_route_unavailable"));
        QJsonObject booking = found->value(QStringLiteral("booking")).toObject();
        // The candidate's revision was current, yet the person is booked already; this is answered
        // as stale, so a second booking does not raise the cycle.
        if (rowText(booking, "state") == QLatin1String("booked"))
            return void(refusal = staleRevision());
        decideBooking(*found, *owning, booking, QStringLiteral("booked"));
    }

    void release()
    {
        QJsonObject *owning = nullptr;
        QJsonObject *found = candidate(owning);
        if (!found)
            return;
        QJsonObject booking = found->value(QStringLiteral("booking")).toObject();
        // The booking has its own revision beside the four checked in candidate(), so a release
        // can only hit the booking that was read.
        if (storyStandInNumber(booking, "revision") != number("booking_revision"))
            return void(refusal = staleRevision());
        if (rowText(booking, "state") != QLatin1String("booked"))
            return void(refusal = storyStandInRule("booking_not_active"));
        if (text("reason").trimmed().isEmpty())
            return void(refusal = storyStandInRule("reason_required"));
        decideBooking(*found, *owning, booking, QStringLiteral("released"));
    }

    // A Directory contact as the person's representative, kept on the row.
    void addRepresentative()
    {
        QJsonObject *owning = nullptr;
        QJsonObject *found = candidate(owning);
        if (!found)
            return;
        const QJsonObject person = payload.value(QStringLiteral("identity")).toObject();
        if (rowText(person, "contact_id").isEmpty())
            return void(refusal = invalid(QStringLiteral("representative without contact id")));
        QJsonArray kept = found->value(QStringLiteral("representatives")).toArray();
        kept.append(QJsonObject{{QStringLiteral("identity"), person},
                                {QStringLiteral("capacity"), payload.value(QStringLiteral("capacity"))},
                                {QStringLiteral("scope"), payload.value(QStringLiteral("scope"))},
                                {QStringLiteral("provenance"), payload.value(QStringLiteral("provenance"))}});
        // toArray() gave a copy, so the longer list is written back; a row without the field
        // starts from an empty list.
        found->insert(QStringLiteral("representatives"), kept);
        storyStandInBump(*found);
        receipt.insert(QStringLiteral("entity_id"), rowText(*found, "id").toLower());
        receipt.insert(QStringLiteral("revision"), found->value(QStringLiteral("revision")));
    }

    // The hand-entered person as a new Directory contact (needs the
    // Directory right), or attached to one on file; either way the candidate
    // then names the contact.
    void saveInDirectory(bool creating)
    {
        // The right is needed to make a contact, not to attach one on file, and it is tested
        // before any row is looked up.
        if (creating && !s.directoryCanWrite)
            return void(refusal = refused(QStringLiteral("editorial action candidate_save_directory")));
        QJsonObject *owning = nullptr;
        QJsonObject *found = candidate(owning);
        if (!found)
            return;
        const QJsonObject manual = found->value(QStringLiteral("identity")).toObject();
        if (rowText(manual, "kind") != QLatin1String("manual"))
            return void(refusal = storyStandInRule("independent_manual_directory_save_required"));
        QJsonObject person;
        if (creating) {
            const QJsonObject contact = payload.value(QStringLiteral("contact")).toObject();
            // Trimming removes the joining space when a part is missing: with only a last name
            // sent, the result is that name alone, and two empty parts give an empty string, which
            // is refused.
            const QString name =
                (rowText(contact, "p_first_name") + QLatin1Char(' ') + rowText(contact, "p_last_name")).trimmed();
            if (name.isEmpty())
                return void(refusal = conflict(QStringLiteral("23502"), QStringLiteral("name is required")));
            // The duplicate test goes by name alone and must come before the append, or the new
            // person would match itself.
            for (const QJsonObject &known : s.directoryPeople) {
                if (sameText(rowText(known, "name"), name))
                    return void(refusal = storyStandInRule("directory_duplicate"));
            }
            person = QJsonObject{{QStringLiteral("kind"), QStringLiteral("directory")},
                                 {QStringLiteral("contact_id"), newId()},
                                 {QStringLiteral("name"), name}};
            const std::pair<const char *, const char *> kept[] = {{"p_instagram_handle", "instagram"},
                                                                  {"p_primary_email", "email"}};
            for (const auto &[asked, stored] : kept) {
                // Empty values are left out; without an e-mail, storyStandInDirectRoutes gives no
                // route for the person.
                if (const QString value = rowText(contact, asked); !value.isEmpty())
                    person.insert(QString::fromLatin1(stored), value);
            }
            // Appended before the fields below are set, so state, in_directory and
            // reference_revision go on the candidate's copy and not on the directory row.
            s.directoryPeople.append(person);
        } else {
            QJsonObject *known = nullptr;
            for (QJsonObject &row : s.directoryPeople) {
                if (sameId(rowText(row, "contact_id"), text("contact_id")))
                    known = &row;
            }
            if (!known)
                return void(refusal = notFound(QStringLiteral("contact")));
            person = *known;
        }
        person.insert(QStringLiteral("state"), QStringLiteral("available"));
        person.insert(QStringLiteral("in_directory"), true);
        // Counts on from the hand-entered identity, not from the contact, because candidate()
        // compares against the number on the candidate's row: a person read at 2 becomes 3, and
        // requests still sending 2 are refused.
        person.insert(QStringLiteral("reference_revision"), storyStandInNumber(manual, "reference_revision") + 1);
        found->insert(QStringLiteral("identity"), person);
        storyStandInBump(*found);
        receipt.insert(QStringLiteral("entity_id"), rowText(*found, "id").toLower());
        receipt.insert(QStringLiteral("contact_id"), rowText(person, "contact_id"));
        receipt.insert(QStringLiteral("revision"), found->value(QStringLiteral("revision")));
    }

    // Shared last step of book() and release(), which have done all the checks; it refuses nothing
    // itself. booking comes in as a copy and is stored back on the row. The candidate's revision
    // moves, the Story's does not.
    void decideBooking(QJsonObject &row, const QJsonObject &owning, QJsonObject booking, const QString &state)
    {
        if (booking.isEmpty())
            booking.insert(QStringLiteral("id"), newId());
        // Only booking starts a new cycle and sets the route; a release keeps both, so the row
        // still tells which route was used. Booked, released and booked again gives cycles 1, 1, 2
        // and revisions 1, 2, 3.
        if (state == QLatin1String("booked")) {
            booking.insert(QStringLiteral("cycle"), storyStandInNumber(booking, "cycle") + 1);
            booking.insert(QStringLiteral("route_key"), text("route_key"));
        }
        booking.insert(QStringLiteral("state"), state);
        booking.insert(QStringLiteral("revision"), storyStandInNumber(booking, "revision") + 1);
        booking.insert(QStringLiteral("actor_name"), s.actorName);
        booking.insert(QStringLiteral("updated_at"), now());
        row.insert(QStringLiteral("booking"), booking);
        storyStandInBump(row);
        storyStandInRemember(s, state == QLatin1String("booked") ? QStringLiteral("candidate_book")
                                                                 : QStringLiteral("candidate_release"),
                             rowText(row, "id"), rowText(owning, "id"), decisionDetail());
        receipt.insert(QStringLiteral("entity_id"), rowText(row, "id").toLower());
        receipt.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")));
    }
};

} // namespace

// A name added here without a branch in applyEditorialStoryAction ends in that function's unknown
// action refusal.
bool isEditorialStoryAction(const QString &action)
{
    static const QStringList actions{QStringLiteral("story_create"), QStringLiteral("output_add"),
                                     QStringLiteral("output_edit"), QStringLiteral("story_commission"),
                                     QStringLiteral("story_reverse_commission"),
                                     QStringLiteral("candidate_book"), QStringLiteral("candidate_release"),
                                     QStringLiteral("candidate_representative_add"),
                                     QStringLiteral("candidate_save_directory"), QStringLiteral("candidate_link_directory")};
    return actions.contains(action);
}

std::optional<RpcResult> applyEditorialStoryAction(EditorialDeskStandIn &s, const QString &caller, const QString &action,
                                                   const QJsonObject &payload, QJsonObject &receipt)
{
    StoryStandInWrite write{s, caller, payload, receipt, std::nullopt};
    if (action == QLatin1String("story_create"))
        write.create();
    else if (action == QLatin1String("output_add") || action == QLatin1String("output_edit"))
        write.output(action == QLatin1String("output_add"));
    else if (action == QLatin1String("story_commission") || action == QLatin1String("story_reverse_commission"))
        write.commission(action == QLatin1String("story_reverse_commission"));
    else if (action == QLatin1String("candidate_book"))
        write.book();
    else if (action == QLatin1String("candidate_release"))
        write.release();
    else if (action == QLatin1String("candidate_representative_add"))
        write.addRepresentative();
    else if (action == QLatin1String("candidate_save_directory") || action == QLatin1String("candidate_link_directory"))
        write.saveInDirectory(action == QLatin1String("candidate_save_directory"));
    else
        write.refusal = invalid(QStringLiteral("unknown action"));
    return write.refusal;
}

} // namespace orvo::localbackend

namespace orvo::localbackend {

// The revisions returned are the ones candidate() compares when the booking comes back, read the
// same way, with a missing commission as 0. Sent back unchanged, they match unless a row has moved
// in between.
RpcResult editorialBookingOptionsAnswer(EditorialDeskStandIn &s, const QString &candidateId, bool directoryCanWrite)
{
    // The read right is tested before any lookup, so a caller without it does not learn whether
    // the id exists.
    if (!s.canRead)
        return refused(QStringLiteral("the editorial desk"));
    QJsonObject *candidate = rowWithId(s.candidates, candidateId);
    if (!candidate)
        return notFound(QStringLiteral("candidate"));
    QJsonObject *story = rowWithId(s.stories, rowText(*candidate, "story_id"));
    if (!story)
        return notFound(QStringLiteral("story"));
    const QJsonObject identity = candidate->value(QStringLiteral("identity")).toObject();
    return RpcResult::value(QJsonObject{
        {QStringLiteral("candidate_id"), rowText(*candidate, "id").toLower()},
        {QStringLiteral("story_id"), rowText(*story, "id").toLower()},
        {QStringLiteral("candidate_revision"), candidate->value(QStringLiteral("revision"))},
        {QStringLiteral("story_revision"), story->value(QStringLiteral("revision"))},
        {QStringLiteral("reference_revision"), storyStandInNumber(identity, "reference_revision")},
        {QStringLiteral("commission_revision"),
         storyStandInNumber(story->value(QStringLiteral("commission")).toObject(), "revision")},
        {QStringLiteral("identity"), identity},
        {QStringLiteral("routes"), editorialBookingRoutes(*candidate)},
        {QStringLiteral("reason"), QJsonValue()},
        {QStringLiteral("directory_can_write"), directoryCanWrite},
    });
}

} // namespace orvo::localbackend
