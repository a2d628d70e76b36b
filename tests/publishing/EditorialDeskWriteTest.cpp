// Desk writes over the stand-in: the one write path, the failure table,
// settling an unclear write, the conflict review, picks, removal and carry,
// the booking review hold, the person search, and the journal's life.
#include "publishing/EditorialDeskFixture.h"

#include "backend/TovelSessionGate.h"
#include "editorial/EditorialService.h"
#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QTest>

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

QString deskLowerId(const QUuid &id)
{
    return uuidText(id).toLower();
}

TEST_F(EditorialDeskTest, ConfirmedWriteIsShownThenItsInputDropped)
{
    loaded();
    ASSERT_TRUE(mutate("archive_entry", archiveAda()));
    EXPECT_TRUE(archived(kDeskEntryAda));
    EXPECT_FALSE(desk().pending());
    EXPECT_FALSE(desk().notice());
    EXPECT_FALSE(desk().saved());
    EXPECT_FALSE(journal()) << "the journal item goes with the settled change";

    // One change at a time: a second one while the first is out is refused at once.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    // The first write is driven without waiting for it, because its answer is held back and an
    // await here would not end. The state is shared so that the running task and the poll further
    // down see the same result.
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(desk().mutate(QStringLiteral("archive_entry"),
                                      {{QStringLiteral("id"), id(kDeskEntryBo)}, {QStringLiteral("revision"), EditorialJSON::number(1)}}),
                        first);
    ASSERT_TRUE(standIn.waitForSuspended());
    // Ada went from revision 1 to 2 with the archive above, so this payload is current. The
    // refusal therefore comes from the change in flight and not from a stale revision.
    EXPECT_FALSE(mutate("archive_entry", archiveAda(2)));
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([first] { return first->done; }, kStandInFinishes));
    EXPECT_TRUE(*first->result);
    // Ada's archive and Bo's make two. A third call would mean that the refused change had been
    // sent all the same.
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), 2);
}

// The stand-in applies an operation id once, and refuses it for another change.
TEST_F(EditorialDeskTest, StandInKnowsEachOperationIdOnce)
{
    loaded();
    const QString operation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Calls the procedure straight through the client, past the desk and its rule of one change at
    // a time, so that the test alone chooses the operation id and can repeat it.
    const auto send = [&](qint64 revision, const QString &operationId) {
        return await(desk().client()->rpcData(
                         procedure(EditorialDeskState::kMutateProcedure),
                         {{QStringLiteral("p_operation_id"), id(operationId)},
                          {QStringLiteral("p_action"), id(QStringLiteral("archive_entry"))},
                          {QStringLiteral("p_payload"), EditorialJSON::object(archiveAda(revision))}}),
                     kStandInFinishes);
    };
    const QByteArray receipt = send(1, operation);
    EXPECT_EQ(send(1, operation), receipt) << "the same operation answers its first receipt";
    // One application takes the row from 1 to 2, and the repeated call must leave it there.
    EXPECT_EQ(entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger(), 2) << "applied once";
    // Turns a refusal into its error code. A call that goes through gives an empty string, which
    // matches neither code expected below, so an accepted write fails the check. Other kinds of
    // exception are not caught and end the test.
    const auto refusedWith = [&](qint64 revision, const QString &operationId) -> QString {
        try {
            send(revision, operationId);
        } catch (const PostgrestError &error) {
            return error.code();
        }
        return {};
    };
    // The id was first used with revision 1 and now comes with 2. Since 2 is the row's current
    // revision, a stale revision cannot explain the refusal; only the reused id can.
    EXPECT_EQ(refusedWith(2, operation), QStringLiteral("22023")) << "the same id for another change";
    data->canWrite = false;
    // A new id, so that the answer is about the missing right and not about an id already known.
    EXPECT_EQ(refusedWith(2, QUuid::createUuid().toString(QUuid::WithoutBraces)), QStringLiteral("42501"))
        << "a write without the right";
    // Neither refusal may have moved the row on from 2.
    EXPECT_EQ(entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger(), 2);
}

