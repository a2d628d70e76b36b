#include "localbackend/shoots/SharedShootsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"

#include <QDate>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace {

QString shootsStory(const RpcCall &call)
{
    return call.params.value(QStringLiteral("p_story_id")).toString().toLower();
}

QString shootsCaller(const RpcCall &call)
{
    return call.claims->value(QStringLiteral("sub")).toString().toLower();
}

bool shootsHasValue(const QJsonObject &payload, const char *key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

// A revision the caller sent that is not the one kept.
bool shootsStale(const QJsonObject &payload, const char *key, const QJsonValue &kept)
{
    const QJsonValue sent = payload.value(QLatin1String(key));
    if (sent.isUndefined())
        return false;
    if (sent.isNull() || kept.isNull() || kept.isUndefined())
        return !(sent.isNull() && (kept.isNull() || kept.isUndefined()));
    if (sent.isString() || kept.isString())
        return sent.toString() != kept.toString();
    return sent.toInteger() != kept.toInteger();
}

QJsonObject *shootsFind(QList<QJsonObject> &rows, const QJsonObject &payload, const char *key)
{
    return rowWithId(rows, payload.value(QLatin1String(key)).toString());
}

// A day's place among its shoot's days, or -1.
qsizetype shootsDayIndex(const QJsonArray &days, const QString &dayId)
{
    for (qsizetype i = 0; i < days.size(); ++i)
        if (sameId(days.at(i).toObject().value(QStringLiteral("id")).toString(), dayId))
            return i;
    return -1;
}

// The day's own plan as its schedule, unless it follows a call sheet.
void shootsPlanSchedule(QJsonObject &day)
{
    day.insert(QStringLiteral("schedule_source"), QStringLiteral("planning"));
    day.insert(QStringLiteral("scheduled_on"), day.value(QStringLiteral("planned_on")));
    day.insert(QStringLiteral("schedule_timezone"), day.value(QStringLiteral("timezone")));
    for (const char *key : {"call_sheet_id", "sheet_revision", "sheet_title", "sheet_status"})
        day.insert(QLatin1String(key), QJsonValue::Null);
    day.insert(QStringLiteral("sheet_designated"), false);
}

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
    const QString previous = day.value(QStringLiteral("roster_revision")).toString(QStringLiteral("r-0"));
    return QStringLiteral("r-%1").arg(previous.mid(2).toInt() + 1);
}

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
    QStringList &linked = s.links[story];
    if (action == QLatin1String("create")) {
        if (payload.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("title_required")));
        const QString id = newId();
        QJsonObject shoot{{QStringLiteral("id"), id},
                          {QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                          {QStringLiteral("title"), payload.value(QStringLiteral("title"))},
                          {QStringLiteral("owner_id"), payload.value(QStringLiteral("owner_id"))},
                          {QStringLiteral("organiser"), payload.value(QStringLiteral("organiser")).toString(QStringLiteral("internal"))},
                          {QStringLiteral("note"), payload.value(QStringLiteral("note")).toString()},
                          {QStringLiteral("expected_material"), payload.value(QStringLiteral("expected_material")).toString()},
                          {QStringLiteral("delivery_on"), payload.value(QStringLiteral("delivery_on"))},
                          {QStringLiteral("revision"), 0}};
        QJsonObject day = SharedShootsStandIn::newDay(id, QString(), QJsonValue::Null, QJsonValue::Null, QString());
        shootsTakePlan(day, payload);
        shootsPlanSchedule(day);
        shoot.insert(QStringLiteral("days"), QJsonArray{day});
        s.shoots.append(shoot);
        linked.append(id);
        return {std::nullopt, id, rowText(day, "id")};
    }
    if (action == QLatin1String("link")) {
        QJsonObject *shoot = shootsFind(s.shoots, payload, "shoot_id");
        if (!shoot)
            return shootsRefused(notFound(QStringLiteral("shoot")));
        if (shootsStale(payload, "revision", shoot->value(QStringLiteral("revision"))))
            return shootsRefused(staleRevision());
        const QString id = rowText(*shoot, "id").toLower();
        if (linked.contains(id))
            return shootsRefused(conflict(QStringLiteral("23505"), QStringLiteral("shoot_already_linked")));
        linked.append(id);
        return {std::nullopt, id, {}};
    }

    QJsonObject *shoot = shootsFind(s.shoots, payload, "shoot_id");
    if (!shoot || !linked.contains(rowText(*shoot, "id").toLower()))
        return shootsRefused(notFound(QStringLiteral("shoot")));
    if (shootsStale(payload, "revision", shoot->value(QStringLiteral("revision"))))
        return shootsRefused(staleRevision());
    const QString shootId = rowText(*shoot, "id").toLower();
    if (action == QLatin1String("unlink")) {
        linked.removeAll(shootId);
        return {std::nullopt, shootId, {}};
    }
    if (action == QLatin1String("edit")) {
        if (payload.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("title_required")));
        for (const char *key : {"title", "organiser", "note", "expected_material", "owner_id", "delivery_on"})
            shoot->insert(QLatin1String(key), payload.value(QLatin1String(key)));
        return {std::nullopt, shootId, {}};
    }
    QJsonArray days = shoot->value(QStringLiteral("days")).toArray();
    if (action == QLatin1String("day_add")) {
        QJsonObject day = SharedShootsStandIn::newDay(shootId, QString(), QJsonValue::Null, QJsonValue::Null, QString());
        shootsTakePlan(day, payload);
        shootsPlanSchedule(day);
        days.append(day);
        shoot->insert(QStringLiteral("days"), days);
        return {std::nullopt, shootId, rowText(day, "id")};
    }

    const qsizetype at = shootsDayIndex(days, payload.value(QStringLiteral("day_id")).toString());
    if (at < 0)
        return shootsRefused(notFound(QStringLiteral("shoot day")));
    QJsonObject day = days.at(at).toObject();
    if (shootsStale(payload, "day_revision", day.value(QStringLiteral("revision")))
        || shootsStale(payload, "roster_revision", day.value(QStringLiteral("roster_revision")))
        || shootsStale(payload, "previous_sheet_revision", day.value(QStringLiteral("sheet_revision"))))
        return shootsRefused(staleRevision());
    const QString state = rowText(day, "state");
    QJsonArray people = day.value(QStringLiteral("people")).toArray();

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
        if (!sheet)
            return shootsRefused(notFound(QStringLiteral("call sheet")));
        if (shootsStale(payload, "sheet_revision", sheet->value(QStringLiteral("revision"))))
            return shootsRefused(staleRevision());
        day.insert(QStringLiteral("sheet_designated"), true);
        day.insert(QStringLiteral("call_sheet_id"), rowText(*sheet, "id").toLower());
        day.insert(QStringLiteral("schedule_source"), QStringLiteral("call_sheet"));
        day.insert(QStringLiteral("scheduled_on"), sheet->value(QStringLiteral("production_date")));
        day.insert(QStringLiteral("schedule_timezone"), sheet->value(QStringLiteral("timezone")));
        day.insert(QStringLiteral("sheet_revision"), sheet->value(QStringLiteral("revision")));
        day.insert(QStringLiteral("sheet_title"), sheet->value(QStringLiteral("title")));
        day.insert(QStringLiteral("sheet_status"), sheet->value(QStringLiteral("status")));
    } else if (action == QLatin1String("day_complete") || action == QLatin1String("day_correct_completion")) {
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
        if (cancelling ? state == QLatin1String("cancelled") : state == QLatin1String("planned"))
            return shootsRefused(invalid(QStringLiteral("day_state_unchanged")));
        if (payload.value(QStringLiteral("reason")).toString().trimmed().isEmpty())
            return shootsRefused(invalid(QStringLiteral("reason_required")));
        day.insert(QStringLiteral("state"), cancelling ? QStringLiteral("cancelled") : QStringLiteral("planned"));
        if (!cancelling) {
            day.insert(QStringLiteral("occurred_on"), QJsonValue::Null);
            day.insert(QStringLiteral("occurrence_source"), QString());
        }
    } else if (action == QLatin1String("participant_add")) {
        QJsonObject person{{QStringLiteral("id"), newId()},
                           {QStringLiteral("available"), true},
                           {QStringLiteral("revision"), 1},
                           {QStringLiteral("candidate_id"), QJsonValue::Null},
                           {QStringLiteral("contact_id"), QJsonValue::Null},
                           {QStringLiteral("member_id"), QJsonValue::Null}};
        if (shootsHasValue(payload, "candidate_id")) {
            const QString candidateId = payload.value(QStringLiteral("candidate_id")).toString();
            const QJsonObject *candidate = nullptr;
            for (const QJsonObject &row : s.candidates.value(story))
                if (sameId(rowText(row, "id"), candidateId))
                    candidate = &row;
            if (!candidate)
                return shootsRefused(notFound(QStringLiteral("candidate")));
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
            if (!shootsHasValue(payload, "contact_id") && !shootsHasValue(payload, "member_id"))
                return shootsRefused(invalid(QStringLiteral("participant_required")));
            if (payload.value(QStringLiteral("role_key")).toString().isEmpty())
                return shootsRefused(invalid(QStringLiteral("role_required")));
            for (const char *key : {"contact_id", "member_id"}) {
                const QString id = payload.value(QLatin1String(key)).toString();
                for (const QJsonValue &on : people)
                    if (!id.isEmpty() && sameId(on.toObject().value(QLatin1String(key)).toString(), id))
                        return shootsRefused(conflict(QStringLiteral("23505"), QStringLiteral("participant_already_added")));
            }
            person.insert(QStringLiteral("role_key"), payload.value(QStringLiteral("role_key")));
            person.insert(QStringLiteral("name"), QStringLiteral("Directory person"));
            person.insert(QStringLiteral("contact_id"), payload.value(QStringLiteral("contact_id")));
            person.insert(QStringLiteral("member_id"), payload.value(QStringLiteral("member_id")));
        }
        people.append(person);
        day.insert(QStringLiteral("people"), people);
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else if (action == QLatin1String("participant_remove")) {
        const bool byCandidate = shootsHasValue(payload, "candidate_id");
        const QString id = payload.value(byCandidate ? QStringLiteral("candidate_id") : QStringLiteral("participant_id")).toString();
        const qsizetype before = people.size();
        for (qsizetype i = people.size() - 1; i >= 0; --i)
            if (sameId(people.at(i).toObject().value(byCandidate ? QStringLiteral("candidate_id") : QStringLiteral("id")).toString(), id))
                people.removeAt(i);
        if (people.size() == before)
            return shootsRefused(notFound(QStringLiteral("participant")));
        day.insert(QStringLiteral("people"), people);
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else if (action == QLatin1String("reconcile_team")) {
        day.insert(QStringLiteral("roster_source"), QStringLiteral("story_team"));
        day.insert(QStringLiteral("roster_revision"), shootsNextRoster(day));
    } else {
        return shootsRefused(invalid(QStringLiteral("unknown_action")));
    }
    day.insert(QStringLiteral("revision"), day.value(QStringLiteral("revision")).toInteger() + 1);
    days.replace(at, day);
    shoot->insert(QStringLiteral("days"), days);
    return {std::nullopt, shootId, rowText(day, "id")};
}

// The dates, source and reason a change records, as the history shows them.
QJsonObject shootsEventChange(const QJsonObject &payload)
{
    QJsonObject change;
    for (const char *key : {"planned_on", "occurred_on", "source", "reason"})
        if (payload.contains(QLatin1String(key)))
            change.insert(QLatin1String(key), payload.value(QLatin1String(key)));
    return change;
}

RpcResult shootsMutate(SharedShootsStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    const QString action = param(call, "p_action");
    const QJsonObject payload = call.params.value(QStringLiteral("p_payload")).toObject();
    const QString story = shootsStory(call);
    const QJsonObject request{{QStringLiteral("action"), action}, {QStringLiteral("payload"), payload},
                              {QStringLiteral("story_id"), story}};
    if (s.results.contains(operation)) {
        if (s.asked.value(operation) != request)
            return invalid(QStringLiteral("operation_id_reused"));
        return RpcResult::value(s.results.value(operation));
    }
    if (!s.canWrite)
        return refused(QStringLiteral("shoots"));
    if (story.isEmpty())
        return invalid(QStringLiteral("story_required"));
    const ShootsOutcome outcome = shootsApply(s, story, action, payload);
    if (outcome.refusal)
        return *outcome.refusal;
    QJsonObject *shoot = rowWithId(s.shoots, outcome.shootId);
    if (shoot && action != QLatin1String("link") && action != QLatin1String("unlink")) {
        shoot->insert(QStringLiteral("revision"), shoot->value(QStringLiteral("revision")).toInteger() + 1);
        SharedShootsStandIn::settleShoot(*shoot);
    }
    qint64 nextEvent = 1;
    for (const QJsonObject &event : s.history)
        nextEvent = std::max(nextEvent, event.value(QStringLiteral("id")).toInteger() + 1);
    s.history.append({{QStringLiteral("id"), nextEvent},
                      {QStringLiteral("shoot_id"), outcome.shootId},
                      {QStringLiteral("day_id"), outcome.dayId.isEmpty() ? QJsonValue() : QJsonValue(outcome.dayId.toLower())},
                      {QStringLiteral("action"), action},
                      {QStringLiteral("actor_name"), s.actorName},
                      {QStringLiteral("recorded_at"), now()},
                      {QStringLiteral("detail"), QJsonObject{{QStringLiteral("change"), shootsEventChange(payload)}}}});
    const QJsonObject receipt{{QStringLiteral("operation_id"), operation},
                              {QStringLiteral("entity_id"), outcome.shootId},
                              {QStringLiteral("revision"), shoot ? shoot->value(QStringLiteral("revision")) : QJsonValue(0)},
                              {QStringLiteral("story_id"), story}};
    s.results.insert(operation, receipt);
    s.asked.insert(operation, request);
    ++s.applied[operation];
    return RpcResult::value(receipt);
}

RpcResult shootsLookup(SharedShootsStandIn &s, const RpcCall &call)
{
    const QString operation = param(call, "p_operation_id").toLower();
    const auto kept = s.results.constFind(operation);
    if (kept != s.results.constEnd())
        return RpcResult::value(QJsonObject{{QStringLiteral("found"), true}, {QStringLiteral("receipt"), *kept}});
    // Not abandoned: a retry sends the same id, and a late arrival of the
    // first attempt answers that retry with its own receipt.
    return RpcResult::value(QJsonObject{{QStringLiteral("found"), false}, {QStringLiteral("receipt"), QJsonValue()}});
}

RpcResult shootsWorkspace(SharedShootsStandIn &s, const RpcCall &call)
{
    if (!s.canRead)
        return refused(QStringLiteral("shoots"));
    const QString story = shootsStory(call);
    const QStringList linked = s.links.value(story);
    QJsonArray history;
    for (const QJsonObject &event : s.history)
        if (linked.contains(rowText(event, "shoot_id").toLower()))
            history.append(event);
    QJsonArray available;
    for (const QJsonObject &shoot : s.shoots)
        if (!linked.contains(rowText(shoot, "id").toLower()))
            available.append(QJsonObject{{QStringLiteral("id"), shoot.value(QStringLiteral("id"))},
                                         {QStringLiteral("title"), shoot.value(QStringLiteral("title"))},
                                         {QStringLiteral("revision"), shoot.value(QStringLiteral("revision"))}});
    QJsonArray candidates;
    for (const QJsonObject &candidate : s.candidates.value(story))
        candidates.append(candidate);
    QJsonArray sheets;
    for (const QJsonObject &sheet : s.sheets)
        sheets.append(sheet);
    const QJsonObject access{{QStringLiteral("tenant_id"), lowerUuid(s.tenant())},
                             {QStringLiteral("actor_id"), shootsCaller(call)},
                             {QStringLiteral("can_read"), s.canRead},
                             {QStringLiteral("can_write"), s.canWrite},
                             {QStringLiteral("global_access"), false},
                             {QStringLiteral("tenant_name"), s.tenantName.isEmpty() ? QJsonValue() : QJsonValue(s.tenantName)}};
    return RpcResult::value(QJsonObject{{QStringLiteral("access"), access},
                                        {QStringLiteral("shoots"), s.storyShoots(story)},
                                        {QStringLiteral("history"), history},
                                        {QStringLiteral("candidates"), candidates},
                                        {QStringLiteral("available"), available},
                                        {QStringLiteral("sheets"), sheets}});
}

// The day a shoot day stands on in the calendar: its schedule's, else its own plan's.
QString shootsCalendarDay(const QJsonObject &day)
{
    const QString scheduled = rowText(day, "scheduled_on");
    return scheduled.isEmpty() ? rowText(day, "planned_on") : scheduled;
}

// The workspace's shoot days on the work calendar: those on one of the seven
// days from p_week, or only the one p_record names; in id order after
// p_after, at most 101 (the caller keeps 100 and asks on). The actor is the
// session's: another p_actor or p_tenant is refused.
RpcResult shootsCalendarDays(SharedShootsStandIn &s, const RpcCall &call)
{
    if (!s.canRead || !sameId(param(call, "p_tenant"), lowerUuid(s.tenant()))
        || !sameId(param(call, "p_actor"), shootsCaller(call)))
        return refused(QStringLiteral("calendar shoot days"));
    const QDate week = QDate::fromString(param(call, "p_week"), QStringLiteral("yyyy-MM-dd"));
    if (!week.isValid())
        return invalid(QStringLiteral("invalid_week"));
    const QString record = param(call, "p_record");
    const QString after = param(call, "p_after").toLower();
    QList<QJsonObject> rows;
    for (const QJsonObject &shoot : s.shoots) {
        for (const QJsonValue &value : shoot.value(QStringLiteral("days")).toArray()) {
            const QJsonObject day = value.toObject();
            const QString id = rowText(day, "id").toLower();
            const QDate on = QDate::fromString(shootsCalendarDay(day), QStringLiteral("yyyy-MM-dd"));
            if (!on.isValid() || on < week || on > week.addDays(6) || (!record.isEmpty() && !sameId(id, record))
                || (!after.isEmpty() && id <= after))
                continue;
            rows.append(SharedShootsStandIn::calendarRow(shoot, day));
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return rowText(a, "id") < rowText(b, "id"); });
    QJsonArray answer;
    for (qsizetype i = 0; i < rows.size() && i < 101; ++i)
        answer.append(rows.at(i));
    return RpcResult::value(answer);
}

} // namespace

