#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/Fault.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/async/CancelledError.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/records/CallSheetTeam.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const QString kSendPath = QStringLiteral("/functions/v1/orvo-send-call-sheet");

class CallSheetStateTest : public CallSheetStoreTest
{
protected:
    void failReads(const QString &path)
    {
        standIn.addFault(localbackend::RequestMatch::prefix(path, QStringLiteral("GET")),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                          500, QJsonObject{{"code", "XX000"},
                                                                           {"message", "Failed for the test."},
                                                                           {"details", QJsonValue()},
                                                                           {"hint", QJsonValue()}}))
                             .persistent());
    }

};

TEST_F(CallSheetStateTest, AReloadSplitsTheWorkspaceSheetsIntoSegmentsAndDropsForeignRows)
{
    const QUuid draft = addSheet({{"status", "draft"}});
    const QUuid past = addSheet({{"status", "active"}, {"public_state", "past"}});
    const QUuid cancelled = addSheet({{"status", "cancelled"}, {"public_state", "active"}});
    const QUuid odd = addSheet({{"status", "active"}, {"public_state", "something else"}});

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    reload();
    EXPECT_FALSE(store->tenant()) << "a reload without a session binds nothing";
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);

    reload();
    EXPECT_TRUE(store->hasLoaded());
    EXPECT_EQ(store->authoring, CallSheetAuthoring::allowed);
    const auto ids = [&](CallSheetsSegment segment) {
        store->segment = segment;
        QList<QUuid> found;
        for (const CallSheetRead &sheet : store->filteredSheets())
            found.append(sheet.id);
        std::sort(found.begin(), found.end());
        return found;
    };
    QList<QUuid> current{draft, odd};
    std::sort(current.begin(), current.end());
    EXPECT_EQ(ids(CallSheetsSegment::current), current);
    EXPECT_EQ(ids(CallSheetsSegment::past), QList<QUuid>{past});
    EXPECT_EQ(ids(CallSheetsSegment::cancelled), QList<QUuid>{cancelled});

    // A selection the shown segment no longer lists goes with its crew.
    store->segment = CallSheetsSegment::current;
    store->select(past);
    reload();
    EXPECT_FALSE(store->selectedCallSheetId);
    EXPECT_TRUE(store->crew.isEmpty());

    documents->canAuthorSheets = false;
    reload();
    EXPECT_EQ(store->authoring, CallSheetAuthoring::withheld);
}

// Crew belongs to one sheet: B never shows, nor drafts from, A's crew.
TEST_F(CallSheetStateTest, ASecondSheetWhoseCrewFailsOpensWithNoneOfTheFirstSheetsCrew)
{
    const QUuid a = addSheet({{"status", "draft"}});
    const QUuid b = addSheet({{"status", "draft"}, {"production_title", "Wool"}});
    addCrew(a, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    const CallSheetRead sheetA = *store->sheetWithId(a);
    const CallSheetRead sheetB = *store->sheetWithId(b);
    run(store->beginEdit(sheetA));
    ASSERT_TRUE(store->sheetMode);
    EXPECT_EQ(store->crew.size(), 1);
    store->closeComposer();

    failReads(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    run(store->beginEdit(sheetB));
    EXPECT_EQ(store->selectedCallSheetId, b);
    EXPECT_TRUE(store->crew.isEmpty());
    EXPECT_FALSE(store->sheetMode) << "no composer over a crew that was not read";
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kCrewUnreadText));

    // Cancelled sheets do not open at all.
    standIn.clearFaults();
    const QUuid gone = addSheet({{"status", "cancelled"}});
    reload();
    store->saveError.reset();
    run(store->beginEdit(*store->sheetWithId(gone)));
    EXPECT_FALSE(store->sheetMode);
    EXPECT_FALSE(store->saveError);
}

TEST_F(CallSheetStateTest, SavingChecksTheDateAndTheDraftThenCreatesAndSelects)
{
    reload();
    store->beginCreate();
    EXPECT_EQ(store->draft.team.size(), 9);
    store->requestClose();
    EXPECT_FALSE(store->sheetMode) << "nothing typed: closed without asking";

    store->beginCreate();
    store->contextualDateConfirmed = false;
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kDateUnconfirmedText))
        << "the date's sentence comes before the title's";
    store->contextualDateConfirmed = true;
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QStringLiteral("A production title is required."));
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).isEmpty());

    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->requestClose();
    EXPECT_TRUE(store->showDiscardConfirm) << "typed input asks before it goes";
    store->showDiscardConfirm = false;

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kSignInToSaveText));
    EXPECT_EQ(store->draft.productionTitle, QStringLiteral("Linen"));
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);

    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->sheetMode);
    ASSERT_TRUE(store->selectedSheet());
    EXPECT_EQ(store->selectedSheet()->productionTitle, QStringLiteral("Linen"));
    EXPECT_EQ(store->segment, CallSheetsSegment::current);
}