// Every refusal of the one table: what the notice says and whether the input
// stays. A definite refusal the table has no sentence for ends the change as
// well, with the code's sentence or the console's own: nothing is left to
// settle, and the desk takes the next write at once.
TEST_F(EditorialDeskTest, WriteFailuresFollowTheOneTable)
{
    // One refusal and what the desk must make of it. The last three members have defaults, so a
    // row names them only where it departs from a plain 400 that raises neither flag.
    struct Case
    {
        const char *name;
        const char *action;
        QString code;
        QString message;
        QString details;
        QString notice;
        // True when the change stays pending and keeps its journal item. The two are checked
        // against the same flag because they have to agree: a change held only in memory would not
        // come back with a later load.
        bool kept;
        bool conflict = false;
        bool duplicate = false;
        int status = 400;
    };
    const QString notSaved = QStringLiteral("The change was not saved. Please try again.");
    const QString checkFields = QStringLiteral("Check the required fields and choices, then save again.");
    // Several rows form pairs that differ in one point. 23505 has its own sentence for
    // story_format_save and a general one for add_entry; directory_duplicate keeps the input for
    // add_entry and drops it for candidate_save_directory. The echoed name row carries
    // shortlist_duplicate in the details only, which must not be read as the raised word. The
    // table code row has text after a colon, which must not hide the code before it.
    const std::vector<Case> cases{
        {"stale revision", "archive_entry", "PT409", "stale_revision", {},
         "Someone changed this record. Review the latest version before applying your changes.", true, true},
        {"route changed", "candidate_book", "PT409", "professional_route_changed", {},
         "The professional route changed. Keep the current version and review the route again before booking.", true,
         true},
        {"format name taken", "story_format_save", "23505", "duplicate key", {},
         "That format name already exists. Choose the existing format or use another name.", false},
        {"23505 elsewhere", "add_entry", "23505", "duplicate key", {}, "That record already exists.", false},
        {"directory duplicate kept", "add_entry", "P0001", "directory_duplicate", {},
         "This contact already exists. Choose the existing Directory contact.", true},
        {"directory duplicate dropped", "candidate_save_directory", "P0001", "directory_duplicate", {},
         "This contact already exists. Choose the existing Directory contact.", false},
        {"already shortlisted", "add_entry", "P0001", "shortlist_duplicate", {}, "This person is already on the shortlist.",
         false, false, true},
        {"echoed name", "add_entry", "23514", "check failed", "name: shortlist_duplicate", checkFields, false},
        {"reason required", "candidate_release", "P0001", "reason_required", {}, "Add a reason for this decision.", false},
        {"table code", "story_commission", "P0001", "story_already_commissioned: retry later", {},
         "This Story is already commissioned.", false},
        {"a raised word the desk has no sentence for", "archive_entry", "P0001", "entry_locked_for_print", {}, notSaved,
         false},
        {"invalid parameter", "archive_entry", "22023", "invalid payload", {}, checkFields, false},
        {"forbidden, still readable", "archive_entry", "", "forbidden", {},
         "Your current access does not permit saving. Check the change before repeating it.", false, false, false, 403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row that keeps its change leaves the desk unable to write, and the next row would then
        // fail for the wrong reason. So each row starts from a reset desk and a new load.
        desk().reset(true);
        loaded();
        // The fault answers in the procedure's place, so the payload need not suit the action and
        // Ada's id alone will do for every row. Empty details go out as JSON null, not as an empty
        // string.
        standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                             c.status, QJsonObject{{"code", c.code},
                                                   {"message", c.message},
                                                   {"details", c.details.isEmpty() ? QJsonValue() : QJsonValue(c.details)},
                                                   {"hint", QJsonValue()}})));
        EXPECT_FALSE(mutate(c.action, {{QStringLiteral("id"), id(kDeskEntryAda)}}));
        EXPECT_EQ(desk().notice(), c.notice);
        EXPECT_EQ(desk().pending().has_value(), c.kept);
        EXPECT_EQ(journal().has_value(), c.kept);
        EXPECT_EQ(desk().conflict(), c.conflict);
        EXPECT_EQ(desk().duplicatePerson(), c.duplicate);
        EXPECT_FALSE(desk().writing());
        EXPECT_EQ(desk().canWrite(), !c.kept) << "an ended change leaves nothing to settle";
    }
}

// The right to write refused while the desk still reads: the change ends
// there (the form that sent it keeps what was typed), nothing left to settle.
TEST_F(EditorialDeskTest, LostWriteRightReloadsAndEndsTheChange)
{
    loaded();
    // Only this answer is a refusal; data->canWrite is left as it was. The desk therefore still
    // has its right when it reads again, which is why canWrite is true at the end of this part.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("42501"), QStringLiteral("permission denied"));
    EXPECT_FALSE(mutate("archive_entry", archiveAda()));
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Your current access does not permit saving. Check the change before repeating it."));
    EXPECT_FALSE(desk().pending());
    EXPECT_FALSE(journal());
    EXPECT_TRUE(desk().canWrite());

    // Without the right, the stand-in refuses the write itself.
    desk().reset(true);
    // Changed before the load, because the desk learns of its right by reading it. Changed
    // afterwards, canWrite would still show the earlier answer.
    data->canWrite = false;
    // A fatal assertion inside a helper returns only from that helper. The wrapper ends the test
    // as well, so that the checks below do not run on a desk that never loaded.
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_FALSE(desk().canWrite());
    EXPECT_FALSE(mutate("archive_entry", archiveAda()));
    EXPECT_FALSE(archived(kDeskEntryAda));
}

