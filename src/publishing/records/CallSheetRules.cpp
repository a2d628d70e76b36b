/*
 * Holds the call-sheet rules that need no stored state: departments and beat teams, role families,
 * labels and slots, reading and writing times, and the shaping of schedules and contacts. Results
 * come from the arguments and from constant tables, apart from the fresh ids of joined contacts,
 * and the input lists are left unchanged. Keys tie the parts together: a role key leads through
 * the catalog to a label and a department, and a department key names a beat team. Times travel as
 * QTime, with 23:59:59.999 standing for 24:00, which QTime cannot hold.
 */
#include "publishing/records/CallSheetRules.h"

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetTimeLabel.h"
#include "publishing/records/PublishingSettings.h"
#include "publishing/records/VerificationLink.h"

#include <QHash>
#include <QJsonValue>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>

namespace orvo {

namespace {

// The pointers refer to string literals, which live for the whole run and let the table be
// constexpr.
struct DepartmentText
{
    CallSheetDepartment department;
    const char *raw;
    const char *label;
};

// departmentText uses the enum value as index, so the entries must stand in enum order, from 0 and
// without gaps. A new department goes in at the same place in both.
constexpr auto kDepartments = std::to_array<DepartmentText>({
    {CallSheetDepartment::Photo, "photo", "Photo"},
    {CallSheetDepartment::Styling, "styling", "Styling"},
    {CallSheetDepartment::Talent, "talent", "Talent"},
    {CallSheetDepartment::Beauty, "beauty", "Beauty"},
    {CallSheetDepartment::Production, "production", "Production"},
    {CallSheetDepartment::Catering, "catering", "Catering"},
    {CallSheetDepartment::Other, "other", "Other"},
});

const DepartmentText &departmentText(CallSheetDepartment department)
{
    return kDepartments[static_cast<std::size_t>(department)];
}

// Null for an unknown key, which both callers test. Otherwise the pointer leads into the static
// team list and stays valid.
const CallSheetBeatTeam *beatTeamForKey(const QString &key)
{
    for (const CallSheetBeatTeam &team : callSheetBeatTeams()) {
        if (team.key == key)
            return &team;
    }
    return nullptr;
}

// The common form for comparing names and labels: case and outer spaces do not count, inner spaces
// do.
QString lowerTrimmed(const QString &text)
{
    return text.trimmed().toLower();
}

} // namespace

QString callSheetDepartmentRaw(CallSheetDepartment department)
{
    return QString::fromLatin1(departmentText(department).raw);
}

// Matches exactly, so "Photo" is not found while "photo" is.
std::optional<CallSheetDepartment> callSheetDepartmentFromRaw(const QString &raw)
{
    for (const DepartmentText &entry : kDepartments) {
        if (raw == QLatin1String(entry.raw))
            return entry.department;
    }
    return std::nullopt;
}

QString callSheetDepartmentLabel(CallSheetDepartment department)
{
    return QString::fromLatin1(departmentText(department).label);
}

const QList<CallSheetDepartment> &callSheetDepartments()
{
    // Filled from kDepartments, so the list follows the table's order and picks up new entries by
    // itself.
    static const QList<CallSheetDepartment> all = [] {
        QList<CallSheetDepartment> list;
        for (const DepartmentText &entry : kDepartments)
            list.append(entry.department);
        return list;
    }();
    return all;
}

// Apart from "assistants", the keys equal the raw department names, and callSheetBeatTeamIncludes
// relies on that. A team with role keys is matched by role instead. Suggestions appear in this
// order.
const QList<CallSheetBeatTeam> &callSheetBeatTeams()
{
    static const QList<CallSheetBeatTeam> teams{
        {QStringLiteral("photo"), QStringLiteral("Photo"), {}},
        {QStringLiteral("styling"), QStringLiteral("Styling"), {}},
        {QStringLiteral("assistants"), QStringLiteral("Assistants"),
         {QStringLiteral("photo_assistant"), QStringLiteral("stylist_assistant")}},
        {QStringLiteral("talent"), QStringLiteral("Talent"), {}},
        {QStringLiteral("beauty"), QStringLiteral("Beauty"), {}},
        {QStringLiteral("production"), QStringLiteral("Production"), {}},
        {QStringLiteral("catering"), QStringLiteral("Catering"), {}},
        {QStringLiteral("other"), QStringLiteral("Other"), {}},
    };
    return teams;
}

// The order within a family is the order in which its rows stand on the sheet;
// callSheetInsertTeamRow reads it as a position. A key belongs to one family at most, since the
// lookup stops at the first hit.
const QList<QStringList> &callSheetRoleFamilies()
{
    static const QList<QStringList> families{
        {"photographer", "photographer_agent", "photographer_producer", "digital_operator", "photo_assistant"},
        {"stylist", "stylist_agent", "stylist_producer", "stylist_assistant"},
        {"talent", "talent_agent", "casting_director"},
        {"hair", "hair_agent", "hair_producer", "hair_assistant"},
        {"make_up", "make_up_agent", "make_up_producer", "make_up_assistant"},
        {"manicurist", "manicurist_assistant"},
        {"groomer", "groomer_agent", "groomer_assistant"},
        {"producer", "production_assistant"},
        {"creative_director", "creative_director_assistant"},
        {"movement_director", "movement_director_assistant"},
        {"set_designer", "set_designer_assistant"},
    };
    return families;
}

// Gives the family's index and the key's position in it: "talent_agent" yields 2 and 1. Keys
// outside the families, such as "custom", yield nothing.
std::optional<CallSheetRoleFamilyPlace> callSheetRoleFamilyOf(const QString &roleKey)
{
    const QList<QStringList> &families = callSheetRoleFamilies();
    for (qsizetype f = 0; f < families.size(); ++f) {
        const qsizetype position = families.at(f).indexOf(roleKey);
        if (position >= 0)
            return CallSheetRoleFamilyPlace{f, position};
    }
    return std::nullopt;
}

// The index stores addresses of the catalog's elements, so the list behind
// CallSheetCatalogRole::all() must stay in place and unchanged after the first call.
const CallSheetCatalogRole *callSheetCatalogRoleForKey(const QString &roleKey)
{
    // A hash once: labels and departments are asked for every row on every keystroke.
    static const QHash<QString, const CallSheetCatalogRole *> byKey = [] {
        QHash<QString, const CallSheetCatalogRole *> index;
        for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all()) {
            // For a repeated key the first catalog entry wins; a plain insert would let the last
            // one replace it.
            if (!index.contains(role.key))
                index.insert(role.key, &role);
        }
        return index;
    }();
    return byKey.value(roleKey, nullptr);
}