// A create whose answer was lost is settled only by a new sheet holding what
// it sent: another operator's new sheet of the same title is no receipt. That
// sheet could also be this one changed since, so the press stays unclear and
// nothing is made twice.
TEST_F(CallSheetStateTest, ALostCreateIsNotSettledByAnotherOperatorsSheetOfTheSameTitle)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->draft.hospitalPhone = QStringLiteral("+33 1 40 00 00 00");
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet")), localbackend::Fault::drop());
    addSheet({{"production_title", "Linen"}, {"hospital_phone", "+33 6 99 99 99 99"}});

    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(WriteOutcome::kUnclearText));
    ASSERT_TRUE(store->sheetMode) << "the composer stays with what was typed";
    EXPECT_EQ(store->draft.hospitalPhone, QStringLiteral("+33 1 40 00 00 00"));

    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(WriteOutcome::kUnclearText));
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1)
        << "a press that cannot tell sends nothing again";
}

// The check compares what the wire sent: a sheet made in "Europe/Milan" is
// stored as "Europe/Rome", and its lost answer is still found.
TEST_F(CallSheetStateTest, ALostCreateIsFoundAsTheWireSentIt)
{
    reload();
    store->beginCreate();
    store->draft.productionTitle = QStringLiteral("Linen");
    store->draft.productionDate = QDate(2030, 6, 2);
    store->draft.timezone = QStringLiteral("Europe/Milan");
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet")),
                     localbackend::Fault::applyThenDrop());
    const qsizetype before = documents->callSheets.size();

    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    EXPECT_EQ(documents->callSheets.size(), before + 1);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1);
}

