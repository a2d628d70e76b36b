// A call sheet's parts as the wire reads and writes them: named locations,
// contacts and schedule beats, the enabled roles, and the schedule lines a
// save sends.
#include "publishing/records/CallSheetDraft.h"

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

// Converts JSON into call sheet values and builds the JSON for sending them back. The fromWire
// readers are lenient about labels and names and create new ids, while the beat's fromJson keeps
// the id it is given. A beat holds its assignees in two places, a single role or department plus
// lists; assignedPeople and assignedTeams merge them, and assign and CallSheetScheduleWrite split
// them again by one shared rule. Roles are filled by fromJson or fromTeamRow, and their toJson
// leaves out what is unset. The cleaning helpers keep input order, because the first entry becomes
// the single assignee.
ORVO_WIRE_DEFINE_ENCODING(CallSheetNamedLocationWrite)
ORVO_WIRE_DEFINE_ENCODING(CallSheetContactWrite)

namespace {

// The shortest text that reads back as the number; a whole number keeps one
// decimal place ("2.0"), as the stored sheet writes coordinates.
QString coordinateText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Only plain digits get the suffix: 2 gives "2.0", while 51.5 already has a point and 1e+20 an
    // exponent. The letters n and i catch "nan" and "inf", which must not end up as "nan.0".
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
    // A missing, null or otherwise typed value leaves the coordinate unset instead of failing the
    // whole role.
    return std::nullopt;
}

