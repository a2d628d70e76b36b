// The payload of every shoot change: which keys each action sends, their
// types, and when a key is null or left out.
#include "publishing/shoots/SharedShootPayloads.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

// Checks the functions that turn a shoot change into its JSON payload, without a store or a
// network: an intent, a filled form and a workspace go in, and an object comes out. The builders
// below supply a shoot, a day and a workspace whose revisions all differ, so a payload that picks
// up the wrong one fails. A table then compares whole payloads, which makes a key that is null,
// left out or unexpected count as much as a wrong value. Removing a participant has its own
// function and its own test.
const QUuid kShoot{QStringLiteral("5A000000-0000-4000-8000-0000000000AA")};
// The ids are written in capitals here and expected in lower case in the payloads, so the rows
// also fix the form in which ids are sent.
const QUuid kDay{QStringLiteral("DA000000-0000-4000-8000-0000000000BB")};
const QUuid kSheet{QStringLiteral("C5000000-0000-4000-8000-0000000000CC")};
const QUuid kLinked{QStringLiteral("5A000000-0000-4000-8000-0000000000DD")};
const QUuid kPerson{QStringLiteral("9E000000-0000-4000-8000-0000000000EE")};

// Only the id and the revision are set; they are all that the payloads here take from the shoot.
SharedShoot payloadShoot()
{
    SharedShoot shoot;
    shoot.id = kShoot;
    shoot.revision = 3;
    return shoot;
}

// By default the day follows no sheet and has a roster revision. The two optionals behave
// differently when empty: without a roster revision its key is left out, while a designated day
// without a sheet revision sends previous_sheet_revision as null.
SharedShootDay payloadDay(bool designated = false, std::optional<qint64> sheetRevision = std::nullopt,
                          std::optional<QString> roster = QStringLiteral("r-9"))
{
    SharedShootDay day;
    day.id = kDay;
    day.shootId = kShoot;
    day.revision = 5;
    day.sheetDesignated = designated;
    day.sheetRevision = sheetRevision;
    day.rosterRevision = std::move(roster);
    return day;
}

// A form holds only the id of a chosen sheet or shoot. The revision sent with it is looked up
// here: 11 for the sheet, 8 for the shoot to link.
SharedShootWorkspace payloadWorkspace()
{
    SharedShootWorkspace workspace;
    workspace.sheets = {SharedShootSheet{kSheet, QStringLiteral("Dunes A"), QStringLiteral("2027-03-05"),
                                         QStringLiteral("Europe/Paris"), 11, QStringLiteral("draft")}};
    workspace.available = {SharedShootChoice{kLinked, QStringLiteral("Harbour"), 8}};
    return workspace;
}

// Turns the payload into Qt's own JSON type, so that both sides of a comparison are built and
// printed alike.
QJsonObject asJson(const EditorialJSON::Object &payload)
{
    return EditorialJSON::object(payload).toJsonValue().toObject();
}