// One operation check per action, never a second send of an applied change.
TEST_F(EditorialDeskTest, SettlingAnUnclearWriteAsksOnce)
{
    // An unclear write and the outcome of asking about it. The write fault decides whether the
    // change was made, checkFails whether the question gets an answer, and kept whether the input
    // must still be there afterwards.
    struct Case
    {
        const char *name;
        localbackend::Fault write;
        bool checkFails;
        QString notice;
        bool kept;
    };
    const auto gateway = localbackend::HttpResponse::json(504, QJsonObject{{"code", ""}, {"message", "Gateway time-out."}});
    const auto down = localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "down"}});
    const std::vector<Case> cases{
        {"applied", localbackend::Fault::applyThenRespond(gateway), false, QStringLiteral("Your change is saved."), false},
        {"not applied", localbackend::Fault::respond(down), false,
         QStringLiteral("This change has not been saved. Your input is ready to retry."), true},
        {"check failed", localbackend::Fault::applyThenRespond(gateway), true,
         QStringLiteral("The change could not be checked. Your input is still preserved."), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desk().reset(true);
        data->entries[0].insert(QStringLiteral("archived"), false);
        loaded();
        const qint64 revision = entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger();
        standIn.addFault(rpc(EditorialDeskState::kMutateProcedure), c.write);
        EXPECT_FALSE(mutate("archive_entry", archiveAda(revision)));
        recoverIfNeeded();
        // The change may no longer be in memory after a recovery. A load then reads it back from
        // the journal, so both ways lead to the same pending change.
        if (!desk().pending())
            load();
        ASSERT_TRUE(desk().pending()) << "kept, or brought back from the journal";
        // Taken before the check, which may end the change and with it the pending record that
        // holds the id.
        const QUuid sent = desk().pending()->id;
        if (c.checkFails)
            standIn.addFault(rpc(EditorialDeskState::kOperationProcedure), localbackend::Fault::respond(down));
        // Counted here, after the first write and any reload, so that the differences below belong
        // to the check alone.
        const qsizetype mutates = calls(EditorialDeskState::kMutateProcedure);
        const qsizetype checks = calls(EditorialDeskState::kOperationProcedure);
        ASSERT_NO_THROW(await(desk().checkOperation(), kStandInFinishes));
        EXPECT_EQ(desk().notice(), c.notice);
        EXPECT_EQ(desk().pending().has_value(), c.kept);
        EXPECT_EQ(journal().has_value(), c.kept);
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), mutates) << "a check never sends";
        // At most one more, not exactly one: a check answered by a fault does not reach the
        // procedure and so is not counted.
        EXPECT_LE(calls(EditorialDeskState::kOperationProcedure), checks + 1);
        // Only the "not applied" row goes on to a retry. Its check has found that the server does
        // not hold the change, so the resend is what finally archives Ada, under the id it was
        // first given.
        if (c.kept && !c.checkFails) {
            ASSERT_TRUE(await(desk().send(), kStandInFinishes)) << "[ RETRY ] sends the same operation";
            EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_operation_id")).toString(),
                      deskLowerId(sent));
            EXPECT_TRUE(archived(kDeskEntryAda));
        }
    }
}

