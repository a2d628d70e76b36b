#include "RelationshipStateFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST_F(RelationshipStateTest, AReadIsAdoptedWithItsSteps)
{
    ASSERT_TRUE(loaded());
    EXPECT_EQ(store->phase(), EditorialLoad::loaded);
    ASSERT_TRUE(store->data().has_value());
    EXPECT_EQ(store->data()->brands.size(), 1);
    // The scope is the same text as the journal's keychain key, made from tenant and operator, so
    // input kept for one pair is not looked up for another.
    EXPECT_EQ(store->scope(), EditorialJournal::relationshipsKey(kStateTenant, QUuid(QString::fromLatin1(StandIn::kUserId))));
    EXPECT_EQ(store->steps().value(QUuid(kStateLead)).listText, QStringLiteral("Call"));
}

// A read whose answer equals what is shown announces nothing (the pages read
// again on every nudge); a changed answer, or the read-only guard closing in
// between, announces once.
TEST_F(RelationshipStateTest, AReadEqualToWhatIsShownAnnouncesNothing)
{
    ASSERT_TRUE(loaded());
    int announced = 0;
    // Connected after the first load, so only the later reads are counted.
    QObject::connect(store.get(), &TovelRelationshipState::changed, [&] { ++announced; });
    ASSERT_TRUE(refresh());
    EXPECT_EQ(announced, 0) << "the same answer";
    EXPECT_TRUE(store->canPerform(QStringLiteral("opportunity_edit"))) << "the saved input is not read again";

    data->opportunities.first().insert(QStringLiteral("title"), QStringLiteral("Cover & back"));
    ASSERT_TRUE(refresh());
    EXPECT_EQ(announced, 1) << "another answer";

    // The answer is the same as before, but what the operator may do has changed, and that has to
    // be announced too.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    ASSERT_TRUE(refresh());
    // The guard's state is static and would carry over into later tests. The count is read after
    // this line, so opening the guard announces nothing by itself.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    EXPECT_EQ(announced, 2) << "the same answer under the closed guard";
}

TEST_F(RelationshipStateTest, AnOlderReadAnsweringLastIsDropped)
{
    // Holds the first read's answer back while a second read runs to its end, which makes the
    // order of answers certain.
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kReadProcedure));
    // A QCoro task runs as soon as it is called, up to its first wait, so the request is on its
    // way before anything awaits it.
    QCoro::Task<bool> first = store->refresh();
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(refresh());
    data->brands.clear(); // the older read now answers a different workspace
    standIn.releaseSuspended();
    // The overtaken read answers false and leaves the newer workspace alone; adopting it would
    // have brought the brand count to 0.
    EXPECT_FALSE(await(std::move(first), kBackendFinishes));
    EXPECT_EQ(store->data()->brands.size(), 1);
}

TEST_F(RelationshipStateTest, FailedReadsKeepTheWorkspaceAndRefuseActions)
{
    ASSERT_TRUE(loaded());
    // A server fault says nothing about the operator's rights, so the old workspace stays on view.
    // Actions are refused all the same until a read succeeds.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)), Fault::status(503));
    EXPECT_FALSE(refresh());
    EXPECT_EQ(store->phase(), EditorialLoad::failed);
    EXPECT_EQ(store->refreshNotice(), TovelRelationshipState::refreshFailedText());
    EXPECT_TRUE(store->data().has_value());
    EXPECT_FALSE(store->canPerform(QStringLiteral("brand_create")));

    // A denial is different from a fault: the data may no longer be shown, so it is dropped along
    // with the permission to act.
    data->canRead = false; // the stand-in refuses with 42501
    EXPECT_FALSE(refresh());
    EXPECT_EQ(store->phase(), EditorialLoad::denied);
    EXPECT_FALSE(store->data().has_value());
    EXPECT_EQ(store->refreshNotice(), TovelRelationshipState::accessChangedReadText());
}

