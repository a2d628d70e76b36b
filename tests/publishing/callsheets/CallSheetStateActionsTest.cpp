// The call-sheet store's actions on a stored sheet: notifying, activation,
// sending, cancelling, the crew rows, the PDF and the dietary lookups.
#include "publishing/callsheets/CallSheetStateFixture.h"

namespace orvo::test {
namespace {

// Moving the general call from 08:00 to 09:30 on a live sheet leaves whoever holds it with the old
// time. Saving must then open the offer to notify with the affected audience preset, not just
// close the composer.
TEST_F(CallSheetStateTest, AnUpdateThatMovesALiveSheetProposesToNotify)
{
    const QUuid live = addSheet({{"status", "active"}, {"general_call", "08:00:00"}});
    // Ana already has a delivery, so she is the one person counted as behind after the save.
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2030-05-01T08:00:00Z"}});
    reload();
    run(store->beginEdit(*store->sheetWithId(live)));
    // Asserted because the mode is dereferenced in the save below; an edit that did not open would
    // otherwise read an empty optional.
    ASSERT_TRUE(store->sheetMode);
    store->draft.generalCall = QTime(9, 30);
    EXPECT_TRUE(run(store->save(tenant(), *store->sheetMode))) << store->saveError.value_or(QString()).toStdString();
    EXPECT_TRUE(store->showNotify);
    EXPECT_EQ(store->notifyBehindCount, 1);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::affected);
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::updated);
}

// Runs the activation over four sheets and checks the notice against the calls made. The number in
// the notice is the number of linked members, with "Orvo ID" in the singular for one and another
// sentence for none.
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
        // Each linked member gets a slot of its own, 1 and then 2, so that two rows of the same
        // sheet do not claim the same place.
        for (int i = 0; i < c.linkedMembers; ++i)
            addCrew(sheet, {{"slot_index", i + 1}, {"member_id", newId()}, {"email", "m@example.test"}});
        // This row and the next must not count: one has an e-mail but no member id, the other has
        // a member id but was removed. With two linked members the sheet holds four rows and still
        // makes two deliveries.
        addCrew(sheet, {{"role_key", "stylist"}, {"email", "x@example.test"}});
        addCrew(sheet, {{"role_key", "talent"}, {"member_id", newId()}, {"status", "removed"}});
        reload();
        store->select(sheet);
        // The call log runs on through all the cases, so each case compares with the count taken
        // just before its own activation.
        const qsizetype deliveriesBefore = standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size();
        const qsizetype activationsBefore = standIn.callsOf(QStringLiteral("orvo_verify_activate_call_sheet")).size();
        run(store->activate(tenant()));
        EXPECT_FALSE(store->activating);
        EXPECT_FALSE(store->activateError);
        EXPECT_EQ(store->sentNotice, c.notice);
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size() - deliveriesBefore,
                  c.linkedMembers);
        // Only a draft goes through the activation procedure. On a sheet already active the same
        // action skips it and just brings the holdings up to date, which is why the last case
        // expects 0.
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_activate_call_sheet")).size() - activationsBefore,
                  QLatin1String(c.status) == QLatin1String("draft") ? 1 : 0);
    }
}

