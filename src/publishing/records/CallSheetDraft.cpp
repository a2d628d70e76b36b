#include "publishing/records/CallSheetDraft.h"

#include "platform/json/DayDate.h"
#include "platform/json/WireRecord.h"

#include <QJsonArray>
#include <QLocale>
#include <QTime>

namespace orvo {

ORVO_WIRE_DEFINE_ENCODING(CallSheetEnabledRole)
ORVO_WIRE_DEFINE_ENCODING(CallSheetScheduleWrite)
ORVO_WIRE_DEFINE_ENCODING(CallSheetNamedLocationWrite)
ORVO_WIRE_DEFINE_ENCODING(CallSheetContactWrite)

namespace {

QJsonValue sheetTextOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue sheetNumberOrNull(const std::optional<double> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QDateTime sampleSheetTime(const QDate &day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute), Qt::LocalTime);
}

} // namespace

std::optional<QString> callSheetCleaned(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> callSheetWireTime(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return std::nullopt;
    return instant->toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

bool callSheetEmailsMatch(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.value_or(QString()).trimmed().toLower() == b.value_or(QString()).trimmed().toLower();
}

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

void CallSheetDraft::adoptScheduleCallTimesIfNeeded()
{
    if (callTimesFollowSchedule)
        return;
    for (const CallSheetScheduleBeat &beat : schedule) {
        if (!beat.people.isEmpty() || !beat.departments.isEmpty()) {
            callTimesFollowSchedule = true;
            return;
        }
    }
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
    QList<CallSheetContact> list;
    const auto fixed = [&list](const QString &name, const QString &phone, const QString &role, const QString &fallback) {
        if (name.trimmed().isEmpty() && phone.trimmed().isEmpty())
            return;
        list.append(CallSheetContact{QUuid(), name.trimmed().isEmpty() ? fallback : name, role, phone, std::nullopt});
    };
    fixed(productionContactName, productionContactPhone, QStringLiteral("production"), QStringLiteral("Production"));
    fixed(locationContactName, locationContactPhone, QStringLiteral("location"), QStringLiteral("Location"));
    for (const CallSheetContact &extra : contacts) {
        const QString role = extra.role.value_or(QString());
        if (role == QLatin1String("production") || role == QLatin1String("location"))
            continue;
        const bool empty = extra.name.trimmed().isEmpty() && role.trimmed().isEmpty()
            && extra.phone.value_or(QString()).trimmed().isEmpty() && extra.email.value_or(QString()).trimmed().isEmpty();
        if (!empty)
            list.append(extra);
    }
    return list;
}

QJsonObject CallSheetDraft::writeJSON(const QString &publicState, qint64 revision) const
{
    QJsonArray locationList;
    for (const CallSheetNamedLocation &location : locations)
        locationList.append(QJsonObject{{QStringLiteral("label"), location.label},
                                        {QStringLiteral("address"), location.address},
                                        {QStringLiteral("placeId"), sheetTextOrNull(location.placeId)},
                                        {QStringLiteral("lat"), sheetNumberOrNull(location.lat)},
                                        {QStringLiteral("lng"), sheetNumberOrNull(location.lng)}});
    QJsonArray teamList;
    for (const CallSheetTeamRow &row : team) {
        if (!row.isFilled())
            continue;
        teamList.append(QJsonObject{{QStringLiteral("roleKey"), row.key},
                                    {QStringLiteral("slot"), row.slot},
                                    {QStringLiteral("name"), row.name},
                                    {QStringLiteral("label"), row.customLabel},
                                    {QStringLiteral("department"), row.department},
                                    {QStringLiteral("phone"), row.phone},
                                    {QStringLiteral("onSet"), row.onSet},
                                    {QStringLiteral("callTime"), sheetTextOrNull(callSheetWireTime(row.callTime))}});
    }
    QJsonArray scheduleList;
    for (const CallSheetScheduleBeat &beat : schedule)
        scheduleList.append(CallSheetScheduleWrite(beat).toJson());
    QJsonArray contactList;
    for (const CallSheetContact &contact : composedContacts())
        contactList.append(QJsonObject{{QStringLiteral("name"), contact.name},
                                       {QStringLiteral("role"), sheetTextOrNull(contact.role)},
                                       {QStringLiteral("phone"), sheetTextOrNull(contact.phone)},
                                       {QStringLiteral("email"), sheetTextOrNull(contact.email)}});
    return QJsonObject{
        {QStringLiteral("productionTitle"), productionTitle},
        {QStringLiteral("unitLabel"), unitLabel},
        {QStringLiteral("clientName"), clientName},
        {QStringLiteral("productionDate"), formatDayDate(productionDate.toLocalTime().date())},
        {QStringLiteral("timezone"), timezone},
        {QStringLiteral("generalCall"), sheetTextOrNull(callSheetWireTime(generalCall))},
        {QStringLiteral("estimatedWrap"), sheetTextOrNull(callSheetWireTime(estimatedWrap))},
        {QStringLiteral("location"), QJsonObject{{QStringLiteral("name"), locationName},
                                                 {QStringLiteral("address"), locationAddress},
                                                 {QStringLiteral("notes"), locationNotes}}},
        {QStringLiteral("locations"), locationList},
        {QStringLiteral("hospital"), QJsonObject{{QStringLiteral("name"), hospitalName},
                                                 {QStringLiteral("address"), hospitalAddress},
                                                 {QStringLiteral("phone"), hospitalPhone}}},
        {QStringLiteral("weatherNote"), weatherNote},
        {QStringLiteral("generalNotes"), generalNotes},
        {QStringLiteral("team"), teamList},
        {QStringLiteral("schedule"), scheduleList},
        {QStringLiteral("contacts"), contactList},
        {QStringLiteral("publicState"), publicState},
        {QStringLiteral("revision"), revision},
    };
}

CallSheetDraft sampleCallSheet()
{
    const QDate day(2026, 5, 14);
    CallSheetDraft draft;
    draft.productionTitle = QStringLiteral("Spring Tailoring Story");
    draft.unitLabel = QStringLiteral("Main unit");
    draft.clientName = QStringLiteral("Sample Magazine");
    draft.productionDate = day.startOfDay(Qt::LocalTime);
    draft.timezone = QStringLiteral("Europe/Paris");
    draft.generalCall = sampleSheetTime(day, 8, 0);
    draft.estimatedWrap = sampleSheetTime(day, 18, 30);
    draft.locationName = QStringLiteral("Studio North");
    draft.locationAddress = QStringLiteral("12 Rue de l'Exemple, Paris");
    draft.hospitalName = QStringLiteral("Central Hospital");
    draft.hospitalAddress = QStringLiteral("1 Avenue de l'Exemple, Paris");
    draft.weatherNote = QStringLiteral("Sunny, 21°");
    draft.productionContactName = QStringLiteral("Production Desk");
    draft.productionContactPhone = QStringLiteral("+33 1 00 00 00 00");
    const auto beat = [](const char *label, const char *time) {
        CallSheetScheduleBeat line;
        line.label = QString::fromUtf8(label);
        line.time = QString::fromLatin1(time);
        return line;
    };
    draft.schedule = {beat("Crew call", "08:00"), beat("First look", "09:30"), beat("Lunch", "13:00"),
                      beat("Wrap", "18:30")};
    const auto person = [&day](const char *role, const char *name, int hour) {
        CallSheetTeamRow row;
        row.key = QString::fromLatin1(role);
        row.name = QString::fromUtf8(name);
        row.callTime = sampleSheetTime(day, hour, 0);
        return row;
    };
    draft.team = {person("photographer", "Alex Sample", 8), person("stylist", "Robin Example", 7),
                  person("producer", "Sam Placeholder", 7), person("talent", "Jordan Model", 9)};
    return draft;
}

CallSheetEnabledRole::CallSheetEnabledRole(const CallSheetTeamRow &row)
    : roleKey(row.key)
    , slot(row.slot)
    , department(callSheetCleaned(row.department))
    , name(callSheetCleaned(row.name))
    , label(callSheetCleaned(row.customLabel))
    , email(callSheetCleaned(row.email))
    , phone(callSheetCleaned(row.phone))
    , onSet(row.onSet)
    , callTime(callSheetWireTime(row.callTime))
    , callLocationName(callSheetCleaned(row.callLocationName))
    , callLocationAddress(callSheetCleaned(row.callLocationAddress))
    , callLocationPlaceId(callSheetCleaned(row.callLocationPlaceId))
    , callLocationLat(row.callLocationLat)
    , callLocationLng(row.callLocationLng)
    , personalNote(callSheetCleaned(row.personalNote))
    , contactId(row.contactId)
    , representsPeople(row.representedPeople ? std::optional<bool>(true) : std::nullopt)
    , agentMemberId(row.agentMemberId)
{
}

CallSheetScheduleWrite::CallSheetScheduleWrite(const CallSheetScheduleBeat &beat)
    : label(beat.label.trimmed())
    , department(callSheetCleaned(beat.department))
    , roleKey(callSheetCleaned(beat.roleKey))
    , slot(beat.slot)
    , departments(beat.departments)
    , people(beat.people)
{
    const QString typed = beat.time.trimmed();
    if (!typed.isEmpty())
        time = typed.size() == 5 ? typed + QStringLiteral(":00") : typed;
}

} // namespace orvo