// The catalog's department comes first; the fallback serves an unknown key and a role that has no
// department of its own.
QString callSheetDepartmentKey(const QString &roleKey, const QString &fallback)
{
    const CallSheetCatalogRole *role = callSheetCatalogRoleForKey(roleKey);
    if (!role || !role->department)
        return fallback;
    return callSheetDepartmentRaw(*role->department);
}

// A custom role shows its own label, or "Custom" when that is blank, and ignores the slot. An
// unknown key is shown as it stands, so the row never loses its name.
QString callSheetRoleLabel(const QString &roleKey, qint64 slot, const std::optional<QString> &customLabel)
{
    if (roleKey == QLatin1String("custom")) {
        const QString label = customLabel.value_or(QString()).trimmed();
        return label.isEmpty() ? QStringLiteral("Custom") : label;
    }
    const CallSheetCatalogRole *role = callSheetCatalogRoleForKey(roleKey);
    if (!role)
        return roleKey;
    // A repeatable role carries its number from the first slot on: label "Photo assistant" with
    // slot 1 gives "Photo assistant 1".
    return role->repeatable ? role->label + u' ' + QString::number(slot) : role->label;
}

// One above the highest slot in use, not the number of rows: slots 1 and 3 give 4. A gap is not
// refilled, so the new number cannot collide with a row already there.
qint64 callSheetNextSlot(const QList<CallSheetTeamRow> &team, const QString &roleKey)
{
    std::optional<qint64> highest;
    for (const CallSheetTeamRow &row : team) {
        if (row.key == roleKey && (!highest || row.slot > *highest))
            highest = row.slot;
    }
    return highest ? *highest + 1 : 1;
}