TEST_F(CallSheetStateTest, SendingMailsTheAudienceTheSheetOpenedWith)
{
    // The three crew rows cover the ways to be reached: Ana has an e-mail and a delivery, Bo an
    // e-mail only, and Cy a member id only. The sent notice further down counts them by these
    // differences.
    const QUuid live = addSheet({{"status", "active"}, {"delivered_count", 1}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}, {"delivered_at", "2030-05-01T08:00:00Z"}});
    addCrew(live, {{"role_key", "stylist"}, {"full_name", "Bo"}, {"email", "bo@example.test"}});
    addCrew(live, {{"role_key", "talent"}, {"full_name", "Cy"}, {"member_id", newId()}});
    const QUuid other = addSheet({{"status", "active"}});
    reload();

    // A sheet that was delivered before opens as an update. No behind_count is given here and the
    // audience starts as all, unlike a sheet with people behind, which starts on the affected.
    store->beginSend(*store->sheetWithId(live));
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::updated);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::all);
    store->sendAudience = CallSheetAudience::affected;
    // The stored choice stays true while the effective one is false. The request must carry the
    // effective one, so also_email_holders is expected as false below.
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
    // The department is left out altogether unless the audience is a department, even if the store
    // still holds one from before.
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
    // Ana and Bo have an e-mail and make the two sent; Cy has only a member id and makes the one
    // pushed.
    EXPECT_EQ(store->sentNotice, QStringLiteral("2 sent via email, 1 pushed to Orvo ID."));

    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("styling");
    // Clears the log so that the size of one and index 0 below mean this send and not an earlier
    // one.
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
    // The answer has status 200 and even claims three sent, but it carries an error and no
    // success. Neither the status nor the count may pass for a send that went, and the message
    // shown is the store's own text, not the server's.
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
    // The sheet stayed open after the failure, so the send is pressed again without another
    // beginSend, as an operator would do it.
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
    // Lists the send_key of each send request since the log was last cleared, in order. Its size
    // therefore also tells how many requests went out in the current step.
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
    // A 500 does not prove that nothing was sent, so the outcome is called unclear, not failed.
    // That is also why the retry has to keep its key.
    EXPECT_EQ(store->sendError, QString::fromLatin1(WriteOutcome::kUnclearText));
    EXPECT_TRUE(store->showSend);
    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    EXPECT_EQ(mailed(), 1);
    ASSERT_EQ(keys().size(), 2);
    EXPECT_EQ(keys().at(0), keys().at(1)) << "the retry goes under the same key";

    // Mailed, the answer lost: the crew read again shows the styling row
    // delivered since, so the send is shown sent and nothing goes again.
    standIn.clearRequests();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("styling");
    standIn.addFault(sendPost, localbackend::Fault::applyThenDrop());
    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showSend);
    EXPECT_TRUE(store->sentNotice);
    EXPECT_EQ(mailed(), 2);
    EXPECT_EQ(keys().size(), 1) << "found sent: not sent again";

    // Mailed, the answer lost and the crew unreadable too: unclear; the sheet
    // reopened with the same choices checks first and settles under the
    // first key, sending nothing again.
    addCrew(live, {{"role_key", "makeup"}, {"department", "beauty"}, {"full_name", "Cy"}, {"email", "cy@example.test"}});
    // The new beauty row has had no delivery yet, so this department's send is one that nothing
    // before it can have covered.
    reload();
    store->select(live);
    // The crew is read while reads still work, so the store knows the rows as they stood before
    // the send. Later reads fail until the faults are cleared.
    ASSERT_TRUE(run(store->loadCrew(live)));
    standIn.clearRequests();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("beauty");
    const auto crewRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    standIn.addFault(sendPost, localbackend::Fault::applyThenDrop());
    // This fault is persistent, so however often the store tries to check the crew, it gets no
    // answer. A single fault could be used up by the first read and let a second one settle the
    // send.
    standIn.addFault(crewRead, localbackend::Fault::respond(localbackend::HttpResponse::json(
                                   500, QJsonObject{{"message", "Failed for the test."}})).persistent());
    run(store->send(tenant()));
    EXPECT_EQ(store->sendError, QString::fromLatin1(WriteOutcome::kUnclearText));
    // The third send was accepted although the store can only call it unclear. The steps after
    // this must not raise the number.
    EXPECT_EQ(mailed(), 3);
    standIn.clearFaults();
    reload();
    // The same audience and department have to be chosen again, because opening the sheet sets its
    // choices afresh and a different choice would count as a new send.
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("beauty");
    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->showSend);
    EXPECT_EQ(mailed(), 3) << "nobody was mailed twice";
    // The log was last cleared before the lost send, so its single entry is that first request.
    // Reopening and pressing again added none.
    EXPECT_EQ(keys().size(), 1) << "the check found it sent";

    // Lost again, then another choice: a send of its own, under a new key.
    standIn.clearRequests();
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::all;
    standIn.addFault(sendPost, localbackend::Fault::respond(localbackend::HttpResponse::json(
                                   502, QJsonObject{{"error", "Bad gateway."}})));
    run(store->send(tenant()));
    // The choice changes on the sheet that is still open, with no new beginSend. The key must
    // follow the choices and not the opening of the sheet.
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("photo");
    run(store->send(tenant()));
    ASSERT_EQ(keys().size(), 2);
    EXPECT_NE(keys().at(0), keys().at(1));
}