TEST_F(RelationshipStateTest, AnotherScopeResetsAndSavedCopiesRefuse)
{
    ASSERT_TRUE(loaded());
    TovelRelationshipWorkspace other = *store->data();
    // A workspace of another actor belongs to another scope, although the tenant and the rows are
    // the same.
    other.access.actorId = QUuid::createUuid();
    // The mismatch is refused and also resets the store, so nothing of the former operator stays
    // behind. With no scope left, the same workspace is accepted below as a saved copy.
    EXPECT_FALSE(store->adoptWorkspace(other, false));
    EXPECT_EQ(store->phase(), EditorialLoad::idle);
    EXPECT_FALSE(store->scope().has_value());
    EXPECT_TRUE(store->adoptWorkspace(other, true));
    EXPECT_FALSE(store->canPerform(QStringLiteral("brand_create"))) << "a saved copy allows nothing";
}

TEST_F(RelationshipStateTest, RightsDecideByTheActionsFamily)
{
    // Set before the load, so the store reads a workspace that lacks only this right. Brand and
    // association actions depend on it; editing an opportunity and adding a note do not.
    data->directoryCanWrite = false;
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(store->canPerform(QStringLiteral("brand_create")));
    EXPECT_FALSE(store->canPerform(QStringLiteral("association_end")));
    EXPECT_TRUE(store->canPerform(QStringLiteral("opportunity_edit")));
    EXPECT_TRUE(store->canPerform(QStringLiteral("relationship_note")));
}

TEST_F(RelationshipStateTest, APerformedWriteIsReadBackAndLeavesTheJournal)
{
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(perform("brand_create", brandPayload("Atelier Koss")));
    EXPECT_EQ(brandsNamed(QStringLiteral("Atelier Koss")), 1);
    // The fixture's brand plus the new one.
    EXPECT_EQ(store->data()->brands.size(), 2) << "the workspace was read again";
    EXPECT_EQ(store->completedAction(), QStringLiteral("brand_create"));
    ASSERT_TRUE(store->completedOperation().has_value());
    // The receipt, the completed operation and the id sent further down must be one and the same,
    // since a form recognises its own write by that id.
    EXPECT_EQ(store->lastReceipt()->operationId, *store->completedOperation());
    EXPECT_FALSE(store->pending().has_value());
    EXPECT_FALSE(journal().has_value());
    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).first();
    // The id goes out as lower-case text, whatever case uuidText gives.
    EXPECT_EQ(sent.value(QStringLiteral("p_operation_id")).toString(),
              uuidText(*store->completedOperation()).toLower());
}

// A lost answer: the edit stays preserved and the operator's check settles
// it; the stand-in applied it exactly once.
TEST_F(RelationshipStateTest, ALostAnswerIsSettledByTheCheckAndAppliedOnce)
{
    ASSERT_TRUE(loaded());
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
    EXPECT_EQ(store->notice(),
              QStringLiteral("The save could not be confirmed. Check the change or retry safely. Your input is preserved."));
    ASSERT_TRUE(store->pending().has_value());
    EXPECT_TRUE(journal().has_value());
    // An unsettled form write holds the store, so no other such change starts on top of it.
    EXPECT_TRUE(store->isBusy());
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kOperationProcedure)).size(), 0)
        << "nothing checks on its own";

    await(store->checkOutcome(), kBackendFinishes);
    EXPECT_EQ(store->notice(), QStringLiteral("Saved. The latest details are shown."));
    EXPECT_FALSE(store->pending().has_value());
    EXPECT_FALSE(journal().has_value());
    EXPECT_EQ(brandsNamed(QStringLiteral("Atelier Koss")), 1);

    // A retry of the same operation id answers its first receipt.
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("brand_create", brandPayload("Salt & Cedar")));
    ASSERT_TRUE(await(store->sendPending(), kBackendFinishes));
    EXPECT_EQ(brandsNamed(QStringLiteral("Salt & Cedar")), 1);
}

