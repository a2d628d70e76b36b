// The call-sheet records' rules: times, slots, lists that cannot be read,
// beat targets, team assembly, the live link and the preview.
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "support/WireKeyRules.h"
#include "CallSheetTestRows.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

CallSheetRead sheetWith(const QJsonObject &facts)
{
    return test::callSheetWith(facts);
}

CallSheetTeamRow row(const char *key, qint64 slot = 1, const char *department = nullptr)
{
    CallSheetTeamRow made = callSheetTeamRowForSlot(QString::fromLatin1(key), slot);
    if (department)
        made.department = QString::fromLatin1(department);
    return made;
}

QStringList keysOf(const QList<CallSheetTeamRow> &team)
{
    QStringList keys;
    for (const CallSheetTeamRow &r : team)
        keys.append(r.key + u':' + QString::number(r.slot));
    return keys;
}

TEST(CallSheetTimes, ReadAsWallClockTimes)
{
    const struct {
        const char *text;
        std::optional<QTime> time;
        const char *wire; // the schedule's written time; nullptr for none
    } cases[] = {
        {"9:30", QTime(9, 30), "09:30:00"},       {"09:30", QTime(9, 30), "09:30:00"},
        {"09:30:00", QTime(9, 30), "09:30:00"},   {" 9:30 ", QTime(9, 30), "09:30:00"},
        {"18:05:07", QTime(18, 5, 7), "18:05:07"}, {"09:30 am", QTime(9, 30), "09:30 am"},
        {"9:30:", QTime(9, 30), "9:30:"},         {"", std::nullopt, nullptr},
        {"  ", std::nullopt, nullptr},            {"later", std::nullopt, "later"},
        {"25:00", std::nullopt, "25:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(callSheetParseTime(QString::fromLatin1(c.text)), c.time);
        const std::optional<QString> wire = callSheetWireTimeText(QString::fromLatin1(c.text));
        EXPECT_EQ(wire, c.wire ? std::optional<QString>(QString::fromLatin1(c.wire)) : std::nullopt);
        EXPECT_FALSE(wire.value_or(QString()).contains(QLatin1String("::")));
    }
    EXPECT_EQ(callSheetParseTime(std::nullopt), std::nullopt);
    EXPECT_EQ(callSheetWireTime(QTime(7, 5)), QStringLiteral("07:05:00"));
    EXPECT_EQ(callSheetHourMinute(QTime(7, 5, 59)), QStringLiteral("07:05"));
    EXPECT_EQ(callSheetHourMinute(std::nullopt), QString());
}

TEST(CallSheetSchedule, SortsByTimeOfDayAndKeepsUnreadableLines)
{
    QList<CallSheetScheduleBeat> schedule;
    for (const char *time : {"10:00", "", "9:30", "08:15", "soon", "10:00"}) {
        CallSheetScheduleBeat beat;
        beat.id = QUuid::createUuid();
        beat.time = QString::fromLatin1(time);
        beat.label = QString::number(schedule.size());
        schedule.append(beat);
    }
    callSheetSortScheduleByTime(schedule);
    QStringList order;
    for (const CallSheetScheduleBeat &beat : schedule)
        order.append(beat.label + u'@' + beat.time);
    EXPECT_EQ(order, (QStringList{"1@", "4@soon", "3@08:15", "2@9:30", "0@10:00", "5@10:00"}));
    EXPECT_FALSE(schedule.at(1).hasReadableTime());
    EXPECT_TRUE(schedule.at(0).hasReadableTime());
}

TEST(CallSheetSlots, TextIsAWholeIntegerAndSlotsStartAtOne)
{
    const struct {
        QJsonValue slot;
        std::optional<qint64> beat; // a schedule line's slot
        std::optional<qint64> role; // an enabled role's slot; none: the role is unreadable
    } cases[] = {
        {QJsonValue(2), 2, 2},           {QJsonValue("2"), 2, 2},           {QJsonValue("x"), std::nullopt, std::nullopt},
        {QJsonValue("2 "), std::nullopt, std::nullopt}, {QJsonValue(1.5), std::nullopt, std::nullopt},
        {QJsonValue(0), 0, std::nullopt}, {QJsonValue(QJsonValue::Null), std::nullopt, 1},
        {QJsonValue(true), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.slot}).toJson(QJsonDocument::Compact).toStdString());
        const JsonReader beat(QJsonObject{{"label", "Call"}, {"time", "08:00"}, {"slot", c.slot}});
        EXPECT_EQ(CallSheetScheduleBeat::fromWire(beat).slot, c.beat);
        const JsonReader role(QJsonObject{{"key", "photographer"}, {"slot", c.slot}});
        if (c.role) {
            EXPECT_EQ(CallSheetEnabledRole::fromJson(role).slot, *c.role);
        } else {
            EXPECT_THROW(CallSheetEnabledRole::fromJson(role), JsonError);
        }
    }
    EXPECT_EQ(CallSheetEnabledRole::fromJson(JsonReader(QJsonObject{{"key", "stylist"}})).slot, 1);

    const QList<CallSheetTeamRow> team{row("photo_assistant", 2), row("photo_assistant", 5), row("stylist")};
    EXPECT_EQ(callSheetNextSlot(team, QStringLiteral("photo_assistant")), 6);
    EXPECT_EQ(callSheetNextSlot(team, QStringLiteral("hair")), 1);
}

