// The shoot store against the stand-in: changes applied once under their
// operation ids, lost answers settled by the lookup, conflicts rebuilt on
// the current records, the journal across a restart and a Story switched
// while a change is out.
#include "SharedShootsFixture.h"

#include "platform/keychain/KeychainStore.h"

#include <QJsonDocument>

#include <functional>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

class SharedShootStateTest : public SharedShootsTest
{
};

TEST_F(SharedShootStateTest, ReadsTheStorysWorkspace)
{
    bind();
    const SharedShootWorkspace &workspace = *store->workspace();
    // The size is asserted, not just expected, because first() on an empty QList is invalid; the
    // test has to stop here rather than read past a missing shoot.
    ASSERT_EQ(workspace.shoots.size(), 1);
    EXPECT_EQ(workspace.shoots.first().days.size(), 1);
    ASSERT_EQ(workspace.available.size(), 1) << "the other Story's shoot may be linked";
    EXPECT_EQ(workspace.available.first().id, kShootsLinkable);
    EXPECT_EQ(workspace.candidates.first().identity.name, QStringLiteral("Di Lane"));
    EXPECT_TRUE(store->canEdit());
    EXPECT_FALSE(store->pending());

    // Another operator's answer is no access of ours.
    store->setContext(SharedShootContext{tenant(), QUuid::createUuid(), kShootsStory});
    // The tenant and Story stay as they were and the operator id alone is fresh, so the denial can
    // come from nothing else. The workspace must go with it, or the earlier operator's shoots
    // would stay readable.
    await(store->refresh(), kStandInFinishes);
    EXPECT_EQ(store->phase(), EditorialLoad::denied);
    EXPECT_FALSE(store->workspace());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kDeniedText));
}

// Each change is applied once, its journal item gone after the receipt, and
// the workspace read again shows it.
TEST_F(SharedShootStateTest, CreateAddDayDesignateCompleteCancel)
{
    // The steps build on one another: the sheet designated here goes along with the completion,
    // the added day gives the cancel its target, and the history at the end is compared as one
    // list.
    bind();
    SharedShootForm details;
    details.title = QStringLiteral("Second look & feel");
    details.date = QDate(2027, 4, 2);
    details.confirmed = true;
    // The intent names no shoot, day or revision, since a create starts from none of them; the
    // later steps point at records that already exist.
    ASSERT_TRUE(mutate(QStringLiteral("create"),
                        shootActionPayload(SharedShootIntent{QStringLiteral("create"), std::nullopt, std::nullopt,
                                                             std::nullopt},
                                           details, store->workspace())))
        << store->notice().value_or(QString()).toStdString();
    EXPECT_EQ(store->workspace()->shoots.size(), 2);
    // The ampersand has to come back as typed; escaping it anywhere on the way out or back would
    // show in this comparison.
    EXPECT_EQ(store->workspace()->shoots.last().title, QStringLiteral("Second look & feel"));
    EXPECT_EQ(store->workspace()->shoots.last().days.first().planState, QStringLiteral("confirmed"));
    ASSERT_TRUE(store->lastApplied());
    EXPECT_EQ(appliedTimes(*store->lastApplied()), 1);
    EXPECT_FALSE(journalItem()) << "the receipt ends the protected copy";

    SharedShootForm sheet;
    sheet.choice = kShootsSheet;
    ASSERT_TRUE(mutate(QStringLiteral("day_designate"), payloadOf(QStringLiteral("day_designate"), sheet)));
    EXPECT_TRUE(day().sheetDesignated);
    // The designate form carries a sheet and no date, so the empty date must not clear or move the
    // day's schedule.
    EXPECT_EQ(day().scheduledOn, QStringLiteral("2027-03-20"));

    SharedShootForm completion;
    completion.date = QDate(2027, 3, 20);
    completion.source = QStringLiteral("Producer");
    ASSERT_TRUE(mutate(QStringLiteral("day_complete"), payloadOf(QStringLiteral("day_complete"), completion)))
        << "the designated day's sheet revision goes along";
    EXPECT_EQ(day().state, QStringLiteral("completed"));
    EXPECT_EQ(day().occurrenceSource, QStringLiteral("Producer"));

    ASSERT_TRUE(mutate(QStringLiteral("day_add"), payloadOf(QStringLiteral("day_add"), SharedShootForm{}, false)));
    ASSERT_EQ(shoot().days.size(), 2);
    // The shoot's state follows from its days. One completed day and one newly added day give
    // partly_completed; once the added day is cancelled it no longer counts, and the shoot reads
    // completed further down.
    EXPECT_EQ(shoot().state, QStringLiteral("partly_completed"));
    SharedShootForm cancel;
    cancel.reason = QStringLiteral("Storm");
    // The intent is written out by hand to aim at the added day, the last in the list. Cancelling
    // the first one instead would hit the day just completed.
    SharedShootIntent onAdded{QStringLiteral("day_cancel"), shoot(), shoot().days.last(), std::nullopt};
    ASSERT_TRUE(mutate(QStringLiteral("day_cancel"), shootActionPayload(onAdded, cancel, store->workspace())));
    EXPECT_EQ(shoot().days.last().state, QStringLiteral("cancelled"));
    EXPECT_EQ(shoot().state, QStringLiteral("completed"));

    QStringList actions;
    for (const SharedShootEvent &event : store->workspace()->history)
        actions.append(event.action);
    // Comparing the whole list catches a missing, repeated or reordered entry at once, which a
    // check of its size would not.
    EXPECT_EQ(actions, (QStringList{"create", "day_designate", "day_complete", "day_add", "day_cancel"}));
    for (const auto &[operation, times] : data->applied.asKeyValueRange())
        EXPECT_EQ(times, 1) << operation.toStdString();
}