// Places the row beside its family. With photographer, photo_assistant, stylist on the sheet, a
// digital_operator has position 3: photographer sets after to 0, photo_assistant sets before to 1,
// and the row goes in at index 1, between them. A row without a family goes to the end.
QList<CallSheetTeamRow> callSheetInsertTeamRow(const QList<CallSheetTeamRow> &team, const CallSheetTeamRow &row)
{
    QList<CallSheetTeamRow> result = team;
    const std::optional<CallSheetRoleFamilyPlace> place = callSheetRoleFamilyOf(row.key);
    if (!place) {
        result.append(row);
        return result;
    }
    const QStringList &family = callSheetRoleFamilies().at(place->family);
    qsizetype before = -1;
    qsizetype after = -1;
    for (qsizetype i = 0; i < team.size(); ++i) {
        const qsizetype position = family.indexOf(team.at(i).key);
        if (position < 0)
            continue;
        // Keeps the first row that ranks later in the family.
        if (position > place->position && before < 0)
            before = i;
        // Keeps the last row of the same or an earlier rank; equal counts here, so a second
        // photo_assistant lands behind the first.
        if (position <= place->position)
            after = i;
    }
    if (after >= 0)
        result.insert(after + 1, row);
    else if (before >= 0)
        result.insert(before, row);
    else
        result.append(row);
    return result;
}

// Accepts an optional sign and ASCII digits and nothing else: "+3" gives 3, while "", "-", " 3"
// and "3a" give nothing. Range is left to the caller, so "-2" gives -2.
std::optional<qint64> callSheetSlotFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // The characters are already checked, so a failure here means the number does not fit into 64
    // bits.
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A team with role keys takes a row by its role, whatever its department; other teams go by
// department. A photo_assistant in department "photo" is thus in both "assistants" and "photo". An
// unknown team includes nobody.
bool callSheetBeatTeamIncludes(const QString &beatTeamKey, const CallSheetTeamRow &row)
{
    const CallSheetBeatTeam *team = beatTeamForKey(beatTeamKey);
    if (!team)
        return false;
    if (!team->roleKeys.isEmpty())
        return team->roleKeys.contains(row.key);
    return row.department == team->key;
}

// Ranks teams that may hold the same row: 2 for one that lists roles, 1 for a whole department, 0
// for an unknown key.
int callSheetBeatTeamSpecificity(const QString &beatTeamKey)
{
    const CallSheetBeatTeam *team = beatTeamForKey(beatTeamKey);
    if (!team)
        return 0;
    return team->roleKeys.isEmpty() ? 1 : 2;
}

// Tells whether a beat's label names the team, either as one of its parts between "&" or as its
// opening words. "Photo & Styling" mentions "styling", and "Photo - first look" mentions "photo".
bool callSheetBeatLabelMentions(const QString &beatLabel, const QString &teamLabel)
{
    const QString team = lowerTrimmed(teamLabel);
    if (team.isEmpty())
        return false;
    for (const QString &part : beatLabel.split(u'&')) {
        if (lowerTrimmed(part) == team)
            return true;
    }
    // The parts never contain "&", so a team label that does can only match against the whole
    // text.
    const QString whole = lowerTrimmed(beatLabel);
    if (whole.isEmpty())
        return false;
    if (whole == team)
        return true;
    if (!whole.startsWith(team) || whole.size() == team.size())
        return false;
    // The team name must end at a space or a dash (U+2014 and U+2013 are the em and en dash);
    // otherwise "Photography" would count as "Photo".
    const QChar next = whole.at(team.size());
    return next == u' ' || next == QChar(0x2014) || next == u'-' || next == QChar(0x2013);
}

