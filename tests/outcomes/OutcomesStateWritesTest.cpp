// The Outcomes store's capture and review writes against the stand-in over
// TLS: job creation, runs, decisions, the seed test, lost answers settled
// by proof only, and writes refused unsent while the gate is closed.
#include "OutcomesFixture.h"
#include "OutcomesTasks.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/storage/StorageService.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelSessionPausedError.h"
#include "workspace/WriteOutcome.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvo::test {
namespace {

using OutcomesStateTest = OutcomesTest;

TEST_F(OutcomesStateTest, ADoublePressCreatesOneJob)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    // Armed before the first press: set any later, the call could already be answered and the two
    // presses would not overlap.
    standIn.suspendNext(QStringLiteral("orvo_tovel_create_capture_job"));
    auto first = started(store->createCaptureJob(event.id, start, start.addDays(7), true, {"a"}, {}, {}, false));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isCreatingJob());
    auto second = started(store->createCaptureJob(event.id, start, start.addDays(7), true, {"a"}, {}, {}, false));
    // The second press has to end while the first is still suspended, so its false cannot come
    // from waiting for the first answer.
    ASSERT_TRUE(finishes(second));
    EXPECT_FALSE(*second->result) << "the second press sends nothing";
    standIn.releaseSuspended();
    ASSERT_TRUE(finishes(first));
    EXPECT_TRUE(*first->result);
    EXPECT_EQ(callsOf("orvo_tovel_create_capture_job"), 1);
    EXPECT_EQ(outcomes->jobs.size(), 1);
    ASSERT_EQ(store->captureJobs().size(), 1);
    EXPECT_EQ(store->captureJobs().first().status, QStringLiteral("active"));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_create_capture_job")).first();
    // The start comes from the clock and may carry milliseconds. The expected text is formatted
    // without a fraction, so a value sent with one would fail here.
    EXPECT_EQ(sent.value("p_capture_start_at").toString(), formatIsoDateTime(start, IsoFraction::None));
}

