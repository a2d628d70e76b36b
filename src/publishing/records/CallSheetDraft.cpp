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

ORVO_WIRE_DEFINE_ENCODING(CallSheetNamedLocationWrite)
ORVO_WIRE_DEFINE_ENCODING(CallSheetContactWrite)

QString CallSheetTeamRow::slotKey() const
{
    return key + u':' + QString::number(slot);
}

bool CallSheetTeamRow::isFilled() const
{
    if (name.trimmed().isEmpty())
        return false;
    return key != QLatin1String("custom") || !customLabel.trimmed().isEmpty();
}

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

QStringList callSheetDietarySavePlan(const QList<CallSheetDietaryPlanRow> &rows)
{
    QStringList named;
    for (const CallSheetDietaryPlanRow &row : rows) {
        QString state = QStringLiteral("not_provided");
        if (row.confirmedNone)
            state = QStringLiteral("none");
        else if (!row.noSelections || !row.blankNote)
            state = QStringLiteral("recorded");
        const bool usable = row.loaded && !row.loadFailed;
        const bool adopted = row.adoptedFromContact && state != QLatin1String("not_provided");
        if (usable && (row.touched || adopted))
            named.append(row.roleKey + u':' + QString::number(row.slot));
    }
    return named;
}

namespace {

const QChar kSignatureSeparator(0x1E);

// The shortest text that reads back as the number; a whole number keeps one
// decimal place ("2.0"), as the stored sheet writes coordinates.
QString coordinateText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

// "number as text": a JSON text as it is, a JSON number as its decimal text.
std::optional<QString> numberAsText(const JsonReader &reader, QStringView key)
{
    const QJsonValue value = reader.field(key).value();
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return coordinateText(value.toDouble());
    return std::nullopt;
}

// A slot given as a JSON integer or as a text holding one.
std::optional<qint64> wireSlot(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (value.isString())
        return callSheetSlotFromText(value.toString());
    return std::nullopt;
}

std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    return callSheetNonEmptyText(text);
}

void putNonBlank(QJsonObject &object, const char *key, const std::optional<QString> &text)
{
    if (const std::optional<QString> kept = callSheetNonEmptyText(text))
        object.insert(QLatin1String(key), *kept);
}

QList<CallSheetBeatPerson> cleanedPeople(const QList<CallSheetBeatPerson> &people)
{
    QList<CallSheetBeatPerson> out;
    QSet<QString> seen;
    for (const CallSheetBeatPerson &person : people) {
        const QString key = person.roleKey.trimmed();
        if (key.isEmpty() || person.slot <= 0)
            continue;
        const QString pair = key + u':' + QString::number(person.slot);
        if (seen.contains(pair))
            continue;
        seen.insert(pair);
        out.append(CallSheetBeatPerson{key, person.slot});
    }
    return out;
}

QStringList cleanedTeams(const QStringList &teams)
{
    QStringList out;
    for (const QString &team : teams) {
        const QString key = team.trimmed();
        if (!key.isEmpty() && !out.contains(key))
            out.append(key);
    }
    return out;
}

} // namespace

CallSheetNamedLocation CallSheetNamedLocation::fromWire(const JsonReader &reader)
{
    CallSheetNamedLocation location;
    location.id = QUuid::createUuid();
    location.label = reader.field(u"label").value().toString();
    location.address = reader.field(u"address").value().toString();
    location.placeId = reader.optionalString(u"place_id");
    location.lat = callSheetLenientDouble(reader.field(u"lat").value());
    location.lng = callSheetLenientDouble(reader.field(u"lng").value());
    return location;
}

CallSheetContact CallSheetContact::fromWire(const JsonReader &reader)
{
    CallSheetContact contact;
    contact.id = QUuid::createUuid();
    contact.name = reader.field(u"name").value().toString();
    contact.role = reader.optionalString(u"role");
    contact.phone = reader.optionalString(u"phone");
    contact.email = reader.optionalString(u"email");
    return contact;
}