// A receipt decides: when the read after it fails (after the answer, or
// after the check that found a lost answer's operation), the change is
// saved, its edit leaves the journal and its form completes; the notice
// says the details shown are not the latest, never that the save failed.
TEST_F(RelationshipStateTest, AReceiptWhoseReadBackFailsIsASavedChange)
{
    // The two ways to obtain a receipt: straight from the write, or later from the check after the
    // answer was lost.
    struct Case
    {
        const char *name;
        bool answerLost;
    };
    const Case cases[] = {{"the answer came", false}, {"the check found it", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->reset();
        ASSERT_TRUE(loaded());
        const std::string name = std::string("Atelier Koss, ") + c.name;
        const auto failReads = [&] {
            // Persistent, so that repeated attempts to read back fail as well. It is added only
            // after the load, which needs a working read.
            standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)),
                             Fault::status(500).persistent());
        };
        if (c.answerLost) {
            standIn.addFault(mutateMatch(), Fault::applyThenDrop());
            EXPECT_FALSE(perform("brand_create", brandPayload(name.c_str())));
            ASSERT_TRUE(store->pending().has_value());
            failReads();
            await(store->checkOutcome(), kBackendFinishes);
        } else {
            failReads();
            // The result is not asserted; what counts is the state the shared checks below find
            // for both rounds.
            perform("brand_create", brandPayload(name.c_str()));
        }
        EXPECT_EQ(brandsNamed(QString::fromStdString(name)), 1);
        EXPECT_EQ(store->notice(),
                  QStringLiteral("Saved. The latest details could not be refreshed. Check the change before saving again."));
        EXPECT_FALSE(store->refreshNotice().has_value()) << "the read's failure is not the write's";
        EXPECT_FALSE(store->pending().has_value());
        EXPECT_FALSE(store->isBusy());
        EXPECT_FALSE(journal().has_value());
        ASSERT_TRUE(store->completedOperation().has_value()) << "the form completes";
        EXPECT_EQ(store->lastReceipt()->operationId, *store->completedOperation());
        // Without this the lasting read fault would make the next round's load fail.
        standIn.clearFaults();
    }
}

TEST_F(RelationshipStateTest, RefusalsByCode)
{
    // keptInJournal tells whether the input survives the refusal in the keychain, conflict whether
    // the operator has to review a newer version first.
    struct Case
    {
        const char *name;
        const char *code;
        const char *action;
        bool keptInJournal;
        bool conflict;
        const char *notice;
    };
    // Input stays where it can still be used: after a conflict, a lost right or an unclear fault.
    // A refusal over the values themselves frees the edit. The same code can read differently by
    // action: 23505 speaks of an existing association for association_add and of a taken name for
    // brand_edit.
    const Case cases[] = {
        {"stale", "PT409", "brand_edit", true, true,
         "This record has changed. Review the latest version; your input is preserved."},
        {"missing value", "23502", "brand_edit", false, false, "Check the required fields and choices, then save again."},
        {"link exists", "23505", "association_add", false, false, "That association already exists. Choose the existing entry."},
        {"name taken", "23505", "brand_edit", false, false,
         "An organisation with this name already exists. Choose another name."},
        {"no right", "42501", "brand_edit", true, false,
         "Your access has changed. Check with your workspace owner before repeating the change."},
        {"server fault", "XX000", "brand_edit", true, false,
         "The save could not be confirmed. Check the change or retry safely. Your input is preserved."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->reset();
        ASSERT_TRUE(loaded());
        // The code alone decides: its word in the message of another code does nothing.
        standIn.fail(QString::fromLatin1(TovelRelationshipState::kMutateProcedure), QString::fromLatin1(c.code),
                     QStringLiteral("refused for 42501 Studio"));
        // One small payload serves every action, because the forced failure decides the answer and
        // not the values.
        EXPECT_FALSE(perform(c.action, {{QStringLiteral("id"), EditorialJSON::string(kStateBrand)},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)}}));
        EXPECT_EQ(store->notice(), QString::fromUtf8(c.notice));
        EXPECT_EQ(journal().has_value(), c.keptInJournal);
        EXPECT_EQ(store->conflict(), c.conflict);
        standIn.backend().reset();
        RelationshipsStandIn::install(standIn.backend(), data);
        // Of these cases only a denial takes the workspace away; the others leave it on view.
        if (store->phase() == EditorialLoad::denied) {
            EXPECT_FALSE(store->data().has_value());
        }
        // Some rounds leave an edit in the journal, which the next round would restore as pending.
        // The removal goes on after the call returns, so the short sleep lets it run first.
        store->discardProtectedInput();
        await(QCoro::sleepFor(std::chrono::milliseconds(10)));
    }
}