TEST_F(SharedShootStateTest, ALostAnswerIsLookedUpAndAppliedOnce)
{
    bind();
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::applyThenDrop());
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    EXPECT_TRUE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)))
        << "the lookup found it: " << store->notice().value_or(QString()).toStdString();
    // The change is held to exactly one request, while the lookup has just a lower bound, as
    // asking again alters nothing.
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), 1) << "never sent twice";
    EXPECT_GE(calls("orvo_tovel_get_shoot_operation"), 1);
    ASSERT_TRUE(store->lastApplied());
    EXPECT_EQ(appliedTimes(*store->lastApplied()), 1);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(day().state, QStringLiteral("cancelled"));

    // Lost before it was made: the lookup says so, a retry sends the same id.
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::drop());
    reason.reason = QStringLiteral("Back on");
    EXPECT_FALSE(mutate(QStringLiteral("day_reopen"), payloadOf(QStringLiteral("day_reopen"), reason)));
    ASSERT_TRUE(store->pending());
    // This is a firmer state than an unconfirmed change: the lookup did answer and knew no such
    // operation, so the notice can say that it was not saved.
    EXPECT_TRUE(store->checkedMissing());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kNotSavedText));
    // The id is copied before the retry, because pending() is emptied once the change goes through
    // and the checks below still need it.
    const QUuid id = store->pending()->id;
    EXPECT_TRUE(await(store->sendPending(), kStandInFinishes));
    const auto sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_shoot"));
    EXPECT_EQ(sent.last().jsonBody().toObject().value("p_operation_id").toString(), lowerUuidText(id));
    EXPECT_EQ(appliedTimes(id), 1);
    EXPECT_EQ(day().state, QStringLiteral("planned"));
}

// A refusal because the records moved on keeps the change for a rebuild on
// the refreshed records: the typed fields go again, the stale revision never.
class SharedShootConflictTest : public SharedShootsTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // Makes the next change conflict in one of two ways. For 23505, PostgreSQL's unique violation,
    // the refusal is queued and the records stay as they are; otherwise the stored day moves on
    // while the store still holds what it read. It has to run after bind(), or the store would
    // load the newer revision and there would be no conflict.
    void moveOn()
    {
        if (QByteArray(GetParam()) == "23505") {
            refuseOnce("orvo_tovel_mutate_shoot", "23505");
            return;
        }
        QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
        // Qt's JSON arrays and objects are values, so days and moved are copies. The changed day
        // goes back into the array and the array back into the stored row; leaving out either step
        // would keep the old revision. A day at revision 2, for example, would end at 7.
        QJsonArray days = stored.value("days").toArray();
        QJsonObject moved = days.first().toObject();
        moved.insert("revision", moved.value("revision").toInteger() + 5);
        days.replace(0, moved);
        stored.insert("days", days);
    }
};