TEST(CallSheetReadLists, AnUnreadableListMarksTheSheetNotEmpty)
{
    const QJsonArray oneBeat{QJsonObject{{"label", "Call"}, {"time", "08:00:00"}}};
    const struct {
        const char *name;
        QJsonValue schedule;
        std::optional<qsizetype> lines; // none: unreadable
    } cases[] = {
        {"array", oneBeat, 1},
        {"text holding an array", QString::fromUtf8(QJsonDocument(oneBeat).toJson()), 1},
        {"empty text array", QStringLiteral("[]"), 0},
        {"null", QJsonValue(QJsonValue::Null), 0},
        {"broken text", QStringLiteral("[{"), std::nullopt},
        {"an object", QJsonObject{{"label", "Call"}}, std::nullopt},
        {"a mistyped line", QJsonArray{QJsonObject{{"label", "Call"}, {"department", 5}}}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CallSheetRead sheet = sheetWith({{"schedule", c.schedule}, {"general_notes", "kept"}});
        const CallSheetReadLists lists = callSheetReadLists(sheet);
        ASSERT_EQ(lists.schedule.has_value(), c.lines.has_value());
        if (c.lines) {
            EXPECT_EQ(lists.schedule->size(), *c.lines);
        }
        const CallSheetDraft draft = callSheetDraftFromRead(sheet, {});
        EXPECT_EQ(draft.canEdit(), c.lines.has_value());
        EXPECT_EQ(draft.unreadableLists, c.lines ? QStringList() : QStringList{"schedule"});
        EXPECT_EQ(draft.generalNotes, QStringLiteral("kept"));
    }
}

TEST(CallSheetDraftFromRead, DatesTimesAndZone)
{
    const struct {
        const char *date;
        std::optional<QDate> day;
        const char *zone;
        const char *keptZone;
    } cases[] = {
        {"2026-05-14", QDate(2026, 5, 14), "Europe/Paris", "Europe/Paris"},
        {"14/05/2026", std::nullopt, "Europe/Milan", "Europe/Rome"},
        {"", std::nullopt, "Asia/Tokyo", "Asia/Tokyo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        const CallSheetDraft draft = callSheetDraftFromRead(
            sheetWith({{"production_date", c.date}, {"timezone", c.zone}, {"general_call", "07:45:00"}}), {});
        EXPECT_EQ(draft.productionDate, c.day) << "an unreadable date is to be confirmed, never today";
        EXPECT_EQ(draft.timezone, QString::fromLatin1(c.keptZone));
        EXPECT_EQ(draft.generalCall, QTime(7, 45));
    }
}

// Call times that follow the schedule: a person's own lines win, the latest
// of them; else the most specific team that covers the row, the latest of
// equally specific ones; a row no line concerns has none.
TEST(CallSheetScheduleCallTimes, PersonThenMostSpecificTeamThenLatest)
{
    const auto beat = [](const char *time, QList<CallSheetBeatPerson> people, QStringList teams) {
        CallSheetScheduleBeat line;
        line.id = QUuid::createUuid();
        line.label = QStringLiteral("Call");
        line.time = QString::fromLatin1(time);
        line.assign(people, teams);
        return line;
    };
    const CallSheetBeatPerson photographer{QStringLiteral("photographer"), 1};
    const struct {
        const char *name;
        QList<CallSheetScheduleBeat> schedule;
        CallSheetTeamRow row;
        std::optional<QTime> expected;
    } cases[] = {
        {"a person named twice gets the later line", {beat("08:00", {photographer}, {}), beat("09:30", {photographer}, {})},
         row("photographer"), QTime(9, 30)},
        {"the later line wins in either order", {beat("09:30", {photographer}, {}), beat("08:00", {photographer}, {})},
         row("photographer"), QTime(9, 30)},
        {"a time without its leading zero is still earlier", {beat("9:30", {photographer}, {}), beat("10:00", {photographer}, {})},
         row("photographer"), QTime(10, 0)},
        {"two department lines give the later", {beat("07:00", {}, {"photo"}), beat("07:45", {}, {"photo"})},
         row("photographer"), QTime(7, 45)},
        {"a team of roles beats the department", {beat("07:00", {}, {"assistants"}), beat("06:00", {}, {"photo"})},
         row("photo_assistant"), QTime(7, 0)},
        {"the person's own line beats every team", {beat("07:00", {}, {"photo"}), beat("10:00", {photographer}, {}),
                                                    beat("11:00", {}, {"photo"})},
         row("photographer"), QTime(10, 0)},
        {"a line naming someone else and the department", {beat("06:15", {{QStringLiteral("stylist"), 1}}, {"photo"})},
         row("photographer"), QTime(6, 15)},
        {"blank and unreadable times count for nothing", {beat("  ", {photographer}, {}), beat("soon", {photographer}, {}),
                                                          beat("08:10", {}, {"photo"})},
         row("photographer"), QTime(8, 10)},
        {"another slot of the role is not the row", {beat("06:00", {{QStringLiteral("photographer"), 2}}, {})},
         row("photographer"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetDraft draft;
        draft.schedule = c.schedule;
        EXPECT_EQ(draft.scheduleCallTime(c.row), c.expected);
    }

    // Adopting: nothing changes until a line names someone; then every row
    // follows, and a row no line concerns loses its call time.
    CallSheetDraft draft;
    draft.team = {row("photographer"), row("stylist")};
    draft.team[1].callTime = QTime(5, 0);
    draft.schedule = {beat("06:45", {}, {})};
    draft.adoptScheduleCallTimesIfNeeded();
    EXPECT_FALSE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[1].callTime, QTime(5, 0));
    draft.schedule[0].assign({photographer}, {});
    draft.adoptScheduleCallTimesIfNeeded();
    EXPECT_TRUE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    EXPECT_EQ(draft.team[1].callTime, std::nullopt);
    draft.schedule[0].assign({}, {});
    draft.adoptScheduleCallTimesIfNeeded();
    EXPECT_TRUE(draft.callTimesFollowSchedule) << "once on, never switched off";
    EXPECT_EQ(draft.team[0].callTime, std::nullopt);
}

// A stored draft whose schedule names a crew member opens with the call
// time the schedule gives them.
TEST(CallSheetDraftFromRead, AScheduleNamingSomeoneSetsTheirCallTime)
{
    const CallSheetDraft draft = callSheetDraftFromRead(
        sheetWith({{"status", "draft"},
                   {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", "Ana"}},
                                                QJsonObject{{"key", "stylist"}, {"slot", 1}, {"name", "Bo"}}}},
                   {"schedule", QJsonArray{QJsonObject{{"label", "Photographer call"}, {"time", "06:45:00"},
                                                       {"role_key", "photographer"}, {"slot", 1}}}}}),
        {});
    ASSERT_EQ(draft.team.size(), 2);
    EXPECT_TRUE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    EXPECT_EQ(draft.team[1].callTime, std::nullopt);
}

TEST(CallSheetRecords, KeyRules)
{
    test::expectWireKeyRules(
        {"CallSheetEnabledRole",
         QJsonObject{{"represented_people", QJsonArray{QJsonObject{{"contactId", "7c000000-0000-4000-8000-000000000003"},
                                                                   {"name", "Cy"}, {"agency", "North"}}}},
                     {"agent_member_id", "7C000000-0000-4000-8000-000000000004"},
                     {"explicit_representation", true}, {"key", "talent_agent"}, {"slot", 1},
                     {"department", "talent"}, {"name", "Jo"}, {"label", "Agent"}, {"email", "jo@example.test"},
                     {"phone", "+33"}, {"on_set", false}, {"call_location_name", "Lobby"},
                     {"call_location_address", "1 Quai"}, {"call_location_place_id", "p1"},
                     {"call_location_lat", "48.85"}, {"call_location_lng", "2.0"}, {"personal_note", "Early"},
                     {"contact_id", "7C000000-0000-4000-8000-000000000005"}},
         {"key"},
         {"represented_people", "agent_member_id", "explicit_representation", "slot", "department", "name", "label",
          "email", "phone", "on_set", "call_location_name", "call_location_address", "call_location_place_id",
          "call_location_lat", "call_location_lng", "personal_note", "contact_id"},
         [](const QJsonObject &o) { CallSheetEnabledRole::fromJson(JsonReader(o)); }});

    // Read back unchanged, a role writes what it read; a blank name is left out.
    const QJsonObject stored{{"key", "custom"},   {"slot", 2},          {"department", "production"},
                             {"label", "Driver"}, {"name", "  "},       {"on_set", true},
                             {"call_location_lat", 48.0}};
    const QJsonObject back = CallSheetEnabledRole::fromJson(JsonReader(stored)).toJson();
    EXPECT_EQ(back, (QJsonObject{{"key", "custom"}, {"slot", 2}, {"department", "production"}, {"label", "Driver"},
                                 {"on_set", true}, {"call_location_lat", "48.0"}}));
}

TEST(CallSheetBeatTargets, AssignSplitAndMentions)
{
    CallSheetScheduleBeat beat;
    beat.assign({}, {"photo", " assistants ", "photo"});
    EXPECT_EQ(beat.department, QStringLiteral("photo"));
    EXPECT_EQ(beat.departments, QStringList{"assistants"});
    beat.assign({{"producer", 1}, {"driver", 1}, {"driver", 0}}, {"photo"});
    EXPECT_EQ(beat.roleKey, QStringLiteral("producer"));
    EXPECT_EQ(beat.people, (QList<CallSheetBeatPerson>{{"driver", 1}}));
    EXPECT_EQ(beat.department, std::nullopt);
    EXPECT_EQ(beat.departments, QStringList{"photo"});

    const auto stored = [](const char *label, QList<CallSheetBeatPerson> people, QStringList teams) {
        CallSheetScheduleBeat line;
        line.id = QUuid::createUuid();
        line.label = QString::fromUtf8(label);
        line.time = QStringLiteral("12:00");
        line.people = people;
        line.departments = teams;
        return line;
    };
    const struct {
        CallSheetScheduleBeat beat;
        QStringList lines; // label | target
    } cases[] = {
        {stored("Hair & Make-up", {{"hair", 1}, {"make_up", 1}}, {}), {"Hair|hair:1", "Make-up|make_up:1"}},
        {stored("Lunch", {}, {"photo", "styling"}), {"Lunch|photo", "Styling|styling"}},
        {stored("Lunch", {}, {"photo", "assistants"}), {"Lunch|photo", "Lunch|assistants"}},
        {stored("Call", {}, {"catering"}), {"Call|catering"}}, // a lone list target moves into the single field
        {stored("Call", {{"driver", 2}}, {}), {"Call|driver:2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.beat.label.toStdString());
        QStringList lines;
        for (const CallSheetScheduleBeat &line : callSheetSplitScheduleBeats({c.beat})) {
            const QString target = line.roleKey ? *line.roleKey + u':' + QString::number(line.slot.value_or(0))
                                                : line.department.value_or(QString());
            lines.append(line.label + u'|' + target);
            EXPECT_TRUE(line.people.isEmpty() && line.departments.isEmpty());
            EXPECT_EQ(line.time, QStringLiteral("12:00"));
        }
        EXPECT_EQ(lines, c.lines);
    }

    for (const auto &[label, mentions] : {std::pair{"Hair", true}, std::pair{"Hair — touch-ups", true},
                                          std::pair{"hair-and-make-up", true}, std::pair{"Hair & Catering", true},
                                          std::pair{"Hairline", false}, std::pair{"  ", false}})
        EXPECT_EQ(callSheetBeatLabelMentions(QString::fromUtf8(label), QStringLiteral("hair")), mentions) << label;
    EXPECT_FALSE(callSheetBeatLabelMentions(QStringLiteral("Hair"), QStringLiteral("  ")));
}

TEST(CallSheetVocabulary, DepartmentsTeamsFamiliesAndLabels)
{
    EXPECT_EQ(callSheetDepartments().size(), 7);
    EXPECT_EQ(callSheetDepartments().last(), CallSheetDepartment::Other);
    for (const char *raw : {"Production", " photo", "assistants"})
        EXPECT_FALSE(callSheetDepartmentFromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(callSheetBeatTeams().size(), 8);
    EXPECT_EQ(callSheetBeatTeams().at(2).key, QStringLiteral("assistants"));
    EXPECT_EQ(callSheetRoleFamilies().size(), 11);
    const auto family = callSheetRoleFamilyOf(QStringLiteral("photo_assistant"));
    ASSERT_TRUE(family);
    EXPECT_EQ(family->family, 0);
    EXPECT_EQ(family->position, 4);
    for (const char *none : {"driver", "custom", "Photographer"})
        EXPECT_FALSE(callSheetRoleFamilyOf(QString::fromLatin1(none))) << none;

    const struct {
        const char *key;
        qint64 slot;
        std::optional<QString> custom;
        const char *label;
        const char *department;
    } roles[] = {
        {"custom", 1, std::nullopt, "Custom", "other"},      {"custom", 2, QStringLiteral(" \n"), "Custom", "other"},
        {"custom", 1, QStringLiteral(" Driver "), "Driver", "other"},
        {"photographer", 3, std::nullopt, "Photographer", "photo"},
        {"photo_assistant", 1, std::nullopt, "Photo assistant 1", "photo"},
        {"Photographer", 1, std::nullopt, "Photographer", "other"},
        {"catering_contact", 1, std::nullopt, "Catering contact", "catering"},
    };
    for (const auto &r : roles) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(callSheetRoleLabel(QString::fromLatin1(r.key), r.slot, r.custom), QString::fromLatin1(r.label));
        EXPECT_EQ(callSheetDepartmentKey(QString::fromLatin1(r.key)), QString::fromLatin1(r.department));
    }

    EXPECT_TRUE(callSheetBeatTeamIncludes(QStringLiteral("assistants"), row("photo_assistant", 1, "beauty")));
    EXPECT_TRUE(callSheetBeatTeamIncludes(QStringLiteral("photo"), row("photo_assistant")));
    EXPECT_FALSE(callSheetBeatTeamIncludes(QStringLiteral("crew"), row("photographer")));
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("assistants")), 2);
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("photo")), 1);
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("crew")), 0);
}

