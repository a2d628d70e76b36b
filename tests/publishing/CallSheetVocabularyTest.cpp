// The call-sheet records' vocabulary and forms: departments and roles, team
// order and assembly, the live link, states, contacts, the preview and the
// stored and written forms.
#include "CallSheetRulesSupport.h"

namespace orvo {
namespace {

// Checks the fixed words of a call sheet, meaning its departments, roles, families and teams, and
// then the forms built on them. Enabled roles and recipients are joined into team rows, a draft
// carries the rows, and the draft is given out as preview JSON, as its own stored JSON or as write
// parameters. Other tests cover what is derived from a stored sheet or recipient: its segment,
// delivery texts, personal link and contacts. Each test builds its own data, so none depends on
// another having run.
TEST(CallSheetVocabulary, DepartmentsTeamsFamiliesAndLabels)
{
    EXPECT_EQ(callSheetDepartments().size(), 7);
    EXPECT_EQ(callSheetDepartments().last(), CallSheetDepartment::Other);
    // Department keys match exactly, so a capital or a leading space is enough to miss.
    // "assistants" misses for another reason: it is a team that a schedule line can name, not a
    // department.
    for (const char *raw : {"Production", " photo", "assistants"})
        EXPECT_FALSE(callSheetDepartmentFromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(callSheetBeatTeams().size(), 8);
    EXPECT_EQ(callSheetBeatTeams().at(2).key, QStringLiteral("assistants"));
    EXPECT_EQ(callSheetRoleFamilies().size(), 11);
    const auto family = callSheetRoleFamilyOf(QStringLiteral("photo_assistant"));
    ASSERT_TRUE(family);
    // Both numbers count from zero, so the photo assistant is the fifth role of the first family.
    // The position decides where a new row goes in callSheetInsertTeamRow.
    EXPECT_EQ(family->family, 0);
    EXPECT_EQ(family->position, 4);
    // Having no family is a normal answer, not an error: such rows can still be on a team, but
    // have no neighbours to join.
    for (const char *none : {"driver", "custom", "Photographer"})
        EXPECT_FALSE(callSheetRoleFamilyOf(QString::fromLatin1(none))) << none;

    // A custom label is trimmed, and a blank one falls back to "Custom". The slot shows in some
    // labels and not in others: a photo assistant in slot 1 is "Photo assistant 1", while a
    // photographer in slot 3 is plain "Photographer". A key that is not known exactly, such as
    // "Photographer" with a capital, falls into the "other" department.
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

    // The assistants team goes by role key, so it still includes a photo assistant whose row was
    // moved to beauty. The photo team includes a row through its department, and an unknown team
    // includes nobody.
    EXPECT_TRUE(callSheetBeatTeamIncludes(QStringLiteral("assistants"), row("photo_assistant", 1, "beauty")));
    EXPECT_TRUE(callSheetBeatTeamIncludes(QStringLiteral("photo"), row("photo_assistant")));
    EXPECT_FALSE(callSheetBeatTeamIncludes(QStringLiteral("crew"), row("photographer")));
    // These ranks settle which line gives a row its call time when several teams cover it: a team
    // of roles ranks above a department, and an unknown team ranks lowest.
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("assistants")), 2);
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("photo")), 1);
    EXPECT_EQ(callSheetBeatTeamSpecificity(QStringLiteral("crew")), 0);
}