TEST_P(SharedShootConflictTest, IsRebuiltOnTheCurrentRecords)
{
    bind();
    SharedShootForm form;
    form.date = QDate(2027, 3, 16);
    form.zone = QStringLiteral("Europe/Paris");
    form.reason = QStringLiteral("Tide & light");
    // Taken before the records move. The first payload is built from the store's loaded records as
    // well, so in the stale run it goes out with this same revision.
    const qint64 seenRevision = day().revision;
    moveOn();
    EXPECT_FALSE(mutate(QStringLiteral("day_return_to_plan"), payloadOf(QStringLiteral("day_return_to_plan"), form)));
    EXPECT_TRUE(store->conflict());
    ASSERT_TRUE(store->pending()) << "the typed change is kept";
    EXPECT_TRUE(journalItem());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kConflictText));
    // The kept payload still holds what was refused, so sending it unchanged could only repeat the
    // conflict. The way on is resubmit() with a payload built anew.
    EXPECT_FALSE(await(store->sendPending(), kStandInFinishes)) << "no retry of a conflicted change";

    const QUuid refused = store->pending()->id;
    // The same form is turned into a payload a second time. The typed date and reason come from
    // the form, while the day's revision comes from the records the store holds now.
    const EditorialJSON::Object rebuilt = payloadOf(QStringLiteral("day_return_to_plan"), form);
    ASSERT_TRUE(await(store->resubmit(QStringLiteral("day_return_to_plan"), rebuilt), kStandInFinishes))
        << store->notice().value_or(QString()).toStdString();
    const QJsonObject sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_shoot")).last().jsonBody().toObject();
    // The rebuilt payload is a different change, so it may not share an id with the refused one;
    // the refused id must still count as applied zero times below.
    EXPECT_NE(sent.value("p_operation_id").toString(), lowerUuidText(refused)) << "a new operation";
    const QJsonObject payload = sent.value("p_payload").toObject();
    EXPECT_EQ(payload.value("reason").toString(), QStringLiteral("Tide & light"));
    EXPECT_EQ(payload.value("planned_on").toString(), QStringLiteral("2027-03-16"));
    // The stored day moves in the stale run alone. With 23505 its revision stayed as it was, so
    // the rebuilt payload may rightly carry the same number.
    if (QByteArray(GetParam()) != "23505") {
        EXPECT_NE(payload.value("day_revision").toInteger(), seenRevision);
    }
    EXPECT_EQ(appliedTimes(refused), 0);
    EXPECT_FALSE(store->pending());
    EXPECT_FALSE(store->conflict());
    EXPECT_FALSE(journalItem());
}

// The value picks the branch in moveOn() and also gives the test its name. Anything other than
// 23505 is used as the name unchanged, so a new value must be letters and digits, without spaces
// or hyphens.
INSTANTIATE_TEST_SUITE_P(Shoots, SharedShootConflictTest, ::testing::Values("23505", "StaleRevision"),
                         [](const auto &named) { return QByteArray(named.param) == "23505" ? std::string("Unique")
                                                                                            : std::string(named.param); });

// A definite refusal ends the change with its reason; nothing stays pending.
TEST_F(SharedShootStateTest, ARefusalEndsTheChange)
{
    bind();
    // P0001 is what PostgreSQL reports when a procedure raises an exception: the server has judged
    // the change itself. There is nothing left to look up or retry, so both the pending change and
    // its journal copy go.
    refuseOnce("orvo_tovel_mutate_shoot", "P0001");
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    EXPECT_FALSE(store->pending());
    EXPECT_FALSE(journalItem());
    EXPECT_EQ(store->notice(), QString::fromUtf8(WriteOutcome::kNotSavedText)) << "the code's sentence, never the server's text";
    EXPECT_TRUE(store->canEdit());

    // The console's own guard: nothing journalled, nothing sent.
    store->writeGuard = [] { return std::optional<QString>(QStringLiteral("This workspace is read-only.")); };
    const qsizetype sent = calls("orvo_tovel_mutate_shoot");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), sent);
    EXPECT_FALSE(journalItem());
    EXPECT_EQ(store->notice(), QStringLiteral("This workspace is read-only."));
    // The guard has to be lifted before the next step, or the change would be stopped in the
    // console and the refusal queued below would not be met.
    store->writeGuard = {};

    // 42501 is PostgreSQL's insufficient privilege. It speaks about the operator and not about
    // this one change, so the whole store turns to denied instead of just reporting a failed save.
    refuseOnce("orvo_tovel_mutate_shoot", "42501");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    EXPECT_EQ(store->phase(), EditorialLoad::denied);
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kAccessChangedText));
}

