// The call-sheet records' rules: times, the schedule, slots, lists that cannot
// be read, a draft read from a sheet, call times, key rules and beat targets.
#include "CallSheetRulesSupport.h"

#include "publishing/records/CallSheetTimeLabel.h"

namespace orvo {
namespace {

// Turns stored call-sheet values into times, schedule lines, roles and drafts, and checks what
// comes out and what is written back. Most tests loop over a table of inputs and expected results,
// with a trace naming the case that failed. A stored sheet runs from JSON through CallSheetRead
// and callSheetDraftFromRead into a draft, whose schedule lines then decide the call times of its
// team rows. The tests share helpers but no state: each builds its own sheet, draft or lines, so
// their order does not matter.
TEST(CallSheetTimes, ReadAsWallClockTimes)
{
    // Reading is more lenient than writing. "9:30" reads as a time and is written out in full as
    // "09:30:00", while "09:30 am" reads as the same time but goes back as it came. Text that is
    // no time, such as "25:00", also goes back unchanged, and blank text writes nothing.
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
        {"25:00", std::nullopt, "25:00"},         {"24:00", callSheetEndOfDay(), "24:00:00"},
        {"24:00:00.000", callSheetEndOfDay(), "24:00:00"}, {"24:30", std::nullopt, "24:30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(callSheetParseTime(QString::fromLatin1(c.text)), c.time);
        const std::optional<QString> wire = callSheetWireTimeText(QString::fromLatin1(c.text));
        // An optional is compared with an optional here, so a blank input has to give no value at
        // all; an empty string would fail.
        EXPECT_EQ(wire, c.wire ? std::optional<QString>(QString::fromLatin1(c.wire)) : std::nullopt);
        // "9:30:" is the case to watch: adding ":00" for the seconds without looking at the end of
        // the text would give "9:30::00".
        EXPECT_FALSE(wire.value_or(QString()).contains(QLatin1String("::")));
    }
    EXPECT_EQ(callSheetParseTime(std::nullopt), std::nullopt);
    EXPECT_EQ(callSheetWireTime(QTime(7, 5)), QStringLiteral("07:05:00"));
    // Seconds are cut off, not rounded: 07:05:59 shows as 07:05.
    EXPECT_EQ(callSheetHourMinute(QTime(7, 5, 59)), QStringLiteral("07:05"));
    EXPECT_EQ(callSheetHourMinute(std::nullopt), QString());
    // The end of the day reads, shows and goes back as it was stored.
    EXPECT_EQ(callSheetWireTime(callSheetEndOfDay()), QStringLiteral("24:00:00"));
    // QTime has no hour 24, so 24:00 travels as the special value from callSheetEndOfDay(), and
    // each formatter has to recognise it. Plain QTime formatting would never print "24:00".
    EXPECT_EQ(callSheetHourMinute(callSheetEndOfDay()), QStringLiteral("24:00"));
    EXPECT_EQ(callSheetTimeLabel(callSheetWireTime(callSheetEndOfDay()), QStringLiteral("America/New_York")),
              QStringLiteral("24:00"));
}

TEST(CallSheetSchedule, SortsByTimeOfDayAndKeepsUnreadableLines)
{
    QList<CallSheetScheduleBeat> schedule;
    // The list mixes a blank, a word, a time without its leading zero and the same time twice.
    // Sorted as text, "9:30" would land after "10:00".
    for (const char *time : {"10:00", "", "9:30", "08:15", "soon", "10:00"}) {
        CallSheetScheduleBeat beat;
        beat.id = QUuid::createUuid();
        beat.time = QString::fromLatin1(time);
        // The label records the line's starting position, so the expected order can tell the two
        // 10:00 lines apart.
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
        // The two readers treat the same value differently. A schedule line with a bad slot loses
        // the slot and survives, while a role with a bad slot is refused. Zero shows it well: the
        // line keeps 0, but the role throws because its slots start at 1.
        std::optional<qint64> beat; // a schedule line's slot
        std::optional<qint64> role; // an enabled role's slot; none: the role is unreadable
    } cases[] = {
        {QJsonValue(2), 2, 2},           {QJsonValue("2"), 2, 2},           {QJsonValue("x"), std::nullopt, std::nullopt},
        {QJsonValue("2 "), std::nullopt, std::nullopt}, {QJsonValue(1.5), std::nullopt, std::nullopt},
        {QJsonValue(0), 0, std::nullopt}, {QJsonValue(QJsonValue::Null), std::nullopt, 1},
        {QJsonValue(true), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        // The value is wrapped in an array because a QJsonDocument holds an array or an object,
        // not a bare value.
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
    // A missing slot means the same as null for a role: slot 1.
    EXPECT_EQ(CallSheetEnabledRole::fromJson(JsonReader(QJsonObject{{"key", "stylist"}})).slot, 1);

    const QList<CallSheetTeamRow> team{row("photo_assistant", 2), row("photo_assistant", 5), row("stylist")};
    // The next slot is one above the highest in use, so gaps are not filled: slots 2 and 5 give 6,
    // not 1 or 3. A role with no rows starts at 1.
    EXPECT_EQ(callSheetNextSlot(team, QStringLiteral("photo_assistant")), 6);
    EXPECT_EQ(callSheetNextSlot(team, QStringLiteral("hair")), 1);
}

TEST(CallSheetReadLists, AnUnreadableListMarksTheSheetNotEmpty)
{
    // One good line serves both as an array and as text holding that array, since a list may be
    // stored either way and has to read the same.
    const QJsonArray oneBeat{QJsonObject{{"label", "Call"}, {"time", "08:00:00"}}};
    const struct {
        const char *name;
        QJsonValue schedule;
        // Zero lines and no value are different answers. Null and "[]" are empty lists that can be
        // edited; broken text, an object in place of the list, or one line with a number as its
        // department makes the whole list unreadable.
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
        // This has to stop the test on a mismatch, because the size check below dereferences the
        // list.
        ASSERT_EQ(lists.schedule.has_value(), c.lines.has_value());
        if (c.lines) {
            EXPECT_EQ(lists.schedule->size(), *c.lines);
        }
        const CallSheetDraft draft = callSheetDraftFromRead(sheet, {});
        // One unreadable list is enough to block editing of the whole draft, and the draft names
        // that list by its stored key, "schedule".
        EXPECT_EQ(draft.canEdit(), c.lines.has_value());
        EXPECT_EQ(draft.unreadableLists, c.lines ? QStringList() : QStringList{"schedule"});
        // The other facts are still read, so the notes survive beside a broken schedule.
        EXPECT_EQ(draft.generalNotes, QStringLiteral("kept"));
    }
}

TEST(CallSheetDraftFromRead, DatesTimesAndZone)
{
    const struct {
        const char *date;
        std::optional<QDate> day;
        const char *zone;
        // The zone is not always kept as written: Europe/Milan, which is not a name in the time
        // zone database, becomes Europe/Rome.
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
        // The general call is a time of day that does not depend on the date, so it reads as 07:45
        // even where the date is missing or unreadable.
        EXPECT_EQ(draft.generalCall, QTime(7, 45));
    }
    // A wrap at the end of the day is kept through a save of any other field.
    const CallSheetDraft late = callSheetDraftFromRead(sheetWith({{"estimated_wrap", "24:00:00"}}), {});
    EXPECT_EQ(callSheetWireTime(late.estimatedWrap), QStringLiteral("24:00:00"));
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
        // Going through assign spreads the targets over the single fields and the lists, so the
        // cases below also check that call times look in both places.
        line.assign(people, teams);
        return line;
    };
    const CallSheetBeatPerson photographer{QStringLiteral("photographer"), 1};
    const struct {
        // Each level is tried in full before the next. In the case with blank and unreadable
        // times, the photographer's own two lines give no time, so the search falls through to the
        // photo line at 08:10. Where an own line has a time, it wins even over a later team line:
        // 10:00 beats 11:00.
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
        // The draft holds nothing but the schedule. scheduleCallTime takes the row as an argument,
        // so the row need not be in the team and the follow flag need not be on.
        CallSheetDraft draft;
        draft.schedule = c.schedule;
        EXPECT_EQ(draft.scheduleCallTime(c.row), c.expected);
    }

    // Adopting: nothing changes until a line names someone; then every row
    // follows, and a row no line concerns loses its call time.
    CallSheetDraft draft;
    draft.team = {row("photographer"), row("stylist")};
    // A call time set by hand on the stylist shows both halves of the rule: it survives the first
    // adoption and is cleared by the second.
    draft.team[1].callTime = QTime(5, 0);
    draft.schedule = {beat("06:45", {}, {})};
    draft.adoptScheduleCallTimesIfNeeded();
    EXPECT_FALSE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[1].callTime, QTime(5, 0));
    // Assigning changes the targets and leaves the line's time at 06:45, which is the call the
    // photographer then gets.
    draft.schedule[0].assign({photographer}, {});
    draft.adoptScheduleCallTimesIfNeeded();
    EXPECT_TRUE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    EXPECT_EQ(draft.team[1].callTime, std::nullopt);
    // With the targets gone, no line names anyone, yet the flag stays on. Rows therefore go on
    // following the schedule, and the photographer's 06:45 is cleared instead of being left
    // behind.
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
    // Nothing in the test calls the adoption, so reading the sheet has to do it. Bo is on the team
    // but no line concerns the stylist, so that row opens without a call time.
    EXPECT_TRUE(draft.callTimesFollowSchedule);
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    EXPECT_EQ(draft.team[1].callTime, std::nullopt);
}

TEST(CallSheetRecords, KeyRules)
{
    // The key list holds the one field set apart from the rest; a role with nothing but a key
    // still reads, as the stylist in the slot test does. The reader's result is dropped, so a
    // refusal can show itself only as a throw.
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
    // The whole object is compared, so a field the role did not have must stay out and not come
    // back as null or as empty text. The latitude goes in as a number and comes back as the text
    // "48.0", with its decimal.
    EXPECT_EQ(back, (QJsonObject{{"key", "custom"}, {"slot", 2}, {"department", "production"}, {"label", "Driver"},
                                 {"on_set", true}, {"call_location_lat", "48.0"}}));
}

TEST(CallSheetBeatTargets, AssignSplitAndMentions)
{
    CallSheetScheduleBeat beat;
    // Names are trimmed and repeats dropped before the targets are placed. The first team,
    // "photo", takes the single department field and "assistants" goes to the list.
    beat.assign({}, {"photo", " assistants ", "photo"});
    EXPECT_EQ(beat.department, QStringLiteral("photo"));
    EXPECT_EQ(beat.departments, QStringList{"assistants"});
    // Assigning again replaces the earlier targets. The producer takes the single role field,
    // driver 1 goes to the list and driver 0 is dropped, since slots start at 1. With a person in
    // the single field, "photo" moves to the list and the department is cleared.
    beat.assign({{"producer", 1}, {"driver", 1}, {"driver", 0}}, {"photo"});
    EXPECT_EQ(beat.roleKey, QStringLiteral("producer"));
    EXPECT_EQ(beat.people, (QList<CallSheetBeatPerson>{{"driver", 1}}));
    EXPECT_EQ(beat.department, std::nullopt);
    EXPECT_EQ(beat.departments, QStringList{"photo"});

    // This sets the lists directly and does not call assign, which would have moved the first
    // target into a single field. The split has to cope with lines whose targets are all in the
    // lists.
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
        // A label that names its targets is shared out among them: "Hair & Make-up" gives "Hair"
        // and "Make-up". "Lunch" for photo and styling renames the second line "Styling", while
        // for photo and assistants both lines keep "Lunch".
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
            // A role line without a slot would print as slot 0 and fail the comparison, so the
            // split has to carry the slot over.
            const QString target = line.roleKey ? *line.roleKey + u':' + QString::number(line.slot.value_or(0))
                                                : line.department.value_or(QString());
            lines.append(line.label + u'|' + target);
            // Each line that comes out has its one target in a single field, so both lists must be
            // empty.
            EXPECT_TRUE(line.people.isEmpty() && line.departments.isEmpty());
            EXPECT_EQ(line.time, QStringLiteral("12:00"));
        }
        EXPECT_EQ(lines, c.lines);
    }

    // The match is on whole words and ignores case: punctuation and hyphens end a word, so
    // "hair-and-make-up" counts and "Hairline" does not. A blank label or a blank key mentions
    // nothing.
    for (const auto &[label, mentions] : {std::pair{"Hair", true}, std::pair{"Hair — touch-ups", true},
                                          std::pair{"hair-and-make-up", true}, std::pair{"Hair & Catering", true},
                                          std::pair{"Hairline", false}, std::pair{"  ", false}})
        EXPECT_EQ(callSheetBeatLabelMentions(QString::fromUtf8(label), QStringLiteral("hair")), mentions) << label;
    EXPECT_FALSE(callSheetBeatLabelMentions(QStringLiteral("Hair"), QStringLiteral("  ")));
}

} // namespace
} // namespace orvo