TEST(CallSheetTeamOrder, NewRowsJoinTheirFamily)
{
    // Within a family, a new row goes after the members that precede or equal it and before those
    // that follow: a stylist agent lands between stylist and stylist assistant, and a stylist goes
    // ahead of an assistant already there. With no relative in the team it goes to the end. A
    // driver has no family, so it goes to the end even when another driver is present.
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
        // The new row has slot 9 and the existing ones slot 1, so the result shows which of two
        // rows with the same key was added.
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
    // The list is built to provoke wrong matches: two recipients share photographer slot 1, the
    // stylist's e-mail will differ from the role's, and talent slot 4 has no enabled role.
    const QList<CallSheetRecipientRead> crew{recipient("photographer", 1, "Ada", "Ada@Example.test "),
                                             recipient("photographer", 1, "Second", "second@example.test"),
                                             recipient("stylist", 1, "Bo", "bo@example.test"),
                                             recipient("talent", 4, "Unlisted", "x@example.test")};
    // The slot is left at its default, and the roles match recipients in slot 1. A null e-mail
    // leaves the field unset, which is different from an empty one.
    const auto role = [](const char *key, const char *email) {
        CallSheetEnabledRole made;
        made.key = QString::fromLatin1(key);
        if (email)
            made.email = QString::fromLatin1(email);
        return made;
    };
    // Roles lead and recipients fill in, so the talent recipient without a role adds no row. The
    // photographer's two e-mails differ in case and in outer spaces and still count as the same
    // person.
    const QList<CallSheetTeamRow> team = callSheetTeamFromEnabledRoles(
        {role("photographer", " ada@example.test"), role("stylist", "other@example.test"), role("hair", nullptr)}, crew);
    ASSERT_EQ(team.size(), 3) << "one row per enabled role";
    EXPECT_EQ(team[0].name, QStringLiteral("Ada")) << "the first recipient of a slot";
    // The row's address has neither the spaces nor the capitals found in the two sources.
    EXPECT_EQ(team[0].email, QStringLiteral("ada@example.test"));
    EXPECT_EQ(team[0].sheetRecipientId, crew[0].id);
    EXPECT_EQ(team[0].savedContactId, crew[0].contactId);
    EXPECT_EQ(team[0].callTime, QTime(7, 30));
    EXPECT_EQ(team[0].phone, QStringLiteral("+1 555"));
    EXPECT_EQ(team[1].email, QStringLiteral("other@example.test"));
    // The stylist matches by key and slot but not by e-mail, so nothing of Bo's may leak into the
    // row: no recipient id, no contact and no saved name. Linking them would tie one person's row
    // to another person's record.
    EXPECT_FALSE(team[1].sheetRecipientId) << "another e-mail is another person";
    EXPECT_FALSE(team[1].contactId);
    EXPECT_TRUE(team[1].savedName.isEmpty());
    // With no recipient for hair, the row falls back on its role: the department comes from the
    // key, there is no call time, and the person is taken to be on set.
    EXPECT_EQ(team[2].department, QStringLiteral("beauty"));
    EXPECT_FALSE(team[2].callTime);
    EXPECT_TRUE(team[2].onSet);

    const QList<CallSheetTeamRow> defaults = defaultCallSheetTeam();
    EXPECT_EQ(keysOf(defaults), (QStringList{"photographer:1", "photo_assistant:1", "stylist:1", "stylist_assistant:1",
                                             "talent:1", "hair:1", "make_up:1", "producer:1",
                                             "production_assistant:1"}));
    // Rows are told apart by id as well as by key and slot, so each new row needs an id of its
    // own.
    EXPECT_NE(defaults[0].id, defaults[1].id);

    CallSheetTeamRow custom = row("custom");
    custom.customLabel = QStringLiteral("Runner");
    custom.department = QStringLiteral("production");
    // A custom role is locked when the row it is made from has a label and a known department.
    // "Production" with a capital is not a known key, so the second try stays unlocked.
    EXPECT_TRUE(callSheetTeamRowForSlot(QStringLiteral("custom"), 2, custom).customRoleLocked);
    custom.department = QStringLiteral("Production");
    EXPECT_FALSE(callSheetTeamRowForSlot(QStringLiteral("custom"), 2, custom).customRoleLocked);
    const CallSheetEnabledRole written = CallSheetEnabledRole::fromTeamRow(row("custom"));
    // A custom row that was given no department is still written with one, "other".
    EXPECT_EQ(written.department, QStringLiteral("other"));
    EXPECT_FALSE(CallSheetEnabledRole::fromTeamRow(row("photographer")).explicitRepresentation);
    // The flag follows from the role. The test sets nothing but key and slot on both rows, and the
    // agent gets the flag while the photographer does not.
    EXPECT_EQ(CallSheetEnabledRole::fromTeamRow(row("talent_agent")).explicitRepresentation, true);
}

TEST(CallSheetPersonalLink, TheTokenIsOnePathSegment)
{
    const QUrl base(QStringLiteral("https://verify.example.test"));
    // Characters with a meaning in a URL must be escaped inside the token: "a/b?c" becomes
    // "a%2Fb%3Fc". A slash at the end of the base is not doubled. There is no link for an empty or
    // missing token, for a base that is not https, or for an empty base.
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
        // Stops the case when a link is missing or unexpected; cases that rightly have none leave
        // the loop just below, before the link is dereferenced.
        ASSERT_EQ(link.has_value(), c.link != nullptr);
        if (!link)
            continue;
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromLatin1(c.link));
        // The path is counted in its encoded form, where an escaped slash stays "%2F". The two
        // slashes are those around "verify"; a third would mean the token had split into two
        // segments.
        EXPECT_EQ(link->path(QUrl::FullyEncoded).count(u'/'), 2) << "one segment under /verify/";
        // An unescaped question mark in the token would start a query here and cut the token
        // short.
        EXPECT_TRUE(link->query().isEmpty());
    }
}