TEST_F(SharedShootStateTest, TheJournalComesBackAfterARestart)
{
    bind();
    // With both the change and its lookup answered by 503, the store learns neither that the
    // change was made nor that it is missing. That is the unconfirmed state, and the change has to
    // be kept.
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::status(503));
    standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
    SharedShootForm reason;
    reason.reason = QStringLiteral("Wind");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    ASSERT_TRUE(store->pending());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kUnconfirmedText));
    const QUuid id = store->pending()->id;
    recoverIfNeeded();

    // Nothing but the keychain carries the change over to the new store, so finding the same id
    // after bind() proves it came from the journal.
    store = makeStore(); // the console quit and opened again
    bind();
    ASSERT_TRUE(store->pending()) << "restored, not sent by itself";
    EXPECT_EQ(store->pending()->id, id);
    EXPECT_FALSE(store->canEdit());
    // Zero here covers two things: the 503 answered without applying the change, and opening the
    // Story again did not send it.
    EXPECT_EQ(appliedTimes(id), 0);
    EXPECT_TRUE(await(store->sendPending(), kStandInFinishes));
    EXPECT_EQ(appliedTimes(id), 1);
    EXPECT_FALSE(journalItem());

    // An item that does not read shows the panel and goes only when discarded.
    await(runs.keychain.write(EditorialJournal::service(), scope(), QByteArray("{not json")), kStandInFinishes);
    store = makeStore();
    bind();
    EXPECT_TRUE(store->unreadableJournal());
    EXPECT_FALSE(store->canEdit());
    EXPECT_TRUE(journalItem());
    await(store->discardUnreadable(), kStandInFinishes);
    EXPECT_FALSE(journalItem());
    EXPECT_TRUE(store->canEdit());
}

// A discarded change is off at once: while a slow keychain still erases its
// copy, a retry sends nothing and a read of the journal (the strip's
// [ TRY AGAIN ]) brings nothing back. An erase the keychain fails is said,
// and the change stays discarded.
TEST_F(SharedShootStateTest, ADiscardedChangeIsOffBeforeItsCopyIsErased)
{
    bind();
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    // Loses a change on its way out and returns its id, or a null id if nothing is pending. The
    // lookup still works, so the change ends as checked missing, the state from which a plain
    // retry would normally go out.
    const auto keptMissing = [&] {
        standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::drop());
        EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
        EXPECT_TRUE(store->checkedMissing());
        return store->pending() ? store->pending()->id : QUuid();
    };
    const QUuid first = keptMissing();
    const qsizetype sent = calls("orvo_tovel_mutate_shoot");
    runs.keychain.setDelay(150ms);
    // A QCoro task starts running when it is called, not when it is awaited, so the store has
    // already dropped the change by the next line. The delay set above keeps the erase itself
    // unfinished meanwhile.
    QCoro::Task<void> discarding = store->discardPending();
    EXPECT_FALSE(store->pending()) << "off before the keychain answers";
    EXPECT_FALSE(await(store->sendPending(), kStandInFinishes));
    // The read begins before the erase has been awaited, so it can come across the copy that is
    // about to go.
    QCoro::Task<void> reading = store->refresh();
    await(std::move(discarding), kStandInFinishes);
    await(std::move(reading), kStandInFinishes);
    runs.keychain.setDelay(0ms);
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), sent) << "the discarded change never goes";
    EXPECT_EQ(appliedTimes(first), 0);
    EXPECT_FALSE(store->pending());
    EXPECT_FALSE(journalItem());
    EXPECT_TRUE(store->canEdit());

    const QUuid second = keptMissing();
    runs.keychain.failNextRemovals(1);
    await(store->discardPending(), kStandInFinishes);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kDiscardNotErasedText));
    // The failed removal can leave the copy in the keychain, where a read would find it as it does
    // after a restart. The store has to remember that this change was discarded, and the warning
    // must outlast the read too.
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    EXPECT_FALSE(store->pending()) << "not brought back by a read of its copy";
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kDiscardNotErasedText));
    EXPECT_FALSE(await(store->sendPending(), kStandInFinishes));
    EXPECT_EQ(appliedTimes(second), 0);
}