// A stored list that could not be read is never written back as empty: the
// sheet cannot be saved, the save says which list, and nothing is sent (an
// unreadable team would otherwise remove the whole crew).
TEST_F(CallSheetStateTest, ASheetWithAnUnreadableListIsNotSavedAndSaysWhichList)
{
    const struct {
        const char *column;
        QJsonValue broken;
        const char *text;
    } cases[] = {
        {"enabled_roles", QJsonArray{QJsonObject{{"slot", 1}}},
         "This sheet cannot be saved: its stored team could not be read. Nothing was changed."},
        {"schedule", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored schedule could not be read. Nothing was changed."},
        {"locations", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored locations could not be read. Nothing was changed."},
        {"contacts", QStringLiteral("[{"),
         "This sheet cannot be saved: its stored day contacts could not be read. Nothing was changed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QUuid sheet = addSheet({{"status", "draft"}, {c.column, c.broken}});
        addCrew(sheet, {{"full_name", "Ana"}});
        addCrew(sheet, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Mia"}});
        reload();
        run(store->beginEdit(*store->sheetWithId(sheet)));
        ASSERT_TRUE(store->sheetMode);
        EXPECT_FALSE(store->draft.canEdit());
        store->draft.productionTitle = QStringLiteral("Renamed");
        const qsizetype updates = standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size();
        EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
        EXPECT_EQ(store->saveError, QString::fromLatin1(c.text));
        EXPECT_EQ(callSheetDraftProblem(store->draft), QString::fromLatin1(c.text)) << "the composer's button says it too";
        EXPECT_TRUE(store->sheetMode) << "the typed title stays";
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size(), updates);
        int crew = 0;
        for (const QJsonObject &row : documents->recipients)
            crew += row.value("call_sheet_id").toString() == uuidText(sheet).toLower()
                    && row.value("status").toString() == QLatin1String("active");
        EXPECT_EQ(crew, 2) << "the crew is untouched";
        store->closeComposer();
    }
}

// The update carries every field: a sheet it cannot read just before it goes
// is not written, so another operator's change since stays.
TEST_F(CallSheetStateTest, AnUpdateWhoseSheetCannotBeReadSendsNothing)
{
    const QUuid sheet = addSheet({{"status", "draft"}, {"client_name", "Before"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode);
    store->draft.generalNotes = QStringLiteral("Typed & kept");
    QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    ASSERT_TRUE(row);
    row->insert("client_name", "A colleague's client");
    row->insert("revision", row->value("revision").toInteger() + 1);
    publish();
    failReads(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"));
    const qsizetype updates = standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size();
    EXPECT_FALSE(run(store->save(tenant(), *store->sheetMode)));
    EXPECT_EQ(store->saveError, QString::fromLatin1(CallSheetState::kSheetUnreadText));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet")).size(), updates);
    EXPECT_EQ(row->value("client_name").toString(), QStringLiteral("A colleague's client"));
    EXPECT_EQ(store->draft.generalNotes, QStringLiteral("Typed & kept"));

    standIn.clearFaults();
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    EXPECT_EQ(row->value("client_name").toString(), QStringLiteral("A colleague's client"));
    EXPECT_EQ(row->value("general_notes").toString(), QStringLiteral("Typed & kept"));
}

// A stored draft whose schedule names a crew member: their call time is the
// schedule's as the sheet opens, and it is stored with the next save.
TEST_F(CallSheetStateTest, ScheduleDrivenCallTimesAreAdoptedAndStored)
{
    const QUuid sheet = addSheet(
        {{"status", "draft"},
         {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}},
         {"schedule", QJsonArray{QJsonObject{{"label", "Photographer call"}, {"time", "06:45:00"},
                                             {"role_key", "photographer"}, {"slot", 1}}}}});
    const QUuid ana = addCrew(sheet, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode);
    ASSERT_EQ(store->draft.team.size(), 1);
    EXPECT_TRUE(store->draft.callTimesFollowSchedule);
    EXPECT_EQ(store->draft.team[0].callTime, QTime(6, 45));
    store->draft.productionTitle = QStringLiteral("Linen, day 2");
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    QString stored;
    for (const QJsonObject &row : documents->recipients) {
        if (QUuid::fromString(row.value("id").toString()) == ana)
            stored = row.value("call_time").toString();
    }
    EXPECT_EQ(stored, QStringLiteral("06:45:00"));
}

// The headline credits the Overview shows: the crew is read only for a
// sheet with people on it; a draft names its typed slots; another
// workspace's sheet or a session that is not active reads nothing.
TEST_F(CallSheetStateTest, HeadlineCreditsReadTheCrewOnlyOfASheetWithPeopleOnIt)
{
    const QUuid crewed = addSheet({{"status", "active"}, {"recipient_count", 3}});
    addCrew(crewed, {{"full_name", "  "}});
    addCrew(crewed, {{"slot_index", 2}, {"full_name", "Ana"}});
    addCrew(crewed, {{"role_key", "producer"}, {"department", "production"}, {"full_name", "Cy"}});
    addCrew(crewed, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo"}});
    const QJsonArray named{QJsonObject{{"key", "talent"}, {"slot", 1}, {"name", "Tia"}},
                           QJsonObject{{"key", "photographer"}, {"slot", 1}, {"name", "Pia"}}};
    const QUuid draft = addSheet({{"status", "draft"}, {"recipient_count", 0}, {"enabled_roles", named}});
    const QUuid empty = addSheet({{"status", "active"}, {"recipient_count", 0}, {"enabled_roles", named}});
    reload();
    const auto reads = [&] { return standIn.requestsTo(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")).size(); };
    const auto names = [](const QList<CallSheetCrewCredit> &credits) {
        QStringList out;
        for (const CallSheetCrewCredit &credit : credits)
            out.append(credit.role + u'=' + credit.name);
        return out;
    };
    const struct {
        QUuid sheet;
        QStringList credits;
        qsizetype crewReads;
    } cases[] = {
        {crewed, {"photographer=Ana", "stylist=Bo"}, 1},
        {draft, {"photographer=Pia", "talent=Tia"}, 0},
        {empty, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.credits.join(u',').toStdString());
        const qsizetype before = reads();
        EXPECT_EQ(names(run(store->headlineCredits(*store->sheetWithId(c.sheet)))), c.credits);
        EXPECT_EQ(reads() - before, c.crewReads);
    }

    CallSheetRead foreign = *store->sheetWithId(crewed);
    foreign.tenantId = QUuid::createUuid();
    EXPECT_THROW(run(store->headlineCredits(foreign)), CancelledError);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_THROW(run(store->headlineCredits(*store->sheetWithId(crewed))), CancelledError);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
}

TEST_F(CallSheetStateTest, AnUpdateThatMovesALiveSheetProposesToNotify)
{
    const QUuid live = addSheet({{"status", "active"}, {"general_call", "08:00:00"}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2030-05-01T08:00:00Z"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(live)));
    ASSERT_TRUE(store->sheetMode);
    store->draft.generalCall = QTime(9, 30);
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    EXPECT_TRUE(store->showNotify);
    EXPECT_EQ(store->notifyBehindCount, 1);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::affected);
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::updated);
}

TEST_F(CallSheetStateTest, ActivationSaysWhatItDelivered)
{
    struct Case
    {
        const char *name;
        const char *status;
        int linkedMembers;
        QString notice;
    };
    const Case cases[] = {
        {"a draft with two linked members", "draft", 2, QStringLiteral("Sheet is live. Delivered into 2 Orvo IDs.")},
        {"a draft with one", "draft", 1, QStringLiteral("Sheet is live. Delivered into 1 Orvo ID.")},
        {"a draft with none", "draft", 0, QStringLiteral("Sheet is active. Tokens are minted. No mail was sent.")},
        {"a live sheet with none", "active", 0, QStringLiteral("Holdings are up to date. No new Orvo ID deliveries.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid sheet = addSheet({{"status", c.status}});
        for (int i = 0; i < c.linkedMembers; ++i)
            addCrew(sheet, {{"slot_index", i + 1}, {"member_id", newId()}, {"email", "m@example.test"}});
        addCrew(sheet, {{"role_key", "stylist"}, {"email", "x@example.test"}});
        addCrew(sheet, {{"role_key", "talent"}, {"member_id", newId()}, {"status", "removed"}});
        reload();
        store->select(sheet);
        const qsizetype deliveriesBefore = standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size();
        const qsizetype activationsBefore = standIn.callsOf(QStringLiteral("orvo_verify_activate_call_sheet")).size();
        run(store->activate(tenant()));
        EXPECT_FALSE(store->activating);
        EXPECT_FALSE(store->activateError);
        EXPECT_EQ(store->sentNotice, c.notice);
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size() - deliveriesBefore,
                  c.linkedMembers);
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_activate_call_sheet")).size() - activationsBefore,
                  QLatin1String(c.status) == QLatin1String("draft") ? 1 : 0);
    }
}

TEST_F(CallSheetStateTest, SendingMailsTheAudienceTheSheetOpenedWith)
{
    const QUuid live = addSheet({{"status", "active"}, {"delivered_count", 1}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2030-05-01T08:00:00Z"}});
    addCrew(live, {{"role_key", "stylist"}, {"full_name", "Bo"}, {"email", "bo@example.test"}});
    addCrew(live, {{"role_key", "talent"}, {"full_name", "Cy"}, {"member_id", newId()}});
    const QUuid other = addSheet({{"status", "active"}});
    reload();

    store->beginSend(*store->sheetWithId(live));
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::updated);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::all);
    store->sendAudience = CallSheetAudience::affected;
    store->alsoEmailHolders = true;
    EXPECT_FALSE(store->effectiveAlsoEmailHolders()) << "an update to the affected never e-mails holders";
    // Turning to another sheet meanwhile does not change what is sent.
    store->select(other);
    run(store->send(tenant()));
    QList<localbackend::HttpRequest> sends = standIn.requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject body = sends.at(0).jsonBody().toObject();
    EXPECT_EQ(body.value("call_sheet_id").toString(), uuidText(live));
    EXPECT_EQ(body.value("audience"), QJsonValue("affected"));
    EXPECT_FALSE(body.contains("department"));
    EXPECT_EQ(body.value("also_email_holders"), QJsonValue(false));
    EXPECT_FALSE(store->sendError);
    EXPECT_FALSE(store->showSend);
    EXPECT_EQ(store->selectedCallSheetId, other) << "the late answer leaves the operator where they are";
    EXPECT_FALSE(store->sentNotice) << "the notice is the sent sheet's";

    store->select(live);
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::all;
    standIn.clearRequests();
    run(store->send(tenant()));
    EXPECT_EQ(store->sentNotice, QStringLiteral("2 sent via email, 1 pushed to Orvo ID."));

    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("styling");
    standIn.clearRequests();
    run(store->send(tenant()));
    sends = standIn.requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends.at(0).jsonBody().toObject().value("department"), QJsonValue("styling"));
}

TEST_F(CallSheetStateTest, ASendAnsweredWithAnErrorAndNoSuccessFails)
{
    const QUuid live = addSheet({{"status", "active"}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    standIn.addFault(localbackend::RequestMatch::prefix(kSendPath, QStringLiteral("POST")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         200, QJsonObject{{"error", "Something on the server"}, {"sent", 3}})));
    store->beginSend(*store->sheetWithId(live));
    run(store->send(tenant()));
    EXPECT_EQ(store->sendError, QString::fromLatin1(CallSheetState::kSendFailedText));
    EXPECT_FALSE(store->sentNotice);
    EXPECT_TRUE(store->showSend) << "the sheet stays open with the choices";
    EXPECT_FALSE(store->sending);

    // A send the mail function is still running is refused, not repeated.
    standIn.clearFaults();
    standIn.addFault(localbackend::RequestMatch::prefix(kSendPath, QStringLiteral("POST")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         409, QJsonObject{{"success", false}, {"code", "send_in_progress"}})));
    run(store->send(tenant()));
    EXPECT_EQ(store->sendError, QString::fromLatin1(CallSheetState::kSendInProgressText))
        << "the first send may still go: nothing is said to have failed";
}

// A send whose answer was lost is sent again under its own key, from the same
// sheet or after reopening it with the same choices: the mail function
// answers a key it already took with its first answer, so nobody is mailed
// twice. Only a changed choice is a send of its own.
TEST_F(CallSheetStateTest, ALostSendIsSentAgainUnderItsOwnKey)
{
    const QUuid live = addSheet({{"status", "active"}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    addCrew(live, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo"}, {"email", "bo@example.test"}});
    reload();
    store->select(live);
    const auto keys = [&] {
        QStringList sent;
        for (const localbackend::HttpRequest &request : standIn.requestsTo(kSendPath))
            sent.append(request.jsonBody().toObject().value("send_key").toString());
        return sent;
    };
    const auto mailed = [&] {
        int count = 0;
        for (auto it = documents->acceptedSends.cbegin(); it != documents->acceptedSends.cend(); ++it)
            count += it.key().startsWith(QLatin1String("sheet:"));
        return count;
    };
    const auto sendPost = localbackend::RequestMatch::prefix(kSendPath, QStringLiteral("POST"));

    // Nothing mailed, the answer a 500: unclear, and the same press again sends.
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::all;
    standIn.addFault(sendPost, localbackend::Fault::respond(localbackend::HttpResponse::json(
                                   500, QJsonObject{{"success", false}, {"error", "Failed for the test."}})));
    run(store->send(tenant()));
    EXPECT_EQ(store->sendError, QString::fromLatin1(WriteOutcome::kUnclearText));
    EXPECT_TRUE(store->showSend);
    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    EXPECT_EQ(mailed(), 1);
    ASSERT_EQ(keys().size(), 2);
    EXPECT_EQ(keys().at(0), keys().at(1)) << "the retry goes under the same key";

    // Mailed, the answer lost; the list read again and the sheet reopened
    // with the same choices: the press settles under the first key.
    standIn.clearRequests();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("styling");
    standIn.addFault(sendPost, localbackend::Fault::applyThenDrop());
    run(store->send(tenant()));
    EXPECT_EQ(store->sendError, QString::fromLatin1(WriteOutcome::kUnclearText));
    EXPECT_EQ(mailed(), 2);
    reload();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("styling");
    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showSend);
    EXPECT_EQ(mailed(), 2) << "nobody was mailed twice";
    ASSERT_EQ(keys().size(), 2);
    EXPECT_EQ(keys().at(0), keys().at(1));

    // Lost again, then another choice: a send of its own, under a new key.
    standIn.clearRequests();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::all;
    standIn.addFault(sendPost, localbackend::Fault::respond(localbackend::HttpResponse::json(
                                   502, QJsonObject{{"error", "Bad gateway."}})));
    run(store->send(tenant()));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("photo");
    run(store->send(tenant()));
    ASSERT_EQ(keys().size(), 2);
    EXPECT_NE(keys().at(0), keys().at(1));
}

TEST_F(CallSheetStateTest, AFailedCancelKeepsTheSheetItsReasonAndItsMessage)
{
    const QUuid live = addSheet({{"status", "active"}});
    reload();
    store->select(live);
    store->beginCancel(*store->sheetWithId(live));
    store->cancelReason = QStringLiteral("  Rain  ");
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_cancel_call_sheet")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         400, QJsonObject{{"code", "P0001"}, {"message", "call_sheet_not_active"}})));
    run(store->cancel(tenant()));
    EXPECT_EQ(store->error, QStringLiteral("Activate the sheet first."));
    EXPECT_TRUE(store->showCancel);
    EXPECT_EQ(store->cancelReason, QStringLiteral("  Rain  "));
    EXPECT_FALSE(store->sheetWithId(live)->isCancelled());

    standIn.clearFaults();
    run(store->cancel(tenant()));
    EXPECT_FALSE(store->error) << store->error.value_or(QString()).toStdString();
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_cancel_call_sheet")).last().value("p_reason"),
              QJsonValue("Rain"));
    EXPECT_TRUE(store->sheetWithId(live)->isCancelled());
    EXPECT_TRUE(store->showSend);
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::cancelled);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::all);
}

TEST_F(CallSheetStateTest, SessionTroubleSuspendsOnlyARightThatWasAllowed)
{
    addSheet({{"status", "draft"}});
    std::optional<TovelRequestDisposition> told;
    store->onSessionTrouble = [&told](TovelRequestDisposition disposition) { told = disposition; };
    const auto dropList = [&] {
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"),
                                                            QStringLiteral("GET")),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             503, QJsonObject{{"code", "XX000"}, {"message", "unavailable"}})));
    };
    reload();
    ASSERT_EQ(store->authoring, CallSheetAuthoring::allowed);
    dropList();
    reload();
    EXPECT_TRUE(told);
    EXPECT_FALSE(store->error) << "session trouble is handed on, not shown";
    EXPECT_EQ(store->authoring, CallSheetAuthoring::suspended);

    documents->canAuthorSheets = false;
    standIn.clearFaults();
    reload();
    ASSERT_EQ(store->authoring, CallSheetAuthoring::withheld);
    dropList();
    reload();
    EXPECT_EQ(store->authoring, CallSheetAuthoring::withheld) << "a withheld right stays withheld";
}

TEST_F(CallSheetStateTest, CrewRowsAreAddedEditedAndRemovedOncePerPress)
{
    const QUuid sheet = addSheet({{"status", "active"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                               QJsonObject{{"key", "photographer"}, {"slot", 2},
                                                                           {"callLocationLat", " 4.5"},
                                                                           {"contactId", "not a uuid"}}}}});
    const QUuid member = QUuid::createUuid();
    addCrew(sheet, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"member_id", uuidText(member)}});
    reload();
    store->select(sheet);
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 1) << "photographer 1 is taken";
    EXPECT_EQ(open.at(0).slot, 2);

    store->beginCrewAdd(open.at(0));
    EXPECT_TRUE(store->showCrewAdd);
    EXPECT_EQ(store->crewDraft.customDepartment, QStringLiteral("other"));
    EXPECT_FALSE(store->crewDraft.callLocationLat) << "a coordinate with a blank is no number";
    EXPECT_FALSE(store->crewDraft.contactId);
    store->crewDraft.fullName = QStringLiteral("   ");
    run(store->saveCrew(tenant()));
    EXPECT_EQ(store->crewError, QStringLiteral("A name is required."));
    EXPECT_FALSE(store->savingCrew);

    store->crewDraft.fullName = QStringLiteral("Bo");
    const qsizetype addsBefore = standIn.callsOf(QStringLiteral("orvo_verify_add_call_sheet_recipient")).size();
    const qsizetype holdingsBefore = standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size();
    QCoro::Task<void> first = store->saveCrew(tenant());
    QCoro::Task<void> second = store->saveCrew(tenant());
    run(std::move(second));
    run(std::move(first));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_add_call_sheet_recipient")).size() - addsBefore, 1)
        << "a double press adds one row";
    EXPECT_FALSE(store->showCrewAdd);
    EXPECT_EQ(store->crew.size(), 2);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size() - holdingsBefore, 1)
        << "a live sheet brings the member's holding up to date";

    CallSheetRecipientRead bo;
    for (const CallSheetRecipientRead &row : store->crew) {
        if (row.fullName == QStringLiteral("Bo"))
            bo = row;
    }
    store->beginCrewEdit(bo);
    EXPECT_TRUE(store->showCrewEdit);
    store->crewDraft.personalNote = QStringLiteral("Bring the long lens");
    run(store->saveCrew(tenant()));
    EXPECT_FALSE(store->crewError);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_update_call_sheet_recipient")).last().value("p_personal_note"),
              QJsonValue("Bring the long lens"));

    QCoro::Task<void> removing = store->removeCrew(bo.id, tenant());
    QCoro::Task<void> again = store->removeCrew(bo.id, tenant());
    run(std::move(again));
    run(std::move(removing));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_remove_call_sheet_recipient")).size(), 1);
    EXPECT_EQ(store->crew.size(), 1);
}