// QJsonObject keeps its keys sorted, so equal objects give equal text whatever order their keys
// were added in, and a failure prints both payloads in full.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Each row: the intent, the form, and the whole payload expected.
TEST(SharedShootPayloads, EveryActionSendsItsKeys)
{
    // Keeps the machine's own locale out of the results. The default is set for the whole process
    // and stays so after this test.
    QLocale::setDefault(QLocale::c());
    const auto onShoot = [](const char *action) { return SharedShootIntent{QString::fromLatin1(action), payloadShoot(), {}, {}}; };
    // Adds the day and a Story revision of 12. Among the rows below only participant_add and
    // reconcile_team send that revision; the others must leave it out.
    const auto onDay = [](const char *action, SharedShootDay day = payloadDay()) {
        return SharedShootIntent{QString::fromLatin1(action), payloadShoot(), day, 12};
    };
    const QDate march4(2027, 3, 4);
    // The title has spaces around it and the note is nothing but spaces. Both are expected
    // unchanged, so the payload neither trims them nor turns a blank note into null.
    SharedShootForm details;
    details.title = QStringLiteral("  Dunes & sea ");
    details.organiser = QStringLiteral("external");
    details.note = QStringLiteral("   ");
    details.material = QStringLiteral("12 frames");
    details.zone = QStringLiteral("Europe/Paris");

    // fill() starts from an empty form, so a row sets only the fields its action reads, or those
    // it should ignore.
    struct Case
    {
        const char *name;
        SharedShootIntent intent;
        std::function<void(SharedShootForm &)> fill;
        const char *expected;
    };
    // The date governs two other keys: without one, timezone is null even when the form has a
    // zone, and plan_state is "proposed" even when the form says confirmed. A value that is merely
    // empty goes as null, as with delivery_on and owner_id. A choice that the workspace no longer
    // lists leaves its keys out altogether, so such a link comes to "{}".
    const Case cases[] = {
        {"create without a date", {QStringLiteral("create"), {}, {}, {}}, [&](auto &f) { f = details; },
         R"({"delivery_on":null,"expected_material":"12 frames","note":"   ","organiser":"external","owner_id":null,)"
         R"("plan_state":"proposed","planned_on":null,"timezone":null,"title":"  Dunes & sea "})"},
        {"create confirmed with an owner and a delivery", {QStringLiteral("create"), {}, {}, {}},
         [&](auto &f) {
             // Copies the shared details over the whole form, so it must come before the fields
             // set below. The zone is then cleared to show that a date can go with a null
             // timezone.
             f = details;
             f.zone.clear();
             f.date = march4;
             f.confirmed = true;
             f.owner = kPerson;
             f.delivery = QDate(2027, 4, 1);
         },
         R"({"delivery_on":"2027-04-01","expected_material":"12 frames","note":"   ","organiser":"external",)"
         R"("owner_id":"9e000000-0000-4000-8000-0000000000ee","plan_state":"confirmed","planned_on":"2027-03-04",)"
         R"("timezone":null,"title":"  Dunes & sea "})"},
        {"edit", onShoot("edit"), [&](auto &f) { f = details; },
         R"({"delivery_on":null,"expected_material":"12 frames","note":"   ","organiser":"external","owner_id":null,)"
         R"("revision":3,"shoot_id":"5a000000-0000-4000-8000-0000000000aa","title":"  Dunes & sea "})"},
        {"day_add, confirmed but no date", onShoot("day_add"), [](auto &f) { f.confirmed = true; },
         R"({"plan_state":"proposed","planned_on":null,"revision":3,"shoot_id":"5a000000-0000-4000-8000-0000000000aa",)"
         R"("timezone":null})"},
        {"day_plan with the day's zone", onDay("day_plan"),
         [&](auto &f) {
             // With a date present the zone is sent too. The form is not confirmed, so the plan
             // stays "proposed".
             f.date = march4;
             f.zone = QStringLiteral("Europe/Paris");
         },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"plan_state":"proposed",)"
         R"("planned_on":"2027-03-04","revision":3,"roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa",)"
         R"("timezone":"Europe/Paris"})"},
        {"day_return_to_plan without a date drops the zone", onDay("day_return_to_plan"),
         [](auto &f) {
             // The zone is filled in only to show that it is dropped, as this form has no date.
             f.zone = QStringLiteral("Europe/Paris");
             f.reason = QStringLiteral("Rain");
         },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"plan_state":"proposed","planned_on":null,)"
         R"("reason":"Rain","revision":3,"roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa",)"
         R"("timezone":null})"},
        {"day_complete with the date cleared", onDay("day_complete", payloadDay(false, std::nullopt, std::nullopt)),
         [](auto &f) { f.source = QStringLiteral("Producer"); },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"occurred_on":null,"revision":3,)"
         R"("shoot_id":"5a000000-0000-4000-8000-0000000000aa","source":"Producer"})"},
        {"day_correct_completion", onDay("day_correct_completion"),
         [&](auto &f) {
             // The same date field that day_plan sends as planned_on goes out as occurred_on for a
             // completion.
             f.date = march4;
             f.source = QStringLiteral("Desk");
             f.reason = QStringLiteral("Typo");
         },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"occurred_on":"2027-03-04","reason":"Typo",)"
         R"("revision":3,"roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa","source":"Desk"})"},
        {"day_cancel on a designated day without a sheet revision", onDay("day_cancel", payloadDay(true)),
         [](auto &f) { f.reason = QStringLiteral("Storm"); },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"previous_sheet_revision":null,)"
         R"("reason":"Storm","revision":3,"roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa"})"},
        {"day_reopen", onDay("day_reopen"), [](auto &f) { f.reason = QStringLiteral("Back on"); },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"reason":"Back on","revision":3,)"
         R"("roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa"})"},
        {"participant_add from the Story team", onDay("participant_add"), [](auto &f) { f.choice = kPerson; },
         R"({"candidate_id":"9e000000-0000-4000-8000-0000000000ee","day_id":"da000000-0000-4000-8000-0000000000bb",)"
         R"("day_revision":5,"revision":3,"roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa",)"
         R"("story_revision":12})"},
        {"participant_add of a member without a contact", onDay("participant_add"),
         [](auto &f) {
             // Someone picked from outside the Story team is sent by contact and member id with a
             // role, and the missing contact is an explicit null. The picked name is not sent, and
             // neither is a candidate_id.
             f.additionalPerson = SharedShootPersonPick{QStringLiteral("Di"), std::nullopt, kPerson};
             f.personRole = QStringLiteral("stylist");
         },
         R"({"contact_id":null,"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,)"
         R"("member_id":"9e000000-0000-4000-8000-0000000000ee","revision":3,"role_key":"stylist",)"
         R"("roster_revision":"r-9","shoot_id":"5a000000-0000-4000-8000-0000000000aa","story_revision":12})"},
        {"reconcile_team without a Story revision", {QStringLiteral("reconcile_team"), payloadShoot(), payloadDay(), {}},
         [](auto &) {},
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"revision":3,"roster_revision":"r-9",)"
         R"("shoot_id":"5a000000-0000-4000-8000-0000000000aa","story_revision":null})"},
        {"day_designate from a followed sheet", onDay("day_designate", payloadDay(true, 4)),
         [](auto &f) { f.choice = kSheet; },
         R"({"accept_schedule":true,"call_sheet_id":"c5000000-0000-4000-8000-0000000000cc","day_id":"da000000-0000-4000-8000-0000000000bb",)"
         R"("day_revision":5,"previous_sheet_revision":4,"revision":3,"roster_revision":"r-9",)"
         R"("sheet_revision":11,"shoot_id":"5a000000-0000-4000-8000-0000000000aa"})"},
        {"day_designate of a sheet no longer listed", onDay("day_designate"),
         [](auto &f) { f.choice = QUuid::createUuid(); },
         R"({"day_id":"da000000-0000-4000-8000-0000000000bb","day_revision":5,"revision":3,"roster_revision":"r-9",)"
         R"("shoot_id":"5a000000-0000-4000-8000-0000000000aa"})"},
        {"link", {QStringLiteral("link"), {}, {}, {}}, [](auto &f) { f.choice = kLinked; },
         R"({"revision":8,"shoot_id":"5a000000-0000-4000-8000-0000000000dd"})"},
        {"link of a shoot no longer listed", {QStringLiteral("link"), {}, {}, {}},
         [](auto &f) { f.choice = QUuid::createUuid(); }, "{}"},
        {"unlink", onShoot("unlink"), [](auto &) {},
         R"({"revision":3,"shoot_id":"5a000000-0000-4000-8000-0000000000aa"})"},
    };
    const SharedShootWorkspace workspace = payloadWorkspace();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedShootForm form;
        c.fill(form);
        const QJsonObject expected = QJsonDocument::fromJson(QByteArray(c.expected)).object();
        // Text that fails to parse gives an empty object, which would match an empty payload and
        // hide the mistake. Only the row that really says "{}" may be empty.
        ASSERT_FALSE(expected.isEmpty() && QByteArray(c.expected) != "{}") << "bad expectation";
        EXPECT_EQ(compact(asJson(shootActionPayload(c.intent, form, workspace))), compact(expected));
    }
    // Without a workspace, a chosen sheet adds nothing.
    SharedShootForm chosen;
    // The sheet's id is one that the test workspace lists, so it is the missing workspace alone
    // that keeps call_sheet_id out.
    chosen.choice = kSheet;
    EXPECT_FALSE(asJson(shootActionPayload(onDay("day_designate"), chosen, std::nullopt)).contains("call_sheet_id"));
}

