// The capture side of the Outcomes store: jobs, runs, handle quality and
// recipient previews (the review side is OutcomesStateReview.cpp).
#include "outcomes/OutcomesState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "outcomes/OutcomesStateDetail.h"
#include "appstate/AppState.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteUnlessRefused.h"
#include "workspace/WriteOutcome.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSet>

#include <memory>
#include <stdexcept>
#include <utility>

namespace orvo {

using namespace outcomes_state_detail;

namespace {

// Serves twice in createCaptureJob: as the text handed to judgeFirstRow, and as the refusal when
// the first row carries no readable "job_id".
constexpr char kCreateJobFailed[] = "Failed to create capture job";
constexpr char kStatusFailed[] = "Failed";

// The read shared by the checks below and by readThenDispatch. It goes past the store: m_jobs and
// the loading flag stay as they are and no change is announced, so a check can run while the page
// shows its own list. The service is taken by value, so the coroutine owns its copy.
QCoro::Task<QList<CaptureJob>> eventJobs(OutcomesService service, QUuid eventId, CancelToken token)
{
    QCoro::Task<QList<CaptureJob>> reading =
        service.listCaptureJobs(QStringLiteral("event"), eventId, std::move(token));
    auto answered = co_await std::move(reading);
    co_return answered;
}

// Looks for a receipt of a creation whose answer was lost. True means a new job matches in every
// field, author and status; false means no job matches at all; a throw means one matches but
// leaves a doubt, so neither answer may be given.
QCoro::Task<bool> jobCreated(OutcomesService service, CreateCaptureJobParams params, QSet<QUuid> before,
                             std::optional<QUuid> author, CancelToken token)
{
    QCoro::Task<QList<CaptureJob>> reading = eventJobs(service, params.triggerId, std::move(token));
    const QList<CaptureJob> jobs = co_await std::move(reading);
    // Times are compared as instants, not as text: 10:00Z and 12:00+02:00 are the same start,
    // though the server may write it back differently from what was sent.
    const std::optional<QDateTime> start = parseIsoDateTime(params.captureStartAt);
    const std::optional<QDateTime> end = parseIsoDateTime(params.captureEndAt);
    // Every field the creation sent, as it sent them; the status the
    // activation gave it may have been changed since.
    bool otherStatus = false;
    for (const CaptureJob &job : jobs) {
        // Jobs the store already listed before the press are passed over first, so an older job
        // with the same window and keywords is not taken for the new one.
        if (before.contains(job.id) || !start || !end || parseIsoDateTime(job.captureStartAt) != start
            || parseIsoDateTime(job.captureEndAt) != end || job.triggerType != params.triggerType
            || job.recipientScopeKind != params.recipientScopeKind || job.captureKeywords != params.captureKeywords
            || !job.parameters
            || job.parameters->value(QStringLiteral("stories_enabled")).toBool() != params.parameters.storiesEnabled)
            continue;
        // The same job set up by another hand is theirs, no receipt of this
        // creation; one whose author is unknown cannot tell.
        if (author && job.createdBy && *job.createdBy != *author)
            continue;
        // With either author missing the job could be anyone's, so even a perfect match only
        // raises the doubt and never returns true.
        if (!author || !job.createdBy) {
            otherStatus = true;
            continue;
        }
        // For example, with autoActivate on, a matching job reading "active" settles it as
        // created, while one reading "draft" only raises the doubt.
        if (job.status == (params.autoActivate ? QLatin1String("active") : QLatin1String("draft")))
            co_return true;
        // The loop goes on instead of throwing here, because a later job in the list may still
        // match fully and give a plain yes.
        otherStatus = true;
    }
    // Such a job may be this one, its status moved since (or its author
    // unknown): never made twice.
    if (otherStatus)
        throw WriteCheckCannotTell();
    co_return false;
}

// Reads the job back after an unclear status change and lets updateFound weigh three things:
// whether the status is the wanted one, the job's "updated_at" now, and the stamp held before the
// change.
QCoro::Task<bool> statusSet(OutcomesService service, QUuid jobId, QString status, QUuid eventId,
                            std::optional<QString> sentStamp, CancelToken token)
{
    QCoro::Task<QList<CaptureJob>> reading = eventJobs(service, eventId, std::move(token));
    const QList<CaptureJob> jobs = co_await std::move(reading);
    for (const CaptureJob &job : jobs) {
        if (job.id == jobId)
            co_return updateFound(job.status == status, job.updatedAt, sentStamp);
    }
    // A job absent from its event's list shows neither that the change was made nor that it was
    // not.
    throw WriteCheckCannotTell();
}

// A dispatch's answer; a refusal's status and body become the run's result too.
QCoro::Task<QJsonValue> dispatchRecording(OutcomesService service, QUuid jobId,
                                          std::shared_ptr<std::optional<TriggerCaptureResult>> failed,
                                          CancelToken token)
{
    // The failure is copied out through the shared pointer because the exception itself ends
    // inside the write; triggerCapture reads the copy once the write has finished.
    try {
        QCoro::Task<QJsonValue> calling = service.dispatchCaptureRun(jobId, std::move(token));
        QJsonValue answer = co_await std::move(calling);
        co_return answer;
    } catch (const FunctionsHttpError &error) {
        *failed = TriggerCaptureResult::fromFailure(error.status(), error.body());
        // Rethrown so that the write still sees a failure; swallowing it would leave this
        // coroutine without an answer to return.
        throw;
    }
}

constexpr char kRunJobUnread[] = "The capture job could not be read. Try again.";

using RunMarks = CaptureRunMarks;

// The values must follow the field order of CaptureRunMarks. All three fields have the same type,
// so two swapped ones would still compile.
RunMarks marksOf(const CaptureJob &job)
{
    return {job.lastRunAt, job.lastStoriesRunAt, job.providerRunId};
}

// None means the job is not in the list. A listed job that has never run gives marks whose fields
// are empty, which is a different case for runStarted.
std::optional<RunMarks> marksIn(const QList<CaptureJob> &jobs, const QUuid &jobId)
{
    for (const CaptureJob &job : jobs) {
        if (job.id == jobId)
            return marksOf(job);
    }
    return std::nullopt;
}

// The marks a run is judged against: read just before it is sent, or kept
// from the attempt whose outcome stayed unclear.
struct RunBefore
{
    // Together the two fields tell three cases apart: not read yet (known is false), read but the
    // job was not listed (known, no marks), and read with marks to compare.
    bool known = false;
    std::optional<RunMarks> marks;
};

// Decides whether a run with no clear answer did start, by comparing the job's marks now with
// those from before it. It relies on readThenDispatch having filled `before`, which both share
// through the pointer.
QCoro::Task<bool> runStarted(OutcomesService service, QUuid jobId, QUuid eventId, std::shared_ptr<RunBefore> before,
                             CancelToken token)
{
    // Without marks from before there is nothing to compare with, and a guess either way could
    // hide a run or invite a second one.
    if (!before->known)
        throw std::runtime_error("the job's marks before the run are not known");
    QCoro::Task<QList<CaptureJob>> reading = eventJobs(service, eventId, std::move(token));
    const QList<CaptureJob> jobs = co_await std::move(reading);
    const std::optional<RunMarks> now = marksIn(jobs, jobId);
    if (!now)
        throw WriteCheckCannotTell();
    // One changed field is enough: if lastRunAt was empty before and holds a time now, the run
    // counts as started, even with the other two unchanged.
    if (before->marks)
        co_return *now != *before->marks;
    // The job was not listed before the run, so there are no marks to compare; a recorded time of
    // either kind of run is then taken as the sign.
    co_return now->lastRunAt.has_value() || now->lastStoriesRunAt.has_value();
}

// The job's marks read first (a list shown earlier may miss another's run
// since), then the dispatch; a job that cannot be read is not run.
QCoro::Task<QJsonValue> readThenDispatch(OutcomesService service, QUuid jobId, QUuid eventId,
                                         std::shared_ptr<RunBefore> before,
                                         std::shared_ptr<std::optional<TriggerCaptureResult>> failed, CancelToken token)
{
    // Marks kept from an unclear attempt are not read again. A fresh read might already show that
    // attempt's run, and the check would then find no difference and miss it.
    if (!before->known) {
        // Stays empty only when the read failed. A read that succeeds with an empty list still
        // counts as read, and the run goes ahead with no marks.
        std::optional<QList<CaptureJob>> jobs;
        try {
            QCoro::Task<QList<CaptureJob>> reading = eventJobs(service, eventId, token);
            jobs = co_await std::move(reading);
        } catch (const CancelledError &) {
            // A cancellation passes through as it is, before the general handler can sort it as a
            // failed read.
            throw;
        } catch (...) {
            // A refusal says its own reason (the guard's, a lost session);
            // a read without an answer ends the run before it is sent.
            if (!WriteOutcome::ofFailure(std::current_exception()).isUnsettled())
                throw;
        }
        if (!jobs)
            throw BackendError(QString::fromLatin1(kRunJobUnread));
        // Marks are stored before the dispatch goes out, so the check can use them however the
        // dispatch ends. `known` is set last, after the marks are in place.
        before->marks = marksIn(*jobs, jobId);
        before->known = true;
    }
    QCoro::Task<QJsonValue> dispatching = dispatchRecording(service, jobId, failed, std::move(token));
    QJsonValue answer = co_await std::move(dispatching);
    co_return answer;
}

// A run changes the job's figures and may fill its event's queue.
QCoro::Task<void> afterRun(QPointer<OutcomesState> self, QUuid eventId)
{
    // The store may be destroyed during any await, so the pointer is tested on entry and again
    // before the second load.
    if (!self)
        co_return;
    QCoro::Task<void> jobs = self->loadCaptureJobs(eventId);
    co_await std::move(jobs);
    if (!self)
        co_return;
    QCoro::Task<void> queue = self->loadReviewQueue(eventId);
    co_await std::move(queue);
}

} // namespace

// Reads an event's jobs into the list the page shows. A failed read only logs a line and keeps the
// previous list together with the event it belongs to.
QCoro::Task<void> OutcomesState::loadCaptureJobs(std::optional<QUuid> eventId)
{
    QPointer<OutcomesState> self(this);
    m_loadingJobs = true;
    publish();
    try {
        QCoro::Task<QList<CaptureJob>> reading = service().listCaptureJobs(QStringLiteral("event"), eventId, m_life);
        QList<CaptureJob> jobs = co_await std::move(reading);
        if (!self)
            co_return;
        // A list for an event no longer selected is not shown.
        if (!eventId || !m_selectedEventId || *m_selectedEventId == *eventId) {
            // The list and its event change together: createCaptureJob trusts m_jobsEventId to
            // tell whether m_jobs are the jobs of the event it creates for.
            m_jobs = std::move(jobs);
            m_jobsEventId = eventId;
        }
    } catch (...) {
        if (!self)
            co_return;
        logLine(QStringLiteral("Failed to load capture jobs: "), std::current_exception());
    }
    m_loadingJobs = false;
    publish();
}

// Builds the request once and uses the same values for sending it, for the check after a lost
// answer and for the write's key. The job list is reloaded through write.after.
QCoro::Task<bool> OutcomesState::createCaptureJob(QUuid eventId, QDateTime captureStartAt, QDateTime captureEndAt,
                                                  bool autoActivate, QStringList hashtags, QStringList mentions,
                                                  QStringList keywords, bool storiesEnabled)
{
    // One creation at a time: a second press while it runs sends nothing.
    if (slot(OutcomesWrite::createJob).busy())
        co_return false;
    QPointer<OutcomesState> self(this);
    // The callbacks below hold this copy rather than the store, so a call or check still under way
    // does not reach through a destroyed object.
    const OutcomesService service = this->service();
    CreateCaptureJobParams params;
    params.triggerId = eventId;
    params.captureStartAt = wireInstant(captureStartAt);
    params.captureEndAt = wireInstant(captureEndAt);
    params.autoActivate = autoActivate;
    params.captureKeywords = CaptureKeywords{std::move(hashtags), std::move(mentions), std::move(keywords)};
    params.parameters.storiesEnabled = storiesEnabled;
    // Filled only when the held list is this event's. Otherwise it stays empty and the check rests
    // on the job's fields and author alone.
    QSet<QUuid> before;
    if (m_jobsEventId == eventId) {
        for (const CaptureJob &job : m_jobs)
            before.insert(job.id);
    }
    Write<QJsonValue> write;
    write.call = [service, params](CancelToken token) { return service.createCaptureJob(params, std::move(token)); };
    // Read at the press, so the check compares against the user who sent the creation, even if the
    // session changes before the check runs.
    const std::optional<QUuid> author = appState() ? appState()->workspaceUserId() : std::nullopt;
    write.confirm = [service, params, before, author](CancelToken token) {
        return jobCreated(service, params, before, author, token);
    };
    write.judge = [](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        if (std::optional<WriteOutcome> said = judgeFirstRow(answer, QString::fromLatin1(kCreateJobFailed)))
            return said;
        // A row that passes judgeFirstRow must also name the new job. A missing "job_id" reads as
        // empty text, which is no UUID, so the creation counts as refused.
        if (!parseUuidText(firstRow(answer).value(QStringLiteral("job_id")).toString()))
            return WriteOutcome::refused(QString::fromLatin1(kCreateJobFailed));
        return std::nullopt;
    };
    write.after = [self, eventId](std::optional<QJsonValue>) -> QCoro::Task<void> {
        if (self)
            return self->loadCaptureJobs(eventId);
        // This inner coroutine must capture nothing: its closure is gone when the statement ends,
        // while the task it returned is awaited later.
        return []() -> QCoro::Task<void> { co_return; }();
    };
    write.ticket = selectionTicket();
    write.key = QStringLiteral("create-job:") + uuidText(eventId) + QLatin1Char(':') + params.captureStartAt
        + QLatin1Char(':') + params.captureEndAt;
    // Has to come after write.call is set, since it wraps that very function in the check for
    // refused writes.
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::createJob), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Failed to create capture job: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

// Slots live on the heap behind shared pointers because runWrite is given a reference for the
// length of a run. A run of another job may add to m_runs and move its entries meanwhile, but the
// slot itself stays put.
WriteSlot &OutcomesState::runSlot(const QUuid &jobId)
{
    std::shared_ptr<WriteSlot> &kept = m_runs[jobId];
    if (!kept)
        kept = std::make_shared<WriteSlot>();
    return *kept;
}

bool OutcomesState::isRunningCapture() const
{
    return std::any_of(m_runs.cbegin(), m_runs.cend(),
                       [](const std::shared_ptr<WriteSlot> &run) { return run && run->busy(); });
}

bool OutcomesState::isRunningCapture(const QUuid &jobId) const
{
    // Uses value(), which adds no entry for an unknown job, unlike the lookup in runSlot.
    const std::shared_ptr<WriteSlot> run = m_runs.value(jobId);
    return run && run->busy();
}

const std::optional<WriteOutcome> &OutcomesState::captureRunOutcome(const QUuid &jobId) const
{
    // The method returns a reference, so the "no outcome" case needs an object that outlives the
    // call; a temporary would dangle.
    static const std::optional<WriteOutcome> none;
    const auto run = m_runs.constFind(jobId);
    return run == m_runs.cend() || !*run ? none : (*run)->outcome();
}

// Runs one capture in the job's own slot: read the marks, dispatch, and on an unclear end compare
// the marks again. Different jobs can run side by side; the last result shown is that of the job
// pressed last.
QCoro::Task<bool> OutcomesState::triggerCapture(QUuid jobId, QUuid eventId)
{
    // One run of a job at a time.
    if (isRunningCapture(jobId))
        co_return false;
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    // Shared by the call, which fills it, the check, which reads it, and the code after the write,
    // which keeps it for a retry.
    auto before = std::make_shared<RunBefore>();
    if (const auto kept = m_unsettledRuns.constFind(jobId); kept != m_unsettledRuns.cend())
        *before = RunBefore{true, *kept};
    // The earlier result is cleared and announced before sending, so it does not stand beside the
    // new run as if it were its answer.
    m_lastTrigger.reset();
    m_lastTriggerJobId = jobId;
    publish();
    // Two separate records: `failed` holds an HTTP refusal caught by dispatchRecording, `answered`
    // a body that arrived and could be parsed, whether or not it reports success.
    auto failed = std::make_shared<std::optional<TriggerCaptureResult>>();
    auto answered = std::make_shared<std::optional<TriggerCaptureResult>>();
    Write<QJsonValue> write;
    write.call = [service, jobId, eventId, before, failed](CancelToken token) {
        return readThenDispatch(service, jobId, eventId, before, failed, std::move(token));
    };
    write.confirm = [service, jobId, eventId, before](CancelToken token) {
        return runStarted(service, jobId, eventId, before, token);
    };
    write.judge = [answered](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        try {
            *answered = TriggerCaptureResult::fromSuccessAnswer(answer);
        } catch (...) {
            // A body that cannot be parsed does not prove that the run failed, so it is unclear
            // rather than refused.
            return WriteOutcome::unclear();
        }
        if (!(*answered)->success)
            return WriteOutcome::refused((*answered)->displaySummary());
        return std::nullopt;
    };
    write.after = [self, eventId](std::optional<QJsonValue>) { return afterRun(self, eventId); };
    write.key = QStringLiteral("capture-run:") + uuidText(jobId);
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(runSlot(jobId), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    // Unclear runs keep their marks for the next press; a settled one drops them, so that the next
    // run reads fresh marks. Kept past a settled run, they would make that old run look like the
    // new one.
    if (result.outcome.isUnsettled() && before->known)
        m_unsettledRuns.insert(jobId, before->marks);
    else if (!result.outcome.isUnsettled())
        m_unsettledRuns.remove(jobId);
    // If job B was pressed while job A was still running, m_lastTriggerJobId is B's by now and the
    // end of A leaves the shown result alone.
    if (m_lastTriggerJobId == jobId) {
        // A run the check found started shows as dispatched, whatever the
        // gateway answered: a failure here would invite a second run.
        if (*answered)
            m_lastTrigger = *answered;
        else if (result.outcome.isApplied())
            m_lastTrigger = TriggerCaptureResult::startedUnanswered();
        else if (result.outcome.isUnsettled())
            m_lastTrigger.reset(); // the card says it may have started, not that it failed
        else if (*failed)
            m_lastTrigger = *failed;
        else if (!result.outcome.isApplied())
            m_lastTrigger = TriggerCaptureResult::thrown(result.outcome.message());
    }
    if (!result.outcome.isApplied()) {
        if (m_lastTrigger && (*answered || *failed))
            logLine(QStringLiteral("Trigger capture returned non-success: ") + m_lastTrigger->displaySummary());
        else
            logLine(QStringLiteral("Trigger capture threw: ") + result.outcome.message());
    }
    publish();
    co_return result.outcome.isApplied();
}

// Presses of the same status for the same job share one request through `joined`, then each
// reloads the list for itself if the change was made.
QCoro::Task<bool> OutcomesState::updateJobStatus(QUuid jobId, QString status, QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    // The status is part of the key, so two different statuses for one job are never merged into
    // one press. updateJobStatusOnce builds the same text for its stamps.
    const QString key = QStringLiteral("job-status:") + uuidText(jobId) + QLatin1Char(':') + status;
    // A press shares the change only while it is out, not the reload after
    // it: a press once the change was made sends its own, so another's
    // status set meanwhile is not reported as this press's.
    QCoro::Task<bool> changing =
        joined(key, [this, jobId, status, eventId]() { return updateJobStatusOnce(jobId, status, eventId); });
    const bool changed = co_await std::move(changing);
    if (changed && self) {
        QCoro::Task<void> reloading = self->loadCaptureJobs(eventId);
        co_await std::move(reloading);
    }
    co_return changed;
}

QCoro::Task<bool> OutcomesState::updateJobStatusOnce(QUuid jobId, QString status, QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    // Stays empty when the job is not in the held list or has no "updated_at".
    std::optional<QString> held;
    for (const CaptureJob &job : m_jobs) {
        if (job.id == jobId && !job.updatedAt.isEmpty())
            held = job.updatedAt;
    }
    const QString key = QStringLiteral("job-status:") + uuidText(jobId) + QLatin1Char(':') + status;
    // Fixed once, before sending: the check and keepStamp then use the same value even if m_jobs
    // is reloaded meanwhile. If a first attempt held T1 and ended unclear, a retry is still judged
    // against T1 though the list now shows T2.
    const std::optional<QString> stamp = stampToSend(key, held);
    Write<QJsonValue> write;
    write.call = [service, jobId, status](CancelToken token) {
        return service.updateCaptureJobStatus(jobId, status, std::move(token));
    };
    write.confirm = [service, jobId, status, eventId, stamp](CancelToken token) {
        return statusSet(service, jobId, status, eventId, stamp, token);
    };
    // An empty list says neither yes nor no: the job's status read back decides.
    write.judge = [](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        if (answer.isArray() && answer.toArray().isEmpty())
            return WriteOutcome::unclear();
        return judgeFirstRow(answer, QString::fromLatin1(kStatusFailed));
    };
    write.ticket = selectionTicket();
    write.key = key;
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::jobStatus), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    // Runs for every outcome, applied ones too, so that keepStamp can act on a settled write as
    // well as on an unclear one.
    if (self)
        keepStamp(key, result.outcome, stamp);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Failed to update job status: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

// Results are stored under their event, so no check of the selection is needed: an answer that
// arrives after another event was selected cannot land in the wrong place.
QCoro::Task<void> OutcomesState::loadHandleQuality(QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    // The old error goes before the read starts, so a retry does not show it while waiting.
    // Figures read earlier stay, also when this read fails.
    m_qualityError.remove(eventId);
    publish();
    try {
        QCoro::Task<CaptureHandleQuality> reading = service().getCaptureHandleQuality(eventId, m_life);
        const CaptureHandleQuality quality = co_await std::move(reading);
        if (!self)
            co_return;
        m_quality.insert(eventId, quality);
    } catch (...) {
        if (!self)
            co_return;
        const QString error = describe(std::current_exception());
        logLine(QStringLiteral("Failed to load handle quality for ") + uuidText(eventId) + QStringLiteral(": ") + error);
        m_qualityError.insert(eventId, error);
    }
    // Set after a failure too: it says that a read has ended, and the error entry tells whether it
    // went well.
    m_qualityLoaded.insert(eventId, true);
    publish();
}

// Works like loadHandleQuality, with its own three maps, so either read can fail without touching
// what the other shows.
QCoro::Task<void> OutcomesState::loadRecipientPreview(QUuid eventId)
{
    QPointer<OutcomesState> self(this);
    m_previewError.remove(eventId);
    publish();
    try {
        QCoro::Task<QList<CaptureRecipientPreview>> reading = service().getEventRecipientPreview(eventId, m_life);
        QList<CaptureRecipientPreview> preview = co_await std::move(reading);
        if (!self)
            co_return;
        m_preview.insert(eventId, std::move(preview));
    } catch (...) {
        if (!self)
            co_return;
        // The text is taken once and used for both the log line and the stored error, so the page
        // and the log say the same.
        const QString error = describe(std::current_exception());
        logLine(QStringLiteral("Failed to load recipient preview for ") + uuidText(eventId) + QStringLiteral(": ")
                + error);
        m_previewError.insert(eventId, error);
    }
    m_previewLoaded.insert(eventId, true);
    publish();
}

} // namespace orvo