SharedShootsStandIn::SharedShootsStandIn(QUuid tenant) : m_tenant(tenant) {}

QJsonObject SharedShootsStandIn::calendarRow(const QJsonObject &shoot, const QJsonObject &day)
{
    const QString label = rowText(day, "label");
    QJsonObject row{{QStringLiteral("id"), rowText(day, "id").toLower()},
                    {QStringLiteral("title"), label.isEmpty() ? rowText(shoot, "title")
                                                              : rowText(shoot, "title") + QStringLiteral(" \u00b7 ") + label},
                    {QStringLiteral("status"), day.value(QStringLiteral("state"))},
                    {QStringLiteral("production_day"), shootsCalendarDay(day)},
                    {QStringLiteral("day_detail"), day}};
    const QJsonValue zone = day.value(QStringLiteral("schedule_timezone"));
    row.insert(QStringLiteral("zone"), zone.isString() ? zone : day.value(QStringLiteral("timezone")));
    if (day.value(QStringLiteral("sheet_designated")).toBool())
        row.insert(QStringLiteral("call_sheet_id"), day.value(QStringLiteral("call_sheet_id")));
    return row;
}

std::shared_ptr<SharedShootsStandIn> SharedShootsStandIn::blankFor(const SharedShootsStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<SharedShootsStandIn>(workspace);
    blank->m_rest = home.m_rest;
    return blank;
}