// Four runs of the same job follow one another: one that succeeds, one answered with an error, one
// refused by the function and one whose job cannot be read. Each replaces the last trigger result,
// so the checks have to stay next to their own run.
TEST_F(OutcomesStateTest, ARunCollectsCandidatesAndAnErrorAnswerIsNoRun)
{
    const EventRow event = eventWithGuests();
    const QJsonObject job = jobRow(event.id);
    const QUuid jobId = QUuid::fromString(text(job, "id"));
    await(store->selectEvent(event), kStandInFinishes);
    await(store->loadCaptureJobs(event.id), kStandInFinishes);

    EXPECT_TRUE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    ASSERT_TRUE(store->lastTriggerResult());
    // A missing flag counts as false, so this passes only when the answer carried the flag and it
    // was true.
    EXPECT_TRUE(store->lastTriggerResult()->simulated.value_or(false));
    EXPECT_EQ(store->lastTriggerResultJobId(), jobId);
    // The test loads neither the queue nor the jobs after the run: the store has to have refreshed
    // both by the time the trigger's task ends.
    EXPECT_EQ(store->reviewItems().size(), localbackend::OutcomesStandIn::kCandidatesPerRun);
    EXPECT_EQ(store->captureJobs().first().lastRunStatus, QStringLiteral("succeeded"));

    // 200 {"error"} without success: not a run, whatever the status says.
    localbackend::HttpResponse error;
    error.status = 200;
    error.body = R"({"error":"quota_exhausted"})";
    error.headers.append(localbackend::HttpHeader{"Content-Type", "application/json"});
    // The fault answers in the function's place, so no candidates are made. It is not cleared
    // before the next run, which expects the function's own 409, so it must serve one request and
    // then be spent.
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                       QStringLiteral("/functions/v1/orvo-doc-trigger-capture")),
                     localbackend::Fault::respond(error));
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    ASSERT_TRUE(store->lastTriggerResult());
    EXPECT_FALSE(store->lastTriggerResult()->success);
    EXPECT_EQ(store->captureRunOutcome(jobId)->kind(), WriteOutcome::Kind::refused);
    // Still the first run's number: the error answer neither emptied the queue nor added a second
    // batch to it.
    EXPECT_EQ(store->reviewItems().size(), localbackend::OutcomesStandIn::kCandidatesPerRun);

    // A job that is not active is refused by the function (409): its code is the result, said in the console's words.
    (*outcomes->jobWithId(text(job, "id")))["status"] = QStringLiteral("draft");
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    EXPECT_EQ(store->lastTriggerResult()->httpStatus, 409);
    // The raw code stays in runError, while displaySummary turns it into the sentence shown to the
    // user; both are pinned so neither replaces the other.
    EXPECT_EQ(store->lastTriggerResult()->runError, QStringLiteral("job_not_active"));
    EXPECT_EQ(store->lastTriggerResult()->displaySummary(),
              QStringLiteral("The capture job is not active. Activate it before running a capture."));

    // The job is read just before its run; one that cannot be read is not run.
    (*outcomes->jobWithId(text(job, "id")))["status"] = QStringLiteral("active");
    // Taken after the earlier runs, so the later comparison concerns this run alone, however many
    // requests came before.
    const qsizetype dispatched = standIn.requestsTo(QStringLiteral("/functions/v1/orvo-doc-trigger-capture")).size();
    // The fault sits on the listing procedure, not on the function, because that is the call the
    // store uses to read the job before running it.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kListCaptureJobsProcedure)),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                         503, QJsonObject{{QStringLiteral("message"), QStringLiteral("unavailable")}})));
    EXPECT_FALSE(await(store->triggerCapture(jobId, event.id), kStandInFinishes));
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/functions/v1/orvo-doc-trigger-capture")).size(), dispatched);
    // The run was never dispatched, so there is nothing to be unsure about: the outcome is
    // refused, not unsettled.
    EXPECT_EQ(store->captureRunOutcome(jobId)->kind(), WriteOutcome::Kind::refused);
    EXPECT_EQ(store->lastTriggerResult()->displaySummary(), QStringLiteral("The capture job could not be read. Try again."));
}

TEST_F(OutcomesStateTest, ADecisionReloadsTheShownScopeAndTheWorkspaceCounts)
{
    const EventRow event = eventWithGuests();
    // The second event's item is never decided. It makes the workspace queue differ from one
    // event's queue, which is what lets the checks below tell the two scopes apart.
    const EventRow other = eventWithGuests(1);
    const QJsonObject item = reviewRow(event.id);
    reviewRow(other.id);
    await(store->loadGlobalReviewCounts(), kStandInFinishes);
    ASSERT_TRUE(store->workspaceReviewCounts());
    // One pending item from each event.
    EXPECT_EQ(store->workspaceReviewCounts()->pendingCount, 2);

    // The workspace queue is shown: it is what reloads.
    await(store->loadReviewQueue(std::nullopt), kStandInFinishes);
    EXPECT_EQ(store->reviewItems().size(), 2);
    // The decision names its event although the whole workspace is shown. Had the store reloaded
    // by that id, the scope would be set and the queue would drop from two items to one.
    EXPECT_TRUE(await(store->reviewItem(QUuid::fromString(text(item, "id")), QStringLiteral("approved"), std::nullopt,
                                        event.id),
                      kStandInFinishes));
    EXPECT_FALSE(store->reviewScope().has_value());
    EXPECT_EQ(store->reviewItems().size(), 2);
    EXPECT_EQ(store->reviewCounts()->approvedCount, 1);
    // Down from 2 to 1: the other event's item is the one still pending, and the workspace counts
    // were refreshed without the test asking.
    EXPECT_EQ(store->workspaceReviewCounts()->pendingCount, 1);
    const QList<QJsonObject> decided = standIn.callsOf(QStringLiteral("orvo_tovel_review_queue_item"));
    // QJsonObject returns its keys sorted, so comparing the whole list is stable and also catches
    // a note key sent with a null value.
    EXPECT_EQ(decided.first().keys(), (QStringList{"p_action", "p_item_id"})) << "no note, no key";

    // An event's queue stays that event's after a decision.
    const QJsonObject held = reviewRow(event.id);
    await(store->loadReviewQueue(event.id), kStandInFinishes);
    EXPECT_TRUE(await(store->reviewItem(QUuid::fromString(text(held, "id")), QStringLiteral("held"), QStringLiteral("later"),
                                        event.id),
                      kStandInFinishes));
    EXPECT_EQ(store->reviewScope(), event.id);
    // A row of the other event appearing here would mean the reload had widened to the workspace.
    for (const ReviewQueueItem &shown : store->reviewItems())
        EXPECT_EQ(shown.triggerId, event.id);
    EXPECT_EQ(store->reviewCounts()->heldCount, 1);
    // The approved, the held and the other event's pending item make 3; counts narrowed to the
    // shown event would give 2.
    EXPECT_EQ(store->workspaceReviewCounts()->totalCount, 3) << "workspace counts stay workspace-wide";
}