TEST_F(RelationshipStateTest, AStaleEditIsReviewedAndAppliedAgainAgainstTheLatestRevision)
{
    ASSERT_TRUE(loaded());
    data->brands[0].insert(QStringLiteral("revision"), 2); // someone else edited it
    EXPECT_FALSE(perform("brand_edit", {{QStringLiteral("id"), EditorialJSON::string(kStateBrand)},
                                        {QStringLiteral("revision"), EditorialJSON::number(1)},
                                        {QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Verrier"))}}));
    EXPECT_TRUE(store->conflict());
    const QUuid first = store->pending()->id;
    // For a conflict the check loads the latest version and marks it reviewed, but sends nothing:
    // the edit stays pending until the operator chooses.
    await(store->checkOutcome(), kBackendFinishes);
    EXPECT_TRUE(store->reviewed());
    EXPECT_EQ(store->notice(), QStringLiteral("Latest version loaded. Keep it, or deliberately apply your preserved input."));

    // Takes the preserved values and sends them against the revision just loaded.
    await(store->applyPreservedInput(), kBackendFinishes);
    ASSERT_TRUE(waitUntil([&] { return !store->writing(); }));
    EXPECT_FALSE(store->pending().has_value());
    EXPECT_EQ(data->brands[0].value(QStringLiteral("name")).toString(), QStringLiteral("Verrier"));
    const QList<QJsonObject> sent = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    ASSERT_EQ(sent.size(), 2);
    // Applying again is a new operation with an id of its own, unlike a retry, which repeats the
    // first.
    EXPECT_NE(sent.last().value(QStringLiteral("p_operation_id")).toString(), uuidText(first).toLower());
    // Only the revision is brought up to date, from 1 to 2; the typed name is the one preserved.
    EXPECT_EQ(sent.last().value(QStringLiteral("p_payload")).toObject().value(QStringLiteral("revision")).toInteger(), 2);
}

TEST_F(RelationshipStateTest, QuietEditsAreShownAtOnceAndSentInOrder)
{
    ASSERT_TRUE(loaded());
    standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
    // Each edit names the revision its predecessor will produce: 4 becomes 5, 5 becomes 6 and 6
    // becomes 7. Sent out of order, the later ones would be refused as stale.
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(5, false)));
    ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(6, true)));
    // The first edit is the pending one; following holds only those behind it.
    EXPECT_EQ(store->following().size(), 2);
    EXPECT_EQ(store->data()->opportunities.first().revision, 7) << "shown applied at once";
    EXPECT_TRUE(store->canPerform(QStringLiteral("opportunity_edit"))) << "quiet edits do not block";
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.releaseSuspended();
    // Both conditions are needed: no edit left and no write still running.
    ASSERT_TRUE(waitUntil([&] { return !store->pending().has_value() && !store->writing(); }, kBackendFinishes));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size(), 3);
    EXPECT_EQ(data->opportunities.first().value(QStringLiteral("revision")).toInteger(), 7);
    // The last edit in the queue decides, so the step ends as done even though the second edit had
    // cleared it.
    EXPECT_EQ(data->opportunities.first().value(QStringLiteral("next_step_completed")).toBool(), true);
    EXPECT_FALSE(journal().has_value());
    EXPECT_FALSE(store->notice().has_value());
}

TEST_F(RelationshipStateTest, TheJournalOutlivesNetworkFaultsAndGoesWithSignOut)
{
    ASSERT_TRUE(loaded());
    // The request is dropped for good, so this time the brand is not created, unlike after
    // applyThenDrop.
    standIn.addFault(mutateMatch(), Fault::drop().persistent());
    EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
    ASSERT_TRUE(journal().has_value());
    const QUuid preserved = store->pending()->id;

    // A new store over the same keychain (the console started again) restores it.
    store = std::make_unique<TovelRelationshipState>(client, keychain);
    standIn.clearFaults();
    ASSERT_TRUE(refresh());
    // Restoring finishes after the refresh has answered, because the keychain is read on its own,
    // so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return store->pending().has_value(); }, kBackendFinishes));
    EXPECT_EQ(store->pending()->id, preserved);
    EXPECT_EQ(store->notice(), TovelRelationshipState::previousChangeText());
    // The restored edit waits for the operator; starting the console again must not repeat a write
    // unasked.
    EXPECT_EQ(brandsNamed(QStringLiteral("Atelier Koss")), 0) << "restoring sends nothing";
    // A reset clears the store's state but not the keychain, so the next refresh finds the edit
    // again. Only discardProtectedInput erases it.
    store->reset();
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(waitUntil([&] { return store->pending().has_value(); }, kBackendFinishes)) << "a reset keeps the input";

    store->discardProtectedInput();
    // The erasure goes on after the call has returned, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return keychain.items().empty(); }, kBackendFinishes));
}

