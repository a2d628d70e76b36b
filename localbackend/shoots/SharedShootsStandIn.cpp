/*
 * Answers the shared-shoot procedures from rows held in memory as JSON objects. The shoots list
 * holds the shoots with their days nested inside, and links maps a lower-case Story id to shoot
 * ids, so a Story's view starts from links. Qt's JSON values are copies: a change to a day here
 * takes the days array out, edits it, puts it back into the shoot and then calls settleShoot() to
 * derive the shoot's state and next date again. install() needs the backend's RestService to be
 * there already, since the procedures and the two callbacks are registered on it.
 */
#include "localbackend/shoots/SharedShootsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/shoots/SharedShootsKit.h"

#include <QDate>

#include <algorithm>

namespace orvo::localbackend {

using namespace procedure_kit;

namespace shoots_standin {

// links and candidates are looked up by this text as it stands, so without the lower-casing an id
// sent in capitals would find nothing. A call without the parameter gives an empty id.
QString shootsStory(const RpcCall &call)
{
    return call.params.value(QStringLiteral("p_story_id")).toString().toLower();
}

// Ids are compared with sameId() and the first match wins. Check for -1 before using the result
// with at() or replace().
qsizetype shootsDayIndex(const QJsonArray &days, const QString &dayId)
{
    for (qsizetype i = 0; i < days.size(); ++i)
        if (sameId(days.at(i).toObject().value(QStringLiteral("id")).toString(), dayId))
            return i;
    return -1;
}

// Writes the same eight members as followSheet(), so either one fully undoes the other. The dates
// are copied, not linked: after a change to planned_on or timezone this has to run again, or the
// schedule keeps the old values.
void shootsPlanSchedule(QJsonObject &day)
{
    day.insert(QStringLiteral("schedule_source"), QStringLiteral("planning"));
    // QJsonObject drops a key when an undefined value is inserted, so a day without planned_on
    // would lose scheduled_on here; a null planned_on is copied as null.
    day.insert(QStringLiteral("scheduled_on"), day.value(QStringLiteral("planned_on")));
    day.insert(QStringLiteral("schedule_timezone"), day.value(QStringLiteral("timezone")));
    // Set to null instead of removed, so a day carries these keys whether or not it follows a
    // sheet.
    for (const char *key : {"call_sheet_id", "sheet_revision", "sheet_title", "sheet_status"})
        day.insert(QLatin1String(key), QJsonValue::Null);
    day.insert(QStringLiteral("sheet_designated"), false);
}

} // namespace shoots_standin

namespace {

// The session's own user id, taken from the claims and not from a parameter. call.claims must be
// set, since it is dereferenced here.
QString shootsCaller(const RpcCall &call)
{
    return call.claims->value(QStringLiteral("sub")).toString().toLower();
}

// An id that was not applied is a normal answer with found false and a null receipt, not an error.
// The id is lowered first because results is keyed that way.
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

// Splits the workspace's shoots by the Story's links. With shoots a, b and c and only a linked,
// "shoots" holds a, "history" holds a's events and "available" holds b and c. A Story with no
// links gets empty shoots and history, and the whole list as available.
RpcResult shootsWorkspace(SharedShootsStandIn &s, const RpcCall &call)
{
    if (!s.canRead)
        return refused(QStringLiteral("shoots"));
    const QString story = shoots_standin::shootsStory(call);
    // value() gives an empty list for an unknown Story and, unlike operator[], adds no entry to
    // links.
    const QStringList linked = s.links.value(story);
    QJsonArray history;
    // Keeps the order of s.history. The shoot ids are lowered because contains() compares the text
    // exactly and links holds lower-case ids.
    for (const QJsonObject &event : s.history)
        if (linked.contains(rowText(event, "shoot_id").toLower()))
            history.append(event);
    // Just id, title and revision: a shoot of another Story is offered here without its days.
    QJsonArray available;
    for (const QJsonObject &shoot : s.shoots)
        if (!linked.contains(rowText(shoot, "id").toLower()))
            available.append(QJsonObject{{QStringLiteral("id"), shoot.value(QStringLiteral("id"))},
                                         {QStringLiteral("title"), shoot.value(QStringLiteral("title"))},
                                         {QStringLiteral("revision"), shoot.value(QStringLiteral("revision"))}});
    QJsonArray candidates;
    for (const QJsonObject &candidate : s.candidates.value(story))
        candidates.append(candidate);
    // Sheets belong to the workspace, so they are not filtered by Story as the candidates are.
    QJsonArray sheets;
    for (const QJsonObject &sheet : s.sheets)
        sheets.append(sheet);
    // can_read is true whenever this is reached, because of the return at the top; can_write may
    // still be false. An empty tenant name goes out as null, not as an empty string.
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
    // A day scheduled for the 12th but planned for the 10th stands on the 12th; with no scheduled
    // date it stands on the 10th.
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
    // Any valid date will do as the start, as the weekday is not checked. From the 10th the window
    // runs to the 16th, both included.
    const QDate week = QDate::fromString(param(call, "p_week"), QStringLiteral("yyyy-MM-dd"));
    if (!week.isValid())
        return invalid(QStringLiteral("invalid_week"));
    // An empty p_record or p_after switches its filter off. p_after is lowered because it is
    // compared as plain text with lower-case ids.
    const QString record = param(call, "p_record");
    const QString after = param(call, "p_after").toLower();
    QList<QJsonObject> rows;
    for (const QJsonObject &shoot : s.shoots) {
        for (const QJsonValue &value : shoot.value(QStringLiteral("days")).toArray()) {
            const QJsonObject day = value.toObject();
            const QString id = rowText(day, "id").toLower();
            // A day without a readable date gives an invalid QDate and is left out below. The
            // filters apply together, so a day named by p_record must also lie in the week and
            // come after p_after.
            const QDate on = QDate::fromString(shootsCalendarDay(day), QStringLiteral("yyyy-MM-dd"));
            if (!on.isValid() || on < week || on > week.addDays(6) || (!record.isEmpty() && !sameId(id, record))
                || (!after.isEmpty() && id <= after))
                continue;
            rows.append(SharedShootsStandIn::calendarRow(shoot, day));
        }
    }
    // The order must be the one p_after is compared in, and sorting has to come before the cut at
    // 101. Otherwise the cut would drop arbitrary ids and the next request would skip them.
    std::sort(rows.begin(), rows.end(),
              [](const QJsonObject &a, const QJsonObject &b) { return rowText(a, "id") < rowText(b, "id"); });
    // The 101st row tells the caller that there is more. With 150 matching days the first answer
    // has 101 rows; asked again after the 100th id, it has the remaining 50.
    QJsonArray answer;
    for (qsizetype i = 0; i < rows.size() && i < 101; ++i)
        answer.append(rows.at(i));
    return RpcResult::value(answer);
}

} // namespace

// m_rest stays null until install() or blankFor() sets it.
SharedShootsStandIn::SharedShootsStandIn(QUuid tenant) : m_tenant(tenant) {}

QJsonObject SharedShootsStandIn::calendarRow(const QJsonObject &shoot, const QJsonObject &day)
{
    // A shoot "Harbour" with a day labelled "Day 2" is titled "Harbour · Day 2"; without a label
    // the title is just "Harbour".
    const QString label = rowText(day, "label");
    QJsonObject row{{QStringLiteral("id"), rowText(day, "id").toLower()},
                    {QStringLiteral("title"), label.isEmpty() ? rowText(shoot, "title")
                                                              : rowText(shoot, "title") + QStringLiteral(" \u00b7 ") + label},
                    {QStringLiteral("status"), day.value(QStringLiteral("state"))},
                    {QStringLiteral("production_day"), shootsCalendarDay(day)},
                    {QStringLiteral("day_detail"), day}};
    // The schedule's zone counts only when it is text; a null or absent one gives way to the day's
    // own timezone.
    const QJsonValue zone = day.value(QStringLiteral("schedule_timezone"));
    row.insert(QStringLiteral("zone"), zone.isString() ? zone : day.value(QStringLiteral("timezone")));
    // The key is left out altogether for a day without a designated sheet, rather than sent as
    // null.
    if (day.value(QStringLiteral("sheet_designated")).toBool())
        row.insert(QStringLiteral("call_sheet_id"), day.value(QStringLiteral("call_sheet_id")));
    return row;
}

// The new object starts with empty lists and the default rights and names. Only the service
// pointer is taken over, so canRead or canWrite changed on home does not carry across.
std::shared_ptr<SharedShootsStandIn> SharedShootsStandIn::blankFor(const SharedShootsStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<SharedShootsStandIn>(workspace);
    blank->m_rest = home.m_rest;
    return blank;
}

// The result is not complete until addShoot() has given it an id, a tenant, a state and a next
// date.
QJsonObject SharedShootsStandIn::newShoot(const QString &title, const QJsonArray &days)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("owner_id"), QJsonValue::Null},
            {QStringLiteral("organiser"), QStringLiteral("internal")},
            {QStringLiteral("note"), QString()},
            {QStringLiteral("expected_material"), QString()},
            {QStringLiteral("delivery_on"), QJsonValue::Null},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("days"), days}};
}

