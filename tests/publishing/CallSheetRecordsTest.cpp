/*
 * Checks how editable call sheet data turns into JSON for saving, and how dietary records read
 * back are merged into team rows. Small builders make rows, beats and dietary records with fixed
 * defaults, so each test changes just the fields it cares about and then compares JSON keys,
 * values and counts. The tests share no state, but within a test a draft or row is often altered
 * and converted again, so the order of statements matters. Exact key counts are asserted, which
 * means adding a parameter to a payload has to be matched here.
 */
#include "editorial/EditorialFailure.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "publishing/services/PublishingService.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {
namespace {

QTime localTime(int hour, int minute)
{
    return QTime(hour, minute);
}

// Keeps the time as raw text rather than a QTime, which lets a test feed in a blank time as well
// as a valid one.
CallSheetScheduleBeat beat(const char *label, const char *time)
{
    CallSheetScheduleBeat line;
    line.label = QString::fromUtf8(label);
    line.time = QString::fromLatin1(time);
    return line;
}

// Each call creates a new random id, so two calls with equal arguments still give different rows.
// Fields not set here keep their defaults, and several expectations below depend on that.
CallSheetTeamRow member(const char *key, const char *name, qint64 slot = 0)
{
    CallSheetTeamRow row;
    row.id = QUuid::createUuid();
    row.key = QString::fromLatin1(key);
    row.slot = slot;
    row.name = QString::fromUtf8(name);
    return row;
}

TEST(CallSheetWriteParams, BuildsTheProcedureObject)
{
    CallSheetDraft draft;
    draft.productionTitle = QStringLiteral("  Linen ");
    draft.productionDate = QDate(2026, 5, 14);
    draft.timezone = QStringLiteral("Europe/Milan");
    draft.unitLabel = QStringLiteral("  ");
    draft.generalCall = localTime(7, 30);
    // One complete location, one with a blank address and one with a blank label. The complete one
    // also has a blank text field and a single coordinate, to show what is left out of its JSON
    // object.
    draft.locations = {CallSheetNamedLocation{QUuid(), QStringLiteral(" Roof "), QStringLiteral(" 1 Street "),
                                              QStringLiteral(" "), 1.5, std::nullopt},
                       CallSheetNamedLocation{QUuid(), QStringLiteral("Label only"), QStringLiteral(" "), std::nullopt,
                                              std::nullopt, std::nullopt},
                       CallSheetNamedLocation{QUuid(), QStringLiteral(" "), QStringLiteral("Address only"), std::nullopt,
                                              std::nullopt, std::nullopt}};
    // Deliberately out of time order, with one blank time, to exercise both sorting and dropping.
    draft.schedule = {beat("Lunch", "10:30"), beat("Call", "08:00"), beat("No time", " ")};
    draft.productionContactPhone = QStringLiteral("+1 555");

    const QJsonObject params = CallSheetWriteParams(draft, std::nullopt).toJson();
    // Without a sheet id the key is absent rather than null, so the count of 22 below does not
    // include it.
    EXPECT_FALSE(params.contains(QStringLiteral("p_call_sheet_id")));
    EXPECT_EQ(params.size(), 22);
    EXPECT_EQ(params.value("p_production_title"), QJsonValue("Linen"));
    EXPECT_EQ(params.value("p_production_date"), QJsonValue("2026-05-14"));
    // Europe/Milan is not an IANA zone name, so it is replaced by Europe/Rome, which is.
    EXPECT_EQ(params.value("p_timezone"), QJsonValue("Europe/Rome"));
    // A label made of spaces becomes null, not an empty string.
    EXPECT_TRUE(params.value("p_unit_label").isNull());
    EXPECT_TRUE(params.value("p_estimated_wrap").isNull());
    EXPECT_EQ(params.value("p_general_call"), QJsonValue("07:30:00"));
    const QJsonArray locations = params.value("p_locations").toArray();
    // Three locations go in and one comes out, since a row needs both a label and an address. The
    // surviving text keeps its outer spaces, unlike the production title, which is trimmed.
    ASSERT_EQ(locations.size(), 1);
    EXPECT_EQ(locations.first().toObject(),
              (QJsonObject{{"label", " Roof "}, {"address", " 1 Street "}, {"lat", 1.5}}));
    const QJsonArray schedule = params.value("p_schedule").toArray();
    // The blank time is dropped and the rest are sorted, so 10:30, 08:00 becomes 08:00:00,
    // 10:30:00 and Lunch moves to second place.
    ASSERT_EQ(schedule.size(), 2);
    EXPECT_EQ(schedule.at(0).toObject().value("time"), QJsonValue("08:00:00"));
    EXPECT_EQ(schedule.at(1).toObject().value("label"), QJsonValue("Lunch"));
    // A phone number alone is enough to produce a contact; the name and role are filled in for it.
    EXPECT_EQ(params.value("p_contacts").toArray(),
              (QJsonArray{QJsonObject{{"name", "Production"}, {"role", "production"}, {"phone", "+1 555"}}}));

    // The zone replacement matches the exact text: with a leading space, Europe/Milan passes
    // through unchanged, and so does a zone that needs no replacement.
    for (const char *zone : {"Europe/Paris", " Europe/Milan"}) {
        draft.timezone = QString::fromLatin1(zone);
        EXPECT_EQ(CallSheetWriteParams(draft, QUuid::createUuid()).toJson().value("p_timezone"), QJsonValue(zone));
    }
}

// The same row is described twice, once as parameters for adding a member and once for updating
// one. The two halves differ in size and in how they express a missing value, so they can't be
// swapped.
TEST(RepresentedTeamEntry, CarriesAddAndUpdateParts)
{
    CallSheetDraft draft;
    CallSheetTeamRow row = member("stylist", "Ana ");
    row.callTime = localTime(9, 0);
    const QJsonObject plain = PublishingService::representedTeamEntry(row, draft).toJsonValue().toObject();
    EXPECT_EQ(plain.keys(), (QStringList{"add", "candidate_id", "dietary", "update"}));
    const QJsonObject add = plain.value("add").toObject();
    const QJsonObject update = plain.value("update").toObject();
    EXPECT_EQ(add.size(), 17);
    EXPECT_EQ(update.size(), 13);
    // A missing role label is null in the add half but an empty string in the update half.
    EXPECT_TRUE(add.value("p_role_label").isNull());
    EXPECT_EQ(update.value("p_role_label"), QJsonValue(QString()));
    EXPECT_EQ(add.value("p_full_name"), QJsonValue("Ana "));
    // The row has a 09:00 call time, yet it is held back while callTimesFollowSchedule is off: add
    // sends null and update sets its flag to false. Turning the option on below makes add send
    // 09:00:00.
    EXPECT_TRUE(add.value("p_call_time").isNull());
    EXPECT_EQ(update.value("p_set_call_time"), QJsonValue(false));
    EXPECT_EQ(update.value("p_set_call_location"), QJsonValue(true));
    for (const char *key : {"p_email", "p_contact_id", "p_custom_department", "p_keep_in_directory", "p_role_key",
                            "p_slot_index"})
        EXPECT_FALSE(update.contains(QLatin1String(key))) << key;

    draft.callTimesFollowSchedule = true;
    const QUuid a = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000a"));
    const QUuid b = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000b"));
    // Listed with b first on purpose. QMap iterates in key order, so the entry for a is expected
    // first whatever the insertion order, which keeps the output stable.
    row.rememberAgents = QMap<QUuid, QUuid>{{b, a}, {a, b}};
    row.agentMemberId = a;
    const QJsonObject agent = PublishingService::representedTeamEntry(row, draft).toJsonValue().toObject();
    EXPECT_EQ(agent.value("add").toObject().value("p_call_time"), QJsonValue("09:00:00"));
    const QJsonArray remembered = agent.value("remember_agents").toArray();
    ASSERT_EQ(remembered.size(), 2);
    EXPECT_EQ(remembered.at(0).toObject().value("contact_id"), QJsonValue("00000000-0000-4000-8000-00000000000a"));
    // An empty map leaves the key out entirely instead of sending an empty array.
    row.rememberAgents = QMap<QUuid, QUuid>();
    EXPECT_FALSE(PublishingService::representedTeamEntry(row, draft).toJsonValue().toObject().contains("remember_agents"));
}

TEST(RepresentedSheetInput, KeepsFilledRowsAndGetsAFreshOperationWhenItChanges)
{
    CallSheetDraft draft;
    CallSheetTeamRow custom = member("custom", "Lee");
    // One row has a blank name, and the custom row has a name but no further role details. Neither
    // counts as filled, so one of the three rows remains.
    draft.team = {member("stylist", "   "), custom, member("photographer", "Alex")};
    const EditorialJSON::Object input = PublishingService::representedSheetInput(draft);
    EXPECT_EQ(input.keys(), (QStringList{"fields", "team"}));
    EXPECT_EQ(input.value("team").toArray().size(), 1);
    EXPECT_FALSE(input.value("fields").toObject().contains("p_call_sheet_id"));
    EXPECT_TRUE(input.value("fields").toObject().value("p_unit_label").isNull());

    prepareRepresentationOperation(draft, std::nullopt);
    const std::optional<QUuid> first = draft.representationOperation;
    // Needed before the comparisons below, because two empty optionals would compare equal and
    // hide a missing id.
    ASSERT_TRUE(first);
    prepareRepresentationOperation(draft, std::nullopt);
    EXPECT_EQ(draft.representationOperation, first) << "a retry of the same input keeps its id";
    // Alters the photographer row, which is part of the input, so the stored operation id no
    // longer fits and must be replaced.
    draft.team[2].name = QStringLiteral("Alex B");
    prepareRepresentationOperation(draft, std::nullopt);
    EXPECT_NE(draft.representationOperation, first) << "an edited save is a new operation";
}

// Starts from a complete, valid record and replaces the overridden keys, then parses the result
// through JsonReader. A test can therefore break one field at a time and know that nothing else is
// wrong.
CallSheetDietaryRecord dietaryRecord(QJsonObject overrides = {})
{
    QJsonObject base{{"out_role_key", "stylist"},
                     {"out_slot_index", 0},
                     {"out_state", "recorded"},
                     {"out_selections", QJsonArray{"vegan"}},
                     {"out_note", "no nuts"},
                     {"out_contact_state", "unset"},
                     {"out_contact_selections", QJsonArray()},
                     {"out_recipient_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"},
                     {"out_member_access", "omitted"},
                     {"out_member_selections", QJsonArray()},
                     {"out_source", "production"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), it.value());
    return CallSheetDietaryRecord::fromJson(JsonReader(base));
}

TEST(CallSheetDietaryRecord, UsableSetsAndContactRecords)
{
    EXPECT_TRUE(isUsableSheetDietaryList({}));
    EXPECT_TRUE(isUsableSheetDietaryList({dietaryRecord()}));
    // One record with an unknown state makes the whole list unusable, even beside a valid one. An
    // empty list is usable.
    EXPECT_FALSE(isUsableSheetDietaryList({dietaryRecord(), dietaryRecord({{"out_state", "maybe"}})}));
    EXPECT_FALSE(isUsableSheetDietaryList({dietaryRecord({{"out_recipient_id", "x"}})}));
    // A contact record may lack a role key when its state is null too. With the default recorded
    // state, as in the next check, a null role key is rejected.
    EXPECT_TRUE(dietaryRecord({{"out_state", QJsonValue::Null}, {"out_role_key", QJsonValue::Null}}).isUsableContactRecord());
    EXPECT_FALSE(dietaryRecord({{"out_role_key", QJsonValue::Null}}).isUsableContactRecord());
}

TEST(CallSheetDietaryRecord, MergeLeavesEditedRowsAlone)
{
    // Must equal the out_recipient_id default in dietaryRecord, or the records would not match
    // these rows.
    const QUuid recipient = QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
    CallSheetTeamRow row = member("stylist", "Ana");
    row.sheetRecipientId = recipient;
    row.savedName = row.name;
    CallSheetTeamRow touched = row;
    // The copies need their own ids because identities is keyed by row id; with a shared id the
    // three entries would collapse into one.
    touched.id = QUuid::createUuid();
    touched.dietaryTouched = true;
    touched.dietaryNote = QStringLiteral("mine");
    CallSheetTeamRow renamed = row;
    renamed.id = QUuid::createUuid();
    // The identity below is taken from the new name, so it still agrees with the row. What marks
    // this row as edited is that its name differs from savedName.
    renamed.name = QStringLiteral("Ana B");
    renamed.savedName = QStringLiteral("Ana");
    QHash<QUuid, CallSheetPersonIdentity> identities;
    for (const CallSheetTeamRow &r : {row, touched, renamed})
        identities.insert(r.id, CallSheetPersonIdentity{recipient, 0, r.name, r.email, std::nullopt});

    const QList<CallSheetTeamRow> merged = mergeSheetDietaryList(
        {row, touched, renamed}, {dietaryRecord({{"out_note", "first"}}), dietaryRecord({{"out_note", "later"}})}, 1, 1,
        identities);
    EXPECT_TRUE(merged[0].dietaryLoaded);
    EXPECT_EQ(merged[0].dietaryNote, QStringLiteral("later")) << "the later record of one recipient wins";
    EXPECT_EQ(merged[0].dietarySelections, QStringList{"vegan"});
    EXPECT_EQ(merged[1], touched);
    EXPECT_EQ(merged[2], renamed);
    // The two numbers differ here, 1 against 2, so the result is treated as outdated and the row
    // comes back unchanged.
    EXPECT_EQ(mergeSheetDietaryList({row}, {dietaryRecord()}, 1, 2, identities).first(), row) << "a stale lookup";

    // An unusable list marks the untouched row as failed, with the reason in dietaryFailure, while
    // the row the user edited keeps its content and gets no failure mark.
    const QList<CallSheetTeamRow> failed =
        mergeSheetDietaryList({row, touched}, {dietaryRecord({{"out_state", "maybe"}})}, 1, 1, identities);
    EXPECT_TRUE(failed[0].dietaryLoadFailed);
    EXPECT_EQ(failed[0].dietaryFailure, QStringLiteral("sheet"));
    EXPECT_EQ(failed[1], touched);
}

TEST(CallSheetDietaryRecord, SaveInstructionModes)
{
    // Builds a row that is loaded, touched and blank, then applies the case's change.
    // keepInDirectory is set to false explicitly because it affects the contact mode, as the kept
    // case shows.
    const auto loaded = [](auto change) {
        CallSheetTeamRow row = member("stylist", "Ana");
        row.dietaryLoaded = true;
        row.dietaryTouched = true;
        row.dietarySource = QStringLiteral("production");
        row.dietaryContactState = QStringLiteral("unset");
        row.keepInDirectory = false;
        change(row);
        return row;
    };
    // An empty mode means no instruction is expected at all, and contactMode is then not compared.
    // Blank content gives clear by default, but record when a contact note applies or the source
    // is member, so blank alone does not decide the mode.
    const struct {
        const char *name;
        CallSheetTeamRow row;
        std::optional<QString> mode;
        QString contactMode;
    } cases[] = {
        {"blank note, no contact note", loaded([](CallSheetTeamRow &r) { r.dietaryNote = QStringLiteral("  "); }),
         QStringLiteral("clear"), QStringLiteral("none")},
        {"blank, the contact's note applies",
         loaded([](CallSheetTeamRow &r) { r.dietaryApplicableContactNote = QStringLiteral("halal"); }),
         QStringLiteral("record"), QStringLiteral("none")},
        {"selections, no contact, not kept", loaded([](CallSheetTeamRow &r) { r.dietarySelections = {"vegan"}; }),
         QStringLiteral("record"), QStringLiteral("none")},
        {"selections, kept in the directory", loaded([](CallSheetTeamRow &r) {
             r.dietarySelections = {"vegan"};
             r.keepInDirectory = true;
         }),
         QStringLiteral("record"), QStringLiteral("fill_unset")},
        {"confirmed none, replacing", loaded([](CallSheetTeamRow &r) {
             r.dietaryConfirmedNone = true;
             r.dietaryReplaceContact = true;
         }),
         QStringLiteral("none"), QStringLiteral("replace")},
        {"member source", loaded([](CallSheetTeamRow &r) { r.dietarySource = QStringLiteral("member"); }),
         QStringLiteral("record"), QStringLiteral("none")},
        {"untouched adoption without content", loaded([](CallSheetTeamRow &r) {
             r.dietaryTouched = false;
             r.dietaryAdoptedFromContact = true;
         }),
         std::nullopt, QString()},
        {"failed source", loaded([](CallSheetTeamRow &r) { r.dietarySource = QStringLiteral("failed"); }), std::nullopt,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EditorialJSON::Object> instruction = dietarySaveInstruction(c.row);
        // Also guards the dereference of c.mode below: past this check, an existing instruction
        // implies an expected mode. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(instruction.has_value(), c.mode.has_value());
        if (!instruction)
            continue;
        EXPECT_EQ(instruction->value("p_mode").toString(), *c.mode);
        EXPECT_EQ(instruction->value("p_contact_mode").toString(), c.contactMode);
    }
}

} // namespace
} // namespace orvo
