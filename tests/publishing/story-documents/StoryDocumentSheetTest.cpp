// Call sheets prepared from a Story: the sheet's protected form, the crew
// suggested from the Story's people, opening, saving and the crew's refresh
// from a newer context.
#include "StoryDocumentsFixture.h"

#include "publishing/StandInRendering.h"

#include "editorial/EditorialFailure.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/UuidText.h"
#include "platform/json/JsonError.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "publishing/story-documents/StoryDocumentTeamRows.h"
#include "publishing/callsheets/CallSheetState.h"
#include "workspace/WriteOutcome.h"

namespace orvo::test {
namespace {

constexpr char kSheetSave[] = "orvo_tovel_save_story_document";

const QUuid kSheetDay{QStringLiteral("da000000-0000-4000-8000-0000000000d1")};
const QUuid kSheetShoot{QStringLiteral("5e000000-0000-4000-8000-0000000000d1")};
const QUuid kStoredSheet{QStringLiteral("c5000000-0000-4000-8000-0000000000d1")};
const QUuid kContactA{QStringLiteral("7d000000-0000-4000-8000-0000000000a1")};
const QUuid kContactB{QStringLiteral("7d000000-0000-4000-8000-0000000000a2")};
const QUuid kContactC{QStringLiteral("7d000000-0000-4000-8000-0000000000a3")};

StoryDocumentPerson sheetPerson(const QString &role, const QString &name, std::optional<QUuid> contact,
                                std::optional<QUuid> member = std::nullopt, bool available = true)
{
    StoryDocumentPerson person;
    person.candidateId = QUuid::createUuid();
    person.roleKey = role;
    person.name = name;
    person.contactId = contact;
    person.memberId = member;
    person.email = name.toLower() + QStringLiteral("@example.org");
    person.available = available;
    return person;
}

QJsonObject sheetPersonJson(const QString &candidate, const QString &role, const QString &name, const QUuid &contact)
{
    QJsonObject person = docsPersonJson(candidate, role, name);
    person.insert("contact_id", contact.toString(QUuid::WithoutBraces));
    return person;
}

TEST(StoryDocumentSheetFormTest, AnEditedSheetSurvivesTheProtectedFormAndAMissingTeamFailsIt)
{
    CallSheetTeamRow row;
    row.id = QUuid::createUuid();
    row.key = QStringLiteral("photographer");
    row.slot = 1;
    row.name = QStringLiteral("Ada Marsh");
    row.callTime = QTime(7, 30, 15);
    row.contactId = kContactA;
    row.representedPeople = QList<CallSheetRepresentedPerson>{{kContactB, QStringLiteral("Bo"), QStringLiteral("Agency")}};
    row.sharedAgent = CallSheetTeamRow::SharedAgent{kContactC, {QStringLiteral("agent"), QStringLiteral("Lu"), {}, {}}};
    row.rememberAgents = QMap<QUuid, QUuid>{{kContactA, kContactB}};
    row.dietarySelections = {QStringLiteral("vegan")};
    CallSheetDraft sheet;
    sheet.representationPayloadDigest = QByteArray("\x01\xfe digest", 9);
    sheet.productionTitle = QStringLiteral("Coast & Sea");
    sheet.productionDate = QDate(2027, 3, 14);
    sheet.generalCall = QTime(8, 0);
    sheet.locationLat = 48.85;
    sheet.locations = {CallSheetNamedLocation{QUuid::createUuid(), QStringLiteral("Base"), QStringLiteral("Quai 1"), {}, 1.5, {}}};
    sheet.schedule = {CallSheetScheduleBeat{QUuid::createUuid(), QStringLiteral("Call"), QStringLiteral("08:00"),
                                            std::nullopt, std::nullopt, 2, {QStringLiteral("photo")}, {}}};
    sheet.contacts = {CallSheetContact{QUuid::createUuid(), QStringLiteral("Desk"), {}, QStringLiteral("+33 1"), {}}};
    sheet.team = {row};
    StoryDocumentEditor editor;
    editor.origin = SharedDocumentOrigin{kDocsStory, kSheetShoot, kSheetDay, QStringLiteral("ctx-1")};
    editor.kind = QStringLiteral("sheet");
    editor.sheet = sheet;
    editor.dateConfirmed = true;
    editor.prefilledRows = {row.id};

    const StoryDocumentEditor back = StoryDocumentEditor::fromJournalValue(editor.journalValue());
    EXPECT_EQ(back, editor);
    ASSERT_TRUE(back.sheet);
    EXPECT_EQ(back.sheet->team.at(0).callTime, row.callTime) << "seconds kept";

    QJsonObject stored = editor.journalValue().toJsonValue().toObject();
    QJsonObject storedSheet = stored.value("sheet").toObject();
    storedSheet.remove("team");
    stored.insert("sheet", storedSheet);
    EXPECT_THROW(StoryDocumentEditor::fromJournalValue(EditorialJSON::fromJsonValue(stored)), JsonError);
}

TEST(StoryDocumentTeamRowsTest, TheAvailablePeopleBecomeOneRowEach)
{
    const QUuid member = QUuid::createUuid();
    StoryDocumentSource source;
    source.people = {sheetPerson(QStringLiteral("photographer"), QStringLiteral("Ada"), kContactA),
                     sheetPerson(QStringLiteral("stylist"), QStringLiteral("Ada again"), kContactA),
                     sheetPerson(QStringLiteral("photographer"), QStringLiteral("Bo"), kContactB),
                     sheetPerson(QStringLiteral("talent"), QStringLiteral("Cy"), std::nullopt, member),
                     sheetPerson(QStringLiteral("stylist"), QStringLiteral("Di"), std::nullopt),
                     sheetPerson(QStringLiteral("set_designer_x"), QStringLiteral("Ed"), kContactC),
                     sheetPerson(QStringLiteral("hair"), QStringLiteral("Fay"), QUuid::createUuid(), {}, false)};
    const QList<CallSheetTeamRow> rows = storyDocumentTeamRows(source);
    struct Expected
    {
        const char *name;
        const char *key;
        qint64 slot;
        std::optional<QUuid> contact;
        qsizetype person; // where the person stands in the Story's list
    };
    const Expected expected[] = {{"Ada", "photographer", 1, kContactA, 0},
                                 {"Bo", "photographer", 2, kContactB, 2},
                                 {"Cy", "talent", 1, std::nullopt, 3},
                                 {"Ed", "custom", 1, kContactC, 5}};
    ASSERT_EQ(rows.size(), std::size(expected)) << "a repeated contact, no identity and unavailable people give none";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(rows[i].key, QString::fromLatin1(expected[i].key));
        EXPECT_EQ(rows[i].slot, expected[i].slot);
        EXPECT_EQ(rows[i].contactId, expected[i].contact);
        EXPECT_EQ(rows[i].documentCandidateId, source.people[expected[i].person].candidateId);
        EXPECT_FALSE(rows[i].keepInDirectory);
        EXPECT_TRUE(rows[i].dietaryLoaded);
    }
    EXPECT_TRUE(rows[0].customLabel.isEmpty());
    EXPECT_FALSE(rows[3].customLabel.isEmpty()) << "a role outside the catalogue keeps a label of its own";
    EXPECT_EQ(rows[3].department, QStringLiteral("other"));
}

class StoryDocumentSheetStoreTest : public StoryDocumentsTest
{
protected:
    void SetUp() override
    {
        StoryDocumentsTest::SetUp();
        setDay({});
        data->setPeople(story(), QJsonArray{sheetPersonJson("7c000000-0000-4000-8000-0000000000e1", "photographer",
                                                            "Ada Marsh", kContactA),
                                            sheetPersonJson("7c000000-0000-4000-8000-0000000000e2", "stylist",
                                                            "Bo Lind", kContactB)});
        bind();
    }
    static QString story() { return kDocsStory.toString(QUuid::WithoutBraces); }
    // The Story's one shoot day, with `facts` over a planned, confirmed one.
    void setDay(QJsonObject facts)
    {
        if (!facts.contains("schedule_timezone"))
            facts.insert("schedule_timezone", "Europe/Lisbon");
        setStoryDay(kSheetDay, facts);
    }
    void openSheet(std::optional<QUuid> documentId = std::nullopt, const QUuid &day = kSheetDay)
    {
        ASSERT_NO_THROW(await(store->open(QStringLiteral("sheet"), SharedDocumentOrigin{kDocsStory, kSheetShoot, day, {}},
                                          documentId),
                              kStandInFinishes));
    }
    QCoro::Task<QUuid> submitSheet() { return store->submitCallSheet(sheets.typed); }
    QJsonObject lastSavePayload() const
    {
        const auto requests = standIn.rpcRequests(QString::fromLatin1(kSheetSave));
        return requests.isEmpty() ? QJsonObject() : requests.last().jsonBody().toObject().value("p_payload").toObject();
    }
};

TEST_F(StoryDocumentSheetStoreTest, ANewSheetIsPrefilledFromTheDayAndThePeople)
{
    struct Case
    {
        const char *name;
        QJsonValue scheduledOn;
        bool confirmed;
    };
    const Case cases[] = {{"a scheduled day", "2027-03-14", true},
                          {"no scheduled date", QJsonValue(), false},
                          {"a date that does not read", "14/03/2027", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setDay({{"scheduled_on", c.scheduledOn}});
        bind(kDocsOtherStory);
        bind();
        openSheet();
        ASSERT_TRUE(store->visible()) << store->notice().value_or(QString()).toStdString();
        ASSERT_TRUE(sheets.last);
        EXPECT_EQ(sheets.last->dateConfirmed, c.confirmed);
        EXPECT_EQ(store->editor()->dateConfirmed, c.confirmed);
        EXPECT_EQ(sheets.typed.productionTitle, QStringLiteral("Coast"));
        EXPECT_EQ(sheets.typed.productionDate, c.confirmed ? QDate(2027, 3, 14) : QDate(2026, 1, 1))
            << "an unread date leaves the composer's own";
        EXPECT_EQ(sheets.typed.timezone, QStringLiteral("Europe/Lisbon"));
        ASSERT_EQ(sheets.typed.team.size(), 2);
        EXPECT_EQ(store->editor()->prefilledRows,
                  (QList<QUuid>{sheets.typed.team[0].id, sheets.typed.team[1].id}));
        EXPECT_FALSE(sheets.last->sheetId);
        ASSERT_TRUE(journalEditor());
        EXPECT_EQ(journalEditor()->sheet, sheets.typed) << "protected as it opened";
        store->canClose();
    }
}

TEST_F(StoryDocumentSheetStoreTest, OpeningRefusalsLeaveNothingOpen)
{
    struct Case
    {
        const char *name;
        QJsonObject day;
        std::optional<QUuid> documentId;
        const char *listedStatus; // the stored sheet as the call-sheet list has it; none when unlisted
        bool crewOpens;
        QString notice;
    };
    const QString unfinished = QStringLiteral("Choose an unfinished Shoot day for this Call Sheet.");
    const Case cases[] = {
        {"a finished day", {{"state", "completed"}}, std::nullopt, nullptr, true, unfinished},
        {"a day the origin does not name", {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}, std::nullopt,
         nullptr, true, unfinished},
        {"a new sheet for a designated day", {{"sheet_designated", true}}, std::nullopt, nullptr, true,
         QStringLiteral("To prepare another Call Sheet, first choose Edit Day \u2192 Start a new plan. The current "
                        "sheet stays authoritative until you make that deliberate change.")},
        {"an active sheet", {}, kStoredSheet, "active", true,
         QStringLiteral("This Call Sheet is already active. Continue in Call Sheets to revise, activate or send it.")},
        {"an unlisted sheet", {}, kStoredSheet, nullptr, true,
         QStringLiteral("This Call Sheet is already active. Continue in Call Sheets to revise, activate or send it.")},
        {"a crew that does not open", {}, kStoredSheet, "draft", false,
         QStringLiteral("The saved crew could not be opened. Try again.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setDay(c.day);
        sheets.listed.clear();
        sheets.stored.clear();
        if (c.listedStatus)
            sheets.list(kStoredSheet, QString::fromLatin1(c.listedStatus));
        if (c.crewOpens)
            sheets.stored.insert(kStoredSheet, CallSheetDraft());
        openSheet(c.documentId);
        EXPECT_FALSE(store->editor());
        EXPECT_FALSE(store->visible());
        EXPECT_FALSE(store->busy());
        EXPECT_EQ(store->notice(), c.notice);
        EXPECT_FALSE(journal());
    }
}

// The store over the console's own held call sheets, which read the
// workspace's sheets at the stand-in.
class StoryDocumentHeldSheetStoreTest : public StoryDocumentSheetStoreTest
{
protected:
    void SetUp() override
    {
        StoryDocumentSheetStoreTest::SetUp();
        held = std::make_unique<StoryDocumentCallSheets>(
            standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        real = std::make_unique<StoryDocumentState>(client, keychain, letters, *held);
        real->attach(&appState());
        ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
    }
    void TearDown() override
    {
        real.reset();
        held.reset();
        StoryDocumentSheetStoreTest::TearDown();
    }

    std::unique_ptr<StoryDocumentCallSheets> held;
    std::unique_ptr<StoryDocumentState> real;
};

TEST_F(StoryDocumentHeldSheetStoreTest, AnUnreadSheetListIsShownAsTheReadFailureNotAsAnActiveSheet)
{
    struct Case
    {
        const char *name;
        bool readFails;
        std::optional<QUuid> documentId;
        std::optional<QString> notice; // none: the sheet opens
    };
    const QString unread = QStringLiteral("The call sheets could not be read. Try again.");
    const QString active =
        QStringLiteral("This Call Sheet is already active. Continue in Call Sheets to revise, activate or send it.");
    const Case cases[] = {
        {"continuing a draft, the list unread", true, kStoredSheet, unread},
        {"continuing a sheet the list read does not hold", false, kStoredSheet, active},
        {"a new sheet, which needs no list", true, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        if (c.readFails) {
            standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"),
                                                                QStringLiteral("GET")),
                             localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                              500, QJsonObject{{"code", "XX000"},
                                                                               {"message", "Failed for the test."},
                                                                               {"details", QJsonValue()},
                                                                               {"hint", QJsonValue()}}))
                                 .persistent());
        }
        ASSERT_NO_THROW(await(real->open(QStringLiteral("sheet"),
                                         SharedDocumentOrigin{kDocsStory, kSheetShoot, kSheetDay, {}}, c.documentId),
                              kStandInFinishes));
        standIn.clearFaults();
        recoverIfNeeded();
        EXPECT_EQ(real->notice(), c.notice);
        EXPECT_EQ(real->visible(), !c.notice);
        EXPECT_EQ(real->editor().has_value(), !c.notice);
        EXPECT_FALSE(real->busy());
        real->canClose();
    }
}

// The call-sheet composer's save of the Story's sheet told as it ended: a
// save the service refused is not made, with the service's reason and no
// second send; one whose answer was lost stays unclear.
TEST_F(StoryDocumentHeldSheetStoreTest, TheComposerTellsARefusedSaveFromALostOne)
{
    struct Case
    {
        const char *name;
        int status;
        const char *code;
        bool refused;
    };
    const Case cases[] = {
        {"refused with a code", 400, "22023", true},
        {"no right", 403, "42501", true},
        {"server error", 503, "", false},
    };
    const SharedDocumentOrigin origin{kDocsStory, kSheetShoot, kSheetDay, {}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_THROW(await(real->open(QStringLiteral("sheet"), origin, std::nullopt), kStandInFinishes));
        ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
        CallSheetState &composer = held->store();
        ASSERT_TRUE(composer.sheetMode);
        composer.draft.productionTitle = QStringLiteral("First light");
        const qsizetype saves = standIn.rpcRequests(QString::fromLatin1(kSheetSave)).size();
        refuse(kSheetSave, c.status, QString::fromLatin1(c.code), QStringLiteral("Refused for the test."));
        EXPECT_FALSE(await(composer.save(tenant(), *composer.sheetMode), kStandInFinishes));
        standIn.clearFaults();
        recoverIfNeeded();
        EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(kSheetSave)).size(), saves + 1) << "sent once";
        const QString said = composer.saveError.value_or(QString());
        ASSERT_TRUE(real->editor());
        if (c.refused) {
            EXPECT_NE(said, QString::fromUtf8(WriteOutcome::kUnclearText));
            EXPECT_FALSE(said.isEmpty());
            EXPECT_EQ(said, real->notice().value_or(QString())) << "the store's refusal, as it says it";
            EXPECT_FALSE(real->editor()->operation) << "a certain refusal ends the save";
        } else {
            EXPECT_EQ(said, QString::fromUtf8(WriteOutcome::kUnclearText));
            EXPECT_TRUE(real->editor()->operation) << "the save stays pending until it is checked";
        }
        real->closeEditor();
    }
}