TEST_F(CallSheetStateTest, TypingACrewNameLinksAndUnlinksItsContact)
{
    store->crewDraft = CallSheetState::blankCrewDraft();
    store->crewDraft.fullName = QStringLiteral("A");
    store->crewNameChanged();
    EXPECT_TRUE(store->crewMatches.isEmpty());
    EXPECT_FALSE(store->crewSearching);

    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.displayName = QStringLiteral("Ana Lis");
    contact.primaryEmail = QStringLiteral("  ");
    contact.phone = QStringLiteral(" 0601 ");
    store->crewDraft.email = QStringLiteral("typed@example.test");
    store->pickCrewContact(contact);
    EXPECT_EQ(store->crewDraft.contactId, contact.id);
    EXPECT_EQ(store->crewDraft.email, QStringLiteral("typed@example.test")) << "a blank e-mail keeps the typed one";
    EXPECT_EQ(store->crewDraft.phoneOverride, QStringLiteral("0601"));
    store->crewNameChanged();
    EXPECT_EQ(store->crewDraft.contactId, contact.id) << "the linked name is still the contact's";
    store->crewDraft.fullName = QStringLiteral("Ana Li");
    store->crewNameChanged();
    EXPECT_FALSE(store->crewDraft.contactId) << "another name is no longer the contact";
}