// The sign-out's erasure meets a keychain that fails its first removal (a
// busy Secret Service): the kept edit still goes.
TEST_F(RelationshipStateTest, TheSignOutErasesAJournalTheKeychainOnceFailedToRemove)
{
    ASSERT_TRUE(loaded());
    standIn.addFault(mutateMatch(), Fault::drop().persistent());
    EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
    ASSERT_TRUE(journal().has_value());
    // Only the first removal fails, so the keychain can become empty only if the store tries
    // again.
    keychain.failNextRemovals(1);
    store->discardProtectedInput();
    EXPECT_TRUE(waitUntil([&] { return keychain.items().empty(); }, kBackendFinishes))
        << "the kept edit outlived the sign-out";
}

// The console's request guard over the store's requests, as the signed-in
// console has it; the session is active unless a case pauses it.
class RelationshipGuardedStateTest : public RelationshipStateTest
{
protected:
    void SetUp() override
    {
        RelationshipStateTest::SetUp();
        network->setGuard(std::make_shared<ReadOnlyGuardURLProtocol>(standIn.anonKey()));
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    // The guard's state outlives the fixture, so it goes back to its defaults before the next
    // test, even when this one failed halfway.
    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        RelationshipStateTest::TearDown();
    }
    // Two different refusals: a read-only workspace, or a session that is not active. Each has its
    // own sentence for the operator.
    static void closeGuard(bool readOnly)
    {
        if (readOnly)
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        else
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }
    // Undoes both ways of closing, so a case need not remember which one it used.
    static void openGuard()
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
};

TEST_F(RelationshipGuardedStateTest, TheGuardsRefusalEndsTheChangeWithItsSentence)
{
    // start brings the store to the refusal by a different road in each case; the checks after it
    // are shared.
    struct Case
    {
        const char *name;
        bool readOnly;
        // Sends the edit the guard refuses; how many sends reached the stand-in.
        std::function<void()> start;
        qsizetype sent;
        bool shownDone; // the lead shows the step done afterwards
    };
    const Case cases[] = {
        // The workspace turns read-only while an earlier queued edit is out.
        {"read-only, queued behind a sent edit", true,
         [&] {
             standIn.suspendNext(QString::fromLatin1(TovelRelationshipState::kMutateProcedure));
             ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
             ASSERT_TRUE(standIn.waitForSuspended());
             ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(5, false)));
             closeGuard(true);
             standIn.releaseSuspended();
         },
         1, true},
        {"paused, form", false, [&] {
             closeGuard(false);
             EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
         },
         0, false},
        {"paused, queued", false, [&] {
             closeGuard(false);
             // The store still accepts the edit, because the pause is met only when the request
             // goes out. The refusal then takes back what was already shown.
             ASSERT_TRUE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
         },
         0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->reset();
        ASSERT_TRUE(loaded());
        const qsizetype before = standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size();
        c.start();
        ASSERT_TRUE(waitUntil([&] { return !store->pending().has_value() && !store->writing(); }, kBackendFinishes));
        EXPECT_EQ(store->notice(), c.readOnly ? ReadOnlyGuardURLProtocol::readOnlyRefusal().description
                                              : TovelSessionPausedError::errorDescription());
        EXPECT_FALSE(store->isBusy());
        EXPECT_FALSE(store->conflict());
        EXPECT_EQ(store->data()->opportunities.first().nextStepCompleted, std::optional<bool>(c.shownDone))
            << "the refused edit is not shown";
        // The journal entry is removed after the pending slot is cleared, so it needs a wait of
        // its own.
        EXPECT_TRUE(waitUntil([&] { return !journal().has_value(); }, kBackendFinishes)) << "nothing stays journalled";
        EXPECT_EQ(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).size() - before, c.sent);
        openGuard();
        EXPECT_TRUE(store->canPerform(QStringLiteral("brand_create")));
        // The first case left the lead done and at a later revision. Both values go back, since
        // the next case sends leadEdit(4, true) and expects the step to be open before it.
        data->opportunities[0].insert(QStringLiteral("next_step_completed"), false);
        data->opportunities[0].insert(QStringLiteral("revision"), 4);
    }

    // Read-only before the press: the store refuses it itself, with the reason.
    store->reset();
    ASSERT_TRUE(loaded());
    // The guard is closed before anything is pressed, so perform and submit are both turned down
    // on the spot. Nothing becomes pending or journalled, in contrast to an edit that was accepted
    // and refused on its way out.
    closeGuard(true);
    EXPECT_EQ(store->writeRefusal(), QStringLiteral("This workspace is read-only."));
    EXPECT_FALSE(store->canPerform(QStringLiteral("brand_create")));
    EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
    EXPECT_FALSE(store->submit(QStringLiteral("opportunity_edit"), leadEdit(4, true)));
    EXPECT_FALSE(store->pending().has_value());
    EXPECT_FALSE(journal().has_value());
}