// plan_state and state are separate: the first takes planState, or "proposed" when that is empty,
// while the second starts as "planned" and is what settleShoot() counts.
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
    // Has to come after planned_on and timezone are in the day, because it copies both.
    shoots_standin::shootsPlanSchedule(day);
    return day;
}

// planned_on and timezone are left alone, so shootsPlanSchedule() can later return the day to its
// own plan. Raising the revisions and settling the shoot are left to the caller, as
// designateSheet() does.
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

// Looks only through shoots linked to the Story. An unknown Story or day changes nothing and
// reports nothing.
void SharedShootsStandIn::designateSheet(const QString &storyId, const QString &dayId, const QJsonObject &sheet)
{
    const QStringList linked = links.value(storyId.toLower());
    for (QJsonObject &shoot : shoots) {
        if (!linked.contains(rowText(shoot, "id").toLower()))
            continue;
        // This is a copy; the shoot does not see the edits until the array is written back below.
        QJsonArray days = shoot.value(QStringLiteral("days")).toArray();
        const qsizetype at = shoots_standin::shootsDayIndex(days, dayId);
        if (at < 0)
            continue;
        // As the day's own designation does, the sheet's schedule with it.
        QJsonObject day = days.at(at).toObject();
        followSheet(day, sheet);
        // The day and its shoot each go up by one, for example from 3 to 4 and from 7 to 8, so a
        // revision read before this change no longer matches.
        setFields(day, {{QStringLiteral("revision"), day.value(QStringLiteral("revision")).toInteger() + 1}});
        days.replace(at, day);
        setFields(shoot, {{QStringLiteral("days"), days},
                          {QStringLiteral("revision"), shoot.value(QStringLiteral("revision")).toInteger() + 1}});
        // Comes after the days are written back, since settleShoot() reads them from the shoot and
        // the sheet's date may change next_on.
        settleShoot(shoot);
        return;
    }
}