// "[ RETRY ]" after a lost answer asks first: a change the server holds is
// shown saved without a resend (whose refusal would end it as not saved),
// one it does not hold goes again under the same id, and one that cannot be
// asked about is not sent.
TEST_F(EditorialDeskTest, RetryOfAnUnclearWriteAsksFirst)
{
    // Here send itself is under test. confirmed is what it returns, and resent tells whether the
    // change reaches the mutate procedure a second time. For "applied" the two part: the change is
    // confirmed with no second call.
    struct Case
    {
        const char *name;
        localbackend::Fault write;
        bool checkFails;
        bool confirmed;
        bool resent;
        // Left empty where the row makes no demand on the notice; the check below is then skipped.
        QString notice;
    };
    const auto gateway = localbackend::HttpResponse::json(504, QJsonObject{{"code", ""}, {"message", "Gateway time-out."}});
    const auto down = localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "down"}});
    const auto refusal = localbackend::HttpResponse::json(
        400, QJsonObject{{"code", "22023"}, {"message", "refused"}, {"details", QJsonValue()}, {"hint", QJsonValue()}});
    // The first row loses the connection after applying, the second fails without applying, and
    // the third applies and answers 504. Only the second may be sent again; the third must not be,
    // since the desk cannot find out that it was applied.
    const std::vector<Case> cases{
        {"applied", localbackend::Fault::applyThenDrop(), false, true, false, QStringLiteral("Your change is saved.")},
        {"not applied", localbackend::Fault::respond(down), false, true, true, QString()},
        {"check failed", localbackend::Fault::applyThenRespond(gateway), true, false, false,
         QStringLiteral("The change could not be checked. Your input is still preserved.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desk().reset(true);
        data->entries[0].insert(QStringLiteral("archived"), false);
        loaded();
        const qint64 revision = entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger();
        standIn.addFault(rpc(EditorialDeskState::kMutateProcedure), c.write);
        EXPECT_FALSE(mutate("archive_entry", archiveAda(revision)));
        recoverIfNeeded();
        if (!desk().pending())
            load();
        ASSERT_TRUE(desk().pending());
        // Kept for the comparison after the resend, by which time the pending record is gone.
        const QUuid sent = desk().pending()->id;
        // A resend of a change the server holds is refused here: only asking first tells.
        if (!c.resent)
            standIn.addFault(rpc(EditorialDeskState::kMutateProcedure), localbackend::Fault::respond(refusal));
        if (c.checkFails)
            standIn.addFault(rpc(EditorialDeskState::kOperationProcedure), localbackend::Fault::respond(down));
        const qsizetype mutates = calls(EditorialDeskState::kMutateProcedure);
        const qsizetype checks = calls(EditorialDeskState::kOperationProcedure);
        // One call covers both steps: it asks about the operation and, only if the server does not
        // hold it, sends it. A failed question gives false and leaves the change pending.
        EXPECT_EQ(await(desk().send(), kStandInFinishes), c.confirmed);
        // (A failed ask never reaches the procedure.)
        EXPECT_EQ(calls(EditorialDeskState::kOperationProcedure), checks + (c.checkFails ? 0 : 1)) << "asked once";
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), mutates + (c.resent ? 1 : 0));
        if (c.resent)
            EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_operation_id")).toString(),
                      deskLowerId(sent));
        if (!c.notice.isEmpty())
            EXPECT_EQ(desk().notice(), c.notice);
        EXPECT_EQ(desk().pending().has_value(), !c.confirmed);
        // True for the third row as well, although its change is still pending: the first write
        // had been applied before the 504 was given.
        EXPECT_TRUE(archived(kDeskEntryAda)) << "made once";
        // In the rows without a resend the armed refusal is never used up. Left in place, it would
        // answer the next row's first write instead of that row's own fault.
        standIn.clearFaults();
    }
}