TEST_F(RelationshipGuardedStateTest, AnEditThatMayHaveLandedWaitsForItsCheckThroughTheGuardsRefusal)
{
    ASSERT_TRUE(loaded());
    standIn.addFault(mutateMatch(), Fault::applyThenDrop());
    EXPECT_FALSE(perform("brand_create", brandPayload("Atelier Koss")));
    ASSERT_TRUE(store->pending().has_value());

    closeGuard(true);
    // The guard stops only this second attempt. Dropping the edit, as for one never sent, would
    // lose track of a change that may have been made.
    EXPECT_FALSE(await(store->sendPending(), kBackendFinishes));
    EXPECT_EQ(store->notice(), ReadOnlyGuardURLProtocol::readOnlyRefusal().description);
    ASSERT_TRUE(store->pending().has_value()) << "the first attempt may be on the server";
    EXPECT_TRUE(journal().has_value());

    openGuard();
    // With the guard open the check finds the first attempt's operation, so the edit ends as
    // saved, with a single brand to show for it.
    await(store->checkOutcome(), kBackendFinishes);
    EXPECT_FALSE(store->pending().has_value());
    EXPECT_EQ(brandsNamed(QStringLiteral("Atelier Koss")), 1);
}

// An unreadable copy, and a readable one of another operator or workspace
// kept under this key (never this operator's input here, never sent).
TEST_F(RelationshipStateTest, AnUnreadableJournalLocksNothingAndIsDiscardedOnlyWhenAsked)
{
    const QUuid actor(QString::fromLatin1(StandIn::kUserId));
    // The key belongs to the present workspace and operator. The cases below differ only in what
    // is stored under it.
    const QString key = EditorialJournal::relationshipsKey(kStateTenant, actor);
    const QUuid other(QStringLiteral("a1000000-0000-4000-8000-0000000000f9"));
    // Makes an item in the current format that decodes well but names another tenant or operator,
    // so only the check of its owner can reject it.
    const auto keptFor = [&](const QUuid &tenant, const QUuid &by) {
        return EditorialMutation::encodeList(
            {EditorialMutation::create(tenant, by, QStringLiteral("brand_create"), brandPayload("Kept for another"))});
    };
    struct Case
    {
        const char *name;
        QByteArray item;
    };
    const Case cases[] = {
        {"not JSON", QByteArray("not json")},
        {"an older shape", QByteArray(R"({"operation":"brand_create","values":{}})")},
        {"another operator's change", keptFor(kStateTenant, other)},
        {"another workspace's change", keptFor(other, actor)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->reset();
        // Written before the refresh, since that is when the store looks for preserved input.
        keychain.setItem(EditorialJournal::service(), key, c.item);
        ASSERT_TRUE(refresh());
        ASSERT_TRUE(waitUntil([&] { return store->recoveryBlocked(); }, kBackendFinishes));
        EXPECT_EQ(store->notice(), TovelRelationshipState::savedInputUnreadableText());
        EXPECT_FALSE(store->isBusy());
        // A blocked recovery is only a notice. The operator can go on working without deciding
        // about the old copy.
        EXPECT_TRUE(store->canPerform(QStringLiteral("opportunity_edit")));
        // Compared byte for byte: the store has neither removed nor rewritten what it could not
        // use.
        EXPECT_EQ(keychain.item(EditorialJournal::service(), key), c.item) << "kept until the operator discards it";

        // Only this request deletes the item; afterwards the notice ends as well.
        await(store->discardUnreadableInput(), kBackendFinishes);
        EXPECT_FALSE(keychain.item(EditorialJournal::service(), key).has_value());
        EXPECT_FALSE(store->recoveryBlocked());
        EXPECT_FALSE(store->notice().has_value());
        EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).isEmpty())
            << "nothing kept under the key was sent";
    }

    // A change made meanwhile replaces the unreadable copy and ends the notice.
    store->reset();
    keychain.setItem(EditorialJournal::service(), key, QByteArray("not json"));
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(waitUntil([&] { return store->recoveryBlocked(); }, kBackendFinishes));
    // A new change needs the same key for its own journal entry, so it takes the place of the
    // unreadable copy. Once it is saved, the block and the notice are gone.
    EXPECT_TRUE(perform("brand_create", brandPayload("Atelier Koss")));
    EXPECT_FALSE(store->recoveryBlocked());
    EXPECT_FALSE(store->notice().has_value());
    EXPECT_EQ(brandsNamed(QStringLiteral("Atelier Koss")), 1);
}