TEST_F(CallSheetStateTest, APDFAnsweredWithHTMLIsNoPDF)
{
    const QUuid sheet = addSheet({{"status", "active"}});
    documents->rendererPlans.push_back({200, {}, QByteArrayLiteral("<html>Sign in</html>")});
    EXPECT_FALSE(run(store->downloadPDF(sheet)));
    EXPECT_EQ(store->pdfError, QStringLiteral("The PDF could not be built."));
    EXPECT_FALSE(store->downloadingPDF);

    const std::optional<QByteArray> catering = run(store->downloadCateringPDF(sheet));
    ASSERT_TRUE(catering);
    EXPECT_TRUE(catering->startsWith("%PDF-"));
    EXPECT_FALSE(store->pdfError) << "the next download starts clean";

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_FALSE(run(store->downloadPDF(sheet)));
    EXPECT_FALSE(store->downloadingPDF);
}

// A failed dietary read marks the stored rows; a good retry that has no record
// for a row reads it as nothing provided, no longer failed.
TEST_F(CallSheetStateTest, AGoodDietaryRetryClearsTheFailureOfARowWithoutARecord)
{
    const QUuid sheet = addSheet({{"status", "draft"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    addCrew(sheet, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    reload();
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_list_call_sheet_dietary")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         400, QJsonObject{{"code", "P0001"}, {"message", "dietary_read_unavailable"}})));
    run(store->beginEdit(*store->sheetWithId(sheet)));
    ASSERT_TRUE(store->sheetMode) << "a failed dietary read does not keep the composer shut";
    ASSERT_FALSE(store->draft.team.isEmpty());
    const CallSheetTeamRow failed = store->draft.team.at(0);
    EXPECT_TRUE(failed.dietaryLoadFailed);
    EXPECT_EQ(failed.dietaryFailure, QStringLiteral("sheet"));

    standIn.answer(QStringLiteral("orvo_verify_list_call_sheet_dietary"), QJsonArray());
    run(store->retryRowDietary(failed.id));
    const CallSheetTeamRow retried = store->draft.team.at(0);
    EXPECT_FALSE(retried.dietaryLoadFailed);
    EXPECT_TRUE(retried.dietaryLoaded);
    EXPECT_TRUE(retried.dietaryFailure.isEmpty());
    EXPECT_TRUE(retried.dietarySelections.isEmpty());
}

} // namespace
} // namespace orvo::test