TEST_F(EditorialDeskTest, ConflictReviewRebasesOnlyWhatMayBeReapplied)
{
    // Each kind of record the review rebases, found by its id in the lists the
    // desk read last (which share their data with the kept answers: looking a
    // record up must not read past another copy's end).
    struct Rebased
    {
        const char *action;
        QString id;
        std::function<QJsonObject &()> row;
        const char *field; // what the change sets on the server's row
        QJsonValue value;
    };
    // Set before the load so that the load reads the story lists too; the review has to find the
    // story_pause record in them.
    desk().storyReadsRequested = true;
    loaded();
    const std::vector<Rebased> rebased{
        {"archive_entry", kDeskEntryAda, [&]() -> QJsonObject & { return data->entries[0]; }, "archived", true},
        {"archive_issue", kDeskIssueB, [&]() -> QJsonObject & { return data->issues[1]; }, "archived", true},
        {"story_pause", kDeskStory, [&]() -> QJsonObject & { return data->stories[0]; }, "stage", QStringLiteral("paused")},
    };
    for (const Rebased &r : rebased) {
        SCOPED_TRACE(r.action);
        load(true);
        // The revision the desk has just read and will send. For an entry read at 1, the row moves
        // to 5, the write goes out with 1 and is refused as stale, and the re-applied payload must
        // carry 5.
        const qint64 read = r.row().value(QStringLiteral("revision")).toInteger();
        // The record moved on the server since the desk read it.
        r.row().insert(QStringLiteral("revision"), read + 4);
        EXPECT_FALSE(mutate(r.action, {{QStringLiteral("id"), id(r.id)}, {QStringLiteral("revision"), EditorialJSON::number(read)}}));
        ASSERT_TRUE(desk().conflict());
        // Applying before a review must do nothing. The unchanged id shows it, because a change
        // that is applied again gets a new one.
        const QUuid first = desk().pending()->id;
        ASSERT_NO_THROW(await(desk().applyMyChanges(), kStandInFinishes));
        EXPECT_EQ(desk().pending()->id, first) << "nothing is re-applied before the review";
        // The review only loads the latest version and marks the conflict as reviewed. Nothing is
        // written until the second applyMyChanges.
        ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
        EXPECT_TRUE(desk().conflictReviewed());
        EXPECT_EQ(desk().notice(), QStringLiteral("Latest version loaded. Review it before choosing Apply my changes."));
        ASSERT_NO_THROW(await(desk().applyMyChanges(), kStandInFinishes));
        EXPECT_EQ(r.row().value(QString::fromLatin1(r.field)), r.value);
        // The payload differs from the one refused, so it counts as another change and may not go
        // out under the old id: a known id with a different payload is answered with 22023.
        const QJsonObject sent = lastCall(EditorialDeskState::kMutateProcedure);
        EXPECT_NE(sent.value(QStringLiteral("p_operation_id")).toString(), deskLowerId(first)) << "a new operation id";
        EXPECT_EQ(sent.value(QStringLiteral("p_payload")).toObject().value(QStringLiteral("revision")).toInteger(), read + 4);
        EXPECT_FALSE(desk().pending());
    }

    // Actions that are not rebased, because their payload rests on choices that a new revision
    // number does not renew. Each has its own sentence telling the operator to choose or review
    // again.
    struct Refused
    {
        const char *action;
        QString notice;
    };
    for (const Refused &r : {Refused{"board_place", QStringLiteral("The arrangement changed. Keep the current version "
                                                                   "and choose the destination again.")},
                             Refused{"candidate_book", QStringLiteral("Keep the current version and reopen this review. "
                                                                      "Its route and revisions will be checked again.")}}) {
        SCOPED_TRACE(r.action);
        refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("PT409"), QStringLiteral("stale_revision"));
        EXPECT_FALSE(mutate(r.action, {{QStringLiteral("id"), id(kDeskCandidate)}}));
        desk().storyReadsRequested = true;
        // The review is done first, so that the refusal to re-apply comes from the kind of action
        // and not from a missing review.
        ASSERT_NO_THROW(await(desk().reviewLatest(), kStandInFinishes));
        // Counted after the refused write, so an unchanged number means that applyMyChanges sent
        // nothing.
        const qsizetype mutates = calls(EditorialDeskState::kMutateProcedure);
        ASSERT_NO_THROW(await(desk().applyMyChanges(), kStandInFinishes));
        EXPECT_EQ(desk().notice(), r.notice);
        EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), mutates);
        // Gives up the pending change and clears both conflict flags. The next action in the loop
        // needs this, since a change that is still pending blocks another write.
        ASSERT_NO_THROW(await(desk().keepCurrentVersion(), kStandInFinishes));
        EXPECT_EQ(desk().notice(), QStringLiteral("The current version is kept. Your change was not saved."));
        EXPECT_FALSE(desk().pending() || desk().conflict() || desk().conflictReviewed());
    }
}

TEST_F(EditorialDeskTest, RemovalUndoAndCarry)
{
    loaded();
    // A copy and not a reference, so it stays whole whatever the removal does to the desk's lists.
    const EditorialEntry ada = *desk().workspace()->entries.begin();
    ASSERT_TRUE(await(desk().removeEntry(ada), kStandInFinishes));
    ASSERT_TRUE(desk().removal());
    EXPECT_EQ(desk().removal()->name, QStringLiteral("Ada Marsh"));
    EXPECT_EQ(desk().removal()->issueName, QStringLiteral("Issue A"));
    // Archiving took the entry from 1 to 2. The undo is a further write to the same row and has to
    // name the revision the archive left, not the one in the copy above.
    EXPECT_EQ(desk().removal()->revision, 2) << "the revision of the archive's receipt";
    ASSERT_TRUE(await(desk().undoRemoval(), kStandInFinishes));
    EXPECT_FALSE(archived(kDeskEntryAda));
    EXPECT_FALSE(desk().removal());
    EXPECT_EQ(desk().listNotice(), QStringLiteral("Restored to the shortlist."));

    ASSERT_TRUE(mutate("carry_entry", {{QStringLiteral("id"), id(kDeskEntryBo)}, {QStringLiteral("issue_id"), id(kDeskIssueB)}}));
    EXPECT_EQ(desk().listNotice(), QStringLiteral("Added to the other Issue. Its consideration and personal picks start empty."));
    EXPECT_EQ(desk().selectedIssue(), QUuid(kDeskIssueA)) << "a carry leaves the Issue shown";
    EXPECT_EQ(data->entries.size(), 4);
}

