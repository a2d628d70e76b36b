/*
 * Works out what a call sheet draft means before it is saved or previewed: who fills a row, when
 * they are called and which dietary answers need saving. Call times flow from the schedule through
 * callSheetScheduleCallTime, which either overwrites the rows or, through savedCallTime, is only
 * consulted by the preview. Both paths depend on callTimesFollowSchedule, which this code turns on
 * and does not turn off. previewJSON and previewSignature walk the same draft and have to stay in
 * step. When a row's person changes, detachPerson drops the links and any dietary data that came
 * with a linked contact.
 */
#include "publishing/records/CallSheetDraft.h"

#include "platform/json/DayDate.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "platform/json/WireRecord.h"

#include <QJsonArray>
#include <QSet>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace orvo {

// Gives the same form as the strings callSheetDietarySavePlan returns, so the two can be matched:
// key "producer" and slot 1 give "producer:1". CallSheetEnabledRole::id joins the same parts with
// a dash and does not compare equal.
QString CallSheetTeamRow::slotKey() const
{
    return key + u':' + QString::number(slot);
}

bool CallSheetTeamRow::isFilled() const
{
    // A name of spaces alone counts as no name, whatever else the row holds.
    if (name.trimmed().isEmpty())
        return false;
    return key != QLatin1String("custom") || !customLabel.trimmed().isEmpty();
}

// Takes the call time as the row has it. For schedule-driven times, adoptScheduleCallTimesIfNeeded
// must have run on the draft before the row is converted. The department and label are copied for
// every role, not just "custom".
CallSheetCrewDraft::CallSheetCrewDraft(const CallSheetTeamRow &row)
    : roleKey(row.key)
    , slotIndex(row.slot)
    , contactId(row.contactId)
    , fullName(row.name)
    , email(row.email)
    , roleLabel(row.customLabel)
    , customDepartment(row.department)
    , onSet(row.onSet)
    , callTime(row.callTime)
    , callLocationName(row.callLocationName)
    , callLocationAddress(row.callLocationAddress)
    , callLocationPlaceId(row.callLocationPlaceId)
    , callLocationLat(row.callLocationLat)
    , callLocationLng(row.callLocationLng)
    , phoneOverride(row.phone)
    , personalNote(row.personalNote)
    , keepInDirectory(row.keepInDirectory)
{
}

// Reduces the answer to yes/no facts, so the plan can be decided without the row. A note of spaces
// alone is blank and does not make an answer "recorded".
CallSheetDietaryPlanRow CallSheetDietaryPlanRow::of(const CallSheetTeamRow &row)
{
    CallSheetDietaryPlanRow facts;
    facts.roleKey = row.key;
    facts.slot = row.slot;
    facts.loaded = row.dietaryLoaded;
    facts.loadFailed = row.dietaryLoadFailed;
    facts.touched = row.dietaryTouched;
    facts.adoptedFromContact = row.dietaryAdoptedFromContact;
    facts.confirmedNone = row.dietaryConfirmedNone;
    facts.noSelections = row.dietarySelections.isEmpty();
    facts.blankNote = row.dietaryNote.trimmed().isEmpty();
    return facts;
}

// Names a row only if its record was read and the operator touched it or took over the contact's
// answer. An adopted, untouched row with a note gives "recorded" and is named; the same row with
// no selections and a blank note gives "not_provided" and is not.
QStringList callSheetDietarySavePlan(const QList<CallSheetDietaryPlanRow> &rows)
{
    QStringList named;
    for (const CallSheetDietaryPlanRow &row : rows) {
        QString state = QStringLiteral("not_provided");
        // An explicit "none" wins over selections or a note still present on the row.
        if (row.confirmedNone)
            state = QStringLiteral("none");
        else if (!row.noSelections || !row.blankNote)
            state = QStringLiteral("recorded");
        // A row whose record is unread or failed to load is left out even if touched, so a save
        // cannot replace an answer nobody has seen.
        const bool usable = row.loaded && !row.loadFailed;
        const bool adopted = row.adoptedFromContact && state != QLatin1String("not_provided");
        // A touched row is named in any state, including "not_provided", so that clearing an
        // earlier answer is saved too.
        if (usable && (row.touched || adopted))
            named.append(row.roleKey + u':' + QString::number(row.slot));
    }
    return named;
}

