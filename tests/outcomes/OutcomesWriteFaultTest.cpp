// The Outcomes writes in the fault matrix (see support/WriteFaultMatrix.h):
// the report note, evidence add, update and delete, a capture job's status
// change, job creation, a capture run and a review decision, each counted
// on the stand-in.
#include "OutcomesFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

// Runs each Outcomes write against each fault it is paired with and judges the result by the
// write's own row. A parameter holds a row index and a fault; the test body looks the row up in
// rows(), calls its factory with the running test, and hands the filled WriteFaultRow to
// runWriteFaultRow. The row's closures share state through the test's event and through shared
// pointers that prepare fills and the other closures read later, so prepare has to run before
// start, applied or anotherChange. Rows whose colleague writes the same value also need proof that
// this client's own send was answered.
class OutcomesWriteFaultTest : public OutcomesTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // The position of an entry is what a test parameter carries, so the suite registration and the
    // test body must both read this one table.
    static const std::vector<WriteFaultRowEntry<OutcomesWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // The event the operator has open, with its jobs loaded.
    EventRow openEvent()
    {
        const EventRow event = eventWithGuests();
        await(store->selectEvent(event), kStandInFinishes);
        await(store->loadCaptureJobs(event.id), kStandInFinishes);
        return event;
    }
    int evidenceTitled(const QString &title) const
    {
        // Returns a count, not a yes or no, so an add that lands twice shows as 2. Entries that
        // colleagues() recognises are left out: a colleague's card with the same title must not
        // pass for this client's write.
        return int(std::count_if(outcomes->evidence.cbegin(), outcomes->evidence.cend(),
                                 [&](const QJsonObject &row) { return text(row, "title") == title && !colleagues(row); }));
    }
    // The outcome is looked up by kind of write, not by item. The capture run does not use this
    // helper, because the store keeps that outcome per job.
    ShownOutcome shown(OutcomesWrite kind) const { return shownFromOutcome(store->writeOutcome(kind)); }

    static localbackend::RequestMatch rpc(const char *procedure)
    {
        return StandIn::rpcMatch(QString::fromLatin1(procedure));
    }
    // A refusal shaped as a list with one row, used for the job status, job creation and review
    // decision. The report note and evidence rows use a bare false, and the capture run a single
    // object.
    static QByteArray noRow() { return R"([{"success":false,"message":"Refused for the test."}])"; }
    // The reads the writes' checks make: the events (a report note), the
    // event's evidence, its capture jobs and its review queue.
    static localbackend::RequestMatch eventsRead()
    {
        return localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_events"));
    }

    // Allocated with the test so that prepare can assign through it. The closures read the id when
    // they are called, not when the row is built; before prepare it is still a default EventRow.
    std::shared_ptr<EventRow> event = std::make_shared<EventRow>();
};

using T = OutcomesWriteFaultTest;
using Row = WriteFaultRowEntry<T>;