// The prefix keeps teams and people apart. A person is identified by role and slot, as in
// "person-stylist-1", so a changed name leaves the id alone.
QString CallSheetBeatSuggestion::id() const
{
    if (kind == Kind::department)
        return QStringLiteral("dept-") + beatTeamKey;
    return QStringLiteral("person-") + roleKey + u'-' + QString::number(slot);
}

// Lists matching teams first, then matching people in sheet order. A blank query matches
// everything except rows without a name.
QList<CallSheetBeatSuggestion> callSheetBeatSuggestions(const QString &query, const QList<CallSheetTeamRow> &team)
{
    const QString needle = lowerTrimmed(query);
    QList<CallSheetBeatSuggestion> suggestions;
    for (const CallSheetBeatTeam &beatTeam : callSheetBeatTeams()) {
        if (!needle.isEmpty() && !beatTeam.label.toLower().contains(needle))
            continue;
        CallSheetBeatSuggestion suggestion;
        suggestion.kind = CallSheetBeatSuggestion::Kind::department;
        suggestion.beatTeamKey = beatTeam.key;
        suggestion.title = beatTeam.label;
        suggestion.detail = QStringLiteral("Team");
        suggestions.append(suggestion);
    }
    for (const CallSheetTeamRow &row : team) {
        const QString name = row.name.trimmed();
        if (name.isEmpty())
            continue;
        const QString roleLabel = callSheetRoleLabel(row.key, row.slot, row.customLabel);
        // A person is found by name or by role label, so "assistant" also brings up people whose
        // names do not contain it.
        if (!needle.isEmpty() && !name.toLower().contains(needle) && !roleLabel.toLower().contains(needle))
            continue;
        CallSheetBeatSuggestion suggestion;
        suggestion.kind = CallSheetBeatSuggestion::Kind::person;
        suggestion.roleKey = row.key;
        suggestion.slot = row.slot;
        suggestion.title = name;
        suggestion.detail = roleLabel;
        suggestions.append(suggestion);
    }
    return suggestions;
}

// The last millisecond of the day stands in for 24:00. A typed 23:59:59 has zero milliseconds and
// so stays a different, ordinary time.
QTime callSheetEndOfDay()
{
    return QTime(23, 59, 59, 999);
}

bool callSheetIsEndOfDayTime(const std::optional<QTime> &time)
{
    return time && *time == callSheetEndOfDay();
}

// Reads stored or typed time text into a QTime. The end of day is tested first because QTime
// rejects hour 24, and blank or unreadable text gives nothing.
std::optional<QTime> callSheetParseTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    if (callSheetIsEndOfDay(text))
        return callSheetEndOfDay();
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QLatin1String format : {QLatin1String("H:mm:ss"), QLatin1String("H:mm")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    // A stored text that goes on after a readable hour and minute.
    for (const qsizetype length : {5, 4}) {
        // Five characters are tried before four, so "10:30" is preferred to a shorter reading.
        // Text no longer than the prefix has no tail and was already tried above.
        if (trimmed.size() <= length)
            continue;
        const QTime time = QTime::fromString(trimmed.left(length), QLatin1String("H:mm"));
        // The tail must not begin with a digit: "9:30 am" reads as 9:30, but "9:300" is refused
        // instead of being cut to 9:30.
        if (time.isValid() && !trimmed.at(length).isDigit())
            return time;
    }
    return std::nullopt;
}

std::optional<QString> callSheetWireTime(const std::optional<QTime> &time)
{
    if (!time || !time->isValid())
        return std::nullopt;
    if (callSheetIsEndOfDayTime(time))
        return QStringLiteral("24:00:00");
    return time->toString(QStringLiteral("HH:mm:ss"));
}

// Seconds are cut off, not rounded: 9:30:45 shows as "09:30".
QString callSheetHourMinute(const std::optional<QTime> &time)
{
    if (!time || !time->isValid())
        return {};
    if (callSheetIsEndOfDayTime(time))
        return QStringLiteral("24:00");
    return time->toString(QStringLiteral("HH:mm"));
}