TEST(CallSheetTeamOrder, NewRowsJoinTheirFamily)
{
    const struct {
        QList<CallSheetTeamRow> team;
        const char *added;
        QStringList order;
    } cases[] = {
        {{}, "stylist", {"stylist:9"}},
        {{row("photographer"), row("photo_assistant"), row("stylist")}, "photo_assistant",
         {"photographer:1", "photo_assistant:1", "photo_assistant:9", "stylist:1"}},
        {{row("stylist"), row("stylist_assistant")}, "stylist_agent", {"stylist:1", "stylist_agent:9", "stylist_assistant:1"}},
        {{row("stylist_assistant"), row("hair")}, "stylist", {"stylist:9", "stylist_assistant:1", "hair:1"}},
        {{row("make_up"), row("talent")}, "hair", {"make_up:1", "talent:1", "hair:9"}},
        {{row("driver"), row("talent")}, "driver", {"driver:1", "talent:1", "driver:9"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.added);
        EXPECT_EQ(keysOf(callSheetInsertTeamRow(c.team, row(c.added, 9))), c.order);
    }
}

TEST(CallSheetTeamAssembly, RowsFromEnabledRolesAndRecipients)
{
    const auto recipient = [](const char *key, qint64 slot, const char *name, const char *email) {
        return CallSheetRecipientRead::fromJson(JsonReader(QJsonObject{
            {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {"call_sheet_id", "7c000000-0000-4000-8000-000000000001"}, {"role_key", key}, {"slot_index", slot},
            {"full_name", name}, {"email", email}, {"call_time", "07:30:00"}, {"phone_override", "+1 555"},
            {"contact_id", "7c000000-0000-4000-8000-0000000000c1"}, {"department", "photo"}}));
    };
    const QList<CallSheetRecipientRead> crew{recipient("photographer", 1, "Ada", "Ada@Example.test "),
                                             recipient("photographer", 1, "Second", "second@example.test"),
                                             recipient("stylist", 1, "Bo", "bo@example.test"),
                                             recipient("talent", 4, "Unlisted", "x@example.test")};
    const auto role = [](const char *key, const char *email) {
        CallSheetEnabledRole made;
        made.key = QString::fromLatin1(key);
        if (email)
            made.email = QString::fromLatin1(email);
        return made;
    };
    const QList<CallSheetTeamRow> team = callSheetTeamFromEnabledRoles(
        {role("photographer", " ada@example.test"), role("stylist", "other@example.test"), role("hair", nullptr)}, crew);
    ASSERT_EQ(team.size(), 3) << "one row per enabled role";
    EXPECT_EQ(team[0].name, QStringLiteral("Ada")) << "the first recipient of a slot";
    EXPECT_EQ(team[0].email, QStringLiteral("ada@example.test"));
    EXPECT_EQ(team[0].sheetRecipientId, crew[0].id);
    EXPECT_EQ(team[0].savedContactId, crew[0].contactId);
    EXPECT_EQ(team[0].callTime, QTime(7, 30));
    EXPECT_EQ(team[0].phone, QStringLiteral("+1 555"));
    EXPECT_EQ(team[1].email, QStringLiteral("other@example.test"));
    EXPECT_FALSE(team[1].sheetRecipientId) << "another e-mail is another person";
    EXPECT_FALSE(team[1].contactId);
    EXPECT_TRUE(team[1].savedName.isEmpty());
    EXPECT_EQ(team[2].department, QStringLiteral("beauty"));
    EXPECT_FALSE(team[2].callTime);
    EXPECT_TRUE(team[2].onSet);

    const QList<CallSheetTeamRow> defaults = defaultCallSheetTeam();
    EXPECT_EQ(keysOf(defaults), (QStringList{"photographer:1", "photo_assistant:1", "stylist:1", "stylist_assistant:1",
                                             "talent:1", "hair:1", "make_up:1", "producer:1",
                                             "production_assistant:1"}));
    EXPECT_NE(defaults[0].id, defaults[1].id);

    CallSheetTeamRow custom = row("custom");
    custom.customLabel = QStringLiteral("Runner");
    custom.department = QStringLiteral("production");
    EXPECT_TRUE(callSheetTeamRowForSlot(QStringLiteral("custom"), 2, custom).customRoleLocked);
    custom.department = QStringLiteral("Production");
    EXPECT_FALSE(callSheetTeamRowForSlot(QStringLiteral("custom"), 2, custom).customRoleLocked);
    const CallSheetEnabledRole written = CallSheetEnabledRole::fromTeamRow(row("custom"));
    EXPECT_EQ(written.department, QStringLiteral("other"));
    EXPECT_FALSE(CallSheetEnabledRole::fromTeamRow(row("photographer")).explicitRepresentation);
    EXPECT_EQ(CallSheetEnabledRole::fromTeamRow(row("talent_agent")).explicitRepresentation, true);
}

TEST(CallSheetPersonalLink, TheTokenIsOnePathSegment)
{
    const QUrl base(QStringLiteral("https://verify.example.test"));
    const struct {
        std::optional<QString> token;
        QUrl base;
        const char *link;
    } cases[] = {
        {QStringLiteral("abc123"), base, "https://verify.example.test/verify/abc123"},
        {QStringLiteral("a/b?c"), base, "https://verify.example.test/verify/a%2Fb%3Fc"},
        {QStringLiteral("a#b c"), QUrl(QStringLiteral("https://verify.example.test/")), "https://verify.example.test/verify/a%23b%20c"},
        {QString(), base, nullptr},
        {std::nullopt, base, nullptr},
        {QStringLiteral("abc"), QUrl(QStringLiteral("http://verify.example.test")), nullptr},
        {QStringLiteral("abc"), QUrl(), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token.value_or(QStringLiteral("(none)")).toStdString());
        CallSheetRecipientRead recipient;
        recipient.token = c.token;
        const std::optional<QUrl> link = callSheetPersonalLink(recipient, c.base);
        ASSERT_EQ(link.has_value(), c.link != nullptr);
        if (!link)
            continue;
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromLatin1(c.link));
        EXPECT_EQ(link->path(QUrl::FullyEncoded).count(u'/'), 2) << "one segment under /verify/";
        EXPECT_TRUE(link->query().isEmpty());
    }
}

TEST(CallSheetStates, SegmentAndDeliveryTexts)
{
    const struct {
        const char *status;
        const char *publicState;
        CallSheetsSegment segment;
    } cases[] = {
        {"active", "ACTIVE", CallSheetsSegment::current}, {"active", "", CallSheetsSegment::current},
        {"cancelled", "past", CallSheetsSegment::cancelled}, {"active", "past", CallSheetsSegment::past},
        {"draft", "draft", CallSheetsSegment::current}, {"active", "cancelled", CallSheetsSegment::cancelled},
    };
    for (const auto &c : cases)
        EXPECT_EQ(callSheetSegment(sheetWith({{"status", c.status}, {"public_state", c.publicState}})), c.segment)
            << c.status << "/" << c.publicState;

    EXPECT_EQ(callSheetDeliveryNote(sheetWith({{"behind_count", 2}, {"send_block_reason", "no_recipients"}})),
              (QStringList{"2 people are behind.", "Add someone with an email before sending."}));
    EXPECT_EQ(callSheetDeliveryNote(sheetWith(
                  {{"status", "cancelled"}, {"behind_count", 1}, {"send_block_reason", "no_recipients"}})),
              QStringList{"1 person is behind."});
    EXPECT_TRUE(callSheetDeliveryNote(sheetWith({{"behind_count", 0}, {"send_block_reason", "past"}})).isEmpty());
    for (const auto &[counts, text] : {std::pair{std::array<qint64, 3>{0, 0, 0}, "Nobody was emailed."},
                                       std::pair{std::array<qint64, 3>{0, 0, 3}, "3 failed."},
                                       std::pair{std::array<qint64, 3>{2, 1, 0}, "2 sent via email, 1 pushed to Orvo ID."},
                                       std::pair{std::array<qint64, 3>{1, 0, 1}, "1 sent via email, 1 failed."}})
        EXPECT_EQ(callSheetSendSummary(counts[0], counts[1], counts[2]), QString::fromLatin1(text));
}

TEST(CallSheetContacts, DedicatedContactsSplitAndJoin)
{
    const auto contact = [](const char *name, const char *role, const char *phone) {
        return CallSheetContact{QUuid::createUuid(), QString::fromLatin1(name),
                                role ? std::optional<QString>(QString::fromLatin1(role)) : std::nullopt,
                                phone ? std::optional<QString>(QString::fromLatin1(phone)) : std::nullopt, std::nullopt};
    };
    const struct {
        const char *name;
        QList<CallSheetContact> stored;
        const char *production;
        qsizetype extras;
    } cases[] = {
        {"empty", {}, "", 0},
        {"an unlabelled contact", {contact("Desk", nullptr, nullptr), contact("Other", nullptr, nullptr)}, "Desk", 1},
        {"a named production", {contact("Desk", nullptr, nullptr), contact("Pat", " Production ", "1")}, "Pat", 1},
        {"an empty production", {contact("Desk", nullptr, nullptr), contact("", "production", nullptr)}, "Desk", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CallSheetDedicatedContactsSplit split = callSheetSplitContacts(c.stored);
        EXPECT_EQ(split.productionName, QString::fromLatin1(c.production));
        EXPECT_EQ(split.extras.size(), c.extras);
    }
    const QList<CallSheetContact> joined = callSheetJoinContacts(
        QString(), QStringLiteral(" 555 "), QString(), QString(),
        {contact("Lee", "production", nullptr), contact(" ", nullptr, nullptr), contact("Caterer", "catering", nullptr)});
    ASSERT_EQ(joined.size(), 2);
    EXPECT_EQ(joined[0].name, QStringLiteral("Production"));
    EXPECT_EQ(joined[0].phone, QStringLiteral("555"));
    EXPECT_EQ(joined[1].name, QStringLiteral("Caterer"));
}

TEST(CallSheetPreview, BodyAndSignature)
{
    const CallSheetDraft sample = sampleCallSheet();
    const QJsonObject body = sample.previewJSON(QStringLiteral("draft"), 0);
    EXPECT_EQ(body.size(), 21);
    EXPECT_EQ(body.value("productionTitle"), QJsonValue("Autumn study"));
    EXPECT_EQ(body.value("productionDate"), QJsonValue("2026-10-27"));
    EXPECT_EQ(body.value("generalCall"), QJsonValue("09:00"));
    EXPECT_EQ(body.value("estimatedWrap"), QJsonValue("18:00"));
    EXPECT_EQ(body.value("team").toArray().size(), 2);
    // Each row carries its own call, which the preview prints as the stored sheet does.
    EXPECT_EQ(body.value("team").toArray().at(0).toObject().size(), 12);
    EXPECT_EQ(body.value("team").toArray().at(0).toObject().value("callTime"),
              QJsonValue(callSheetHourMinute(sample.savedCallTime(sample.team.at(0)))));
    EXPECT_EQ(body.value("contacts").toArray(),
              (QJsonArray{QJsonObject{{"name", "Rena Castell"}, {"role", "production"}, {"phone", "+33 1 99 00 27 45"},
                                      {"email", ""}}}));
    const CallSheetDraft again = sampleCallSheet();
    EXPECT_NE(again.representationOperation, sample.representationOperation);
    EXPECT_EQ(again.previewJSON(QStringLiteral("draft"), 0), body);

    const QString signature = sample.previewSignature(QStringLiteral("draft"), 0);
    EXPECT_EQ(again.previewSignature(QStringLiteral("draft"), 0), signature);
    CallSheetDraft changed = sample;
    changed.schedule[0].time = QStringLiteral("09:00:00");
    EXPECT_EQ(changed.previewSignature(QStringLiteral("draft"), 0), signature) << "nothing drawn changed";
    CallSheetDraft called = sample;
    called.team[0].callTime = QTime(5, 15);
    called.callTimesFollowSchedule = false;
    called.schedule.clear();
    CallSheetDraft calledLater = called;
    calledLater.team[0].callTime = QTime(5, 45);
    EXPECT_NE(calledLater.previewSignature(QStringLiteral("draft"), 0), called.previewSignature(QStringLiteral("draft"), 0))
        << "a person's call is drawn";
    changed.team[0].phone = QStringLiteral("+1");
    EXPECT_NE(changed.previewSignature(QStringLiteral("draft"), 0), signature);
    EXPECT_NE(sample.previewSignature(QStringLiteral("draft"), 1), signature);
    CallSheetDraft empty;
    EXPECT_EQ(empty.previewJSON(QStringLiteral("draft"), 0).value("generalCall"), QJsonValue(""));
}

// A journal item written before times were wall-clock times still reads:
// ISO instants become the date and time of day in the sheet's zone.
TEST(CallSheetStoredForm, TheLandedFormReadsBack)
{
    const QJsonObject landed{
        {"productionTitle", "Linen"}, {"unitLabel", ""}, {"clientName", ""}, {"timezone", "Asia/Tokyo"},
        {"productionDate", "2026-05-13T15:00:00.000Z"}, {"generalCall", "2026-05-13T22:30:00.000Z"},
        {"locationName", ""}, {"locationAddress", ""}, {"locationPlaceId", ""}, {"locationNotes", ""},
        {"locations", QJsonArray()}, {"hospitalName", ""}, {"hospitalAddress", ""}, {"hospitalPhone", ""},
        {"weatherNote", ""}, {"generalNotes", ""},
        {"schedule", QJsonArray{QJsonObject{{"id", "7C000000-0000-4000-8000-000000000011"}, {"label", "Call"},
                                            {"time", "08:00"}, {"department", ""}, {"roleKey", ""},
                                            {"departments", QJsonArray{"photo"}}, {"people", QJsonArray{"hair:2"}}}}},
        {"productionContactName", ""}, {"productionContactPhone", ""}, {"locationContactName", ""},
        {"locationContactPhone", ""}, {"contacts", QJsonArray()}, {"callTimesFollowSchedule", true},
        {"team", QJsonArray{[] {
             CallSheetTeamRow row = callSheetTeamRowForSlot(QStringLiteral("talent_agent"), 1);
             QJsonObject object = row.toJson();
             object.remove("customRoleLocked");
             object.insert("callTime", "2026-05-13T21:45:00.000Z");
             object.insert("representedPeople", QJsonArray{"7C000000-0000-4000-8000-0000000000C1"});
             return object;
         }()}},
    };
    const CallSheetDraft draft = CallSheetDraft::fromJson(JsonReader(landed));
    EXPECT_EQ(draft.productionDate, QDate(2026, 5, 14));
    EXPECT_EQ(draft.generalCall, QTime(7, 30));
    ASSERT_EQ(draft.team.size(), 1);
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    ASSERT_TRUE(draft.team[0].representedPeople);
    EXPECT_EQ(draft.team[0].representedPeople->at(0).contactId,
              QUuid::fromString(QStringLiteral("7c000000-0000-4000-8000-0000000000c1")));
    ASSERT_EQ(draft.schedule.size(), 1);
    EXPECT_EQ(draft.schedule[0].department, std::nullopt);
    EXPECT_EQ(draft.schedule[0].people, (QList<CallSheetBeatPerson>{{"hair", 2}}));

    const CallSheetDraft again = CallSheetDraft::fromJson(JsonReader(draft.toJson()));
    EXPECT_EQ(again, draft);
    EXPECT_EQ(draft.toJson().value("generalCall"), QJsonValue("07:30:00"));
    EXPECT_EQ(draft.toJson().value("productionDate"), QJsonValue("2026-05-14"));
}

TEST(CallSheetWriteForms, ScheduleLinesWriteWallClockTimesAndTargets)
{
    CallSheetDraft draft = callSheetDraftFromRead(
        sheetWith({{"schedule", QJsonArray{QJsonObject{{"label", "Late"}, {"time", "10:00:00"}},
                                           QJsonObject{{"label", "Early"}, {"time", "9:30"}, {"role_key", "hair"},
                                                       {"slot", "1"}}}}}),
        {});
    const QJsonArray schedule = CallSheetWriteParams(draft, std::nullopt).toJson().value("p_schedule").toArray();
    EXPECT_EQ(schedule, (QJsonArray{QJsonObject{{"label", "Early"}, {"time", "09:30:00"}, {"role_key", "hair"}, {"slot", 1}},
                                    QJsonObject{{"label", "Late"}, {"time", "10:00:00"}}}));
    EXPECT_TRUE(draft.callTimesFollowSchedule) << "a line names someone";
}

} // namespace
} // namespace orvo