TEST_F(RelationshipStateTest, ThreePreservedEditsComeBackAsOnePendingAndTwoFollowing)
{
    const QUuid actor(QString::fromLatin1(StandIn::kUserId));
    QList<EditorialMutation> preserved;
    // Builds the edits 4 done, 5 not done and 6 done, in the order in which they would have been
    // queued.
    for (qint64 revision : {4, 5, 6})
        preserved.append(EditorialMutation::create(kStateTenant, actor, QStringLiteral("opportunity_edit"),
                                                   leadEdit(revision, revision % 2 == 0)));
    keychain.setItem(EditorialJournal::service(), EditorialJournal::relationshipsKey(kStateTenant, actor),
                     EditorialMutation::encodeList(preserved));
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(waitUntil([&] { return store->pending().has_value(); }, kBackendFinishes));
    // The order of the list is kept: its first entry becomes pending again and the other two
    // follow, under their old ids.
    EXPECT_EQ(store->pending()->id, preserved.first().id);
    ASSERT_EQ(store->following().size(), 2);
    EXPECT_EQ(store->following().at(1).id, preserved.last().id);
    EXPECT_EQ(store->notice(), TovelRelationshipState::previousChangeText());
    EXPECT_EQ(store->data()->opportunities.first().revision, 4) << "a restored edit is not shown applied";
    EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(TovelRelationshipState::kMutateProcedure)).isEmpty());
}

// The stand-in refuses as the hosted procedure does, and the store says so.
TEST_F(RelationshipStateTest, TheStandInsOwnRefusals)
{
    ASSERT_TRUE(loaded());
    // Typed entirely in lower case, the name still counts as taken.
    EXPECT_FALSE(perform("brand_create", brandPayload("maison verrier")));
    EXPECT_EQ(store->notice(), QStringLiteral("An organisation with this name already exists. Choose another name."));
    EXPECT_FALSE(journal().has_value()) << "a lone refused edit leaves the journal";
    // A name of spaces only counts as missing, and gets the same sentence as a required field left
    // empty.
    EXPECT_FALSE(perform("brand_create", brandPayload("  ")));
    EXPECT_EQ(store->notice(), QStringLiteral("Check the required fields and choices, then save again."));
    ASSERT_TRUE(perform("brand_create", brandPayload("Salt & Cedar")));
    EXPECT_EQ(store->performedOperation(), store->completedOperation());

    data->directoryCanWrite = false; // the right went while the workspace was shown
    EXPECT_FALSE(perform("brand_create", brandPayload("Haldane Watches")));
    EXPECT_EQ(store->phase(), EditorialLoad::denied);
    EXPECT_FALSE(store->data().has_value());
    EXPECT_EQ(brandsNamed(QStringLiteral("Haldane Watches")), 0);
}

} // namespace
} // namespace orvo::test