TEST_F(EditorialDeskTest, AddedPersonHiddenByFiltersIsRevealed)
{
    loaded();
    EditorialDeskState::Filters filters = desk().filters();
    // This query matches Ada but not Dee Roy, so the person added below would be on the list and
    // yet out of sight if the filter stayed.
    filters.shortlistQuery = QStringLiteral("Ada");
    desk().setFilters(filters);
    // Built once and used for both adds, so the second one names the same contact and is refused
    // as a duplicate.
    const QJsonObject person = deskIdentityJson(QStringLiteral("Dee Roy"), QStringLiteral("7d000000-0000-4000-8000-000000000009"));
    ASSERT_TRUE(mutate("add_entry", {{QStringLiteral("issue_id"), id(kDeskIssueA)},
                                     {QStringLiteral("identity"), EditorialJSON::fromJsonValue(person)}}));
    EXPECT_TRUE(desk().filters().shortlistQuery.isEmpty());
    EXPECT_EQ(desk().listNotice(), QStringLiteral("Added Dee Roy. Filters cleared to show this person."));
    // The new entry is also selected, not merely listed.
    EXPECT_EQ(desk().selectedEntryRecord()->identity.name, QStringLiteral("Dee Roy"));

    EXPECT_FALSE(mutate("add_entry", {{QStringLiteral("issue_id"), id(kDeskIssueA)},
                                      {QStringLiteral("identity"), EditorialJSON::fromJsonValue(person)}}));
    EXPECT_TRUE(desk().duplicatePerson()) << "the stand-in refuses the same person twice";
}

TEST_F(EditorialDeskTest, PicksQueueInOrderAndSurviveATransientFailure)
{
    loaded();
    const QString actor = deskLowerId(*desk().access()->actorId);
    const auto serverPick = [&] { return data->picks.value(kDeskEntryAda).value(actor).toObject(); };

    // Two flips before the first is confirmed: revisions r and r + 1.
    standIn.suspendNext(procedure(EditorialDeskState::kMutateProcedure));
    ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryAda))));
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryAda))));
    // The flip being sent stays in the queue until it is confirmed, so both are still there.
    ASSERT_EQ(desk().pickQueue().size(), 2);
    // The first flip is written against revision 0 and the second against 1, the revision the
    // first will leave behind. Were both to name 0, the second would be stale as soon as the first
    // was applied.
    EXPECT_EQ(desk().pickQueue()[0].payload.value(QStringLiteral("revision")).toNumber(), 0);
    EXPECT_EQ(desk().pickQueue()[1].payload.value(QStringLiteral("revision")).toNumber(), 1);
    // The queued flips are laid over the entry as it was read: the star goes on and then off
    // again, so mine is false, and two flips after revision 0 make 2. The server has confirmed
    // neither at this point.
    const EditorialEntry shown = desk().entryWithPicks(desk().workspace()->entries.first());
    EXPECT_FALSE(shown.mine);
    EXPECT_EQ(shown.preferenceRevision, 2);
    standIn.releaseSuspended();
    // Waits for both conditions, so that the checks below do not run while a send is still being
    // closed.
    ASSERT_TRUE(waitUntil([&] { return desk().pickQueue().isEmpty() && !desk().sendingPicks(); }, kStandInFinishes));
    EXPECT_EQ(serverPick().value(QStringLiteral("revision")).toInteger(), 2);
    EXPECT_FALSE(serverPick().value(QStringLiteral("starred")).toBool());
    EXPECT_FALSE(journal(QStringLiteral(":picks")));

    // Offline: kept on this Mac with its operation id, sent by the next load.
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryAda))));
    // Waits only for the sending to stop. An empty queue cannot be awaited here, because a
    // transient failure is meant to leave the pick unsent.
    ASSERT_TRUE(waitUntil([&] { return !desk().sendingPicks(); }, kStandInFinishes));
    const std::optional<QByteArray> kept = journal(QStringLiteral(":picks"));
    ASSERT_TRUE(kept) << "kept on this Mac";
    const QJsonDocument keptJson = QJsonDocument::fromJson(*kept);
    // The journal item may be a list of picks or a single one, and either is read. The id is taken
    // from the journal because that is what a later load sends from.
    const QUuid queued = EditorialMutation::fromJson(keptJson.isArray() ? keptJson.array().first()
                                                                        : QJsonValue(keptJson.object()))
                             .id;
    // The queue may be gone from memory while its journal item still stands, so the notice is
    // checked only when the queue is there.
    if (!desk().pickQueue().isEmpty()) {
        EXPECT_EQ(desk().listNotice(), EditorialDeskState::pickRetryNotice());
    }
    recoverIfNeeded();
    load(true);
    ASSERT_TRUE(waitUntil([&] { return desk().pickQueue().isEmpty() && !desk().sendingPicks(); }, kStandInFinishes));
    // The same operation id goes out again, so a server that had already applied the pick would
    // answer with its receipt instead of flipping it twice.
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_operation_id")).toString(),
              deskLowerId(queued));
    EXPECT_FALSE(desk().listNotice()) << "the retry text goes once the queue drains";
    // The star was off at revision 2 and one more flip was queued, so it must now be on.
    EXPECT_TRUE(serverPick().value(QStringLiteral("starred")).toBool());

    // A refusal drops every queued pick of that entry and shows the server's state.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("42501"), QStringLiteral("permission denied"));
    // The star is on, so this flip would turn it off. Once the refusal has dropped it from the
    // queue, nothing covers the server's value and mine reads true again.
    ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryAda))));
    ASSERT_TRUE(waitUntil([&] { return !desk().sendingPicks(); }, kStandInFinishes));
    EXPECT_TRUE(desk().pickQueue().isEmpty());
    EXPECT_EQ(desk().listNotice(), QStringLiteral("This pick could not be saved. Check the current choice and try again."));
    EXPECT_TRUE(desk().entryWithPicks(desk().workspace()->entries.first()).mine) << "the server's state";
}