QJsonObject SharedShootsStandIn::newDay(const QString &shootId, const QString &label, const QJsonValue &plannedOn,
                                        const QJsonValue &timezone, const QString &planState)
{
    QJsonObject day{{QStringLiteral("id"), newId()},
                    {QStringLiteral("shoot_id"), shootId.toLower()},
                    {QStringLiteral("label"), label},
                    {QStringLiteral("planned_on"), plannedOn},
                    {QStringLiteral("timezone"), timezone},
                    {QStringLiteral("plan_state"), planState.isEmpty() ? QStringLiteral("proposed") : planState},
                    {QStringLiteral("state"), QStringLiteral("planned")},
                    {QStringLiteral("occurred_on"), QJsonValue::Null},
                    {QStringLiteral("occurrence_source"), QString()},
                    {QStringLiteral("revision"), 1},
                    {QStringLiteral("location"), QJsonValue::Null},
                    {QStringLiteral("people"), QJsonArray()},
                    {QStringLiteral("roster_revision"), QStringLiteral("r-1")},
                    {QStringLiteral("roster_source"), QJsonValue::Null}};
    shootsPlanSchedule(day);
    return day;
}

void SharedShootsStandIn::followSheet(QJsonObject &day, const QJsonObject &sheet)
{
    day.insert(QStringLiteral("sheet_designated"), true);
    day.insert(QStringLiteral("call_sheet_id"), rowText(sheet, "id").toLower());
    day.insert(QStringLiteral("schedule_source"), QStringLiteral("call_sheet"));
    day.insert(QStringLiteral("scheduled_on"), sheet.value(QStringLiteral("production_date")));
    day.insert(QStringLiteral("schedule_timezone"), sheet.value(QStringLiteral("timezone")));
    day.insert(QStringLiteral("sheet_revision"), sheet.value(QStringLiteral("revision")));
    day.insert(QStringLiteral("sheet_title"), sheet.value(QStringLiteral("title")));
    day.insert(QStringLiteral("sheet_status"), sheet.value(QStringLiteral("status")));
}