TEST_F(OutcomesStateTest, TheSeedTestRunsOnlyWithItsSetting)
{
    // Read from the build settings when a store is made.
    qunsetenv(OutcomesState::kSeedTestSetting);
    // A fresh store is made for each check because the setting is read at construction; changing
    // the variable would not alter the fixture's store, which already exists.
    EXPECT_FALSE(OutcomesState().seedTestEnabled());
    qputenv(OutcomesState::kSeedTestSetting, "1");
    EXPECT_TRUE(OutcomesState().seedTestEnabled());
    // The environment belongs to the whole process, so the variable is removed again before other
    // tests in it build their stores.
    qunsetenv(OutcomesState::kSeedTestSetting);

    const EventRow event = eventWithGuests();
    store->setSeedTestEnabled(false);
    EXPECT_FALSE(await(store->seedTestCandidate(event.id, std::nullopt), kStandInFinishes));
    EXPECT_EQ(callsOf("orvo_tovel_seed_test_candidate"), 0);

    store->setSeedTestEnabled(true);
    EXPECT_TRUE(await(store->seedTestCandidate(event.id, std::nullopt), kStandInFinishes));
    ASSERT_EQ(store->reviewItems().size(), 1);
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_seed_test_candidate")).first();
    // Without a job, the key is left out altogether rather than sent as null.
    EXPECT_FALSE(sent.contains(QStringLiteral("p_capture_job_id")));
    // The address has to end in exactly eight uppercase hex digits after the slash: /post/0A1B2C3D
    // matches, /post/0a1b2c3d does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/post/[0-9A-F]{8}$")).match(sent.value("p_source_url").toString()).hasMatch());
}

