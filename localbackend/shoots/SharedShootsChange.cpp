// A change to a Story's shoots: each action checked against the revisions
// sent and applied whole or not at all, recorded in the shoots' history and
// answered once per operation id.
#include "localbackend/shoots/SharedShootsKit.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace orvo::localbackend::shoots_standin {

using namespace procedure_kit;

namespace {

// A key left out reads as undefined in Qt, so a missing member and an explicit null both count as
// no value. An empty string counts as a value.
bool shootsHasValue(const QJsonObject &payload, const char *key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

// A revision the caller sent that is not the one kept.
bool shootsStale(const QJsonObject &payload, const char *key, const QJsonValue &kept)
{
    const QJsonValue sent = payload.value(QLatin1String(key));
    // A revision left out passes the check: the caller is compared only on the revisions it
    // chooses to send.
    if (sent.isUndefined())
        return false;
    // Null agrees only with null or a missing kept value. Null sent against a kept "r-1" is stale,
    // and so is 3 sent against a kept null.
    if (sent.isNull() || kept.isNull() || kept.isUndefined())
        return !(sent.isNull() && (kept.isNull() || kept.isUndefined()));
    // Roster revisions are text such as "r-3", the others numbers. When just one side is text,
    // toString gives an empty string for the other, so 3 sent against "r-3" is stale.
    if (sent.isString() || kept.isString())
        return sent.toString() != kept.toString();
    return sent.toInteger() != kept.toInteger();
}

// The result may be null and is used to write the kept row in place, so it must not be held across
// an append to the same list.
QJsonObject *shootsFind(QList<QJsonObject> &rows, const QJsonObject &payload, const char *key)
{
    return rowWithId(rows, payload.value(QLatin1String(key)).toString());
}

// All three plan fields are written on every call, so a date or timezone that is missing or not
// text becomes null instead of keeping its earlier value, and plan_state falls back to "proposed".
// Each caller runs shootsPlanSchedule on the day straight afterwards.
void shootsTakePlan(QJsonObject &day, const QJsonObject &payload)
{
    day.insert(QStringLiteral("planned_on"), payload.value(QStringLiteral("planned_on")).isString()
                                                 ? payload.value(QStringLiteral("planned_on"))
                                                 : QJsonValue(QJsonValue::Null));
    day.insert(QStringLiteral("timezone"), payload.value(QStringLiteral("timezone")).isString()
                                               ? payload.value(QStringLiteral("timezone"))
                                               : QJsonValue(QJsonValue::Null));
    day.insert(QStringLiteral("plan_state"), payload.value(QStringLiteral("plan_state")).toString(QStringLiteral("proposed")));
}

QString shootsNextRoster(const QJsonObject &day)
{
    // The number after the two characters "r-" is raised by one: "r-4" gives "r-5". A day with no
    // roster revision counts as "r-0" and gets "r-1".
    const QString previous = day.value(QStringLiteral("roster_revision")).toString(QStringLiteral("r-0"));
    return QStringLiteral("r-%1").arg(previous.mid(2).toInt() + 1);
}

// What shootsApply hands back. When refusal is set both ids are empty; otherwise shootId names the
// shoot touched, and dayId the day, left empty by link, unlink and edit.
struct ShootsOutcome
{
    std::optional<RpcResult> refusal;
    QString shootId;
    QString dayId;
};

ShootsOutcome shootsRefused(RpcResult result)
{
    return {std::move(result), {}, {}};
}

// Applies one change to the Story's shoots; the refusal of the first check
// that fails, nothing changed.
ShootsOutcome shootsApply(SharedShootsStandIn &s, const QString &story, const QString &action, const QJsonObject &payload)
{
    // Held by reference so that create, link and unlink edit the kept list itself. Indexing makes
    // an empty list for a story that has none yet.
    QStringList &linked = s.links[story];
    if (action == QLatin1String("create")) {
        // Trimming serves the test alone: a title of spaces is refused, while " Beach " passes and
        // is kept with its spaces.
        if (payload.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("title_required")));
        const QString id = newId();
        // The revision starts at 0 because shootsMutate raises it after every applied change but
        // link and unlink, so a new shoot is first answered with revision 1. An owner_id or
        // delivery_on missing from the payload is undefined, which Qt leaves out of the object.
        QJsonObject shoot{{QStringLiteral("id"), id},
                          {QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                          {QStringLiteral("title"), payload.value(QStringLiteral("title"))},
                          {QStringLiteral("owner_id"), payload.value(QStringLiteral("owner_id"))},
                          {QStringLiteral("organiser"), payload.value(QStringLiteral("organiser")).toString(QStringLiteral("internal"))},
                          {QStringLiteral("note"), payload.value(QStringLiteral("note")).toString()},
                          {QStringLiteral("expected_material"), payload.value(QStringLiteral("expected_material")).toString()},
                          {QStringLiteral("delivery_on"), payload.value(QStringLiteral("delivery_on"))},
                          {QStringLiteral("revision"), 0}};
        // A new shoot comes with one day, planned from the same payload that carries the title.
        QJsonObject day = SharedShootsStandIn::newDay(id, QString(), QJsonValue::Null, QJsonValue::Null, QString());
        shootsTakePlan(day, payload);
        shootsPlanSchedule(day);
        shoot.insert(QStringLiteral("days"), QJsonArray{day});
        s.shoots.append(shoot);
        linked.append(id);
        return {std::nullopt, id, rowText(day, "id")};
    }
    // Handled ahead of the shared lookup below, which demands a shoot already linked to the story.
    if (action == QLatin1String("link")) {
        QJsonObject *shoot = shootsFind(s.shoots, payload, "shoot_id");
        if (!shoot)
            return shootsRefused(notFound(QStringLiteral("shoot")));
        if (shootsStale(payload, "revision", shoot->value(QStringLiteral("revision"))))
            return shootsRefused(staleRevision());
        // The list compares ids as exact text, so the id is lower-cased before it is looked up or
        // added.
        const QString id = rowText(*shoot, "id").toLower();
        // A second link of the same shoot is a conflict, carrying 23505, PostgreSQL's code for a
        // unique violation.
        if (linked.contains(id))
            return shootsRefused(conflict(QStringLiteral("23505"), QStringLiteral("shoot_already_linked")));
        linked.append(id);
        return {std::nullopt, id, {}};
    }

    QJsonObject *shoot = shootsFind(s.shoots, payload, "shoot_id");
    // A shoot that exists but is not linked to this story gets the same answer as one that does
    // not exist. Every action from here on relies on this and on the revision check after it.
    if (!shoot || !linked.contains(rowText(*shoot, "id").toLower()))
        return shootsRefused(notFound(QStringLiteral("shoot")));
    if (shootsStale(payload, "revision", shoot->value(QStringLiteral("revision"))))
        return shootsRefused(staleRevision());
    const QString shootId = rowText(*shoot, "id").toLower();
    if (action == QLatin1String("unlink")) {
        // Only this story's link goes; the shoot's row, its days and the links of other stories
        // stay.
        linked.removeAll(shootId);
        return {std::nullopt, shootId, {}};
    }
    if (action == QLatin1String("edit")) {
        // This check has to come before the loop, since remove acts on the kept row at once and a
        // later refusal would leave the shoot half edited.
        if (payload.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("title_required")));
        QJsonObject fields;
        // The payload stands for the whole set of six fields. With a title and a null note, the
        // note is set to null and the other four are removed.
        for (const char *key : {"title", "organiser", "note", "expected_material", "owner_id", "delivery_on"}) {
            const QJsonValue value = payload.value(QLatin1String(key));
            // A member the payload leaves out goes, as setting nothing does.
            if (value.isUndefined())
                shoot->remove(QLatin1String(key));
            else
                fields.insert(QLatin1String(key), value);
        }
        setFields(*shoot, fields);
        return {std::nullopt, shootId, {}};
    }
    // A copy of the array: changes to it reach the shoot only when it is written back under
    // "days".
    QJsonArray days = shoot->value(QStringLiteral("days")).toArray();
    // Comes before the day lookup because there is no day_id to find yet.
    if (action == QLatin1String("day_add")) {
        QJsonObject day = SharedShootsStandIn::newDay(shootId, QString(), QJsonValue::Null, QJsonValue::Null, QString());
        shootsTakePlan(day, payload);
        shootsPlanSchedule(day);
        days.append(day);
        setFields(*shoot, {{QStringLiteral("days"), days}});
        return {std::nullopt, shootId, rowText(day, "id")};
    }

    const qsizetype at = shootsDayIndex(days, payload.value(QStringLiteral("day_id")).toString());
    if (at < 0)
        return shootsRefused(notFound(QStringLiteral("shoot day")));
    // Also a copy, so the branches below can refuse at any point and leave the kept day as it was.
    QJsonObject day = days.at(at).toObject();
    // The payload's previous_sheet_revision is held against the sheet revision noted on the day.
    // Its sheet_revision is a different check, made against the call sheet itself when one is
    // designated.
    if (shootsStale(payload, "day_revision", day.value(QStringLiteral("revision")))
        || shootsStale(payload, "roster_revision", day.value(QStringLiteral("roster_revision")))
        || shootsStale(payload, "previous_sheet_revision", day.value(QStringLiteral("sheet_revision"))))
        return shootsRefused(staleRevision());
    const QString state = rowText(day, "state");
    QJsonArray people = day.value(QStringLiteral("people")).toArray();

    // Both actions take the same steps here, and the history tells them apart by the action name.
    if (action == QLatin1String("day_plan") || action == QLatin1String("day_return_to_plan")) {
        if (state != QLatin1String("planned"))
            return shootsRefused(invalid(QStringLiteral("day_not_planned")));
        shootsTakePlan(day, payload);
        shootsPlanSchedule(day);
    } else if (action == QLatin1String("day_designate")) {
        if (state != QLatin1String("planned"))
            return shootsRefused(invalid(QStringLiteral("day_not_planned")));
        const QJsonObject *sheet = nullptr;
        for (const QJsonObject &candidate : s.sheets)
            if (sameId(rowText(candidate, "id"), payload.value(QStringLiteral("call_sheet_id")).toString()))
                sheet = &candidate;
        // The sheet must exist and match the revision sent before the day takes anything from it.
        if (!sheet)
            return shootsRefused(notFound(QStringLiteral("call sheet")));
        if (shootsStale(payload, "sheet_revision", sheet->value(QStringLiteral("revision"))))
            return shootsRefused(staleRevision());
        // The day takes the sheet's date, timezone, revision, title and status as they stand now.
        // Its scheduled_on comes from the sheet's production_date, and planned_on is not touched.
        // The revision noted here is what a later previous_sheet_revision is compared with.
        day.insert(QStringLiteral("sheet_designated"), true);
        day.insert(QStringLiteral("call_sheet_id"), rowText(*sheet, "id").toLower());
        day.insert(QStringLiteral("schedule_source"), QStringLiteral("call_sheet"));
        day.insert(QStringLiteral("scheduled_on"), sheet->value(QStringLiteral("production_date")));
        day.insert(QStringLiteral("schedule_timezone"), sheet->value(QStringLiteral("timezone")));
        day.insert(QStringLiteral("sheet_revision"), sheet->value(QStringLiteral("revision")));
        day.insert(QStringLiteral("sheet_title"), sheet->value(QStringLiteral("title")));
        day.insert(QStringLiteral("sheet_status"), sheet->value(QStringLiteral("status")));
    } else if (action == QLatin1String("day_complete") || action == QLatin1String("day_correct_completion")) {
        // Completing needs a planned day and correcting a completed one. Both then write the same
        // fields, so a correction overwrites the earlier date and source.
        const bool correcting = action == QLatin1String("day_correct_completion");
        if (state != (correcting ? QLatin1String("completed") : QLatin1String("planned")))
            return shootsRefused(invalid(correcting ? QStringLiteral("day_not_completed") : QStringLiteral("day_not_planned")));
        if (payload.value(QStringLiteral("source")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("source_required")));
        day.insert(QStringLiteral("state"), QStringLiteral("completed"));
        day.insert(QStringLiteral("occurred_on"), payload.value(QStringLiteral("occurred_on")));
        day.insert(QStringLiteral("occurrence_source"), payload.value(QStringLiteral("source")));
    } else if (action == QLatin1String("day_reopen") || action == QLatin1String("day_cancel")) {
        const bool cancelling = action == QLatin1String("day_cancel");
        // The one state refused is the one the action would lead to: a completed day can be
        // cancelled, and a completed or cancelled day can be reopened.
        if (cancelling ? state == QLatin1String("cancelled") : state == QLatin1String("planned"))
            return shootsRefused(invalid(QStringLiteral("day_state_unchanged")));
        if (payload.value(QStringLiteral("reason")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("reason_required")));
        day.insert(QStringLiteral("state"), cancelling ? QStringLiteral("cancelled") : QStringLiteral("planned"));
        // Reopening wipes the record of when the day took place. Cancelling leaves it, so a
        // completed day that is cancelled still carries its occurred_on and source.
        if (!cancelling) {
            day.insert(QStringLiteral("occurred_on"), QJsonValue::Null);
            day.insert(QStringLiteral("occurrence_source"), QString());
        }
    } else if (action == QLatin1String("participant_add")) {
        // The three ids start as null and the branches below overwrite them according to how the
        // person was named.
        QJsonObject person{{QStringLiteral("id"), newId()},
                           {QStringLiteral("available"), true},
                           {QStringLiteral("revision"), 1},
                           {QStringLiteral("candidate_id"), QJsonValue::Null},
                           {QStringLiteral("contact_id"), QJsonValue::Null},
                           {QStringLiteral("member_id"), QJsonValue::Null}};
        // A candidate_id takes precedence: any contact_id, member_id or role_key sent along with
        // it is ignored, and the candidate's own are used.
        if (shootsHasValue(payload, "candidate_id")) {
            const QString candidateId = payload.value(QStringLiteral("candidate_id")).toString();
            const QJsonObject *candidate = nullptr;
            for (const QJsonObject &row : s.candidates.value(story))
                if (sameId(rowText(row, "id"), candidateId))
                    candidate = &row;
            if (!candidate)
                return shootsRefused(notFound(QStringLiteral("candidate")));
            // On this path a duplicate is judged by candidate id alone, not by the contact or
            // member behind it.
            for (const QJsonValue &on : people)
                if (sameId(on.toObject().value(QStringLiteral("candidate_id")).toString(), candidateId))
                    return shootsRefused(conflict(QStringLiteral("23505"), QStringLiteral("participant_already_added")));
            const QJsonObject identity = candidate->value(QStringLiteral("identity")).toObject();
            person.insert(QStringLiteral("candidate_id"), candidateId.toLower());
            person.insert(QStringLiteral("role_key"), candidate->value(QStringLiteral("role_key")));
            person.insert(QStringLiteral("name"), identity.value(QStringLiteral("name")).toString());
            person.insert(QStringLiteral("contact_id"), identity.value(QStringLiteral("contact_id")));
            person.insert(QStringLiteral("member_id"), identity.value(QStringLiteral("member_id")));
        } else {
            // Without a candidate, the payload itself must name a contact or a member and give the
            // role.
            if (!shootsHasValue(payload, "contact_id") && !shootsHasValue(payload, "member_id"))
                return shootsRefused(invalid(QStringLiteral("participant_required")));
            if (payload.value(QStringLiteral("role_key")).toString().isEmpty())
                return shootsRefused(invalid(QStringLiteral("role_required")));
            for (const char *key : {"contact_id", "member_id"}) {
                const QString id = payload.value(QLatin1String(key)).toString();
                // An id left out reads as empty text, and so does a null on someone already
                // listed. The isEmpty test keeps two such blanks from passing for the same person.
                for (const QJsonValue &on : people)
                    if (!id.isEmpty() && sameId(on.toObject().value(QLatin1String(key)).toString(), id))
                        return shootsRefused(conflict(QStringLiteral("23505"), QStringLiteral("participant_already_added")));
            }
            person.insert(QStringLiteral("role_key"), payload.value(QStringLiteral("role_key")));
            person.insert(QStringLiteral("name"), QStringLiteral("Directory person"));
            // An id the payload leaves out is undefined, and inserting that in Qt removes the key,
            // so the null set above goes with it.
            person.insert(QStringLiteral("contact_id"), payload.value(QStringLiteral("contact_id")));
            person.insert(QStringLiteral("member_id"), payload.value(QStringLiteral("member_id")));
        }
        people.append(person);
        day.insert(QStringLiteral("people"), people);
        // The roster revision moves only when people are added or removed or the team is
        // reconciled; other day changes leave it alone.
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else if (action == QLatin1String("participant_remove")) {
        const bool byCandidate = shootsHasValue(payload, "candidate_id");
        // With a candidate_id, people are matched on that field; otherwise participant_id is
        // matched against the person's own id.
        const QString id = payload.value(byCandidate ? QStringLiteral("candidate_id") : QStringLiteral("participant_id")).toString();
        const qsizetype before = people.size();
        // Walks from the end so that removing an entry does not shift those still to be visited.
        for (qsizetype i = people.size() - 1; i >= 0; --i)
            if (sameId(people.at(i).toObject().value(byCandidate ? QStringLiteral("candidate_id") : QStringLiteral("id")).toString(), id))
                people.removeAt(i);
        // An unchanged count means nobody matched.
        if (people.size() == before)
            return shootsRefused(notFound(QStringLiteral("participant")));
        day.insert(QStringLiteral("people"), people);
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else if (action == QLatin1String("reconcile_team")) {
        // The people stay as they are; only the roster's source and revision change.
        day.insert(QStringLiteral("roster_source"), QStringLiteral("story_team"));
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else {
        // Reached only after the shoot and day lookups, so an unknown action with a wrong shoot_id
        // is answered as not found.
        return shootsRefused(invalid(QStringLiteral("unknown_action")));
    }
    // Reached once a day action has passed all its checks. The day's revision goes up by one, then
    // the copy replaces the old day at the same index and the array is written back to the shoot.
    setFields(day, {{QStringLiteral("revision"), day.value(QStringLiteral("revision")).toInteger() + 1}});
    days.replace(at, day);
    setFields(*shoot, {{QStringLiteral("days"), days}});
    return {std::nullopt, shootId, rowText(day, "id")};
}

// The dates, source and reason a change records, as the history shows them.
QJsonObject shootsEventChange(const QJsonObject &payload)
{
    QJsonObject change;
    // Tests for the key, not for a value, so a date sent as null is recorded as null while one
    // left out does not appear.
    for (const char *key : {"planned_on", "occurred_on", "source", "reason"})
        if (payload.contains(QLatin1String(key)))
            change.insert(QLatin1String(key), payload.value(QLatin1String(key)));
    return change;
}

} // namespace

RpcResult shootsMutate(SharedShootsStandIn &s, const RpcCall &call)
{
    // Lower-cased so that the same id sent in another letter case is recognised as the same
    // operation.
    const QString operation = param(call, "p_operation_id").toLower();
    const QString action = param(call, "p_action");
    const QJsonObject payload = call.params.value(QStringLiteral("p_payload")).toObject();
    const QString story = shootsStory(call);
    const QJsonObject request{{QStringLiteral("action"), action}, {QStringLiteral("payload"), payload},
                              {QStringLiteral("story_id"), story}};
    // Comes before the permission check, so a repeated operation gets its first receipt even if
    // writing has since been turned off. It adds no history and applies nothing again.
    if (s.results.contains(operation)) {
        // The same id with another action, payload or story is refused rather than answered with a
        // receipt for something else.
        if (s.asked.value(operation) != request)
            return invalid(QStringLiteral("operation_id_reused"));
        return RpcResult::value(s.results.value(operation));
    }
    if (!s.canWrite)
        return refused(QStringLiteral("shoots"));
    if (story.isEmpty())
        return invalid(QStringLiteral("story_required"));
    const ShootsOutcome outcome = shootsApply(s, story, action, payload);
    // Returns before anything is stored under the operation id, so a refused change can be sent
    // again with the same id and a corrected payload.
    if (outcome.refusal)
        return *outcome.refusal;
    // Looked up afresh by id, because the outcome carries no pointer into the list.
    QJsonObject *shoot = rowWithId(s.shoots, outcome.shootId);
    // Linking alters the story's list and not the shoot, so its revision stays and other callers
    // holding it do not become stale.
    if (shoot && action != QLatin1String("link") && action != QLatin1String("unlink")) {
        setFields(*shoot, {{QStringLiteral("revision"), shoot->value(QStringLiteral("revision")).toInteger() + 1}});
        SharedShootsStandIn::settleShoot(*shoot);
    }
    // One more than the highest id kept: 1 for an empty history, 8 after ids 3 and 7.
    qint64 nextEvent = 1;
    for (const QJsonObject &event : s.history)
        nextEvent = std::max(nextEvent, event.value(QStringLiteral("id")).toInteger() + 1);
    // A change that touches no single day, such as edit or link, is recorded with a null day_id.
    s.history.append({{QStringLiteral("id"), nextEvent},
                      {QStringLiteral("shoot_id"), outcome.shootId},
                      {QStringLiteral("day_id"), outcome.dayId.isEmpty() ? QJsonValue() : QJsonValue(outcome.dayId.toLower())},
                      {QStringLiteral("action"), action},
                      {QStringLiteral("actor_name"), s.actorName},
                      {QStringLiteral("recorded_at"), now()},
                      {QStringLiteral("detail"), QJsonObject{{QStringLiteral("change"), shootsEventChange(payload)}}}});
    // Built after the revision was raised, so the caller can send this number with its next
    // change.
    const QJsonObject receipt{{QStringLiteral("operation_id"), operation},
                              {QStringLiteral("entity_id"), outcome.shootId},
                              {QStringLiteral("revision"), shoot ? shoot->value(QStringLiteral("revision")) : QJsonValue(0)},
                              {QStringLiteral("story_id"), story}};
    // The receipt and the request must be stored together: the replay check finds the operation by
    // its receipt and then compares the request.
    s.results.insert(operation, receipt);
    s.asked.insert(operation, request);
    // Counts real applications; a replay returns earlier and does not raise it.
    ++s.applied[operation];
    return RpcResult::value(receipt);
}

} // namespace orvo::localbackend::shoots_standin