void SharedShootsStandIn::designateSheet(const QString &storyId, const QString &dayId, const QJsonObject &sheet)
{
    const QStringList linked = links.value(storyId.toLower());
    for (QJsonObject &shoot : shoots) {
        if (!linked.contains(rowText(shoot, "id").toLower()))
            continue;
        QJsonArray days = shoot.value(QStringLiteral("days")).toArray();
        const qsizetype at = shootsDayIndex(days, dayId);
        if (at < 0)
            continue;
        // As the day's own designation does, the sheet's schedule with it.
        QJsonObject day = days.at(at).toObject();
        followSheet(day, sheet);
        day.insert(QStringLiteral("revision"), day.value(QStringLiteral("revision")).toInteger() + 1);
        days.replace(at, day);
        shoot.insert(QStringLiteral("days"), days);
        shoot.insert(QStringLiteral("revision"), shoot.value(QStringLiteral("revision")).toInteger() + 1);
        settleShoot(shoot);
        return;
    }
}

void SharedShootsStandIn::settleShoot(QJsonObject &shoot)
{
    int planned = 0;
    int completed = 0;
    QString next;
    for (const QJsonValue &value : shoot.value(QStringLiteral("days")).toArray()) {
        const QJsonObject day = value.toObject();
        const QString state = rowText(day, "state");
        if (state == QLatin1String("planned")) {
            ++planned;
            const QString on = rowText(day, "scheduled_on");
            if (!on.isEmpty() && (next.isEmpty() || on < next))
                next = on;
        } else if (state == QLatin1String("completed")) {
            ++completed;
        }
    }
    QString state = QStringLiteral("cancelled");
    if (planned > 0)
        state = completed > 0 ? QStringLiteral("partly_completed") : QStringLiteral("planned");
    else if (completed > 0)
        state = QStringLiteral("completed");
    shoot.insert(QStringLiteral("state"), state);
    shoot.insert(QStringLiteral("next_on"), next.isEmpty() ? QJsonValue() : QJsonValue(next));
}

