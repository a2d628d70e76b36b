/*
 * Builds the JSON a shoot change sends. Each payload on an existing shoot starts from
 * shootChangePayload, which names the shoot and day with the revisions the operator saw;
 * shootActionPayload then adds groups of fields, and one action can fall into several groups. The
 * functions keep no state and send nothing themselves.
 */
#include "publishing/shoots/SharedShootPayloads.h"

#include "platform/json/UuidText.h"
#include "publishing/records/SharedShootLabels.h"

#include <QTimeZone>

namespace orvo {

namespace {

using J = EditorialJSON;

J idValue(const QUuid &id)
{
    return J::string(lowerUuidText(id));
}

J idOrNull(const std::optional<QUuid> &id)
{
    return id ? idValue(*id) : J::null();
}

// A picked date as the wire day in the system zone.
J dayOrNull(const std::optional<QDate> &date)
{
    // An invalid date counts as no date, so the wire gets null and never a malformed day.
    if (!date || !date->isValid())
        return J::null();
    return J::string(shootPlanDateFormatter(QTimeZone::systemTimeZone()).format(*date));
}

bool oneOf(const QString &action, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (action == QLatin1String(key))
            return true;
    return false;
}

} // namespace

// The keys are taken from the history's labels once, on the first call, in the labels' order. A
// label added there becomes an action key here too.
const QStringList &sharedShootActionKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const auto &[key, label] : shootEventLabels())
            out.append(key);
        return out;
    }();
    return keys;
}

EditorialJSON::Object shootChangePayload(const SharedShoot &shoot, const std::optional<SharedShootDay> &day)
{
    J::Object payload{{QStringLiteral("shoot_id"), idValue(shoot.id)},
                      {QStringLiteral("revision"), J::number(shoot.revision)}};
    if (!day)
        return payload;
    // Left out, not sent as null, when the day carries no roster revision.
    if (day->rosterRevision)
        payload.insert(QStringLiteral("roster_revision"), J::string(*day->rosterRevision));
    payload.insert(QStringLiteral("day_id"), idValue(day->id));
    payload.insert(QStringLiteral("day_revision"), J::number(day->revision));
    // Three cases: no designated sheet leaves the key out, a designated sheet without a known
    // revision sends null, and one at revision 4 sends 4.
    if (day->sheetDesignated)
        payload.insert(QStringLiteral("previous_sheet_revision"),
                       day->sheetRevision ? J::number(*day->sheetRevision) : J::null());
    return payload;
}

EditorialJSON::Object shootActionPayload(const SharedShootIntent &intent, const SharedShootForm &form,
                                         const std::optional<SharedShootWorkspace> &workspace)
{
    const QString &action = intent.action;
    // Without a shoot the base is empty, and a day in the intent is then ignored. An action that
    // matches none of the groups below sends the base alone.
    J::Object payload = intent.shoot ? shootChangePayload(*intent.shoot, intent.day) : J::Object{};

    if (oneOf(action, {"create", "edit"})) {
        payload.insert(QStringLiteral("title"), J::string(form.title));
        payload.insert(QStringLiteral("organiser"), J::string(form.organiser));
        payload.insert(QStringLiteral("note"), J::string(form.note));
        payload.insert(QStringLiteral("expected_material"), J::string(form.material));
        payload.insert(QStringLiteral("owner_id"), idOrNull(form.owner));
        payload.insert(QStringLiteral("delivery_on"), dayOrNull(form.delivery));
    }
    if (oneOf(action, {"create", "day_add", "day_plan", "day_return_to_plan"})) {
        // Zone and confirmation count only together with a valid date. A form marked confirmed but
        // without a date sends planned_on null, timezone null and plan_state "proposed".
        const bool dated = form.date && form.date->isValid();
        payload.insert(QStringLiteral("planned_on"), dayOrNull(form.date));
        payload.insert(QStringLiteral("timezone"), dated && !form.zone.isEmpty() ? J::string(form.zone) : J::null());
        payload.insert(QStringLiteral("plan_state"),
                       J::string(form.confirmed && dated ? QStringLiteral("confirmed") : QStringLiteral("proposed")));
    }
    // The form has one date field for two meanings: here it is the day the shoot took place, above
    // it was the planned day.
    if (oneOf(action, {"day_complete", "day_correct_completion"})) {
        payload.insert(QStringLiteral("occurred_on"), dayOrNull(form.date));
        payload.insert(QStringLiteral("source"), J::string(form.source));
    }
    // These groups overlap with the ones above: "day_return_to_plan" sends the plan fields and a
    // reason, "day_correct_completion" the actual date, the source and a reason.
    if (oneOf(action, {"day_return_to_plan", "day_correct_completion", "day_cancel", "day_reopen"}))
        payload.insert(QStringLiteral("reason"), J::string(form.reason));
    // The key is present even when the revision is unknown, then as null.
    if (oneOf(action, {"participant_add", "reconcile_team"}))
        payload.insert(QStringLiteral("story_revision"),
                       intent.storyRevision ? J::number(*intent.storyRevision) : J::null());
    // A person picked from the Directory goes by contact and member id, either of which may be
    // null, plus the role. A candidate from the choice below goes by candidate id alone.
    if (action == QLatin1String("participant_add") && form.additionalPerson) {
        payload.insert(QStringLiteral("contact_id"), idOrNull(form.additionalPerson->contactId));
        payload.insert(QStringLiteral("member_id"), idOrNull(form.additionalPerson->memberId));
        payload.insert(QStringLiteral("role_key"), J::string(form.personRole));
    }
    // The same choice field holds a candidate, a call sheet or a shoot; the action decides which,
    // so an id is never looked up in the wrong list.
    if (form.choice) {
        if (action == QLatin1String("participant_add")) {
            payload.insert(QStringLiteral("candidate_id"), idValue(*form.choice));
        } else if (action == QLatin1String("day_designate") && workspace) {
            // The sheet's revision comes from the workspace as it is now, not from the moment of
            // the choice. If the sheet is gone from the list, the loop ends without adding a key.
            for (const SharedShootSheet &sheet : workspace->sheets) {
                if (sheet.id != *form.choice)
                    continue;
                payload.insert(QStringLiteral("call_sheet_id"), idValue(sheet.id));
                payload.insert(QStringLiteral("sheet_revision"), J::number(sheet.revision));
                payload.insert(QStringLiteral("accept_schedule"), J::boolean(true));
                break;
            }
        } else if (action == QLatin1String("link") && workspace) {
            // The intent for "link" carries no shoot, so shoot_id and revision come from the
            // chosen entry here and not from the base.
            for (const SharedShootChoice &choice : workspace->available) {
                if (choice.id != *form.choice)
                    continue;
                payload.insert(QStringLiteral("shoot_id"), idValue(choice.id));
                payload.insert(QStringLiteral("revision"), J::number(choice.revision));
                break;
            }
        }
    }
    return payload;
}

EditorialJSON::Object shootRemovePayload(const SharedShoot &shoot, const SharedShootDay &day,
                                         const SharedShootPerson &person)
{
    J::Object payload = shootChangePayload(shoot, day);
    // Exactly one of the two ids is sent. The candidate id wins when the person has both.
    if (person.candidateId)
        payload.insert(QStringLiteral("candidate_id"), idValue(*person.candidateId));
    else
        payload.insert(QStringLiteral("participant_id"), idValue(person.id));
    return payload;
}

} // namespace orvo