namespace {

// A control character that is not normally typed. Without a separator, "ab" then "c" would sign
// the same as "a" then "bc", and text moved between neighbouring fields would go unnoticed.
const QChar kSignatureSeparator(0x1E);


} // namespace

bool CallSheetTeamRow::isCustomAgentRow() const
{
    if (key != QLatin1String("custom"))
        return false;
    // The match is exact and case-sensitive, with no trimming: "Agent for Ana" qualifies, while
    // "agent", "Agents" and a label of one space do not.
    return customLabel.isEmpty() || customLabel == QLatin1String("Agent")
        || customLabel.startsWith(QLatin1String("Agent for "));
}

void CallSheetTeamRow::detachPerson()
{
    // CallSheetPersonIdentity records this number when a dietary read begins, so raising it marks
    // answers still on their way as belonging to the previous person.
    ++personEpoch;
    // Has to be tested before contactId is cleared below. Only a linked row loses its dietary
    // data; an answer entered for a hand-typed person survives a correction to the name.
    if (contactId)
        resetDietary();
    contactId.reset();
    agentMemberId.reset();
    sharedAgent.reset();
    // Must come before rememberAgents is reset. Only a map with entries switches the directory
    // option off; an absent or empty one leaves the operator's choice as it was.
    if (rememberAgents && !rememberAgents->isEmpty())
        keepInDirectory = false;
    rememberAgents.reset();
}

void CallSheetTeamRow::resetDietary()
{
    dietarySelections.clear();
    dietaryContactSelections.clear();
    dietaryMemberSelections.clear();
    dietaryNote.clear();
    dietaryContactNote.clear();
    dietaryFailure.clear();
    dietaryMemberNote.clear();
    dietaryApplicableContactNote.clear();
    dietaryConfirmedNone = false;
    dietaryTouched = false;
    dietaryLoadFailed = false;
    dietaryReplaceContact = false;
    dietaryAdoptedFromContact = false;
    dietaryRequirementsCleared = false;
    dietaryPrefilledFromContact = false;
    // Differs from the member's initial false: the row counts as read, so an answer entered next
    // can pass the loaded test in the save plan.
    dietaryLoaded = true;
    dietaryContactState = QStringLiteral("unset");
    dietaryContactUpdatedAt.reset();
    dietaryFailedContactId.reset();
    // A read under way started with a raised number, so returning to 0 stops its answer from
    // matching the row.
    dietaryLookup = 0;
    dietaryMemberAccess = QStringLiteral("omitted");
    dietarySource = QStringLiteral("not_provided");
}

void CallSheetTeamRow::lockCustomRole()
{
    if (key != QLatin1String("custom") || customRoleLocked || customLabel.trimmed().isEmpty())
        return;
    // The lock is only ever set here. With a department that is not recognised the row stays open,
    // and a later call can still lock it.
    if (callSheetDepartmentFromRaw(department))
        customRoleLocked = true;
}

bool CallSheetTeamRow::offersKeepInDirectory() const
{
    // Any link to a contact, member or shared agent rules the offer out, as does a blank name.
    return !agentMemberId && !sharedAgent && !contactId && !name.trimmed().isEmpty();
}

void CallSheetDraft::adoptScheduleCallTimesIfNeeded()
{
    // The first switch to schedule times needs a line that names a person or team. Once the flag
    // is on this test is skipped, so removing the last such line still updates the rows and clears
    // their times.
    if (!callTimesFollowSchedule) {
        const bool namesSomeone = std::any_of(schedule.cbegin(), schedule.cend(), [](const CallSheetScheduleBeat &beat) {
            // Only the targets are examined, not the time. A line with a target but an unreadable
            // time still switches the draft over, and rows it alone concerns end up without a call
            // time.
            return !beat.assignedPeople().isEmpty() || !beat.assignedTeams().isEmpty();
        });
        if (!namesSomeone)
            return;
    }
    applyScheduleCallTimes();
}

