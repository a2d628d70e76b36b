#include "DocumentsServiceTestSupport.h"

#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"

#include "localbackend/Fault.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// These names serve to look up recorded calls, to place faults and to match the end of a request
// path, so they must equal the procedure names the service calls.
const QString kAdd = QStringLiteral("orvo_verify_add_call_sheet_recipient");
const QString kUpdate = QStringLiteral("orvo_verify_update_call_sheet_recipient");
const QString kRemove = QStringLiteral("orvo_verify_remove_call_sheet_recipient");

// Builds one team row with a 07:00 call time; department, custom label and contact stay unset for
// the test to fill. The id is new on every call, so two rows built for the same slot and person
// differ in id. Tests that rebuild a row and expect it to count as unchanged therefore rely on
// matching by slot and email, not by this id.
CallSheetTeamRow crewRow(const char *key, qint64 slot, const char *name, const char *email)
{
    CallSheetTeamRow row;
    row.id = QUuid::createUuid();
    row.key = QString::fromLatin1(key);
    row.slot = slot;
    row.name = QString::fromUtf8(name);
    row.email = QString::fromUtf8(email);
    row.callTime = QTime(7, 0);
    return row;
}

class DocumentsTeamSyncTest : public DocumentsServiceTest
{
protected:
    // Wraps a team in an otherwise fixed draft. The call time flag keeps its default, which the
    // create test relies on when it expects no call time to be sent.
    CallSheetDraft draftWith(QList<CallSheetTeamRow> team) const
    {
        CallSheetDraft draft;
        draft.productionTitle = QStringLiteral("Linen");
        draft.productionDate = QDate(2026, 5, 14);
        // Not a zone name of the IANA database, which covers Milan with Europe/Rome; the create
        // test expects that name to go out instead.
        draft.timezone = QStringLiteral("Europe/Milan");
        draft.team = std::move(team);
        return draft;
    }

    // Reads the recipients back through the service, keyed by role and slot such as "stylist:0".
    // Two recipients in one slot would collapse into one entry, so the size counts filled slots.
    // As this is a request of its own, call it after taking what you need from the recorded ones.
    QHash<QString, CallSheetRecipientRead> bySlot(const QUuid &sheet)
    {
        QHash<QString, CallSheetRecipientRead> found;
        for (const CallSheetRecipientRead &r : run(service->loadCallSheetRecipients(sheet)))
            found.insert(r.roleKey + u':' + QString::number(r.slotIndex), r);
        return found;
    }
};

TEST_F(DocumentsTeamSyncTest, CreateWritesTheSheetThenItsCrew)
{
    CallSheetTeamRow custom = crewRow("custom", 0, "Lee", "lee@example.test");
    custom.department = QStringLiteral("Art");
    custom.customLabel = QStringLiteral("Set painter");
    CallSheetTeamRow stylist = crewRow("stylist", 0, "Ana", "ana@example.test");
    stylist.department = QStringLiteral("Wardrobe");
    // The grip row has a blank name and no email: it still enables its role, giving three roles,
    // but yields no recipient, giving two adds.
    const QUuid sheet = run(service->createCallSheet(draftWith({stylist, crewRow("grip", 0, "  ", ""), custom}))).id;

    const QJsonObject params = standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).first();
    EXPECT_EQ(params.value("p_timezone"), QJsonValue("Europe/Rome"));
    EXPECT_EQ(params.value("p_enabled_roles").toArray().size(), 3) << "every row is an enabled role";
    const QList<QJsonObject> adds = standIn.callsOf(kAdd);
    ASSERT_EQ(adds.size(), 2);
    // QUuid prints lower case, while the service sends ids in upper case, hence the conversion
    // before comparing.
    EXPECT_EQ(adds.at(0).value("p_call_sheet_id").toString(), sheet.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(adds.at(0).contains("p_call_time")) << "call times do not follow the schedule";
    // The stylist does have a department, Wardrobe; it is left out because the role is not a
    // custom one.
    EXPECT_FALSE(adds.at(0).contains("p_custom_department"));
    EXPECT_EQ(adds.at(1).value("p_custom_department"), QJsonValue("Art"));
    EXPECT_FALSE(adds.at(0).contains("p_phone_override"));
    EXPECT_EQ(bySlot(sheet).size(), 2);
}