void SharedShootsStandIn::addShoot(const QString &storyId, QJsonObject shoot)
{
    const QString id = rowText(shoot, "id").isEmpty() ? newId() : rowText(shoot, "id").toLower();
    shoot.insert(QStringLiteral("id"), id);
    if (!shoot.contains(QStringLiteral("tenant_id")))
        shoot.insert(QStringLiteral("tenant_id"), lowerUuid(m_tenant));
    QJsonArray days = shoot.value(QStringLiteral("days")).toArray();
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject day = days.at(i).toObject();
        day.insert(QStringLiteral("shoot_id"), id);
        days.replace(i, day);
    }
    shoot.insert(QStringLiteral("days"), days);
    settleShoot(shoot);
    shoots.append(shoot);
    links[storyId.toLower()].append(id);
}

QJsonArray SharedShootsStandIn::storyShoots(const QString &storyId) const
{
    QJsonArray out;
    for (const QString &id : links.value(storyId.toLower()))
        for (const QJsonObject &shoot : shoots)
            if (sameId(rowText(shoot, "id"), id))
                out.append(shoot);
    return out;
}

std::optional<QJsonObject> SharedShootsStandIn::storyDay(const QString &storyId, const QString &dayId) const
{
    for (const QJsonValue &shoot : storyShoots(storyId))
        for (const QJsonValue &day : shoot.toObject().value(QStringLiteral("days")).toArray())
            if (sameId(day.toObject().value(QStringLiteral("id")).toString(), dayId))
                return day.toObject();
    return std::nullopt;
}