// A slot given as a JSON integer or as a text holding one.
std::optional<qint64> wireSlot(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // JSON numbers arrive as doubles, so the round trip through an integer tells whole values
        // from fractions: 2.0 gives 2, 2.5 gives nothing. The sign is not checked here; role
        // reading rejects values below 1, and cleanedPeople drops them for beats.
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

// Leaves the key out entirely when there is no text to keep, so the object carries neither a null
// nor an empty string for that field.
void putNonBlank(QJsonObject &object, const char *key, const std::optional<QString> &text)
{
    if (const std::optional<QString> kept = callSheetNonEmptyText(text))
        object.insert(QLatin1String(key), *kept);
}

// Trims role keys, drops entries with a blank key or a slot below 1, and keeps the first of each
// duplicate. For example " gaffer " slot 1, "gaffer" slot 1, "grip" slot 0 and "grip" slot 2
// become gaffer 1 and grip 2. Order must survive, since assign and CallSheetScheduleWrite take the
// first entry as the main person.
QList<CallSheetBeatPerson> cleanedPeople(const QList<CallSheetBeatPerson> &people)
{
    QList<CallSheetBeatPerson> out;
    QSet<QString> seen;
    for (const CallSheetBeatPerson &person : people) {
        const QString key = person.roleKey.trimmed();
        if (key.isEmpty() || person.slot <= 0)
            continue;
        // The slot is part of the identity, so one role may appear several times with different
        // slots.
        const QString pair = key + u':' + QString::number(person.slot);
        if (seen.contains(pair))
            continue;
        seen.insert(pair);
        out.append(CallSheetBeatPerson{key, person.slot});
    }
    return out;
}

// Does for team keys what cleanedPeople does for role slots: trimmed, blanks and repeats dropped,
// first occurrence kept in place. The comparison is case-sensitive, so "Camera" and "camera" both
// stay.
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
    // The id is created on each read and not taken from the input, so reading the same object
    // twice gives two different ids. Don't use it to match a location across reloads.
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
    // The time is rewritten only if the stored text and the parsed time produce the same wire
    // text. If they differ, the stored text is kept, so that reading a line does not change what a
    // later save sends.
    beat.time = parsed && callSheetWireTimeText(time) == callSheetWireTime(parsed) ? callSheetHourMinute(parsed) : time;
    beat.department = nonBlank(reader.optionalString(u"department"));
    beat.roleKey = nonBlank(reader.optionalString(u"role_key"));
    // A slot that cannot be read stays unset here, and assignedPeople then ignores the single
    // role, because it needs both a key and a slot.
    beat.slot = wireSlot(reader.field(u"slot").value());
    const QJsonValue departments = reader.field(u"departments").value();
    if (departments.isArray()) {
        // The list is taken whole or not at all: one entry that is not text, as in ["camera", 3],
        // leaves departments at its default.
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

// Reads the form that carries its own id and spells the role field "roleKey", not "role_key" as
// fromWire does. It is stricter too: a bad entry in people raises JsonError, and nothing in this
// method catches it.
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
            // Splits at the last colon, so a key may itself contain one: "a:b:2" gives key "a:b"
            // and slot 2. Requiring a position above 0 rejects both text without a colon and text
            // with an empty key, such as ":2".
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

// Merges the single role slot with the people list, single one first, so callers need not know
// where a person is held. If the same pair is also in the list, cleaning leaves it once.
QList<CallSheetBeatPerson> CallSheetScheduleBeat::assignedPeople() const
{
    QList<CallSheetBeatPerson> all;
    if (roleKey && !roleKey->isEmpty() && slot && *slot > 0)
        all.append(CallSheetBeatPerson{*roleKey, *slot});
    all.append(people);
    return cleanedPeople(all);
}

// The single department leads and the list follows, which keeps the order assign split them in.
QStringList CallSheetScheduleBeat::assignedTeams() const
{
    QStringList all;
    if (const std::optional<QString> first = nonBlank(department))
        all.append(*first);
    all.append(departments);
    return cleanedTeams(all);
}

// Stores a choice so that assignedPeople and assignedTeams return it again, cleaned. With people
// gaffer 1 and grip 2 and teams camera and sound, the role becomes gaffer 1, people holds grip 2,
// department is empty and departments holds both teams. Without people, department becomes camera
// and departments holds sound. A person therefore takes the single place before any team does.
void CallSheetScheduleBeat::assign(const QList<CallSheetBeatPerson> &chosenPeople, const QStringList &chosenTeams)
{
    // Both arguments are copied into cleaned local lists before any member changes, so a caller
    // may pass the beat's own lists.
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

// A blank time counts as readable, so only text that is present but cannot be parsed gives false.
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
    // The sort has to be stable so that beats with equal rank, including all those without a
    // usable time, keep their existing order. Midnight ranks 0 and so still follows them.
    std::stable_sort(schedule.begin(), schedule.end(),
                     [&rank](const CallSheetScheduleBeat &a, const CallSheetScheduleBeat &b) { return rank(a) < rank(b); });
}

QString CallSheetEnabledRole::id() const
{
    return key + u'-' + QString::number(slot);
}

CallSheetEnabledRole CallSheetEnabledRole::fromJson(const JsonReader &reader)
{
    CallSheetEnabledRole role;
    // An absent list stays unset, which differs from an empty one: toJson writes an empty array
    // for the latter and no key for the former.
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
    // A missing or null slot means slot 1. A slot that is present must be a whole number of at
    // least 1, as a number or as text, so "2" is accepted while 0 and 2.5 are refused.
    role.slot = 1;
    if (!slot.isNull() && !slot.isUndefined()) {
        const std::optional<qint64> read = wireSlot(slot);
        // The dereference after this check relies on fail not returning.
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
    // Coordinates are held as text here, so a JSON number 2 becomes "2.0" and toJson later writes
    // it as a string.
    role.callLocationLat = numberAsText(reader, u"call_location_lat");
    role.callLocationLng = numberAsText(reader, u"call_location_lng");
    role.personalNote = reader.optionalString(u"personal_note");
    const QJsonValue contact = reader.field(u"contact_id").value();
    if (contact.isString())
        role.contactId = contact.toString();
    return role;
}

// Key and slot are written unconditionally. The optional flags are tested for presence, not for
// truth, so an on_set of false is still sent, while an unset one is omitted.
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

// Builds the role from an edited team row, turning empty texts into unset fields so that toJson
// omits them.
CallSheetEnabledRole CallSheetEnabledRole::fromTeamRow(const CallSheetTeamRow &row)
{
    CallSheetEnabledRole role;
    role.key = row.key;
    role.slot = row.slot;
    role.representedPeople = row.representedPeople;
    role.agentMemberId = row.agentMemberId;
    // A represented list, even an empty one, or a key ending in "_agent" sets the flag. In other
    // cases it stays unset and is not written as false.
    if (row.representedPeople || row.key.endsWith(QLatin1String("_agent")))
        role.explicitRepresentation = true;
    // Only custom rows carry over a department and label; for other keys both stay unset, whatever
    // the row holds. An empty department on a custom row becomes "other".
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
    // The contact id is converted to upper case, unlike the agent member id, which keeps its type
    // until toJson. Code that compares contact ids as text must allow for this.
    if (row.contactId)
        role.contactId = uuidText(*row.contactId).toUpper();
    return role;
}

// Takes the merged, cleaned assignments and splits them by the same rule as assign, leaving the
// beat itself unchanged. A beat whose people list holds entries but whose single role is unset
// therefore still sends its first person as role_key and slot. The beat's id is not carried over.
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

// The label is written even when empty. Other fields appear only when set or not empty, and
// role_key and slot appear together because the constructor sets them as a pair.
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