// A decision whose answer is lost while a colleague makes the same one: the
// item then shows the decision (and the note), but as the colleague's, which
// is no receipt of this desk's; only the desk's own is.
TEST_F(OutcomesStateTest, ALostDecisionIsNotSettledByAColleaguesSameDecision)
{
    const struct
    {
        const char *name;
        const char *action;
        std::optional<QString> note;
        // Selects both the kind of fault and whether the hook below is connected, so in each row
        // just one party's decision reaches the item.
        bool colleague;
    } table[] = {
        {"the colleague approves", "approved", std::nullopt, true},
        {"the colleague holds with the same note", "held", QStringLiteral("Checking with the venue"), true},
        {"nobody else decides: the desk's own", "approved", std::nullopt, false},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        const EventRow event = eventWithGuests();
        const QString item = text(reviewRow(event.id), "id");
        await(store->loadReviewQueue(event.id), kStandInFinishes);
        // The same matcher serves the fault and the hook, which ties the colleague's decision to
        // the very request whose answer is lost.
        const localbackend::RequestMatch decision = StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kReviewItemProcedure));
        const localbackend::HttpResponse gateway = localbackend::HttpResponse::json(504, QJsonObject{{"message", "timeout"}});
        // Both variants answer 504. With respond the item is left untouched, so only the
        // colleague's change can show on it; with applyThenRespond the desk's own decision is made
        // first and only its answer is lost.
        standIn.addFault(decision, c.colleague ? localbackend::Fault::respond(gateway)
                                               : localbackend::Fault::applyThenRespond(gateway));
        QMetaObject::Connection colleague;
        if (c.colleague) {
            // Deciding when the request is received puts the colleague's change after the store
            // has sent its write and before it can read the item back. The lambda refers to this
            // row's locals, except for the action, which it copies.
            colleague = QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                                         [&, action = QString::fromLatin1(c.action)](const localbackend::HttpRequest &request) {
                                             if (decision.matches(request))
                                                 colleagueDecidesItem(item, action, c.note.value_or(QString()));
                                         });
        }
        const bool decided = await(store->reviewItem(QUuid::fromString(item), QString::fromLatin1(c.action), c.note, event.id),
                                   kStandInFinishes);
        // Must happen before the row ends: the lambda holds references to this iteration's matcher
        // and item, and a later request would call it with them gone.
        QObject::disconnect(colleague);
        standIn.clearFaults();
        const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::reviewDecision);
        ASSERT_TRUE(outcome);
        // The first two rows expect false and the third true, although the store received the same
        // 504 in each.
        EXPECT_EQ(decided, !c.colleague) << outcome->message().toStdString();
        EXPECT_EQ(outcome->isApplied(), !c.colleague) << outcome->message().toStdString();
        if (c.colleague) {
            EXPECT_TRUE(outcome->isUnsettled()) << "it may have been made before the colleague's";
        }
        // In each of the three rows the item ends with the status that was asked for, so the
        // status by itself cannot tell the store whose decision it was.
        EXPECT_EQ(text(*outcomes->reviewItemWithId(item), "review_status"), QString::fromLatin1(c.action));
        // A lost answer can leave the gate recovering. That is finished here so the next row does
        // not start with it.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
}

// An empty list is no refusal: the job read back decides. Applied, its stamp
// has moved, which a colleague's same status would do too: it stays unclear,
// never failed; not applied, its status says so.
TEST_F(OutcomesStateTest, AStatusChangeAnsweredWithAnEmptyListIsCheckedNotFailed)
{
    const struct
    {
        const char *name;
        bool applies;
    } table[] = {{"applied, answered []", true}, {"not applied, answered []", false}};
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        // Drops whatever fault the previous row left, so each row runs under its own fault only.
        standIn.clearFaults();
        const EventRow event = eventWithGuests();
        const QString job = text(jobRow(event.id, QStringLiteral("active")), "id");
        await(store->selectEvent(event), kStandInFinishes);
        await(store->loadCaptureJobs(event.id), kStandInFinishes);
        // A successful status with no row in it: neither an error nor a confirmation.
        const localbackend::HttpResponse empty = localbackend::HttpResponse::json(200, QJsonArray());
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kCaptureJobStatusProcedure)),
                         c.applies ? localbackend::Fault::applyThenRespond(empty) : localbackend::Fault::respond(empty));
        const bool changed =
            await(store->updateJobStatus(QUuid::fromString(job), QStringLiteral("completed"), event.id), kStandInFinishes);
        // The result is false in both rows; only the outcome tells a change that is unclear from
        // one that was not made.
        EXPECT_FALSE(changed);
        const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::jobStatus);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->isApplied()) << outcome->message().toStdString();
        // Applied, the job reads back as completed but nothing proves by whom, so it is unsettled.
        // Not applied, it still reads active, which settles the matter.
        EXPECT_EQ(outcome->isUnsettled(), c.applies) << outcome->message().toStdString();
        EXPECT_EQ(text(*outcomes->jobWithId(job), "status"), c.applies ? QStringLiteral("completed") : QStringLiteral("active"));
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
    }
}