// A send left unclear, then a crew save on the sheet delivers it into a
// member's Orvo ID: that newer delivery is the desk's own, no sign of the
// send, so the next press sends under the key instead of showing it sent.
TEST_F(CallSheetStateTest, ADeliveryOfACrewSaveIsNoReceiptOfALostSend)
{
    // Mia is linked and already has an old delivery, while Bo has only an e-mail. A crew save
    // refreshes Mia's holding and so gives her a newer delivery time that no mail has caused.
    const QUuid live = addSheet({{"status", "active"}, {"delivered_count", 1}});
    addCrew(live, {{"full_name", "Mia"},
                   {"email", "mia@example.test"},
                   {"member_id", newId()},
                   {"delivered_at", "2030-05-01T08:00:00Z"}});
    addCrew(live, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo"}, {"email", "bo@example.test"}});
    reload();
    store->select(live);
    ASSERT_TRUE(run(store->loadCrew(live)));
    const auto mailed = [&] {
        int count = 0;
        for (auto it = documents->acceptedSends.cbegin(); it != documents->acceptedSends.cend(); ++it)
            count += it.key().startsWith(QLatin1String("sheet:"));
        return count;
    };
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::all;
    standIn.addFault(localbackend::RequestMatch::prefix(kSendPath, QStringLiteral("POST")),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"success", false}, {"error", "Failed for the test."}})));
    run(store->send(tenant()));
    ASSERT_EQ(store->sendError, QString::fromLatin1(WriteOutcome::kUnclearText));

    // Bo's row is looked up by name, so the test does not depend on the order of the crew. It is a
    // copy, which stays valid when the save replaces the store's list.
    CallSheetRecipientRead bo;
    for (const CallSheetRecipientRead &row : store->crew) {
        if (row.fullName == QStringLiteral("Bo"))
            bo = row;
    }
    store->beginCrewEdit(bo);
    store->crewDraft.personalNote = QStringLiteral("Bring the steamer");
    run(store->saveCrew(tenant()));
    ASSERT_FALSE(store->crewError) << store->crewError.value_or(QString()).toStdString();
    // One holding call, for Mia, the only linked member. It makes sure that the newer delivery the
    // test is about has really happened before the send is pressed again.
    ASSERT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size(), 1);

    run(store->send(tenant()));
    EXPECT_FALSE(store->sendError) << store->sendError.value_or(QString()).toStdString();
    // The first request is the one answered with 500 and the second is the retry. A count of one
    // would mean the store took Mia's new delivery for the mail's receipt.
    EXPECT_EQ(standIn.requestsTo(kSendPath).size(), 2) << "sent again under its key";
    EXPECT_EQ(mailed(), 1) << "shown sent once the crew was mailed";
}

// A refused cancellation must leave everything in place for another press: the sheet open, the
// reason exactly as typed and the service's code turned into a sentence.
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
    // The reason keeps its blanks in the store; trimming applies only to what is sent, where "
    // Rain  " becomes "Rain".
    EXPECT_EQ(store->cancelReason, QStringLiteral("  Rain  "));
    EXPECT_FALSE(store->sheetWithId(live)->isCancelled());

    standIn.clearFaults();
    // Pressed again without beginCancel, which would start from an empty reason. The retry has to
    // work with the reason the failed attempt left behind.
    run(store->cancel(tenant()));
    EXPECT_FALSE(store->error) << store->error.value_or(QString()).toStdString();
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_cancel_call_sheet")).last().value("p_reason"),
              QJsonValue("Rain"));
    EXPECT_TRUE(store->sheetWithId(live)->isCancelled());
    // A cancellation that went opens the send sheet as an offer, with the cancelled kind and
    // everyone as audience.
    EXPECT_TRUE(store->showSend);
    EXPECT_EQ(store->sendChangeKind, CallSheetChangeKind::cancelled);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::all);
}

// The offer to tell a cancelled sheet's crew shares the send sheet: while
// the send sheet is open on another sheet (an unclear send in it, say), a
// cancel makes no offer over it, and its press still mails that sheet with
// the choices it opened with.
TEST_F(CallSheetStateTest, ACancelLeavesASendSheetOpenOnAnotherSheet)
{
    const QUuid live = addSheet({{"status", "active"}});
    const QUuid other = addSheet({{"status", "active"}, {"production_title", "Other"}});
    addCrew(live, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    addCrew(other, {{"full_name", "Bo"}, {"email", "bo@example.test"}});
    reload();
    // The send is opened for one sheet and given a choice that differs from what a cancellation
    // would preset, so that an overwrite would show.
    store->beginSend(*store->sheetWithId(live));
    store->sendAudience = CallSheetAudience::department;
    store->sendDepartment = QStringLiteral("photo");

    store->beginCancel(*store->sheetWithId(other));
    store->cancelReason = QStringLiteral("Rain");
    run(store->cancel(tenant()));
    EXPECT_TRUE(store->sheetWithId(other)->isCancelled());
    EXPECT_TRUE(store->showSend);
    EXPECT_EQ(store->sendAudience, CallSheetAudience::department) << "the open sheet's choices stay";

    run(store->send(tenant()));
    const QList<localbackend::HttpRequest> sends = standIn.requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 1);
    const QJsonObject body = sends.at(0).jsonBody().toObject();
    // Both ids are put in lower case, because the same id may be written in either case and only
    // its value matters here.
    EXPECT_EQ(body.value("call_sheet_id").toString().toLower(), uuidText(live).toLower());
    EXPECT_EQ(body.value("audience").toString(), QStringLiteral("department"));
    // Had the cancellation made its offer here, the change kind would have become cancelled, and
    // this sheet's crew would be told that their own live sheet was off.
    EXPECT_NE(body.value("change_kind").toString(), QStringLiteral("cancelled"));
}