CallSheetScheduleBeat CallSheetScheduleBeat::fromWire(const JsonReader &reader)
{
    CallSheetScheduleBeat beat;
    beat.id = QUuid::createUuid();
    beat.label = reader.field(u"label").value().toString();
    const QString time = reader.field(u"time").value().toString().trimmed();
    // A readable time is held as the form shows it; an unreadable one stays
    // as stored, so that the line is kept and can be marked.
    const std::optional<QTime> parsed = callSheetParseTime(time);
    beat.time = parsed && callSheetWireTimeText(time) == callSheetWireTime(parsed) ? callSheetHourMinute(parsed) : time;
    beat.department = nonBlank(reader.optionalString(u"department"));
    beat.roleKey = nonBlank(reader.optionalString(u"role_key"));
    beat.slot = wireSlot(reader.field(u"slot").value());
    const QJsonValue departments = reader.field(u"departments").value();
    if (departments.isArray()) {
        bool texts = true;
        QStringList keys;
        for (const QJsonValue &key : departments.toArray()) {
            texts = texts && key.isString();
            keys.append(key.toString());
        }
        if (texts)
            beat.departments = keys;
    }
    const QJsonValue people = reader.field(u"people").value();
    if (people.isArray()) {
        try {
            beat.people = reader.list(u"people", [](const JsonReader &entry) {
                return CallSheetBeatPerson{entry.string(u"role_key"), entry.integer64(u"slot")};
            });
        } catch (const JsonError &) {
            beat.people.clear(); // one unreadable entry empties the list, not the line
        }
    }
    return beat;
}

CallSheetScheduleBeat CallSheetScheduleBeat::fromJson(const JsonReader &reader)
{
    CallSheetScheduleBeat beat;
    beat.id = reader.uuid(u"id");
    beat.label = reader.string(u"label");
    beat.time = reader.string(u"time");
    beat.department = nonBlank(reader.optionalString(u"department"));
    beat.roleKey = nonBlank(reader.optionalString(u"roleKey"));
    beat.slot = reader.optionalInteger64(u"slot");
    beat.departments = reader.list(u"departments", [](const JsonNode &key) { return key.toString(); });
    beat.people = reader.list(u"people", [](const JsonNode &entry) {
        if (entry.value().isString()) {
            const QString text = entry.toString();
            const qsizetype colon = text.lastIndexOf(u':');
            const std::optional<qint64> slot = colon > 0 ? callSheetSlotFromText(text.mid(colon + 1)) : std::nullopt;
            if (!slot)
                throw JsonError(entry.path(), QStringLiteral("not a role slot"));
            return CallSheetBeatPerson{text.left(colon), *slot};
        }
        const JsonReader person = entry.toReader();
        return CallSheetBeatPerson{person.string(u"role_key"), person.integer64(u"slot")};
    });
    return beat;
}

QJsonObject CallSheetScheduleBeat::toJson() const
{
    return wire::encode(*this);
}

QList<CallSheetBeatPerson> CallSheetScheduleBeat::assignedPeople() const
{
    QList<CallSheetBeatPerson> all;
    if (roleKey && !roleKey->isEmpty() && slot && *slot > 0)
        all.append(CallSheetBeatPerson{*roleKey, *slot});
    all.append(people);
    return cleanedPeople(all);
}

QStringList CallSheetScheduleBeat::assignedTeams() const
{
    QStringList all;
    if (const std::optional<QString> first = nonBlank(department))
        all.append(*first);
    all.append(departments);
    return cleanedTeams(all);
}

void CallSheetScheduleBeat::assign(const QList<CallSheetBeatPerson> &chosenPeople, const QStringList &chosenTeams)
{
    QList<CallSheetBeatPerson> pairs = cleanedPeople(chosenPeople);
    QStringList teams = cleanedTeams(chosenTeams);
    roleKey.reset();
    slot.reset();
    if (!pairs.isEmpty()) {
        const CallSheetBeatPerson first = pairs.takeFirst();
        roleKey = first.roleKey;
        slot = first.slot;
        people = pairs;
        department.reset();
        departments = teams;
        return;
    }
    people.clear();
    department = teams.isEmpty() ? std::nullopt : std::optional<QString>(teams.takeFirst());
    departments = teams;
}

bool CallSheetScheduleBeat::hasReadableTime() const
{
    return time.trimmed().isEmpty() || callSheetParseTime(time).has_value();
}

void callSheetSortScheduleByTime(QList<CallSheetScheduleBeat> &schedule)
{
    // Blank and unreadable times first (-1), then by time of day.
    const auto rank = [](const CallSheetScheduleBeat &beat) {
        const std::optional<QTime> time = beat.time.trimmed().isEmpty() ? std::nullopt : callSheetParseTime(beat.time);
        return time ? time->msecsSinceStartOfDay() : -1;
    };
    std::stable_sort(schedule.begin(), schedule.end(),
                     [&rank](const CallSheetScheduleBeat &a, const CallSheetScheduleBeat &b) { return rank(a) < rank(b); });
}