void CallSheetDraft::applyScheduleCallTimes()
{
    callTimesFollowSchedule = true;
    for (CallSheetTeamRow &row : team) {
        const std::optional<QTime> derived = scheduleCallTime(row);
        // Two times with the same "HH:mm" are the same call time: the row stays as it is.
        if (callSheetHourMinute(row.callTime) != callSheetHourMinute(derived))
            row.callTime = derived;
    }
}

std::optional<QTime> CallSheetDraft::scheduleCallTime(const CallSheetTeamRow &row) const
{
    return callSheetScheduleCallTime(schedule, row);
}

// Personal and team times are collected separately, and a personal one wins even when it is
// earlier: a 09:00 line naming the row beats an 11:00 line for its team. The result is empty if no
// readable line concerns the row.
std::optional<QTime> callSheetScheduleCallTime(const QList<CallSheetScheduleBeat> &schedule, const CallSheetTeamRow &row)
{
    // "Latest" is by time of day: "9:30" is earlier than "10:00" however it is written.
    std::optional<QTime> personTime;
    std::optional<QTime> teamTime;
    int teamSpecificity = 0;
    for (const CallSheetScheduleBeat &beat : schedule) {
        const std::optional<QTime> time = callSheetParseTime(callSheetShortTime(beat.time));
        if (!time)
            continue;
        const QList<CallSheetBeatPerson> people = beat.assignedPeople();
        const bool named = std::any_of(people.cbegin(), people.cend(), [&row](const CallSheetBeatPerson &person) {
            // Key and slot must both match, so a line for "producer" slot 1 does not touch the
            // producer in slot 2.
            return person.roleKey == row.key && person.slot == row.slot;
        });
        if (named) {
            if (!personTime || *personTime < *time)
                personTime = time;
            // A line that names the row in person is not also weighed as a team line, even if it
            // lists a team covering the row.
            continue;
        }
        for (const QString &team : beat.assignedTeams()) {
            if (!callSheetBeatTeamIncludes(team, row))
                continue;
            const int specificity = callSheetBeatTeamSpecificity(team);
            // Specificity outranks time, and time only breaks ties. With specificity 1 at 11:00,
            // then 2 at 09:00, then 2 at 10:00, the result moves from 11:00 to 09:00 to 10:00; a
            // later 1 at 12:00 is ignored. The empty-time test lets a first team of specificity 0
            // in, and both variables must change together.
            if (specificity > teamSpecificity || (specificity == teamSpecificity && (!teamTime || *teamTime < *time))) {
                teamSpecificity = specificity;
                teamTime = time;
            }
        }
    }
    return personTime ? personTime : teamTime;
}

bool CallSheetDraft::hasRepresentedTeam() const
{
    for (const CallSheetTeamRow &row : team) {
        // Presence is what counts: an agent row with an empty list of represented people also
        // answers true.
        if (row.representedPeople)
            return true;
    }
    return false;
}

QList<CallSheetContact> CallSheetDraft::composedContacts() const
{
    return callSheetJoinContacts(productionContactName, productionContactPhone, locationContactName,
                                 locationContactPhone, contacts);
}

// Repeats the condition and the "HH:mm" comparison of the adopting methods, so a change to one
// belongs in the other or the preview will show times the save does not store. Once the schedule
// drives call times, the result can be empty although the row holds a time.
std::optional<QTime> CallSheetDraft::savedCallTime(const CallSheetTeamRow &row) const
{
    // As a save adopts them (adoptScheduleCallTimesIfNeeded), without copying the draft.
    const bool adopts = callTimesFollowSchedule
        || std::any_of(schedule.cbegin(), schedule.cend(), [](const CallSheetScheduleBeat &beat) {
               return !beat.assignedPeople().isEmpty() || !beat.assignedTeams().isEmpty();
           });
    if (!adopts)
        return row.callTime;
    const std::optional<QTime> derived = scheduleCallTime(row);
    return callSheetHourMinute(row.callTime) == callSheetHourMinute(derived) ? row.callTime : derived;
}