// Tells apart two reasons for not being allowed to author. A right that was granted is suspended
// while the session is in trouble; one that the service denied must not be turned into a mere
// suspension by the same trouble.
TEST_F(CallSheetStateTest, SessionTroubleSuspendsOnlyARightThatWasAllowed)
{
    addSheet({{"status", "draft"}});
    std::optional<TovelRequestDisposition> told;
    // The optional stays empty until the callback runs, so testing it shows whether the trouble
    // was reported at all.
    store->onSessionTrouble = [&told](TovelRequestDisposition disposition) { told = disposition; };
    // Makes the next read of the sheet list fail with 503. The fault is used up by that read, so
    // the helper is called again before each reload that should fail.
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

    // From here the service itself says no, and the clean reload records the right as withheld
    // before the second failure is tried.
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
    // The second slot carries two stored values that cannot be used: a latitude with a leading
    // blank and a contact id that is no uuid. Opening an add on it must leave both unset in the
    // draft instead of failing or taking a wrong value.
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
    // Three blanks count as no name. The refusal must also leave savingCrew down, or the corrected
    // save that follows would be taken for a second press.
    store->crewDraft.fullName = QStringLiteral("   ");
    run(store->saveCrew(tenant()));
    EXPECT_EQ(store->crewError, QStringLiteral("A name is required."));
    EXPECT_FALSE(store->savingCrew);

    store->crewDraft.fullName = QStringLiteral("Bo");
    const qsizetype addsBefore = standIn.callsOf(QStringLiteral("orvo_verify_add_call_sheet_recipient")).size();
    const qsizetype holdingsBefore = standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size();
    // A QCoro task starts running when it is called, so the first save is already under way when
    // the second is started. The second is awaited first to show that it ends by itself, without
    // waiting for the other or sending anything.
    QCoro::Task<void> first = store->saveCrew(tenant());
    QCoro::Task<void> second = store->saveCrew(tenant());
    run(std::move(second));
    run(std::move(first));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_add_call_sheet_recipient")).size() - addsBefore, 1)
        << "a double press adds one row";
    EXPECT_FALSE(store->showCrewAdd);
    EXPECT_EQ(store->crew.size(), 2);
    // Ana is linked and Bo is not, so saving Bo on this live sheet makes one holding call, for
    // Ana.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_activate_call_sheet_holding")).size() - holdingsBefore, 1)
        << "a live sheet brings the member's holding up to date";

    // Found by name, since the order of the rows after the save is not relied on. The copy's id is
    // used again for the removal, after the edit has changed the store's list.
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

    // The same double press for a removal: both calls name the same row, and one request may
    // leave.
    QCoro::Task<void> removing = store->removeCrew(bo.id, tenant());
    QCoro::Task<void> again = store->removeCrew(bo.id, tenant());
    run(std::move(again));
    run(std::move(removing));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_remove_call_sheet_recipient")).size(), 1);
    EXPECT_EQ(store->crew.size(), 1);
}