TEST_F(EditorialDeskTest, BookingReviewHoldIsOnePerOperator)
{
    desk().storyReadsRequested = true;
    loaded();
    const EditorialCandidate candidate = desk().storyData()->candidates.first();
    ASSERT_TRUE(await(desk().holdBookingReview(candidate, QStringLiteral("agent"), QStringLiteral("fp1"), std::nullopt)));
    const QUuid firstId = desk().bookingReview()->id;
    // A second hold for the same candidate adds to the first. The values passed as nullopt leave
    // what is held alone, so the route "agent" is still there beside the new reason.
    ASSERT_TRUE(await(desk().holdBookingReview(candidate, std::nullopt, std::nullopt, QStringLiteral("Clash"))));
    const EditorialJSON::Object payload = desk().bookingReview()->payload;
    EXPECT_EQ(payload.value(QStringLiteral("route_key")).toString(), QStringLiteral("agent"));
    EXPECT_EQ(payload.value(QStringLiteral("release_reason")).toString(), QStringLiteral("Clash"));
    // The held payload has changed, so it gets a new id, as a rebased change does.
    EXPECT_NE(desk().bookingReview()->id, firstId);

    // Only the id differs from the held candidate, so the refusal can rest on nothing but its
    // being another one.
    EditorialCandidate other = candidate;
    other.id = QUuid::createUuid();
    EXPECT_FALSE(await(desk().holdBookingReview(other, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Another booking review is unfinished. Continue or cancel it before starting another."));

    const std::optional<EditorialJSON::Object> revisions = desk().bookingRevisions(candidate);
    ASSERT_TRUE(revisions);
    EXPECT_EQ(revisions->value(QStringLiteral("story_revision")).toNumber(), 4);
    EXPECT_EQ(revisions->value(QStringLiteral("reference_revision")).toNumber(), 3);
    EXPECT_EQ(revisions->value(QStringLiteral("commission_revision")).toNumber(), 0);
    EXPECT_EQ(revisions->value(QStringLiteral("booking_revision")).toNumber(), 0);

    // The hold outlives the desk in memory: the next load brings it back.
    desk().reset(false);
    loaded();
    ASSERT_TRUE(desk().bookingReview());
    EXPECT_EQ(desk().bookingReview()->payload.value(QStringLiteral("release_reason")).toString(), QStringLiteral("Clash"));
    // Nothing earlier in this test opens the story. The resume has to find both the story and its
    // entry group from the review that was read back.
    desk().resumeBookingReview();
    EXPECT_EQ(desk().openedStory(), QUuid(kDeskStory));
    EXPECT_EQ(desk().storyEntryGroup, QStringLiteral("Team"));
}

TEST_F(EditorialDeskTest, PersonSearchMergesDirectoryAndMembers)
{
    loaded();
    const QString contact1 = QStringLiteral("7d000000-0000-4000-8000-0000000000a1");
    const QString contact2 = QStringLiteral("7d000000-0000-4000-8000-0000000000a2");
    const QString member1 = QStringLiteral("7b000000-0000-4000-8000-0000000000b1");
    const QString member2 = QStringLiteral("7b000000-0000-4000-8000-0000000000b2");
    // The directory rows set up both ways of matching. Mara One carries a member id and Mara Two
    // does not, so a member can be the same person by member id or by contact id.
    data->directoryPeople = {deskIdentityJson(QStringLiteral("Mara One"), contact1, member1),
                             deskIdentityJson(QStringLiteral("Mara Two"), contact2)};
    // The first member shares member1 with Mara One and the second shares contact2 with Mara Two,
    // so both are dropped in favour of the directory's row. Mara Four matches neither id and is
    // kept, after the directory's people.
    data->members = {deskIdentityJson(QStringLiteral("Mara One (member)"), {}, member1),
                     deskIdentityJson(QStringLiteral("Mara Three"), contact2, member2),
                     deskIdentityJson(QStringLiteral("Mara Four"), {}, QStringLiteral("7b000000-0000-4000-8000-0000000000b3"))};
    ASSERT_NO_THROW(await(desk().searchIdentities(QStringLiteral(" Ma ")), kStandInFinishes));
    // The query is sent as typed, spaces included; only the count of characters leaves them out.
    EXPECT_EQ(lastCall(EditorialDeskState::kSearchProcedure).value(QStringLiteral("p_query")).toString(),
              QStringLiteral(" Ma "));
    QStringList names;
    for (const EditorialIdentity &identity : desk().identities())
        names.append(identity.name);
    EXPECT_EQ(names, (QStringList{"Mara One", "Mara Two", "Mara Four"}));
    EXPECT_EQ(desk().identityPhase(), EditorialLoad::loaded);

    const qsizetype searches = calls(EditorialDeskState::kSearchProcedure);
    // Three characters as typed but one without the spaces, so it is below the limit of two. Such
    // a query also clears the earlier results and sets the phase back to idle instead of leaving
    // old names on show.
    ASSERT_NO_THROW(await(desk().searchIdentities(QStringLiteral(" M ")), kStandInFinishes));
    EXPECT_EQ(calls(EditorialDeskState::kSearchProcedure), searches) << "one character asks nothing";
    EXPECT_TRUE(desk().identities().isEmpty());
    EXPECT_EQ(desk().directoryPhase(), EditorialLoad::idle);

    // The threshold counts characters as shown, not code points.
    struct Case
    {
        const char *name;
        QString query;
        bool asks;
    };
    // The first two queries have two code points but show one character, so counting code points
    // would wrongly ask. The third has four code points, shows two letters, and does ask.
    const Case cases[] = {
        {"letter and combining accent", QStringLiteral("e\u0301"), false},
        {"flag of two code points", QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9"), false},
        {"two accented letters", QStringLiteral("e\u0301a\u0300"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype asked = calls(EditorialDeskState::kSearchProcedure);
        ASSERT_NO_THROW(await(desk().searchIdentities(c.query), kStandInFinishes));
        EXPECT_EQ(calls(EditorialDeskState::kSearchProcedure) > asked, c.asks);
    }
}

// The operator's protected input outlives a recovery and a loss of access,
// and goes with a sign-out; nothing is written before it is read back.
TEST_F(EditorialDeskTest, JournalOutlivesRecoveryAndAccessLoss)
{
    loaded();
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         500, QJsonObject{{"code", "XX000"}, {"message", "down"}})));
    EXPECT_FALSE(mutate("archive_entry", archiveAda()));
    // The scope is taken while the desk is loaded, and the keychain is then asked directly. The
    // check therefore does not depend on what the desk still knows after a recovery, a loss of
    // access or a sign-out.
    const QString kept = scope();
    const auto held = [&] { return runs.keychain.item(EditorialJournal::service(), kept).has_value(); };
    ASSERT_TRUE(held());

    // Kept for comparison: the load after the recovery must show the same notice again, so the
    // operator still sees why the change is waiting.
    const std::optional<QString> notice = desk().notice();
    ASSERT_TRUE(notice.has_value());
    appState().setSessionGate(TovelSessionGate::recovering);
    EXPECT_TRUE(desk().pending()) << "a recovery keeps the desk as it was";
    EXPECT_TRUE(held()) << "a recovery keeps the input";
    recoverIfNeeded();
    load();
    ASSERT_TRUE(desk().pending()) << "the next load keeps the change";
    EXPECT_EQ(desk().notice(), notice);
    // The right itself is untouched; it is the unsettled change that blocks writing. Another write
    // could otherwise land before the first one is known to be saved or not.
    EXPECT_FALSE(desk().canWrite());
    EXPECT_FALSE(mutate("archive_entry", archiveAda())) << "nothing overtakes a change that may be saved";
    EXPECT_FALSE(archived(kDeskEntryAda));

    // The desk notices the loss at its next read. It then goes to denied and changes its notice,
    // but the journal item must stay, since access may return.
    data->canRead = false;
    load();
    EXPECT_EQ(desk().phase(), EditorialLoad::denied);
    EXPECT_EQ(desk().notice(),
              QStringLiteral("Access has changed. Check with your workspace owner before repeating the change."));
    EXPECT_TRUE(held()) << "a loss of access keeps the input";

    data->canRead = true;
    load();
    // With access back, the change is pending again without having been typed anew.
    ASSERT_TRUE(desk().pending());
    desk().reset(true, false); // the shell's reset on sign-out
    EXPECT_FALSE(held());
}

} // namespace
} // namespace orvo::test