const std::vector<Row> &OutcomesWriteFaultTest::rows()
{
    // Built on the first call and kept, so registration can use it without depending on the order
    // in which globals are initialised. The entries hold factories, not finished rows, because the
    // closures need a live test to refer to.
    static const std::vector<Row> table = {
        {"ReportNote",
         [](T &t) {
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kReportNoteProcedure);
             // Shared because prepare writes it and applied reads it, and both closures outlive
             // this factory call. A plain local captured by reference would dangle once the row is
             // returned.
             auto prepared = std::make_shared<quint64>();
             row.prepare = [&t, prepared] {
                 *t.event = t.openEvent();
                 t.store->setReportNote(QStringLiteral("A full house & late press"));
                 *prepared = t.lastRequest();
             };
             // The inner lambda takes the store and the id as parameters and captures nothing. The
             // lambda object is a temporary that is gone when the coroutine resumes, while
             // parameters are copied into the coroutine's frame; captures here would be read after
             // their end. The other start closures follow the same pattern.
             row.start = [&t] {
                 return [](OutcomesState *store, QUuid id) -> QCoro::Task<void> {
                     QCoro::Task<bool> saving = store->saveReportNote(id);
                     co_await std::move(saving);
                 }(t.store, t.event->id);
             };
             // The stored text alone proves nothing, since anotherChange writes the same text. If
             // the colleague's note is in place but this client's save was never answered yes, the
             // text matches, the second condition fails and the result is 0.
             row.applied = [&t, prepared] {
                 const QJsonObject *stored = t.events->event(uuidText(t.event->id));
                 return stored && text(*stored, "report_note") == QStringLiteral("A full house & late press")
                         && t.ownSendAnsweredYes(OutcomesService::kReportNoteProcedure, *prepared)
                     ? 1
                     : 0;
             };
             row.shown = [&t] { return t.shown(OutcomesWrite::reportNote); };
             // The note is a draft held in the store: setReportNote places it and saveReportNote
             // takes only the event id. This is the one row with typed text to compare, so the
             // draft can be checked against typedText after a fault.
             row.typed = [&t] { return t.store->reportNote(); };
             row.typedText = QStringLiteral("A full house & late press");
             // A colleague saves the same note (no receipt of this save) and moves the venue.
             row.anotherChange = [&t] {
                 // Changes the stored event directly instead of going through the save procedure,
                 // so it leaves no answered send behind for applied to find. Both changes are made
                 // before the events are published.
                 if (QJsonObject *stored = t.events->event(uuidText(t.event->id)))
                     stored->insert(QStringLiteral("report_note"), QStringLiteral("A full house & late press"));
                 t.colleagueMovesVenue(t.event->id);
                 t.events->publishEvents();
             };
             row.saysNoBody = QByteArray("false");
             // The note is a field of the event, so the check reads the events and not one of the
             // Outcomes lists.
             row.checkRead = eventsRead();
             // Set on the four rows where the colleague leaves the same value as this write:
             // report note, evidence update, cleared note and job status. These are also the rows
             // whose applied asks for an answered send.
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             return row;
         }},
        {"EvidenceAdd",
         [](T &t) {
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kCreateEvidenceProcedure);
             row.prepare = [&t] { *t.event = t.openEvent(); };
             row.start = [&t] {
                 // Filled when the write starts, because the event id is known only after prepare.
                 // The lambda below receives its own copy, which the coroutine then moves into the
                 // store.
                 CreateEvidenceParams params;
                 params.eventId = t.event->id;
                 params.evidenceType = QStringLiteral("note");
                 params.title = QStringLiteral("Thank-you card");
                 params.note = QStringLiteral("From the front row");
                 return [](OutcomesState *store, CreateEvidenceParams p) -> QCoro::Task<void> {
                     QCoro::Task<bool> adding = store->addEvidence(std::move(p));
                     co_await std::move(adding);
                 }(t.store, params);
             };
             // The colleague's card has the same title, so the count relies on evidenceTitled
             // leaving it out. With one own card and one of the colleague's the result is 1; a
             // repeated add would make it 2.
             row.applied = [&t] { return t.evidenceTitled(QStringLiteral("Thank-you card")); };
             row.shown = [&t] { return t.shown(OutcomesWrite::evidenceAdd); };
             // Another operator logs the same card on the event meanwhile:
             // theirs is no receipt of this add.
             row.anotherChange = [&t] { t.colleagueAddsTheSameEvidence(); };
             row.saysNoBody = QByteArray("false");
             row.checkRead = rpc(OutcomesService::kListEvidenceProcedure);
             return row;
         }},
        {"EvidenceUpdate",
         [](T &t) {
             // Empty until prepare has created the evidence; start and anotherChange then read the
             // same id through the shared pointer.
             auto id = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kUpdateEvidenceProcedure);
             auto prepared = std::make_shared<quint64>();
             row.prepare = [&t, id, prepared] {
                 // The draft is inserted first and the event opened after it. The request mark is
                 // taken last, so the requests made while opening the event fall before it.
                 const EventRow event = t.eventWithGuests();
                 *id = QUuid::fromString(text(t.evidenceRow(event.id, QStringLiteral("Draft title")), "id"));
                 *t.event = t.openEvent();
                 *prepared = t.lastRequest();
             };
             row.start = [&t, id] {
                 // Only the title is set. The colleague's change also sets a note, a field this
                 // update does not name, so an update that overwrote the whole item would lose it.
                 UpdateEvidenceParams params;
                 params.evidenceId = *id;
                 params.title = QStringLiteral("Final title");
                 return [](OutcomesState *store, UpdateEvidenceParams p) -> QCoro::Task<void> {
                     QCoro::Task<bool> updating = store->updateEvidence(std::move(p));
                     co_await std::move(updating);
                 }(t.store, params);
             };
             // Counts the new title only when this client's update was answered yes, since the
             // colleague sets the same title. Without that condition, a colleague's edit after a
             // lost request could be read as this update.
             row.applied = [&t, prepared] {
                 return t.ownSendAnsweredYes(OutcomesService::kUpdateEvidenceProcedure, *prepared)
                     ? t.evidenceTitled(QStringLiteral("Final title"))
                     : 0;
             };
             row.shown = [&t] { return t.shown(OutcomesWrite::evidenceUpdate); };
             // A colleague sets the same title (no receipt of this update) and a note.
             row.anotherChange = [&t, id] {
                 t.colleagueSetsEvidence(uuidText(*id), "title", QStringLiteral("Final title"));
                 t.colleagueSetsEvidence(uuidText(*id), "note", QStringLiteral("Colleague's note"));
             };
             row.saysNoBody = QByteArray("false");
             row.checkRead = rpc(OutcomesService::kListEvidenceProcedure);
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             return row;
         }},
        // An emptied note goes as a clear; the check must see it gone, not count a missing key as the same.
        {"EvidenceNoteCleared",
         [](T &t) {
             auto id = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kUpdateEvidenceProcedure);
             auto prepared = std::make_shared<quint64>();
             row.prepare = [&t, id, prepared] {
                 // The item starts with a note, so that a cleared note differs from the state
                 // before the write.
                 const EventRow event = t.eventWithGuests();
                 *id = QUuid::fromString(
                     text(t.evidenceRow(event.id, QStringLiteral("Kept title"), {{"note", "Old note"}}), "id"));
                 *t.event = t.openEvent();
                 *prepared = t.lastRequest();
             };
             row.start = [&t, id] {
                 UpdateEvidenceParams params;
                 params.evidenceId = *id;
                 // The title goes along unchanged; the cleared note is the only difference this
                 // update makes.
                 params.title = QStringLiteral("Kept title");
                 params.clearNote = true;
                 return [](OutcomesState *store, UpdateEvidenceParams p) -> QCoro::Task<void> {
                     QCoro::Task<bool> updating = store->updateEvidence(std::move(p));
                     co_await std::move(updating);
                 }(t.store, params);
             };
             // The answered send is asked first because the colleague clears the same note, and
             // the stored null would otherwise look like this client's work.
             row.applied = [&t, id, prepared] {
                 if (!t.ownSendAnsweredYes(OutcomesService::kUpdateEvidenceProcedure, *prepared))
                     return 0;
                 const QJsonObject *item = t.storedEvidence(uuidText(*id));
                 // Qt gives an undefined value for a missing key, and isNull() is false for it.
                 // Only a note stored as an explicit null therefore counts as 1; an item that has
                 // lost the key, or is gone altogether, gives 0.
                 return item && item->value(QStringLiteral("note")).isNull() ? 1 : 0;
             };
             row.shown = [&t] { return t.shown(OutcomesWrite::evidenceUpdate); };
             // A colleague clears the same note (no receipt of this clear) and sets a link.
             row.anotherChange = [&t, id] {
                 // Stores an explicit null, the same form that applied looks for, so the two
                 // clears cannot be told apart by the stored note.
                 if (QJsonObject *item = t.storedEvidence(uuidText(*id)))
                     item->insert(QStringLiteral("note"), QJsonValue::Null);
                 t.colleagueSetsEvidence(uuidText(*id), "source_url", QStringLiteral("https://example.com/colleague"));
             };
             row.saysNoBody = QByteArray("false");
             row.checkRead = rpc(OutcomesService::kListEvidenceProcedure);
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             return row;
         }},
        {"EvidenceDelete",
         [](T &t) {
             auto id = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kDeleteEvidenceProcedure);
             // The photo has to exist before the write, because applied reads its absence as
             // success.
             row.prepare = [&t, id] {
                 const EventRow event = t.eventWithGuests();
                 *id = QUuid::fromString(text(t.evidenceRow(event.id, QStringLiteral("Blurry photo")), "id"));
                 *t.event = t.openEvent();
             };
             row.start = [&t, id] {
                 return [](OutcomesState *store, QUuid item, QUuid eventId) -> QCoro::Task<void> {
                     QCoro::Task<bool> deleting = store->deleteEvidence(item, std::nullopt, eventId);
                     co_await std::move(deleting);
                 }(t.store, *id, t.event->id);
             };
             // Turns absence into a count: no such title gives 1, one or more give 0. It can be
             // read only after prepare, since before that the title is missing as well, and it
             // cannot go above 1 if the delete is sent again.
             row.applied = [&t] { return t.evidenceTitled(QStringLiteral("Blurry photo")) == 0 ? 1 : 0; };
             row.shown = [&t] { return t.shown(OutcomesWrite::evidenceDelete); };
             row.anotherChange = [&t, id] {
                 t.colleagueSetsEvidence(uuidText(*id), "note", QStringLiteral("Colleague's note"));
             };
             row.saysNoBody = QByteArray("false");
             row.checkRead = rpc(OutcomesService::kListEvidenceProcedure);
             return row;
         }},
        {"JobStatus",
         [](T &t) {
             auto job = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kCaptureJobStatusProcedure);
             auto prepared = std::make_shared<quint64>();
             row.prepare = [&t, job, prepared] {
                 *job = text(t.jobRow(t.eventWithGuests().id), "id");
                 *t.event = t.openEvent();
                 *prepared = t.lastRequest();
             };
             row.start = [&t, job] {
                 return [](OutcomesState *store, QUuid jobId, QUuid eventId) -> QCoro::Task<void> {
                     QCoro::Task<bool> changing = store->updateJobStatus(jobId, QStringLiteral("completed"), eventId);
                     co_await std::move(changing);
                 }(t.store, QUuid::fromString(*job), t.event->id);
             };
             // Needs three things at once: the job still exists, its status is completed, and this
             // client's change was answered yes. The colleague completes the job too, so the
             // status by itself would give 1 for a change that never arrived.
             row.applied = [&t, job, prepared] {
                 const QJsonObject *stored = t.outcomes->jobWithId(*job);
                 return stored && text(*stored, "status") == QStringLiteral("completed")
                         && t.ownSendAnsweredYes(OutcomesService::kCaptureJobStatusProcedure, *prepared)
                     ? 1
                     : 0;
             };
             row.shown = [&t] { return t.shown(OutcomesWrite::jobStatus); };
             // A colleague completes the job too (no receipt of this change) and extends its window.
             row.anotherChange = [&t, job] {
                 // Edits the stored job in place, so no status request is sent on the colleague's
                 // behalf. The longer window is a second change that the status write must leave
                 // alone.
                 if (QJsonObject *stored = t.outcomes->jobWithId(*job))
                     stored->insert(QStringLiteral("status"), QStringLiteral("completed"));
                 t.colleagueExtendsJob(*job);
             };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             row.readShowsOnlyAbsence = kNamesNoUpdater;
             return row;
         }},
        {"CreateJob",
         [](T &t) {
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kCreateCaptureJobProcedure);
             row.prepare = [&t] { *t.event = t.openEvent(); };
             row.start = [&t] {
                 return [](OutcomesState *store, QUuid eventId) -> QCoro::Task<void> {
                     // A fixed UTC start with a window of seven days makes the job the same on
                     // every run and in every time zone.
                     const QDateTime start = QDateTime::fromString(QStringLiteral("2026-03-01T18:00:00Z"), Qt::ISODate);
                     QCoro::Task<bool> creating = store->createCaptureJob(eventId, start, start.addDays(7), true,
                                                                          {QStringLiteral("orvonights")}, {}, {}, true);
                     co_await std::move(creating);
                 }(t.store, t.event->id);
             };
             // The colleague sets up an equal job on the same event, so the row counts through
             // ownJobs() instead of comparing the job's fields.
             row.applied = [&t] { return t.ownJobs(); };
             row.shown = [&t] { return t.shown(OutcomesWrite::createJob); };
             // Another operator sets up the same job on the event meanwhile:
             // theirs is no receipt of this creation.
             row.anotherChange = [&t] { t.colleagueCreatesTheSameJob(); };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             return row;
         }},
        {"CaptureRun",
         [](T &t) {
             auto job = std::make_shared<QString>();
             WriteFaultRow row;
             // The run is started by a POST to a function path, not by a database procedure, so
             // the request is matched exactly instead of through rpc().
             row.request = localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                             QStringLiteral("/functions/v1/orvo-doc-trigger-capture"));
             row.prepare = [&t, job] {
                 *job = text(t.jobRow(t.eventWithGuests().id), "id");
                 *t.event = t.openEvent();
             };
             row.start = [&t, job] {
                 return [](OutcomesState *store, QUuid jobId, QUuid eventId) -> QCoro::Task<void> {
                     QCoro::Task<bool> running = store->triggerCapture(jobId, eventId);
                     co_await std::move(running);
                 }(t.store, QUuid::fromString(*job), t.event->id);
             };
             // Each run queues its candidates once.
             row.applied = [&t, job] {
                 int queued = 0;
                 for (const QJsonObject &item : t.outcomes->reviewItems)
                     queued += localbackend::procedure_kit::sameId(text(item, "capture_job_id"), *job);
                 return queued / localbackend::OutcomesStandIn::kCandidatesPerRun;
             };
             // Asks for the outcome of this one job, because captureRunOutcome is keyed by job id
             // and not by kind of write.
             row.shown = [&t, job] { return shownFromOutcome(t.store->captureRunOutcome(QUuid::fromString(*job))); };
             row.anotherChange = [&t, job] { t.colleagueExtendsJob(*job); };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"Refused for the test."})");
             row.checkRead = rpc(OutcomesService::kListCaptureJobsProcedure);
             // This is the one row that sets its own refusal: the function's answer is a 400 with
             // an error field.
             row.refusal = localbackend::HttpResponse::json(
                 400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Refused for the test.")}});
             return row;
         }},
        {"ReviewDecision",
         [](T &t) {
             auto item = std::make_shared<QString>();
             WriteFaultRow row;
             row.request = rpc(OutcomesService::kReviewItemProcedure);
             row.prepare = [&t, item] {
                 *item = text(t.reviewRow(t.eventWithGuests().id), "id");
                 *t.event = t.openEvent();
                 // Opening the event loads its capture jobs but not its review queue, so the queue
                 // is loaded here before the decision is made.
                 await(t.store->loadReviewQueue(t.event->id), kStandInFinishes);
             };
             row.start = [&t, item] {
                 return [](OutcomesState *store, QUuid itemId, QUuid eventId) -> QCoro::Task<void> {
                     QCoro::Task<bool> deciding =
                         store->reviewItem(itemId, QStringLiteral("approved"), std::nullopt, eventId);
                     co_await std::move(deciding);
                 }(t.store, QUuid::fromString(*item), t.event->id);
             };
             // Looks at the item's final status, so the result is 0 or 1 and a second approval of
             // the same item would not raise it.
             row.applied = [&t, item] {
                 const QJsonObject *stored = t.outcomes->reviewItemWithId(*item);
                 return stored && text(*stored, "review_status") == QStringLiteral("approved") ? 1 : 0;
             };
             row.shown = [&t] { return t.shown(OutcomesWrite::reviewDecision); };
             // The colleague works on the very item under review, so the decision and the other
             // change meet on one row.
             row.anotherChange = [&t, item] {
                 t.colleagueHoldsItem(*item, QStringLiteral("Checking with the venue (colleague)"));
             };
             row.saysNoBody = noRow();
             row.checkRead = rpc(OutcomesService::kListReviewQueueProcedure);
             return row;
         }},
    };
    return table;
}

TEST_P(OutcomesWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    // Comes after the run because the colleague's change is made from inside it, through the row's
    // anotherChange.
    expectColleaguesKept();
}

// The cases and their names both come from rows(), the table the test body indexes, so a printed
// name matches the row that runs. No test object exists at this point, so the factories cannot be
// called yet.
INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesWriteFaultTest, writeFaultCases(OutcomesWriteFaultTest::rows()),
                         writeFaultCaseName(OutcomesWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