TEST(SharedShootPayloads, RemovingAParticipant)
{
    SharedShootPerson fromTeam;
    fromTeam.id = kPerson;
    // With both ids set, the candidate id must win and participant_id must be absent.
    fromTeam.candidateId = QUuid(QStringLiteral("CA000000-0000-4000-8000-0000000000FF"));
    const QJsonObject byCandidate = asJson(shootRemovePayload(payloadShoot(), payloadDay(), fromTeam));
    EXPECT_EQ(byCandidate.value("candidate_id").toString(), QStringLiteral("ca000000-0000-4000-8000-0000000000ff"));
    EXPECT_FALSE(byCandidate.contains("participant_id"));

    // The same person without the candidate id: the payload now falls back to the participant's
    // own id. Exactly one of the two keys is sent in either case.
    SharedShootPerson added = fromTeam;
    added.candidateId.reset();
    const QJsonObject byId = asJson(shootRemovePayload(payloadShoot(), payloadDay(), added));
    EXPECT_EQ(byId.value("participant_id").toString(), QStringLiteral("9e000000-0000-4000-8000-0000000000ee"));
    EXPECT_FALSE(byId.contains("candidate_id"));
    // A removal carries the day's revision as well, 5 from payloadDay().
    EXPECT_EQ(byId.value("day_revision").toInt(), 5);
}

TEST(SharedShootPayloads, ActionKeysAreTheHistorys)
{
    const QStringList keys = sharedShootActionKeys();
    // The fourteen different actions in the table above and participant_remove, whose payload has
    // a function of its own. An action added to or taken from the list fails here.
    EXPECT_EQ(keys.size(), 15);
    EXPECT_EQ(keys.first(), QStringLiteral("create"));
    EXPECT_TRUE(keys.contains(QStringLiteral("participant_remove")));
    EXPECT_TRUE(keys.contains(QStringLiteral("unlink")));
}

} // namespace
} // namespace orvo