// A Story's new sheet is its day's; continued and saved again it goes at the
// revision the call sheets hold: as it was opened it is saved; after a
// colleague's change on the Call Sheets page it is refused as stale, the
// colleague's change kept.
TEST_F(StoryDocumentHeldSheetStoreTest, AContinuedDraftIsSavedAtTheRevisionTheCallSheetsHold)
{
    const SharedDocumentOrigin origin{kDocsStory, kSheetShoot, kSheetDay, {}};
    ASSERT_NO_THROW(await(real->open(QStringLiteral("sheet"), origin, std::nullopt), kStandInFinishes));
    ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
    held->store().draft.productionTitle = QStringLiteral("First light");
    const QUuid sheet = await(real->submitCallSheet(held->draft()), kStandInFinishes);
    const auto stored = [&]() -> QJsonObject * {
        return localbackend::procedure_kit::rowWithId(standIn.demoLetters()->callSheets, lowerUuidText(sheet));
    };
    ASSERT_NE(stored(), nullptr);
    // It is its day's sheet now: the day's choice continues it.
    const std::optional<QJsonObject> day = data->shootDay(lowerUuidText(kDocsStory), lowerUuidText(kSheetDay));
    ASSERT_TRUE(day);
    EXPECT_TRUE(day->value("sheet_designated").toBool());
    EXPECT_EQ(day->value("call_sheet_id").toString(), lowerUuidText(sheet));
    EXPECT_EQ(day->value("sheet_status").toString(), QStringLiteral("draft"));

    struct Case
    {
        const char *name;
        bool colleagueFirst;
        bool saved;
    };
    const Case cases[] = {{"as it was opened", false, true}, {"after a colleague's change", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_THROW(await(real->open(QStringLiteral("sheet"), origin, sheet), kStandInFinishes));
        ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
        if (c.colleagueFirst) {
            stored()->insert("weather_note", "Colleague's note");
            stored()->insert("revision", stored()->value("revision").toInteger() + 1);
        }
        const QString title = QString::fromLatin1(c.name);
        held->store().draft.productionTitle = title;
        bool refused = false;
        try {
            await(real->submitCallSheet(held->draft()), kStandInFinishes);
        } catch (const EditorialFailure &) {
            refused = true;
        }
        EXPECT_EQ(!refused, c.saved) << real->notice().value_or(QString()).toStdString();
        EXPECT_EQ(stored()->value("production_title").toString() == title, c.saved);
        if (c.colleagueFirst)
            EXPECT_EQ(stored()->value("weather_note").toString(), QStringLiteral("Colleague's note"));
        real->canClose();
    }
}

// While a sheet's save is out the editor keeps the sheet that was sent. A
// crew member's dietary answer, asked before the press, lands in the
// composer meanwhile; a lost sign-in then protects the input and the sign-in
// made again shows it: both are the sheet sent, whose operation is pending.
TEST_F(StoryDocumentHeldSheetStoreTest, WhileItsSaveIsOutTheSheetSentIsWhatIsKept)
{
    standIn.demoLetters()->contactDietary.insert(lowerUuidText(kContactC),
                                                 QJsonObject{{"out_contact_state", "recorded"},
                                                             {"out_contact_selections", QJsonArray{"vegan"}},
                                                             {"out_member_access", "omitted"},
                                                             {"out_source", "contact"}});
    ASSERT_NO_THROW(await(real->open(QStringLiteral("sheet"), SharedDocumentOrigin{kDocsStory, kSheetShoot, kSheetDay, {}},
                                     std::nullopt),
                          kStandInFinishes));
    ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
    CallSheetState &composer = held->store();
    ASSERT_FALSE(composer.draft.team.isEmpty());
    const QUuid row = composer.draft.team.first().id;
    const auto heldRequest = [&](const char *procedure) -> std::optional<quint64> {
        for (const localbackend::HttpRequest &request : standIn.suspendedRequests())
            if (request.path.endsWith(QLatin1String(procedure)))
                return request.id;
        return std::nullopt;
    };

    const quint64 dietaryHold = standIn.addFault(rpc("orvo_verify_read_contact_dietary"), localbackend::Fault::suspend());
    LegacyContact contact;
    contact.id = kContactC;
    contact.displayName = QStringLiteral("Cy Moor");
    QCoro::Task<void> choosing = composer.chooseTeamContact(row, contact);
    ASSERT_TRUE(waitUntil([&] { return heldRequest("orvo_verify_read_contact_dietary").has_value(); }, kStandInFinishes));
    standIn.removeFault(dietaryHold);
    const quint64 saveHold = standIn.addFault(rpc(kSheetSave), localbackend::Fault::suspend());
    const CallSheetDraft sent = held->draft();
    QCoro::Task<QUuid> saving = real->submitCallSheet(sent);
    ASSERT_TRUE(waitUntil([&] { return heldRequest(kSheetSave).has_value(); }, kStandInFinishes));
    standIn.removeFault(saveHold);
    standIn.releaseSuspended(*heldRequest("orvo_verify_read_contact_dietary"));
    ASSERT_NO_THROW(await(std::move(choosing), kStandInFinishes));
    ASSERT_EQ(composer.draft.team.first().dietarySelections, QStringList{QStringLiteral("vegan")})
        << "the answer landed in the composer";

    ASSERT_NO_THROW(await(real->detach(), kStandInFinishes));
    ASSERT_TRUE(real->editor() && real->editor()->operation);
    EXPECT_TRUE(real->editor()->sheet == sent) << "the editor holds the sheet sent";
    const std::optional<StoryDocumentEditor> kept = journalEditor();
    ASSERT_TRUE(kept && kept->sheet && !kept->sheet->team.isEmpty());
    EXPECT_TRUE(kept->sheet->team.first().dietarySelections.isEmpty()) << "protected as sent";
    ASSERT_TRUE(kept->operation);
    EXPECT_EQ(kept->operation->id, real->editor()->operation->id);

    // The save's late answer belongs to the binding that went.
    standIn.releaseSuspended();
    EXPECT_ANY_THROW(await(std::move(saving), kStandInFinishes));
    ASSERT_NO_THROW(await(real->bind(tenant(), kDocsActor, kDocsStory), kStandInFinishes));
    if (!real->visible())
        ASSERT_NO_THROW(await(real->resume(), kStandInFinishes));
    ASSERT_TRUE(real->visible()) << real->notice().value_or(QString()).toStdString();
    EXPECT_TRUE(composer.draft.team.first().dietarySelections.isEmpty()) << "shown again as sent";
    real->canClose();
}

TEST_F(StoryDocumentSheetStoreTest, ASheetIsSavedOnlyWithAConfirmedDateAndThenClosed)
{
    setDay({{"scheduled_on", QJsonValue()}});
    bind(kDocsOtherStory);
    bind();
    openSheet();
    ASSERT_TRUE(store->visible());
    try {
        await(submitSheet(), kStandInFinishes);
        ADD_FAILURE() << "an unconfirmed date was saved";
    } catch (const EditorialFailure &failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("Choose a production date before saving."));
    }
    EXPECT_EQ(calls(kSheetSave), 0);
    EXPECT_FALSE(store->editor()->operation);

    sheets.confirmed = true;
    sheets.typed.productionDate = QDate(2027, 4, 2);
    const QUuid saved = await(submitSheet(), kStandInFinishes);
    EXPECT_EQ(calls(kSheetSave), 1);
    const QJsonObject payload = lastSavePayload();
    EXPECT_EQ(payload.value("fields").toObject().value("p_production_title").toString(), QStringLiteral("Coast"));
    EXPECT_EQ(payload.value("fields").toObject().value("p_production_date").toString(), QStringLiteral("2027-04-02"));
    EXPECT_EQ(payload.value("team").toArray().size(), 2);
    EXPECT_TRUE(payload.value("document_id").isNull());
    EXPECT_FALSE(store->editor());
    EXPECT_FALSE(journal()) << "the journal item goes with the editor";
    EXPECT_EQ(store->notice(), QStringLiteral("Call Sheet draft saved and linked."));
    const QJsonArray links = data->stories.value(story()).value("documents").toArray();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).toObject().value("document_id").toString(), saved.toString(QUuid::WithoutBraces));
}