bool CallSheetTeamRow::isCustomAgentRow() const
{
    if (key != QLatin1String("custom"))
        return false;
    return customLabel.isEmpty() || customLabel == QLatin1String("Agent")
        || customLabel.startsWith(QLatin1String("Agent for "));
}

void CallSheetTeamRow::detachPerson()
{
    ++personEpoch;
    if (contactId)
        resetDietary();
    contactId.reset();
    agentMemberId.reset();
    sharedAgent.reset();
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
    dietaryLoaded = true;
    dietaryContactState = QStringLiteral("unset");
    dietaryContactUpdatedAt.reset();
    dietaryFailedContactId.reset();
    dietaryLookup = 0;
    dietaryMemberAccess = QStringLiteral("omitted");
    dietarySource = QStringLiteral("not_provided");
}

void CallSheetTeamRow::lockCustomRole()
{
    if (key != QLatin1String("custom") || customRoleLocked || customLabel.trimmed().isEmpty())
        return;
    if (callSheetDepartmentFromRaw(department))
        customRoleLocked = true;
}

bool CallSheetTeamRow::offersKeepInDirectory() const
{
    return !agentMemberId && !sharedAgent && !contactId && !name.trimmed().isEmpty();
}

void CallSheetDraft::adoptScheduleCallTimesIfNeeded()
{
    if (!callTimesFollowSchedule) {
        const bool namesSomeone = std::any_of(schedule.cbegin(), schedule.cend(), [](const CallSheetScheduleBeat &beat) {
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
            return person.roleKey == row.key && person.slot == row.slot;
        });
        if (named) {
            if (!personTime || *personTime < *time)
                personTime = time;
            continue;
        }
        for (const QString &team : beat.assignedTeams()) {
            if (!callSheetBeatTeamIncludes(team, row))
                continue;
            const int specificity = callSheetBeatTeamSpecificity(team);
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

QString CallSheetDraft::previewSignature(const QString &publicState, qint64 revision) const
{
    QString out;
    out.reserve(256 + 96 * team.size() + 24 * schedule.size());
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
        put(callSheetHourMinute(savedCallTime(row)));
        for (const QString *part : {&row.callLocationName, &row.callLocationAddress, &row.personalNote})
            put(*part);
    }
    for (const CallSheetScheduleBeat &beat : schedule) {
        put(beat.label);
        put(callSheetShortTime(beat.time));
    }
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
    draft.schedule = {beat("Crew call", "09:00"), beat("First shot", "10:00")};
    draft.productionContactName = QStringLiteral("Rena Castell");
    draft.productionContactPhone = QStringLiteral("+33 1 99 00 27 45");
    return draft;
}

QString CallSheetEnabledRole::id() const
{
    return key + u'-' + QString::number(slot);
}

CallSheetEnabledRole CallSheetEnabledRole::fromJson(const JsonReader &reader)
{
    CallSheetEnabledRole role;
    if (reader.hasValue(u"represented_people"))
        role.representedPeople = reader.list(u"represented_people", [](const JsonReader &entry) {
            return wire::decode<CallSheetRepresentedPerson>(entry);
        });
    role.agentMemberId = reader.optionalUuid(u"agent_member_id");
    role.explicitRepresentation = reader.optionalBoolean(u"explicit_representation");
    role.key = reader.string(u"key");
    // A slot that cannot be read makes the role unreadable: taking it as
    // slot 1 would put the person in someone else's slot.
    const QJsonValue slot = reader.field(u"slot").value();
    role.slot = 1;
    if (!slot.isNull() && !slot.isUndefined()) {
        const std::optional<qint64> read = wireSlot(slot);
        if (!read || *read < 1)
            reader.fail(u"slot", QStringLiteral("not a slot number"));
        role.slot = *read;
    }
    role.department = reader.optionalString(u"department");
    role.name = reader.optionalString(u"name");
    role.label = reader.optionalString(u"label");
    role.email = reader.optionalString(u"email");
    role.phone = reader.optionalString(u"phone");
    role.onSet = reader.optionalBoolean(u"on_set");
    role.callLocationName = reader.optionalString(u"call_location_name");
    role.callLocationAddress = reader.optionalString(u"call_location_address");
    role.callLocationPlaceId = reader.optionalString(u"call_location_place_id");
    role.callLocationLat = numberAsText(reader, u"call_location_lat");
    role.callLocationLng = numberAsText(reader, u"call_location_lng");
    role.personalNote = reader.optionalString(u"personal_note");
    const QJsonValue contact = reader.field(u"contact_id").value();
    if (contact.isString())
        role.contactId = contact.toString();
    return role;
}

QJsonObject CallSheetEnabledRole::toJson() const
{
    QJsonObject object;
    if (representedPeople) {
        QJsonArray people;
        for (const CallSheetRepresentedPerson &person : *representedPeople)
            people.append(wire::encode(person));
        object.insert(QStringLiteral("represented_people"), people);
    }
    if (agentMemberId)
        object.insert(QStringLiteral("agent_member_id"), uuidText(*agentMemberId));
    if (explicitRepresentation)
        object.insert(QStringLiteral("explicit_representation"), *explicitRepresentation);
    object.insert(QStringLiteral("key"), key);
    object.insert(QStringLiteral("slot"), slot);
    putNonBlank(object, "department", department);
    putNonBlank(object, "name", name);
    putNonBlank(object, "label", label);
    putNonBlank(object, "email", email);
    putNonBlank(object, "phone", phone);
    if (onSet)
        object.insert(QStringLiteral("on_set"), *onSet);
    putNonBlank(object, "call_location_name", callLocationName);
    putNonBlank(object, "call_location_address", callLocationAddress);
    putNonBlank(object, "call_location_place_id", callLocationPlaceId);
    putNonBlank(object, "call_location_lat", callLocationLat);
    putNonBlank(object, "call_location_lng", callLocationLng);
    putNonBlank(object, "personal_note", personalNote);
    putNonBlank(object, "contact_id", contactId);
    return object;
}

CallSheetEnabledRole CallSheetEnabledRole::fromTeamRow(const CallSheetTeamRow &row)
{
    CallSheetEnabledRole role;
    role.key = row.key;
    role.slot = row.slot;
    role.representedPeople = row.representedPeople;
    role.agentMemberId = row.agentMemberId;
    if (row.representedPeople || row.key.endsWith(QLatin1String("_agent")))
        role.explicitRepresentation = true;
    if (row.key == QLatin1String("custom")) {
        role.department = row.department.isEmpty() ? QStringLiteral("other") : row.department;
        role.label = callSheetNonEmptyText(row.customLabel);
    }
    role.name = callSheetNonEmptyText(row.name);
    role.email = callSheetNonEmptyText(row.email);
    role.phone = callSheetNonEmptyText(row.phone);
    role.callLocationName = callSheetNonEmptyText(row.callLocationName);
    role.callLocationAddress = callSheetNonEmptyText(row.callLocationAddress);
    role.callLocationPlaceId = callSheetNonEmptyText(row.callLocationPlaceId);
    role.personalNote = callSheetNonEmptyText(row.personalNote);
    role.onSet = row.onSet;
    if (row.callLocationLat)
        role.callLocationLat = coordinateText(*row.callLocationLat);
    if (row.callLocationLng)
        role.callLocationLng = coordinateText(*row.callLocationLng);
    if (row.contactId)
        role.contactId = uuidText(*row.contactId).toUpper();
    return role;
}

CallSheetScheduleWrite::CallSheetScheduleWrite(const CallSheetScheduleBeat &beat)
    : label(beat.label.trimmed())
    , time(callSheetWireTimeText(beat.time))
{
    QList<CallSheetBeatPerson> pairs = beat.assignedPeople();
    QStringList teams = beat.assignedTeams();
    if (!pairs.isEmpty()) {
        const CallSheetBeatPerson first = pairs.takeFirst();
        roleKey = first.roleKey;
        slot = first.slot;
        people = pairs;
        departments = teams;
    } else if (!teams.isEmpty()) {
        department = teams.takeFirst();
        departments = teams;
    }
}

QJsonObject CallSheetScheduleWrite::toJson() const
{
    QJsonObject object{{QStringLiteral("label"), label}};
    if (time)
        object.insert(QStringLiteral("time"), *time);
    if (department)
        object.insert(QStringLiteral("department"), *department);
    if (roleKey)
        object.insert(QStringLiteral("role_key"), *roleKey);
    if (slot)
        object.insert(QStringLiteral("slot"), *slot);
    if (!departments.isEmpty())
        object.insert(QStringLiteral("departments"), QJsonArray::fromStringList(departments));
    if (!people.isEmpty()) {
        QJsonArray list;
        for (const CallSheetBeatPerson &person : people)
            list.append(wire::encode(person));
        object.insert(QStringLiteral("people"), list);
    }
    return object;
}

} // namespace orvo