// A saved note moves its event's stamp. The store holds the stamp the save
// left, so the same note saved again with its answer lost (a gateway's 504,
// nothing changed) is found saved, not left unclear against the stamp from
// before the first save.
TEST_F(OutcomesStateTest, TheSameNoteSavedAgainWithItsAnswerLostIsSaved)
{
    const EventRow event = eventWithGuests();
    await(store->selectEvent(event), kStandInFinishes);
    store->setReportNote(QStringLiteral("A full house & late press"));
    // Asserted because the second save depends on it: this one writes the note and leaves the
    // stamp the next is checked against.
    ASSERT_TRUE(await(store->saveReportNote(event.id), kStandInFinishes));
    const localbackend::HttpResponse gateway = localbackend::HttpResponse::json(504, QJsonObject{{"message", "timeout"}});
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OutcomesService::kReportNoteProcedure)),
                     localbackend::Fault::respond(gateway));
    // The note is not set again; the text the store still holds is what gets saved.
    const bool again = await(store->saveReportNote(event.id), kStandInFinishes);
    standIn.clearFaults();
    const std::optional<WriteOutcome> &outcome = store->writeOutcome(OutcomesWrite::reportNote);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(again) << outcome->message().toStdString();
    EXPECT_TRUE(outcome->isApplied()) << outcome->message().toStdString();
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
}