// A change whose answer and check were lost stays in the journal. When the
// Story opens again and the keychain fails the one read of it, the shoots
// still show but no new change starts: the kept one is neither overwritten
// nor erased unread. Read again, it comes back to be checked.
TEST_F(SharedShootStateTest, AJournalThatFailsToReadBlocksNewChangesUntilReadAgain)
{
    bind();
    // The change is made, but its answer is lost and the lookup fails as well. The journal item is
    // then the console's one link to a change the server already holds.
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::applyThenDrop());
    standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
    SharedShootForm reason;
    reason.reason = QStringLiteral("Storm");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    recoverIfNeeded();
    ASSERT_TRUE(store->pending());
    const QUuid kept = store->pending()->id;
    // The raw bytes are kept, not just the id, so that a rewrite of the item under the same id
    // would show in the comparison below too.
    const std::optional<QByteArray> item = journalItem();
    ASSERT_TRUE(item);

    store = makeStore(); // the Story sheet opened again
    // One failure is queued, so the read during bind() meets it and the refresh further down gets
    // through.
    runs.keychain.failNextReads(1);
    bind();
    EXPECT_TRUE(store->workspace()) << "the shoots stay shown";
    // The store knows of no pending change here, as the item was not read. It must hold edits back
    // all the same, or a new change would take the kept one's place in the journal.
    EXPECT_FALSE(store->canEdit());
    EXPECT_TRUE(store->isBusyOrPending()) << "the Story sheet holds back as for a kept change";
    ASSERT_TRUE(store->notice());
    EXPECT_EQ(*store->notice(), QString::fromUtf8(SharedShootState::kJournalUnreadText));

    SharedShootForm plan;
    plan.date = QDate(2027, 3, 21);
    const qsizetype sent = calls("orvo_tovel_mutate_shoot");
    EXPECT_FALSE(mutate(QStringLiteral("day_plan"), payloadOf(QStringLiteral("day_plan"), plan)));
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), sent) << "nothing sent";
    EXPECT_EQ(journalItem(), item) << "the unread change is not written over";

    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes)); // the strip's [ TRY AGAIN ]
    ASSERT_TRUE(store->pending());
    EXPECT_EQ(store->pending()->id, kept);
    EXPECT_NE(store->notice(), QString::fromUtf8(SharedShootState::kJournalUnreadText));
    // Coming back from the journal does not tell whether the change was made, so it stays pending
    // until this lookup answers. The applied count of 1 is the first send's.
    await(store->checkPending(), kStandInFinishes);
    EXPECT_FALSE(store->pending()) << "checked: it was saved";
    EXPECT_EQ(appliedTimes(kept), 1);
}

// The journal was read when the Story opened; a later read (the sheet's
// refresh) gets no answer. The journal now refuses to write the item until a
// read answers, so the store holds new changes back the same way and says
// why, rather than letting one fail as unprotected; the next read lifts it.
TEST_F(SharedShootStateTest, AFailedReadAfterAGoodOneHoldsNewChangesUntilReadAgain)
{
    bind();
    ASSERT_TRUE(store->canEdit());
    // The read during bind() found the journal empty. That earlier answer must not stand in for
    // this failed one.
    runs.keychain.failNextReads(1);
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    EXPECT_TRUE(store->workspace()) << "the shoots stay shown";
    EXPECT_TRUE(store->journalUnread());
    EXPECT_FALSE(store->canEdit());
    ASSERT_TRUE(store->notice());
    EXPECT_EQ(*store->notice(), QString::fromUtf8(SharedShootState::kJournalUnreadText));

    SharedShootForm plan;
    plan.date = QDate(2027, 3, 21);
    const qsizetype sent = calls("orvo_tovel_mutate_shoot");
    EXPECT_FALSE(mutate(QStringLiteral("day_plan"), payloadOf(QStringLiteral("day_plan"), plan)));
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), sent) << "nothing sent";
    EXPECT_EQ(*store->notice(), QString::fromUtf8(SharedShootState::kJournalUnreadText))
        << "not told as a protection failure";

    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes)); // the strip's [ TRY AGAIN ]
    EXPECT_FALSE(store->journalUnread());
    EXPECT_TRUE(store->canEdit());
    EXPECT_NE(store->notice(), QString::fromUtf8(SharedShootState::kJournalUnreadText));
    // The change held back above now goes through, so the failed read left no lasting block.
    EXPECT_TRUE(mutate(QStringLiteral("day_plan"), payloadOf(QStringLiteral("day_plan"), plan)));
}