TEST_F(DocumentsTeamSyncTest, MatchesSlotsByPersonAndRemovesWhatIsNoLongerFilled)
{
    CallSheetTeamRow stylist = crewRow("stylist", 0, "Ana", "ana@example.test");
    CallSheetTeamRow photographer = crewRow("photographer", 0, "Alex", "alex@example.test");
    CallSheetTeamRow custom = crewRow("custom", 1, "Lee", "lee@example.test");
    custom.customLabel = QStringLiteral("Painter");
    // The producer's and the talent's slots enabled, empty: a crew row fills an enabled slot.
    const QUuid sheet = run(service->createCallSheet(draftWith(
                                {stylist, photographer, custom, crewRow("producer", 0, "", ""), crewRow("talent", 0, "", "")})))
                            .id;
    // Taken before the sync, since the row ids tell an update in place (same id) from a remove and
    // add (new id).
    const QHash<QString, CallSheetRecipientRead> before = bySlot(sheet);

    // Differs from the stored address in case and outer spaces alone, so it must still count as
    // the same person.
    stylist.email = QStringLiteral("  ANA@example.test ");
    photographer.email = QStringLiteral("alex.new@example.test");
    // The contact arrives together with a different address, so it must not be carried over to the
    // newly added person.
    photographer.contactId = QUuid::createUuid();
    // Name and email are still there; the blank label alone makes a custom slot count as unfilled.
    custom.customLabel = QStringLiteral(" ");
    // Ana already holds the stylist slot, so adding her as producer is refused. The talent row
    // comes after it in the team to show that later rows are still handled.
    CallSheetTeamRow duplicate = crewRow("producer", 0, "Ana again", "ana@example.test");
    CallSheetTeamRow talent = crewRow("talent", 0, "Jo", "jo@example.test");
    standIn.clearRequests();
    CallSheetDraft following = draftWith({stylist, photographer, custom, duplicate, talent});
    following.callTimesFollowSchedule = true;
    run(service->syncCallSheetTeam(sheet, following.team, true));

    const QHash<QString, CallSheetRecipientRead> after = bySlot(sheet);
    EXPECT_EQ(after.value("stylist:0").id, before.value("stylist:0").id) << "a case-only change updates in place";
    EXPECT_NE(after.value("photographer:0").id, before.value("photographer:0").id);
    EXPECT_EQ(after.value("photographer:0").email, QStringLiteral("alex.new@example.test"));
    EXPECT_FALSE(after.value("photographer:0").contactId) << "a new person is added without the old contact";
    EXPECT_FALSE(after.contains("custom:1")) << "a custom slot without a label is stale";
    EXPECT_FALSE(after.contains("producer:0")) << "refused as already on the sheet";
    EXPECT_TRUE(after.contains("talent:0")) << "the walk went on after the refusal";

    const QJsonObject update = standIn.callsOf(kUpdate).first();
    EXPECT_EQ(update.value("p_set_call_time"), QJsonValue(true));
    EXPECT_EQ(update.value("p_call_time"), QJsonValue("07:00:00"));
    EXPECT_EQ(update.value("p_set_call_location"), QJsonValue(true));
    // An update sends an empty string for a phone that is not set, whereas the create test expects
    // an add to leave the field out.
    EXPECT_EQ(update.value("p_phone_override"), QJsonValue(QString()));
    EXPECT_FALSE(update.contains("p_email"));
    EXPECT_FALSE(update.contains("p_contact_id"));
    for (const QJsonObject &add : standIn.callsOf(kAdd))
        EXPECT_FALSE(add.contains("p_contact_id") && add.value("p_email") == QJsonValue("alex.new@example.test"));
}