TEST(CallSheetStates, SegmentAndDeliveryTexts)
{
    // Cancelled wins from either side: a cancelled status beats a public state of "past", and a
    // public state of "cancelled" beats an active status. An empty public state and a draft both
    // count as current, and letter case in the public state is ignored.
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

    // The note has up to two lines, the count of people behind and then the reason sending is
    // blocked. A cancelled sheet keeps the count but drops the advice to add someone, and the
    // count of one takes the singular.
    EXPECT_EQ(callSheetDeliveryNote(sheetWith({{"behind_count", 2}, {"send_block_reason", "no_recipients"}})),
              (QStringList{"2 people are behind.", "Add someone with an email before sending."}));
    EXPECT_EQ(callSheetDeliveryNote(sheetWith(
                  {{"status", "cancelled"}, {"behind_count", 1}, {"send_block_reason", "no_recipients"}})),
              QStringList{"1 person is behind."});
    // Zero people adds no line, and the reason "past" has no text of its own, so the note is
    // empty.
    EXPECT_TRUE(callSheetDeliveryNote(sheetWith({{"behind_count", 0}, {"send_block_reason", "past"}})).isEmpty());
    // The counts are sent, pushed and failed, in that order. Parts that are zero are left out, so
    // three failures alone read "3 failed.", and three zeros get a sentence of their own.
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
    // The role is matched without regard to case or outer spaces, so " Production " is found and
    // the unlabelled contact becomes an extra. Without a production contact that has a name, the
    // first unlabelled one stands in. An empty production entry is dropped and not counted as an
    // extra.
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
    // A phone number alone is enough to make a production contact, which then takes the name
    // "Production". Among the extras, Lee is dropped for holding the dedicated production role and
    // the blank name is dropped too, which leaves the caterer.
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
    // A fixed number of keys makes the test fail when a field is added to the preview or lost from
    // it; the same goes for the team row below.
    EXPECT_EQ(body.size(), 21);
    EXPECT_EQ(body.value("productionTitle"), QJsonValue("Autumn study"));
    EXPECT_EQ(body.value("productionDate"), QJsonValue("2026-10-27"));
    EXPECT_EQ(body.value("generalCall"), QJsonValue("09:00"));
    EXPECT_EQ(body.value("estimatedWrap"), QJsonValue("18:00"));
    EXPECT_EQ(body.value("team").toArray().size(), 2);
    // Each row carries its own call, which the preview prints as the stored sheet does.
    EXPECT_EQ(body.value("team").toArray().at(0).toObject().size(), 12);
    // The expected value is worked out from the draft, so this checks that the preview and
    // savedCallTime agree, whatever the sample's time is.
    EXPECT_EQ(body.value("team").toArray().at(0).toObject().value("callTime"),
              QJsonValue(callSheetHourMinute(sample.savedCallTime(sample.team.at(0)))));
    EXPECT_EQ(body.value("contacts").toArray(),
              (QJsonArray{QJsonObject{{"name", "Rena Castell"}, {"role", "production"}, {"phone", "+33 1 99 00 27 45"},
                                      {"email", ""}}}));
    const CallSheetDraft again = sampleCallSheet();
    // Two samples differ in this id and still give equal bodies, so ids made afresh for each draft
    // must stay out of the preview and its signature.
    EXPECT_NE(again.representationOperation, sample.representationOperation);
    EXPECT_EQ(again.previewJSON(QStringLiteral("draft"), 0), body);

    const QString signature = sample.previewSignature(QStringLiteral("draft"), 0);
    EXPECT_EQ(again.previewSignature(QStringLiteral("draft"), 0), signature);
    CallSheetDraft changed = sample;
    // The signature follows what is drawn, not the stored text, so a time written with seconds
    // must not change it.
    changed.schedule[0].time = QStringLiteral("09:00:00");
    EXPECT_EQ(changed.previewSignature(QStringLiteral("draft"), 0), signature) << "nothing drawn changed";
    CallSheetDraft called = sample;
    called.team[0].callTime = QTime(5, 15);
    // The schedule is emptied and the flag turned off so that the call set on the row is the one
    // in force; otherwise it could be replaced by a time from the schedule and the two drafts
    // would look alike.
    called.callTimesFollowSchedule = false;
    called.schedule.clear();
    CallSheetDraft calledLater = called;
    calledLater.team[0].callTime = QTime(5, 45);
    EXPECT_NE(calledLater.previewSignature(QStringLiteral("draft"), 0), called.previewSignature(QStringLiteral("draft"), 0))
        << "a person's call is drawn";
    // This draft still has the rewritten time from above, which left the signature alone, so the
    // new phone number is what changes it.
    changed.team[0].phone = QStringLiteral("+1");
    EXPECT_NE(changed.previewSignature(QStringLiteral("draft"), 0), signature);
    // The second argument is part of the signature, so the same draft with 1 in place of 0 has to
    // differ.
    EXPECT_NE(sample.previewSignature(QStringLiteral("draft"), 1), signature);
    CallSheetDraft empty;
    // An unset time is sent as empty text. A missing key would give an undefined value and fail
    // this comparison.
    EXPECT_EQ(empty.previewJSON(QStringLiteral("draft"), 0).value("generalCall"), QJsonValue(""));
}