// A kept change sent again while the Story's access or the session says no
// before the server could judge it (the console's guard, a session the
// server no longer knows) is not refused: it stays journalled with the
// reason, and goes once the block lifts.
TEST_F(SharedShootStateTest, AKeptChangeOutlivesARetryRefusedBeforeItCouldBeJudged)
{
    struct Row
    {
        const char *what;
        // Both steps are functions so that they run at their own moment in the loop. They capture
        // this and not the store, because each pass replaces the store twice and the guard has to
        // land on the one in use.
        std::function<void()> block;
        std::function<void()> lift;
    };
    const Row rows[] = {
        {"the console's guard",
         [this] { store->writeGuard = [] { return std::optional<QString>(QStringLiteral("This workspace is read-only.")); }; },
         [this] { store->writeGuard = {}; }},
        {"a session the server no longer knows",
         [this] {
             // A 401 with PGRST301 is PostgREST turning down the token, so it says nothing about
             // the change itself, unlike the P0001 refusal that ends one.
             standIn.addFault(rpc("orvo_tovel_mutate_shoot"),
                              localbackend::Fault::respond(localbackend::HttpResponse::json(
                                  401, QJsonObject{{"code", "PGRST301"}, {"message", "JWT expired"},
                                                   {"details", QJsonValue()}, {"hint", QJsonValue()}})));
         },
         [this] {
             // The same operator signs in again over the kept shell.
             ASSERT_NO_THROW(await(appState().completeSignIn(), kStandInFinishes));
             // A failed ASSERT inside a lambda leaves just the lambda: the failure is reported,
             // but the loop carries on with the row.
             ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts with a fresh store and has to end with its journal item gone; a leftover
        // would be restored by the next bind() and block that row's edit.
        store = makeStore();
        bind();
        standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::status(503));
        standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
        SharedShootForm details;
        details.title = QStringLiteral("Fog & dunes");
        EXPECT_FALSE(mutate(QStringLiteral("edit"), payloadOf(QStringLiteral("edit"), details, false)));
        // A 503 still waiting in the queue would otherwise hit the lookup or the retry below and
        // hide the block under test.
        standIn.clearFaults();
        recoverIfNeeded();
        store = makeStore(); // opened again
        bind();
        ASSERT_TRUE(store->pending());
        const QUuid kept = store->pending()->id;
        // The 503s left the change unconfirmed. This lookup gets an answer, so the refusal that
        // follows meets a change known to be missing on the server.
        await(store->checkPending(), kStandInFinishes);
        ASSERT_TRUE(store->checkedMissing());

        row.block();
        EXPECT_FALSE(await(store->sendPending(), kStandInFinishes));
        EXPECT_TRUE(store->pending()) << "kept";
        EXPECT_TRUE(journalItem()) << "still journalled";
        EXPECT_TRUE(store->notice() && !store->notice()->isEmpty()) << "the reason is said";
        EXPECT_EQ(appliedTimes(kept), 0);
        row.lift();
        EXPECT_TRUE(await(store->sendPending(), kStandInFinishes));
        EXPECT_EQ(appliedTimes(kept), 1);
        EXPECT_FALSE(journalItem());
    }
}

TEST_F(SharedShootStateTest, AStorySwitchedMidSaveChangesNothingThere)
{
    data->addShoot(lowerUuidText(kShootsOtherStory), shootJson(QUuid::createUuid(), "Night", {}));
    bind();
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::delay(300ms));
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    // The save is started without waiting for it, as await() would hold the test until the delayed
    // answer was in. The shared state reports when the coroutine has ended.
    auto state = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(store->mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)), state);
    // The switch must wait until the request is out; made sooner, it would not test an answer that
    // arrives for a Story no longer bound.
    ASSERT_TRUE(waitUntil([&] { return calls("orvo_tovel_mutate_shoot") == 1; }, kStandInFinishes));
    bind(kShootsOtherStory);
    ASSERT_TRUE(waitUntil([&] { return state->done; }, kStandInFinishes));
    EXPECT_FALSE(store->busy());
    EXPECT_FALSE(store->pending());
    EXPECT_FALSE(store->notice());
    // Two are expected: the shoot added above and the one the other Story already had, which the
    // first Story sees as linkable.
    EXPECT_EQ(store->workspace()->shoots.size(), 2) << "the other Story's shoots only";
    const QJsonObject sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_shoot")).first().jsonBody().toObject();
    EXPECT_EQ(sent.value("p_story_id").toString(), lowerUuidText(kShootsStory));
    EXPECT_TRUE(journalItem(kShootsStory)) << "left for when that Story is bound again";

    bind(kShootsStory);
    // Coming back works like a restart: the change is restored from the journal as pending, and
    // the lookup then finds that the delayed request did apply.
    ASSERT_TRUE(store->pending());
    await(store->checkPending(), kStandInFinishes);
    EXPECT_FALSE(store->pending());
    EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kSavedText));
    EXPECT_FALSE(journalItem(kShootsStory));
}