// While the gate is closed with the backend session already back (a sign-in
// still completing), the request guard alone would let a write through:
// every write of the store ends refused with the guard's sentence, unsent.
TEST_F(OutcomesStateTest, AWriteWhileTheGateIsClosedIsRefusedUnsent)
{
    // The rows and loads come first, while the gate is still open, so that editing, deleting,
    // running and deciding all have a real target to be refused on.
    const EventRow event = eventWithGuests();
    evidenceRow(event.id, QStringLiteral("Kept"));
    jobRow(event.id);
    reviewRow(event.id);
    await(store->selectEvent(event), kStandInFinishes);
    await(store->loadEvidence(event.id), kStandInFinishes);
    await(store->loadCaptureJobs(event.id), kStandInFinishes);
    await(store->loadReviewQueue(event.id), kStandInFinishes);
    ASSERT_FALSE(store->evidenceItems().isEmpty());
    ASSERT_FALSE(store->captureJobs().isEmpty());
    ASSERT_FALSE(store->reviewItems().isEmpty());
    // The item and ids are taken once, before the gate closes, and the table below reuses them for
    // each write.
    const EvidenceItem item = store->evidenceItems().first();
    const QUuid job = store->captureJobs().first().id;
    const QUuid queued = store->reviewItems().first().id;
    // With the seed test switched off, its row would return false because of the setting and prove
    // nothing about the gate.
    store->setSeedTestEnabled(true);
    appState().setSessionGate(TovelSessionGate::signInRequired);
    // Counts the writes among all requests so far. Reads are left out, so a refresh made during a
    // refused write does not disturb the comparison.
    const auto writesSent = [this] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests()) {
            // Listing and signing share the object prefix but store nothing, and neither does a
            // GET; what remains under the prefix is taken as an upload or a removal.
            const bool stored = request.path.startsWith(QStringLiteral("/storage/v1/object/"))
                && !request.path.contains(QStringLiteral("/list/")) && !request.path.contains(QStringLiteral("/sign/"))
                && request.method != QLatin1String("GET");
            bool procedure = request.path.startsWith(QStringLiteral("/functions/v1/"));
            // The slash before the name makes it match a whole last path segment, so a procedure
            // whose name merely ends the same way is not counted.
            for (const char *name : {OutcomesService::kCreateEvidenceProcedure, OutcomesService::kUpdateEvidenceProcedure,
                                     OutcomesService::kDeleteEvidenceProcedure, OutcomesService::kReportNoteProcedure,
                                     OutcomesService::kCreateCaptureJobProcedure, OutcomesService::kCaptureJobStatusProcedure,
                                     OutcomesService::kReviewItemProcedure, OutcomesService::kSeedCandidateProcedure})
                procedure = procedure || request.path.endsWith(QLatin1Char('/') + QLatin1String(name));
            // The bool adds 0 or 1, so a request counts at most once even if both tests hold.
            count += stored || procedure;
        }
        return count;
    };
    const QDateTime start(QDate(2031, 6, 15), QTime(12, 0), QTimeZone::utc());
    const struct
    {
        const char *write;
        // A function rather than a started task, so the write begins only when its row is reached
        // and the count before it has been taken.
        std::function<QCoro::Task<bool>()> press;
        // Read after the press, and through a function because a capture run keeps its outcome per
        // job while the other writes keep theirs per kind of write.
        std::function<std::optional<WriteOutcome>()> outcome;
    } table[] = {
        {"report note",
         [&] {
             store->setReportNote(QStringLiteral("Typed while signing in"));
             return store->saveReportNote(event.id);
         },
         [&] { return store->writeOutcome(OutcomesWrite::reportNote); }},
        {"evidence add",
         [&] {
             CreateEvidenceParams params;
             params.eventId = event.id;
             params.evidenceType = QStringLiteral("note");
             params.title = QStringLiteral("Typed while signing in");
             return store->addEvidence(params);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceAdd); }},
        {"evidence file add",
         [&] {
             // The same kind of write as the plain add, with the same outcome slot, but carrying
             // file data; this is the row that concerns the storage paths counted above.
             CreateEvidenceParams params;
             params.eventId = event.id;
             params.evidenceType = QStringLiteral("pdf");
             OutcomesState::EvidenceFile file;
             file.name = QStringLiteral("door.pdf");
             file.data = QByteArray("%PDF-1.4\n%signing in\n%%EOF\n");
             return store->addEvidence(params, file);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceAdd); }},
        {"evidence edit",
         [&] {
             UpdateEvidenceParams params;
             params.evidenceId = item.id;
             params.title = QStringLiteral("Typed while signing in");
             return store->updateEvidence(params);
         },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceUpdate); }},
        {"evidence delete", [&] { return store->deleteEvidence(item.id, item.storagePath, event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::evidenceDelete); }},
        {"job create",
         [&] { return store->createCaptureJob(event.id, start, start.addDays(2), true, {"signing"}, {}, {}, false); },
         [&] { return store->writeOutcome(OutcomesWrite::createJob); }},
        {"job status", [&] { return store->updateJobStatus(job, QStringLiteral("paused"), event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::jobStatus); }},
        {"capture run", [&] { return store->triggerCapture(job, event.id); },
         [&] { return store->captureRunOutcome(job); }},
        {"review decision", [&] { return store->reviewItem(queued, QStringLiteral("approved"), std::nullopt, event.id); },
         [&] { return store->writeOutcome(OutcomesWrite::reviewDecision); }},
        {"seed test", [&] { return store->seedTestCandidate(event.id, job); },
         [&] { return store->writeOutcome(OutcomesWrite::seedTest); }},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.write);
        // Taken anew for each row, so a failure points to the write that caused it.
        const qsizetype before = writesSent();
        EXPECT_FALSE(await(c.press(), kStandInFinishes));
        EXPECT_EQ(writesSent(), before) << "nothing sent";
        const std::optional<WriteOutcome> outcome = c.outcome();
        ASSERT_TRUE(outcome.has_value());
        // Refused rather than unsettled: a write that was never sent leaves no doubt about whether
        // it was made.
        EXPECT_EQ(outcome->kind(), WriteOutcome::Kind::refused) << outcome->message().toStdString();
        EXPECT_EQ(outcome->message(), TovelSessionPausedError::errorDescription());
    }
    EXPECT_EQ(text(*outcomes->evidence.constBegin(), "title"), QStringLiteral("Kept"));
}

} // namespace
} // namespace orvo::test