QJsonObject SharedShootsStandIn::saveState() const
{
    QJsonObject linkState;
    for (auto it = links.begin(); it != links.end(); ++it)
        linkState.insert(it.key(), QJsonArray::fromStringList(it.value()));
    QJsonObject appliedState;
    for (auto it = applied.begin(); it != applied.end(); ++it)
        appliedState.insert(it.key(), it.value());
    return {{QStringLiteral("shoots"), kept(shoots)},
            {QStringLiteral("links"), linkState},
            {QStringLiteral("history"), kept(history)},
            {QStringLiteral("candidates"), kept(candidates)},
            {QStringLiteral("sheets"), kept(sheets)},
            {QStringLiteral("results"), kept(results)},
            {QStringLiteral("asked"), kept(asked)},
            {QStringLiteral("applied"), appliedState}};
}

void SharedShootsStandIn::restoreState(const QJsonObject &state)
{
    takeBack(state.value(QStringLiteral("shoots")), shoots);
    takeBack(state.value(QStringLiteral("history")), history);
    takeBack(state.value(QStringLiteral("candidates")), candidates);
    takeBack(state.value(QStringLiteral("sheets")), sheets);
    takeBack(state.value(QStringLiteral("results")), results);
    takeBack(state.value(QStringLiteral("asked")), asked);
    links.clear();
    const QJsonObject linkState = state.value(QStringLiteral("links")).toObject();
    for (auto it = linkState.begin(); it != linkState.end(); ++it) {
        QStringList ids;
        for (const QJsonValue &id : it.value().toArray())
            ids.append(id.toString());
        links.insert(it.key(), ids);
    }
    applied.clear();
    const QJsonObject appliedState = state.value(QStringLiteral("applied")).toObject();
    for (auto it = appliedState.begin(); it != appliedState.end(); ++it)
        applied.insert(it.key(), it.value().toInt());
}