TEST_F(SharedShootStateTest, PeopleSearch)
{
    bind();
    // The text is three characters long but one without its spaces, so the length is judged after
    // trimming. Two letters, as in the next search, are enough to ask.
    await(store->searchPeople(QStringLiteral(" a ")), kStandInFinishes);
    EXPECT_EQ(calls("orvo_tovel_search_editorial_identities"), 0) << "one character asks nothing";
    EXPECT_EQ(store->peoplePhase(), EditorialLoad::idle);
    await(store->searchPeople(QStringLiteral("an")), kStandInFinishes);
    EXPECT_EQ(calls("orvo_tovel_search_editorial_identities"), 1);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_tovel_search_editorial_identities"))
                  .first().jsonBody().toObject().value("p_source").toString(),
              QStringLiteral("directory"));
    EXPECT_EQ(store->peoplePhase(), EditorialLoad::loaded);
    for (const EditorialIdentity &person : store->people())
        EXPECT_EQ(person.state, QStringLiteral("available"));
}

TEST_F(SharedShootStateTest, SigningOutErasesTheSavedChange)
{
    bind();
    store->followSignOut();
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::drop());
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    ASSERT_TRUE(store->pending());
    recoverIfNeeded();
    EXPECT_TRUE(journalItem()) << "a lost answer and the recovery keep it";

    // Another Story's change, lost the same way, while the first stays saved.
    data->addShoot(lowerUuidText(kShootsOtherStory), shootJson(QUuid::createUuid(), "Night", {}));
    // From here on the first Story's change is known to the journal and no longer to the open
    // store, which is what the sign-out has to cope with.
    bind(kShootsOtherStory);
    SharedShootForm details;
    details.title = QStringLiteral("Night & fog");
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::drop());
    // The lookup is lost too, so this change is unconfirmed while the first was checked missing;
    // the sign-out has to erase both kinds.
    standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::drop());
    EXPECT_FALSE(mutate(QStringLiteral("create"),
                        shootActionPayload(SharedShootIntent{QStringLiteral("create"), std::nullopt, std::nullopt,
                                                             std::nullopt},
                                           details, store->workspace())));
    recoverIfNeeded();
    EXPECT_TRUE(journalItem(kShootsOtherStory));
    EXPECT_TRUE(journalItem(kShootsStory)) << "a Story switch keeps the first Story's change";

    ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
    // The items are polled because the end of signOut() does not by itself show that the keychain
    // removals are through.
    ASSERT_TRUE(waitUntil([&] { return !journalItem(kShootsOtherStory); }, kStandInFinishes)) << "signing out ends it";
    EXPECT_TRUE(waitUntil([&] { return !journalItem(kShootsStory); }, kStandInFinishes))
        << "and the change of the Story not open";
    EXPECT_FALSE(store->pending());
    EXPECT_FALSE(store->context());
}