// A journal item written before times were wall-clock times still reads:
// ISO instants become the date and time of day in the sheet's zone.
TEST(CallSheetStoredForm, TheLandedFormReadsBack)
{
    // Tokyo is nine hours ahead of UTC, so 15:00Z on 13 May is midnight on 14 May there, and
    // 22:30Z is 07:30. Reading the date without the zone would give the day before.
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
             // The row is written in the current form and then changed back to the earlier one: no
             // customRoleLocked, an instant for the call time, and represented people as bare ids
             // in place of objects.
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
    // 21:45Z is 06:45 in Tokyo. The draft follows its schedule, whose one line is at 08:00, yet
    // the stored call is kept: reading this form does not work the call times out again.
    EXPECT_EQ(draft.team[0].callTime, QTime(6, 45));
    // Both an optional and its first element are read next, so the test has to stop here if the
    // people are missing.
    ASSERT_TRUE(draft.team[0].representedPeople);
    // The stored id is in capitals; QUuid compares by value, so the spelling does not matter.
    EXPECT_EQ(draft.team[0].representedPeople->at(0).contactId,
              QUuid::fromString(QStringLiteral("7c000000-0000-4000-8000-0000000000c1")));
    ASSERT_EQ(draft.schedule.size(), 1);
    // Empty text in a target field means no target, so it must not come back as a department with
    // an empty name.
    EXPECT_EQ(draft.schedule[0].department, std::nullopt);
    // A person stored as the text "hair:2" is split into the role key and slot 2.
    EXPECT_EQ(draft.schedule[0].people, (QList<CallSheetBeatPerson>{{"hair", 2}}));

    const CallSheetDraft again = CallSheetDraft::fromJson(JsonReader(draft.toJson()));
    // Writing and reading again must give an equal draft, which also shows that the converted
    // times are not shifted by the zone a second time.
    EXPECT_EQ(again, draft);
    EXPECT_EQ(draft.toJson().value("generalCall"), QJsonValue("07:30:00"));
    EXPECT_EQ(draft.toJson().value("productionDate"), QJsonValue("2026-05-14"));
}

TEST(CallSheetWriteForms, ScheduleLinesWriteWallClockTimesAndTargets)
{
    // The stored lines are out of order, one time lacks its leading zero and a slot is text, so
    // the written form has to put all three right.
    CallSheetDraft draft = callSheetDraftFromRead(
        sheetWith({{"schedule", QJsonArray{QJsonObject{{"label", "Late"}, {"time", "10:00:00"}},
                                           QJsonObject{{"label", "Early"}, {"time", "9:30"}, {"role_key", "hair"},
                                                       {"slot", "1"}}}}}),
        {});
    const QJsonArray schedule = CallSheetWriteParams(draft, std::nullopt).toJson().value("p_schedule").toArray();
    // The lines come out by time, with 9:30 as "09:30:00" and the slot as the number 1. The
    // comparison is exact: "Late" has no target, so it must not carry empty target keys, and
    // neither line may write an id.
    EXPECT_EQ(schedule, (QJsonArray{QJsonObject{{"label", "Early"}, {"time", "09:30:00"}, {"role_key", "hair"}, {"slot", 1}},
                                    QJsonObject{{"label", "Late"}, {"time", "10:00:00"}}}));
    EXPECT_TRUE(draft.callTimesFollowSchedule) << "a line names someone";
}

} // namespace
} // namespace orvo