TEST_F(StoryDocumentSheetStoreTest, AStoredDraftIsContinuedAtItsRevisionAndTypedInputComesBackAfterARebind)
{
    data->stories[story()].insert("documents", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                      {"kind", "sheet"},
                                                                      {"document_id", kStoredSheet.toString(QUuid::WithoutBraces)},
                                                                      {"status", "draft"},
                                                                      {"revision", 3}}});
    setDay({{"sheet_designated", true}, {"call_sheet_id", kStoredSheet.toString(QUuid::WithoutBraces)}});
    sheets.list(kStoredSheet, QStringLiteral("draft"), 3);
    CallSheetDraft stored;
    stored.productionTitle = QStringLiteral("Stored title");
    sheets.stored.insert(kStoredSheet, stored);
    openSheet(kStoredSheet);
    ASSERT_TRUE(store->visible()) << store->notice().value_or(QString()).toStdString();
    EXPECT_EQ(sheets.last->sheetId, kStoredSheet);
    EXPECT_TRUE(store->editor()->prefilledRows.isEmpty()) << "a stored crew is not a suggestion";
    EXPECT_EQ(store->editor()->documentRevision, 3);

    // What is typed is protected and shown again, restored, after a rebind.
    sheets.typed.generalNotes = QStringLiteral("Bring the long lens");
    ASSERT_NO_THROW(await(store->protectInput(), kStandInFinishes));
    bind(kDocsOtherStory);
    sheets.typed = CallSheetDraft();
    bind();
    ASSERT_NO_THROW(await(store->resume(), kStandInFinishes));
    ASSERT_TRUE(sheets.last);
    EXPECT_TRUE(sheets.last->restored);
    EXPECT_EQ(sheets.last->sheetId, kStoredSheet);
    EXPECT_TRUE(sheets.last->dateConfirmed);
    EXPECT_EQ(sheets.typed.generalNotes, QStringLiteral("Bring the long lens"));

    await(submitSheet(), kStandInFinishes);
    const QJsonObject payload = lastSavePayload();
    EXPECT_EQ(payload.value("document_id").toString(), kStoredSheet.toString(QUuid::WithoutBraces));
    EXPECT_EQ(payload.value("document_revision").toInteger(), 3);
    EXPECT_EQ(payload.value("fields").toObject().value("p_general_notes").toString(), QStringLiteral("Bring the long lens"));
}