// Two planned days and one completed give "partly_completed"; one completed and one cancelled give
// "completed". A shoot with no planned or completed day, and so also one with no days, is
// "cancelled". Call it after every change to a day's state or scheduled_on.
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
            // Dates written as yyyy-MM-dd sort as text in calendar order, so a plain comparison
            // finds the earliest. Planned days without a date are counted but cannot set it.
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
    setFields(shoot, {{QStringLiteral("state"), state},
                      {QStringLiteral("next_on"), next.isEmpty() ? QJsonValue() : QJsonValue(next)}});
}

// Appends without looking for an existing shoot of the same id, so a given id must be new to the
// list.
void SharedShootsStandIn::addShoot(const QString &storyId, QJsonObject shoot)
{
    const QString id = rowText(shoot, "id").isEmpty() ? newId() : rowText(shoot, "id").toLower();
    shoot.insert(QStringLiteral("id"), id);
    if (!shoot.contains(QStringLiteral("tenant_id")))
        shoot.insert(QStringLiteral("tenant_id"), lowerUuid(m_tenant));
    QJsonArray days = shoot.value(QStringLiteral("days")).toArray();
    // Overwrites the shoot_id a day came with, because the shoot's id may have been made just
    // above.
    for (qsizetype i = 0; i < days.size(); ++i) {
        QJsonObject day = days.at(i).toObject();
        day.insert(QStringLiteral("shoot_id"), id);
        days.replace(i, day);
    }
    shoot.insert(QStringLiteral("days"), days);
    // Must precede the append, which stores a copy.
    settleShoot(shoot);
    shoots.append(shoot);
    links[storyId.toLower()].append(id);
}

// The outer loop runs over the links, which gives link order instead of list order. A linked id
// with no shoot in the list is passed over.
QJsonArray SharedShootsStandIn::storyShoots(const QString &storyId) const
{
    QJsonArray out;
    for (const QString &id : links.value(storyId.toLower()))
        for (const QJsonObject &shoot : shoots)
            if (sameId(rowText(shoot, "id"), id))
                out.append(shoot);
    return out;
}

// The answer is a copy, so editing it does not change the shoot.
std::optional<QJsonObject> SharedShootsStandIn::storyDay(const QString &storyId, const QString &dayId) const
{
    for (const QJsonValue &shoot : storyShoots(storyId))
        for (const QJsonValue &day : shoot.toObject().value(QStringLiteral("days")).toArray())
            if (sameId(day.toObject().value(QStringLiteral("id")).toString(), dayId))
                return day.toObject();
    return std::nullopt;
}

// The rights and the tenant and actor names are not saved, so a restored object keeps the ones it
// already has.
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

// Reads the keys saveState() writes; a key added there needs its counterpart here.
void SharedShootsStandIn::restoreState(const QJsonObject &state)
{
    takeBack(state.value(QStringLiteral("shoots")), shoots);
    takeBack(state.value(QStringLiteral("history")), history);
    takeBack(state.value(QStringLiteral("candidates")), candidates);
    takeBack(state.value(QStringLiteral("sheets")), sheets);
    takeBack(state.value(QStringLiteral("results")), results);
    takeBack(state.value(QStringLiteral("asked")), asked);
    // Cleared first so that saved links replace the present ones instead of joining them.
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
                 {}, shoots_standin::shootsMutate);
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_get_shoot_operation"),
                 {QStringLiteral("p_operation_id"), QStringLiteral("p_story_id")}, {}, shootsLookup);
    setProcedure(*rest, shoots, QStringLiteral("orvo_tovel_list_calendar_shoot_days"),
                 {QStringLiteral("p_tenant"), QStringLiteral("p_actor"), QStringLiteral("p_week")},
                 {QStringLiteral("p_after"), QStringLiteral("p_record")}, shootsCalendarDays);
}

} // namespace orvo::localbackend