// An add opened on an open slot that another operator's save of the sheet
// took out since: the service refuses a slot the sheet does not enable, and
// the add sheet stays open with what was typed and the refusal's sentence.
TEST_F(CallSheetStateTest, AnAddToASlotTheSheetNoLongerEnablesIsRefused)
{
    // Nobody is on the sheet, so both slots are open and index 1 is the stylist, the one taken
    // away below.
    const QUuid sheet = addSheet({{"status", "draft"},
                                  {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                               QJsonObject{{"key", "stylist"}, {"slot", 1}}}}});
    reload();
    store->select(sheet);
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    const QList<CallSheetEnabledRole> open = store->openRoles(*store->selectedSheet());
    ASSERT_EQ(open.size(), 2);
    store->beginCrewAdd(open.at(1));
    store->crewDraft.fullName = QStringLiteral("Bo & Co");

    QJsonObject *row = localbackend::procedure_kit::rowWithId(documents->callSheets, uuidText(sheet).toLower());
    ASSERT_TRUE(row);
    row->insert("enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}});
    row->insert("revision", row->value("revision").toInteger() + 1);
    publish();

    run(store->saveCrew(tenant()));
    EXPECT_EQ(store->crewError, QStringLiteral("That role is not enabled on this sheet."));
    EXPECT_TRUE(store->showCrewAdd);
    EXPECT_EQ(store->crewDraft.fullName, QStringLiteral("Bo & Co"));
    EXPECT_FALSE(store->savingCrew);
    for (const QJsonObject &recipient : documents->recipients)
        EXPECT_NE(recipient.value("full_name").toString(), QStringLiteral("Bo & Co")) << "nobody was added";
}

// A removal refused after the operator moved to another sheet says so on its
// own sheet, never on the one shown; a removal pressed meanwhile is refused
// while the first is out.
TEST_F(CallSheetStateTest, ACrewRemovalRefusedAfterMovingOnStaysWithItsSheet)
{
    // Needs two sheets with one member each, so that the second removal has a valid target and is
    // refused only because the first is still out.
    const QUuid first = addSheet({{"status", "active"}});
    const QUuid ana = addCrew(first, {{"full_name", "Ana"}});
    const QUuid second = addSheet({{"status", "active"}});
    const QUuid bo = addCrew(second, {{"full_name", "Bo"}});
    reload();
    store->select(first);
    ASSERT_TRUE(run(store->loadCrew(first)));
    const QString removal = QStringLiteral("orvo_verify_remove_call_sheet_recipient");
    standIn.fail(removal, QStringLiteral("42501"), QStringLiteral("denied"));
    // Holds the refusal back, so that the operator can turn to the other sheet before it arrives.
    // Both the failure and the hold must be set before the removal starts.
    standIn.suspendNext(removal);
    QCoro::Task<void> removing = store->removeCrew(ana, tenant());
    // Makes sure the first request is really out and held; otherwise the second removal might run
    // before the first and go through.
    ASSERT_TRUE(standIn.waitForSuspended());

    store->select(second);
    ASSERT_TRUE(run(store->loadCrew(second)));
    run(store->removeCrew(bo, tenant()));
    // The refusal is let go only now, with the second sheet selected, which is the moment a
    // message could land on the wrong sheet.
    standIn.releaseSuspended();
    run(std::move(removing));
    EXPECT_EQ(standIn.callsOf(removal).size(), 1) << "the press meanwhile was refused";
    EXPECT_FALSE(store->crewError) << "the first sheet's refusal is not the second's";
    EXPECT_FALSE(store->savingCrew);

    // The error shown follows the selection, so going back to the first sheet must bring its
    // refusal up again.
    store->select(first);
    EXPECT_TRUE(store->crewError) << "the refusal waits on its own sheet";
}

// A removal whose answer was lost and could not be checked says so; once the
// crew is read again without the row (a recovery's reload, say), the notice
// goes: the read shows it made, and nothing is left to retry.
TEST_F(CallSheetStateTest, ACrewReadWithoutTheRowSettlesItsUnclearRemoval)
{
    const QUuid sheet = addSheet({{"status", "active"}});
    addCrew(sheet, {{"full_name", "Ana"}, {"email", "ana@example.test"}});
    const QUuid kept = addCrew(sheet, {{"role_key", "stylist"}, {"department", "styling"}, {"full_name", "Bo"}});
    reload();
    store->select(sheet);
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    ASSERT_EQ(store->crew.size(), 2);
    // The id is taken from the store's own row, the same one the removal will look for in the next
    // crew read.
    QUuid ana;
    for (const CallSheetRecipientRead &row : store->crew) {
        if (row.fullName == QStringLiteral("Ana"))
            ana = row.id;
    }
    const auto removal = StandIn::rpcMatch(QStringLiteral("orvo_verify_remove_call_sheet_recipient"));
    const auto crewRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    standIn.addFault(removal, localbackend::Fault::applyThenRespond(localbackend::HttpResponse::json(
                                  504, QJsonObject{{"message", "Gateway time-out."}})));
    // The reads have to fail for as long as the store tries to check, hence the persistent fault.
    // Its number is kept so that this fault alone can be lifted afterwards.
    const quint64 readsFail = standIn.addFault(
        crewRead, localbackend::Fault::respond(localbackend::HttpResponse::json(500, QJsonObject{{"message", "down"}}))
                      .persistent());
    run(store->removeCrew(ana, tenant()));
    ASSERT_TRUE(store->crewError);
    EXPECT_EQ(*store->crewError, QString::fromLatin1(WriteOutcome::kUnclearText));
    standIn.removeFault(readsFail);

    // The crew read again, as a recovery does.
    ASSERT_TRUE(run(store->loadCrew(sheet)));
    EXPECT_EQ(store->crew.size(), 1);
    // The row left is Bo's, so the read has settled the removal that was pressed and did not just
    // come back shorter.
    EXPECT_EQ(store->crew.at(0).id, kept);
    EXPECT_FALSE(store->crewError) << "the read shows the removal made: "
                                   << store->crewError.value_or(QString()).toStdString();
}