// Missing dates and contact details go out as empty strings, so every key is present whatever the
// draft lacks.
QJsonObject CallSheetDraft::previewJSON(const QString &publicState, qint64 revision) const
{
    QJsonArray locationList;
    for (const CallSheetNamedLocation &location : locations)
        locationList.append(QJsonObject{{QStringLiteral("label"), location.label},
                                        {QStringLiteral("address"), location.address}});
    QJsonArray teamList;
    for (const CallSheetTeamRow &row : team)
        teamList.append(QJsonObject{{QStringLiteral("key"), row.key},
                                    {QStringLiteral("slot"), row.slot},
                                    {QStringLiteral("name"), row.name},
                                    {QStringLiteral("customLabel"), row.customLabel},
                                    {QStringLiteral("department"), row.department},
                                    {QStringLiteral("email"), row.email},
                                    {QStringLiteral("phone"), row.phone},
                                    {QStringLiteral("onSet"), row.onSet},
                                    // The person's own call, so the preview prints what the stored sheet will.
                                    {QStringLiteral("callTime"), callSheetHourMinute(savedCallTime(row))},
                                    {QStringLiteral("callLocationName"), row.callLocationName},
                                    {QStringLiteral("callLocationAddress"), row.callLocationAddress},
                                    {QStringLiteral("personalNote"), row.personalNote}});
    QJsonArray scheduleList;
    for (const CallSheetScheduleBeat &beat : schedule)
        scheduleList.append(QJsonObject{{QStringLiteral("label"), beat.label}, {QStringLiteral("time"), beat.time}});
    QJsonArray contactList;
    for (const CallSheetContact &contact : composedContacts())
        contactList.append(QJsonObject{{QStringLiteral("name"), contact.name},
                                       {QStringLiteral("role"), contact.role.value_or(QString())},
                                       {QStringLiteral("phone"), contact.phone.value_or(QString())},
                                       {QStringLiteral("email"), contact.email.value_or(QString())}});
    return QJsonObject{
        {QStringLiteral("productionTitle"), productionTitle},
        {QStringLiteral("unitLabel"), unitLabel},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("productionDate"), productionDate ? formatDayDate(*productionDate) : QString()},
        {QStringLiteral("timezone"), timezone},
        {QStringLiteral("generalCall"), callSheetHourMinute(generalCall)},
        {QStringLiteral("estimatedWrap"), callSheetHourMinute(estimatedWrap)},
        {QStringLiteral("locationName"), locationName},
        {QStringLiteral("locationAddress"), locationAddress},
        {QStringLiteral("locationNotes"), locationNotes},
        {QStringLiteral("locations"), locationList},
        {QStringLiteral("hospitalName"), hospitalName},
        {QStringLiteral("hospitalAddress"), hospitalAddress},
        {QStringLiteral("hospitalPhone"), hospitalPhone},
        {QStringLiteral("weatherNote"), weatherNote},
        {QStringLiteral("generalNotes"), generalNotes},
        {QStringLiteral("team"), teamList},
        {QStringLiteral("schedule"), scheduleList},
        {QStringLiteral("contacts"), contactList},
        {QStringLiteral("publicState"), publicState},
        {QStringLiteral("revision"), revision},
    };
}