TEST_F(StoryDocumentSheetStoreTest, UsingTheCurrentContextRefreshesOnlyTheSuggestedCrew)
{
    openSheet();
    ASSERT_EQ(sheets.typed.team.size(), 2);
    const QTime call(6, 45);
    sheets.typed.team[0].callTime = call;
    CallSheetTeamRow own;
    own.id = QUuid::createUuid();
    own.key = QStringLiteral("photographer");
    own.name = QStringLiteral("My assistant");
    own.representedPeople = QList<CallSheetRepresentedPerson>{{kContactB, QStringLiteral("B"), {}}, {kContactA, QStringLiteral("A"), {}}};
    sheets.typed.team.append(own);
    sheets.confirmed = true;
    refuse(kSheetSave, 500, QStringLiteral("XX000"), QStringLiteral("Failed for the test."));
    EXPECT_ANY_THROW(await(submitSheet(), kStandInFinishes));
    standIn.clearFaults();
    recoverIfNeeded();

    // Meanwhile the stylist left, the photographer's name changed and a
    // talent joined.
    data->setPeople(story(), QJsonArray{sheetPersonJson("7c000000-0000-4000-8000-0000000000e1", "photographer",
                                                        "Ada Marsh-Ito", kContactA),
                                        sheetPersonJson("7c000000-0000-4000-8000-0000000000e3", "talent", "Cy Ro",
                                                        kContactC)});
    ASSERT_NO_THROW(await(store->checkSave(), kStandInFinishes));
    ASSERT_TRUE(store->contextReview());
    store->useCurrentContext();

    const QList<CallSheetTeamRow> &team = store->editor()->sheet->team;
    ASSERT_EQ(team.size(), 3);
    EXPECT_EQ(team[0].name, QStringLiteral("Ada Marsh-Ito"));
    EXPECT_EQ(team[0].callTime, call) << "what the operator set on a suggested row stays";
    EXPECT_EQ(team[1].name, QStringLiteral("Cy Ro"));
    EXPECT_EQ(team[2].name, QStringLiteral("My assistant")) << "the operator's own rows follow";
    EXPECT_EQ(team[2].slot, 2) << "slots count again per role";
    EXPECT_EQ(team[2].representedPeople, (QList<CallSheetRepresentedPerson>{{kContactA, QStringLiteral("A"), {}}})) << "the stylist left every agent row";
    EXPECT_EQ(store->editor()->prefilledRows, (QList<QUuid>{team[0].id, team[1].id}));
    EXPECT_FALSE(store->editor()->operation) << "the next save is a new operation";
    EXPECT_EQ(sheets.typed.team, team) << "the composer shows the refreshed crew";
}

} // namespace
} // namespace orvo::test