// Cuts text without parsing it: "09:30:00" becomes "09:30", and a shorter text stays whole.
QString callSheetShortTime(const QString &text)
{
    return text.trimmed().left(5);
}

// Normalises a typed time, so "9:30" becomes "09:30:00". It does not read past a trailing
// remainder the way callSheetParseTime does.
std::optional<QString> callSheetWireTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (callSheetIsEndOfDay(trimmed))
        return callSheetWireTime(callSheetEndOfDay());
    for (const QLatin1String format : {QLatin1String("H:mm"), QLatin1String("H:mm:ss")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return callSheetWireTime(time);
    }
    // Unreadable text is passed on, trimmed, so the input is not silently turned into "no time".
    return trimmed;
}

std::optional<QString> callSheetNonEmptyText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// A missing text equals an empty or blank one.
bool callSheetSameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return lowerTrimmed(a.value_or(QString())) == lowerTrimmed(b.value_or(QString()));
}

// Reads a JSON number, or a string holding one; other kinds give nothing. CallSheetRead and
// CallSheetRecipientRead use it for coordinates.
std::optional<double> callSheetLenientDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the user's language settings are.
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Builds the display rows: beats lacking a time or a label drop out, the rest are sorted by time,
// and beats at the same minute share one row with their labels joined.
QList<CallSheetScheduleRow> callSheetScheduleRows(const QList<CallSheetScheduleBeat> &schedule)
{
    constexpr int kEndOfDay = 24 * 60 * 60 * 1000;
    struct Line
    {
        // Milliseconds since midnight, counted to the minute: 9:30 gives 34,200,000.
        int rank; // -1: a time that cannot be read
        QString time;
        QString label;
    };
    QList<Line> lines;
    lines.reserve(schedule.size());
    for (const CallSheetScheduleBeat &beat : schedule) {
        const QString time = beat.time.trimmed();
        const QString label = beat.label.trimmed();
        if (time.isEmpty() || label.isEmpty())
            continue;
        if (callSheetIsEndOfDay(time)) {
            lines.append({kEndOfDay, QStringLiteral("24:00"), label});
        } else if (const std::optional<QTime> read = callSheetParseTime(time)) {
            lines.append({read->hour() * 3'600'000 + read->minute() * 60'000, callSheetHourMinute(read), label});
        } else {
            lines.append({-1, time, label});
        }
    }
    // Stable, so beats of one minute keep the order they were entered in; the unreadable ones, at
    // -1, come first in their own order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.rank < b.rank; });

    QList<CallSheetScheduleRow> rows;
    QList<QStringList> labels;
    for (const Line &line : lines) {
        // Comparing with the last row is enough because equal times are neighbours after the sort.
        // Unreadable lines are never merged, even when their text is the same.
        if (line.rank >= 0 && !rows.isEmpty() && !rows.last().timeUnreadable && rows.last().time == line.time) {
            labels.last().append(line.label);
            continue;
        }
        rows.append({line.time, QString(), line.rank < 0});
        labels.append({line.label});
    }
    // rows and labels grow in step, so index i means the same row in both.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].text = callSheetJoinDistinctLabels(labels.at(i));
    return rows;
}

// Splits labels at "&" and keeps each piece once, in first-seen order and spelling: "Photo &
// Styling" and "photo" give "Photo & Styling".
QString callSheetJoinDistinctLabels(const QStringList &labels)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &label : labels) {
        for (const QString &part : label.split(u'&')) {
            const QString piece = part.trimmed();
            if (piece.isEmpty())
                continue;
            const QString folded = piece.toLower();
            if (seen.contains(folded))
                continue;
            seen.insert(folded);
            kept.append(piece);
        }
    }
    return kept.join(QStringLiteral(" & "));
}