TEST_F(CallSheetStateTest, TypingACrewNameLinksAndUnlinksItsContact)
{
    // Starts from a blank draft with no sheet and no add opened, since linking a contact works on
    // the draft alone.
    store->crewDraft = CallSheetState::blankCrewDraft();
    // One letter is too little to search for: no matches and no search under way.
    store->crewDraft.fullName = QStringLiteral("A");
    store->crewNameChanged();
    EXPECT_TRUE(store->crewMatches.isEmpty());
    EXPECT_FALSE(store->crewSearching);

    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.displayName = QStringLiteral("Ana Lis");
    // The contact's e-mail is only blanks and its phone has blanks around it. The first must not
    // overwrite what was typed; the second is stored as "0601".
    contact.primaryEmail = QStringLiteral("  ");
    contact.phone = QStringLiteral(" 0601 ");
    store->crewDraft.email = QStringLiteral("typed@example.test");
    store->pickCrewContact(contact);
    EXPECT_EQ(store->crewDraft.contactId, contact.id);
    EXPECT_EQ(store->crewDraft.email, QStringLiteral("typed@example.test")) << "a blank e-mail keeps the typed one";
    EXPECT_EQ(store->crewDraft.phoneOverride, QStringLiteral("0601"));
    // Picking sets the name, which can itself report a change. The link must survive that, because
    // the name still equals the contact's.
    store->crewNameChanged();
    EXPECT_EQ(store->crewDraft.contactId, contact.id) << "the linked name is still the contact's";
    // One letter less, "Ana Li" for "Ana Lis", is enough to unlink, so a saved row cannot carry a
    // name that differs from the contact it points to.
    store->crewDraft.fullName = QStringLiteral("Ana Li");
    store->crewNameChanged();
    EXPECT_FALSE(store->crewDraft.contactId) << "another name is no longer the contact";
}

TEST_F(CallSheetStateTest, APDFAnsweredWithHTMLIsNoPDF)
{
    const QUuid sheet = addSheet({{"status", "active"}});
    // The renderer answers with status 200 and a page of HTML, as a sign-in page would come back.
    // The status alone proves nothing, so the body has to be recognised as a PDF.
    documents->rendererPlans.push_back({200, {}, QByteArrayLiteral("<html>Sign in</html>")});
    EXPECT_FALSE(run(store->downloadPDF(sheet)));
    EXPECT_EQ(store->pdfError, QStringLiteral("The PDF could not be built."));
    EXPECT_FALSE(store->downloadingPDF);

    // The plan was used up by the first download, so this one gets a normal PDF, and the error of
    // the first must be gone even though the kind of copy differs.
    const std::optional<QByteArray> catering = run(store->downloadCateringPDF(sheet));
    ASSERT_TRUE(catering);
    EXPECT_TRUE(catering->startsWith("%PDF-"));
    EXPECT_FALSE(store->pdfError) << "the next download starts clean";

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_FALSE(run(store->downloadPDF(sheet)));
    // A download refused for lack of a session must still lower its flag, or the sheet would seem
    // to be downloading for good.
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
    // A copy, because the retry changes the draft's row; its id is what the retry is asked for,
    // and the row is read again afterwards.
    const CallSheetTeamRow failed = store->draft.team.at(0);
    EXPECT_TRUE(failed.dietaryLoadFailed);
    EXPECT_EQ(failed.dietaryFailure, QStringLiteral("sheet"));

    // An empty list is a good answer that knows of no record. The row must end as loaded with no
    // selections, which differs from failed: nothing was provided, as against nothing is known.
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