void SharedShootsStandIn::install(LocalBackend &backend, const std::shared_ptr<SharedShootsStandIn> &shoots)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    keepArea(*rest, shoots, QString::fromLatin1(kKeptAreaName));
    shoots->m_rest = rest;
    rest->setShootHome([rest, weak = std::weak_ptr<SharedShootsStandIn>(shoots)](const QUuid &workspace,
                                                                                const QString &storyId) {
        const std::shared_ptr<SharedShootsStandIn> home = weak.lock();
        if (!home)
            return std::optional<QJsonArray>();
        return std::optional<QJsonArray>(areaOfWorkspace(*rest, home, workspace).storyShoots(storyId));
    });
    rest->setShootDesignation([rest, weak = std::weak_ptr<SharedShootsStandIn>(shoots)](
                                  const QUuid &workspace, const QString &storyId, const QString &dayId,
                                  const QJsonObject &sheet) {
        if (const std::shared_ptr<SharedShootsStandIn> home = weak.lock())
            areaOfWorkspace(*rest, home, workspace).designateSheet(storyId, dayId, sheet);
    });
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_get_shoots"), {QStringLiteral("p_story_id")}, {},
                 shootsWorkspace);
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_mutate_shoot"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_action"), QStringLiteral("p_payload"),
                  QStringLiteral("p_story_id")},
                 {}, shootsMutate);
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_get_shoot_operation"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_story_id")}, {}, shootsLookup);
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_list_calendar_shoot_days"),
                 {QStringLiteral("p_tenant"), QStringLiteral("p_actor"), QStringLiteral("p_week")},
                 {QStringLiteral("p_after"), QStringLiteral("p_record")}, shootsCalendarDays);
}

} // namespace orvo::localbackend