// The update names no revision: a row already as the team has it is not
// written, so a change another operator makes meanwhile is not put back.
TEST_F(DocumentsTeamSyncTest, ARowAlreadyAsTheTeamHasItIsNotWritten)
{
    const CallSheetTeamRow stylist = crewRow("stylist", 0, "Ana", "ana@example.test");
    const CallSheetTeamRow talent = crewRow("talent", 0, "Jo", "jo@example.test");
    const QUuid sheet = run(service->createCallSheet(draftWith({stylist, talent}))).id;
    // Drops the calls made by the create, so the count below covers the sync alone.
    standIn.clearRequests();
    CallSheetTeamRow renamed = talent;
    renamed.name = QStringLiteral("Jo Park");
    run(service->syncCallSheetTeam(sheet, {stylist, renamed}, false));
    const QList<QJsonObject> updates = standIn.callsOf(kUpdate);
    ASSERT_EQ(updates.size(), 1) << "only the row that changed is written";
    // Both sides are lowered because ids go out in upper case.
    EXPECT_EQ(updates.first().value("p_id").toString().toLower(),
              bySlot(sheet).value("talent:0").id.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(bySlot(sheet).value("talent:0").fullName, QStringLiteral("Jo Park"));
}

TEST_F(DocumentsTeamSyncTest, AFailedStepStopsTheRest)
{
    const QUuid sheet = run(service->createCallSheet(draftWith({crewRow("stylist", 0, "Ana", "ana@example.test")}))).id;
    standIn.fail(kUpdate, QStringLiteral("42501"), QStringLiteral("permission denied"));
    // The stylist's row changes, so its update goes out (and is refused).
    EXPECT_TRUE(runExpecting<PostgrestError>(service->syncCallSheetTeam(
        sheet, {crewRow("stylist", 0, "Ana Lis", "ana@example.test"), crewRow("talent", 0, "Jo", "jo@example.test")},
        false)));
    // The talent follows the stylist in the team, so its absence shows that the walk ended at the
    // refused update.
    EXPECT_FALSE(bySlot(sheet).contains("talent:0"));
}

// Only the procedure's code says a person is already on the sheet: a refusal
// of another code fails the sync, whatever its text says.
TEST_F(DocumentsTeamSyncTest, AlreadyOnTheSheetIsReadFromTheCodeNeverTheText)
{
    const QUuid sheet = run(service->createCallSheet(draftWith({crewRow("stylist", 0, "Ana", "ana@example.test")}))).id;
    // Placed after the create, which goes through the same add procedure and would otherwise meet
    // the fault itself. The text sounds like a duplicate, but the code P0001 must make the sync
    // fail.
    standIn.fail(kAdd, QStringLiteral("P0001"), QStringLiteral("jo@example.test is already on this sheet"));
    EXPECT_TRUE(runExpecting<PostgrestError>(service->syncCallSheetTeam(
        sheet, {crewRow("stylist", 0, "Ana", "ana@example.test"), crewRow("talent", 0, "Jo", "jo@example.test")}, false)));

    standIn.clearFaults();
    standIn.fail(kAdd, QStringLiteral("23505"), QStringLiteral("recipient_already_on_sheet"));
    // With code 23505 the same team syncs without an error; the talent is still missing because
    // its add was refused, not because the walk stopped.
    run(service->syncCallSheetTeam(
        sheet, {crewRow("stylist", 0, "Ana", "ana@example.test"), crewRow("talent", 0, "Jo", "jo@example.test")}, false));
    EXPECT_FALSE(bySlot(sheet).contains("talent:0"));
}

TEST_F(DocumentsTeamSyncTest, ACreateWhoseTeamFailsStillAnswersTheSheetItMade)
{
    // The sheet exists: the answer names it, so a retry updates it and
    // never makes a second sheet.
    const quint64 refused = standIn.addFault(StandIn::rpcMatch(kAdd),
                                             localbackend::Fault::status(403, R"({"code":"42501","message":"no"})"));
    const CallSheetDraft draft = draftWith({crewRow("stylist", 0, "Ana", "ana@example.test")});
    const CallSheetCreated created = run(service->createCallSheet(draft));
    // Lifted before the update below, whose team sync has to add the stylist that the create could
    // not.
    standIn.removeFault(refused);
    EXPECT_FALSE(created.id.isNull());
    ASSERT_TRUE(created.teamFailure) << "the team's failure is told";
    // The failure travels as a stored exception beside the sheet id, so it has to be rethrown to
    // check its type.
    EXPECT_THROW(std::rethrow_exception(created.teamFailure), PostgrestError);
    ASSERT_EQ(documents->callSheets.size(), 1);
    EXPECT_TRUE(bySlot(created.id).isEmpty());

    run(service->updateCallSheet(created.id, draft));
    EXPECT_EQ(documents->callSheets.size(), 1);
    EXPECT_TRUE(bySlot(created.id).contains("stylist:0"));
}

TEST_F(DocumentsTeamSyncTest, OneSynchronisationOfASheetAtATime)
{
    const QUuid sheet =
        run(service->createCallSheet(draftWith({crewRow("stylist", 0, "", ""), crewRow("talent", 0, "", "")}))).id;
    standIn.clearRequests();
    // A QCoro task starts running when it is called, not when it is awaited, so both syncs are
    // under way before the first run waits.
    QCoro::Task<void> first = service->syncCallSheetTeam(sheet, {crewRow("stylist", 0, "Ana", "ana@example.test")}, false);
    QCoro::Task<void> second = service->syncCallSheetTeam(sheet, {crewRow("talent", 0, "Jo", "jo@example.test")}, false);
    run(std::move(first));
    run(std::move(second));

    // The second run reads the sheet only after the first has finished writing.
    QStringList steps;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.path.endsWith(QLatin1String("orvo_verify_call_sheet_recipient_read")))
            steps.append(QStringLiteral("read"));
        else if (request.path.endsWith(kAdd))
            steps.append(request.jsonBody().toObject().value("p_full_name").toString());
        else if (request.path.endsWith(kRemove))
            steps.append(QStringLiteral("remove"));
    }
    // The first sync reads, adds Ana and reads again, with nothing to remove. The second reads,
    // adds Jo, reads again and removes Ana, whose slot its team lacks. Overlapping syncs would put
    // the second's opening read before the first's closing one.
    EXPECT_EQ(steps, (QStringList{"read", "Ana", "read", "read", "Jo", "read", "remove"}));
    const QHash<QString, CallSheetRecipientRead> after = bySlot(sheet);
    // Comparing the keys as a list works because one is expected; a QHash gives no fixed order for
    // more.
    EXPECT_EQ(after.keys(), QStringList{"talent:0"});
}

} // namespace
} // namespace orvo::test