// Anything added to previewJSON has to be added here as well, otherwise editing it leaves the
// signature unchanged. List order counts: swapping two rows gives a different signature.
QString CallSheetDraft::previewSignature(const QString &publicState, qint64 revision) const
{
    QString out;
    // Only an estimate to limit reallocation; longer text still fits, as the string grows.
    out.reserve(256 + 96 * team.size() + 24 * schedule.size());
    // Blank parts are written with their separator too, so a value moving from one field to an
    // empty neighbour changes the result.
    const auto put = [&out](const QString &part) {
        out += part;
        out += kSignatureSeparator;
    };
    for (const QString *part : {&productionTitle, &unitLabel, &clientName})
        put(*part);
    put(productionDate ? formatDayDate(*productionDate) : QString());
    put(timezone);
    put(callSheetHourMinute(generalCall));
    put(callSheetHourMinute(estimatedWrap));
    for (const QString *part : {&locationName, &locationAddress, &locationNotes, &hospitalName, &hospitalAddress,
                                &hospitalPhone, &weatherNote, &generalNotes, &productionContactName,
                                &productionContactPhone, &locationContactName, &locationContactPhone, &publicState})
        put(*part);
    put(QString::number(revision));
    for (const CallSheetNamedLocation &location : locations) {
        put(location.label);
        put(location.address);
    }
    for (const CallSheetTeamRow &row : team) {
        put(row.key);
        put(QString::number(row.slot));
        for (const QString *part : {&row.name, &row.customLabel, &row.department, &row.email, &row.phone})
            put(*part);
        put(row.onSet ? QStringLiteral("1") : QStringLiteral("0"));
        // Uses the derived time, so a schedule edit that shifts someone's call shows up here
        // although the row itself was not changed.
        put(callSheetHourMinute(savedCallTime(row)));
        for (const QString *part : {&row.callLocationName, &row.callLocationAddress, &row.personalNote})
            put(*part);
    }
    for (const CallSheetScheduleBeat &beat : schedule) {
        put(beat.label);
        put(callSheetShortTime(beat.time));
    }
    // The production and location contacts were signed above as plain fields, so only the extra
    // contacts are listed and composedContacts is not needed.
    for (const CallSheetContact &contact : contacts) {
        put(contact.name);
        put(contact.role.value_or(QString()));
        put(contact.phone.value_or(QString()));
        put(contact.email.value_or(QString()));
    }
    return out;
}

CallSheetDraft sampleCallSheet()
{
    CallSheetDraft draft;
    // Fresh ids are drawn on each call, here and for the schedule lines, so two samples do not
    // compare equal.
    draft.representationOperation = QUuid::createUuid();
    draft.productionDate = QDate(2026, 10, 27);
    draft.productionTitle = QStringLiteral("Autumn study");
    draft.unitLabel = QStringLiteral("Main unit");
    draft.clientName = QStringLiteral("Example Studio");
    draft.timezone = QStringLiteral("Europe/Paris");
    draft.generalCall = callSheetParseTime(QStringLiteral("09:00"));
    draft.estimatedWrap = callSheetParseTime(QStringLiteral("18:00"));
    draft.locationName = QStringLiteral("Daylight studio");
    draft.locationAddress = QStringLiteral("14 Rue des Ateliers, 75010 Paris");
    const auto person = [](const char *role, const char *name) {
        CallSheetTeamRow row = callSheetTeamRowForSlot(QString::fromLatin1(role), 1);
        row.name = QString::fromUtf8(name);
        return row;
    };
    draft.team = {person("photographer", "Ilse Varnhold"), person("producer", "Rena Castell")};
    const auto beat = [](const char *label, const char *time) {
        CallSheetScheduleBeat line;
        line.id = QUuid::createUuid();
        line.label = QString::fromUtf8(label);
        line.time = QString::fromLatin1(time);
        return line;
    };
    // Neither line names a person or team, so the schedule does not take over and the rows keep
    // the call times callSheetTeamRowForSlot gave them.
    draft.schedule = {beat("Crew call", "09:00"), beat("First shot", "10:00")};
    draft.productionContactName = QStringLiteral("Rena Castell");
    draft.productionContactPhone = QStringLiteral("+33 1 99 00 27 45");
    return draft;
}

} // namespace orvo