// Joins name and phone for display. A name equal to the default, as callSheetJoinContacts fills in
// for a nameless entry, is left out, so "Production" with a phone shows the phone alone, and
// without one gives nothing.
std::optional<QString> callSheetContactLine(const QString &name, const QString &phone, const QString &defaultName)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedPhone = phone.trimmed();
    if (!trimmedName.isEmpty() && trimmedName.compare(defaultName, Qt::CaseInsensitive) != 0) {
        if (trimmedPhone.isEmpty())
            return trimmedName;
        return trimmedName + QStringLiteral(" \u00B7 ") + trimmedPhone;
    }
    if (trimmedPhone.isEmpty())
        return std::nullopt;
    return trimmedPhone;
}

// Sorts contacts into the production fields, the location fields and the extras, by role without
// regard to case. callSheetJoinContacts goes the other way.
CallSheetDedicatedContactsSplit callSheetSplitContacts(const QList<CallSheetContact> &contacts)
{
    CallSheetDedicatedContactsSplit split;
    std::optional<CallSheetContact> held;
    for (const CallSheetContact &contact : contacts) {
        const QString role = lowerTrimmed(contact.role.value_or(QString()));
        if (role == QLatin1String("production")) {
            split.productionName = contact.name;
            split.productionPhone = contact.phone.value_or(QString());
        } else if (role == QLatin1String("location")) {
            split.locationName = contact.name;
            split.locationPhone = contact.phone.value_or(QString());
        } else if (!role.isEmpty()) {
            split.extras.append(contact);
        } else if (!held
                   && (!contact.phone.value_or(QString()).trimmed().isEmpty() || !contact.name.trimmed().isEmpty())) {
            // The first contact with no role but some name or phone is set aside; whether it may
            // fill the production fields is known only after the loop, since a labelled one can
            // still follow.
            held = contact;
        } else {
            split.extras.append(contact);
        }
    }
    if (held) {
        if (split.productionName.trimmed().isEmpty() && split.productionPhone.trimmed().isEmpty()) {
            split.productionName = held->name;
            split.productionPhone = held->phone.value_or(QString());
        } else {
            // The production fields are taken, so the contact goes to the front of the extras
            // rather than being lost.
            split.extras.prepend(*held);
        }
    }
    return split;
}

// Builds the stored list: production first, then location, then the extras in their order.
QList<CallSheetContact> callSheetJoinContacts(const QString &productionName, const QString &productionPhone,
                                              const QString &locationName, const QString &locationPhone,
                                              const QList<CallSheetContact> &extras)
{
    QList<CallSheetContact> list;
    const auto dedicated = [&list](const QString &name, const QString &phone, const char *role, const char *fallback) {
        const QString trimmedName = name.trimmed();
        const QString trimmedPhone = phone.trimmed();
        if (trimmedName.isEmpty() && trimmedPhone.isEmpty())
            return;
        // The entry gets a new id on each call, so ids of dedicated contacts cannot be used to
        // recognise them later; the role does that. A phone without a name is stored under the
        // fallback name.
        list.append(CallSheetContact{QUuid::createUuid(),
                                     trimmedName.isEmpty() ? QString::fromLatin1(fallback) : trimmedName,
                                     QString::fromLatin1(role),
                                     trimmedPhone.isEmpty() ? std::nullopt : std::optional<QString>(trimmedPhone),
                                     std::nullopt});
    };
    dedicated(productionName, productionPhone, "production", "Production");
    dedicated(locationName, locationPhone, "location", "Location");
    for (const CallSheetContact &extra : extras) {
        const QString role = lowerTrimmed(extra.role.value_or(QString()));
        // These roles belong to the dedicated fields; keeping such an extra would let it overwrite
        // them at the next split.
        if (role == QLatin1String("production") || role == QLatin1String("location"))
            continue;
        // A role alone does not save an extra: without name, phone and email it is dropped.
        const bool blank = extra.name.trimmed().isEmpty() && extra.phone.value_or(QString()).trimmed().isEmpty()
            && extra.email.value_or(QString()).trimmed().isEmpty();
        if (!blank)
            list.append(extra);
    }
    return list;
}

} // namespace orvo