// The same on a slow keychain, the store closing with the session's views as
// the sign-out begins: the change of the Story not open, which the index
// lists, goes after the open Story's all the same.
TEST_F(SharedShootStateTest, SigningOutErasesEveryChangeAfterTheStoreCloses)
{
    bind();
    store->followSignOut();
    // The index holds, for one tenant and operator, a JSON array of the scopes that have an item.
    // Item and index are put straight into the keychain, so the open store has no knowledge of
    // this Story's change except through the index.
    const QString index = EditorialJournal::shootsIndexKey(tenant(), actor);
    runs.keychain.setItem(EditorialJournal::service(), scope(kShootsOtherStory), QByteArray("[]"));
    runs.keychain.setItem(EditorialJournal::service(), index,
                          QJsonDocument(QJsonArray{scope(kShootsOtherStory)}).toJson(QJsonDocument::Compact));
    runs.keychain.setDelay(std::chrono::milliseconds(100));
    auto signingOut = std::make_shared<detail::AwaitState<void>>();
    // The sign-out is started but not awaited, so the store can be destroyed while the slowed
    // keychain calls are still out. The erase therefore may not depend on the store staying alive.
    detail::drive<void>(appState().signOut(), signingOut);
    store.reset();

    // Both conditions are needed: the sign-out can be done while a journal call is still running,
    // and there can be a moment without calls before the sign-out has ended.
    ASSERT_TRUE(waitUntil([&] { return signingOut->done && EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
    runs.keychain.setDelay(std::chrono::milliseconds(0));
    EXPECT_FALSE(journalItem(kShootsOtherStory)) << "the Story not open kept its change";
    EXPECT_FALSE(runs.keychain.item(EditorialJournal::service(), index));
}

// How a change ends while the keychain fails to remove its copy, once or
// through every attempt.
enum class ShootChangeEnd { made, refused, foundByCheck };
struct FailedEraseRow
{
    const char *name;
    ShootChangeEnd end;
    // How many keychain removals in a row fail before one can succeed again;
    // kKeychainEraseAttempts uses up every attempt of one erase.
    int failedRemovals;
};

class SharedShootFailedEraseTest : public SharedShootsTest, public ::testing::WithParamInterface<FailedEraseRow>
{
};

// The change ended with its copy's removal failed, the operator opens another
// Story and signs out: nothing of theirs is left, as a copy the keychain kept
// stays listed for the sign-out's erase.
TEST_P(SharedShootFailedEraseTest, SigningOutLeavesNothingOfTheOperators)
{
    const FailedEraseRow &row = GetParam();
    bind();
    store->followSignOut();
    SharedShootForm reason;
    reason.reason = QStringLiteral("Hail");
    const auto cancelDay = [&] { return mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)); };
    // This ending needs its change sent and kept before the removals begin to fail. The other two
    // send theirs after the failures are set, so that the erase following the answer meets them.
    if (row.end == ShootChangeEnd::foundByCheck) {
        standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::applyThenDrop());
        standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
        EXPECT_FALSE(cancelDay());
        recoverIfNeeded();
        ASSERT_TRUE(store->pending());
        ASSERT_TRUE(journalItem());
    } else if (row.end == ShootChangeEnd::refused) {
        refuseOnce("orvo_tovel_mutate_shoot", "P0001");
    }
    runs.keychain.failNextRemovals(row.failedRemovals);
    // A failed removal must not alter the result: a made change still returns true and a refused
    // one false, and either way nothing stays pending.
    if (row.end == ShootChangeEnd::foundByCheck)
        await(store->checkPending(), kStandInFinishes);
    else
        EXPECT_EQ(cancelDay(), row.end == ShootChangeEnd::made);
    EXPECT_FALSE(store->pending()) << "the change ended";
    // Removals may be tried again after the call has returned. Clearing the failures before they
    // are through could let a late attempt succeed, and the row would no longer test what it
    // names.
    ASSERT_TRUE(waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
    runs.keychain.failNextRemovals(0);
    data->addShoot(lowerUuidText(kShootsOtherStory), shootJson(QUuid::createUuid(), "Night", {}));
    // With another Story bound, a copy left behind is no longer the open Story's, so the sign-out
    // can find it through the journal's list alone.
    bind(kShootsOtherStory);

    ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return !journalItem(kShootsStory); }, kStandInFinishes)) << "the ended change's copy";
    ASSERT_TRUE(waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes));
    // This looks at whatever remains under the journal's service, so a leftover index fails the
    // test just as a leftover change does.
    for (const auto &[key, secret] : runs.keychain.items())
        EXPECT_NE(key.first, EditorialJournal::service()) << "left: " << key.second.toStdString();
}

// With one failure a later attempt can still remove the copy, while the row using
// kKeychainEraseAttempts leaves it for the sign-out. Taking the count from the constant keeps that
// row exhaustive if the number of attempts changes.
INSTANTIATE_TEST_SUITE_P(
    Ends, SharedShootFailedEraseTest,
    ::testing::Values(FailedEraseRow{"MadeFailingOnce", ShootChangeEnd::made, 1},
                      FailedEraseRow{"MadeFailingEveryAttempt", ShootChangeEnd::made, kKeychainEraseAttempts},
                      FailedEraseRow{"RefusedFailingOnce", ShootChangeEnd::refused, 1},
                      FailedEraseRow{"FoundByItsCheckFailingOnce", ShootChangeEnd::foundByCheck, 1}),
    [](const ::testing::TestParamInfo<FailedEraseRow> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
