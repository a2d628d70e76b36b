// The changes of a Story's collection: started, journalled, run under their
// operation ids through runWrite, and finished or kept.

#include "publishing/references/EditorialMoodboardState.h"

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "publishing/references/EditorialAssetService.h"

#include <QFileInfo>
#include <QPointer>

namespace orvo {

// Saves the change to the journal and only then makes it the current one. If the save throws,
// m_pending still holds what it held before. Throws "context_changed" when the change belongs to
// another binding or the binding moves during the save.
QCoro::Task<void> EditorialMoodboardState::persistPending(EditorialAssetPending pending)
{
    if (!m_context || *m_context != pending.context)
        throw EditorialAssetFailure(QStringLiteral("context_changed"));
    // The object can be deleted while the coroutine waits. The guarded pointer then reads null, so
    // it is tested before any member is touched, m_epoch included.
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    QCoro::Task<void> save = m_journal.save(pending);
    co_await std::move(save);
    if (!self || m_epoch != epoch)
        throw EditorialAssetFailure(QStringLiteral("context_changed"));
    m_pending = pending;
    announce();
}

// Closes the current change. With uploads still queued it makes the next one current; otherwise it
// removes the journal entry and clears m_pending. Without a report the line reads "Added " and the
// file's name, or "Added reference" when there is no upload.
QCoro::Task<void> EditorialMoodboardState::finishPending(std::optional<QString> report)
{
    if (!m_context)
        throw EditorialAssetFailure(QStringLiteral("context_changed"));
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    // A copy, because persistPending replaces m_pending and the finished change is still needed
    // after the waits.
    const std::optional<EditorialAssetPending> finished = m_pending;
    const QString line = report.value_or(
        QStringLiteral("Added ")
        + (finished && finished->upload ? finished->upload->input.originalName : QStringLiteral("reference")));
    // With a current and [b, c] remaining, b becomes current with [c] remaining, and the line for
    // a joins the reports. The next change is saved without removing the journal entry first.
    if (finished && finished->remaining && !finished->remaining->isEmpty()) {
        QList<EditorialQueuedReference> queue = *finished->remaining;
        const EditorialQueuedReference next = queue.takeFirst();
        EditorialAssetPending promoted;
        promoted.context = finished->context;
        // The operation and placement ids were drawn when the file was queued and are carried
        // over, so the queued upload keeps its identity. Only the cancel id is new.
        promoted.operationId = next.upload.operationId;
        promoted.upload = next.upload;
        promoted.bookmark = next.bookmark;
        promoted.cancelId = QUuid::createUuid();
        promoted.folderId = next.folderId;
        promoted.placementOperationId = next.placementOperationId;
        promoted.remaining = queue;
        promoted.reports = finished->reports.value_or(QList<QString>{}) + QList<QString>{line};
        promoted.problems = finished->problems;
        QCoro::Task<void> persist = persistPending(promoted);
        co_await std::move(persist);
        if (!self)
            co_return;
        m_needsSource = false;
        announce();
        co_return;
    }
    // The change is made: a kept copy the keychain would not erase is no
    // failure of it (opened again, it only continues under the same ids,
    // which the backend answers with its receipt).
    bool kept = false;
    try {
        QCoro::Task<void> remove = m_journal.remove(*m_context);
        co_await std::move(remove);
    } catch (const EditorialAssetFailure &failure) {
        // Only the "journal" code is tolerated. Any other failure goes on to the caller with
        // m_pending still set.
        if (failure.code() != QLatin1String("journal"))
            throw;
        kept = true;
    }
    if (!self || m_epoch != epoch)
        throw EditorialAssetFailure(QStringLiteral("context_changed"));
    // Read back by the reload after the receipt, the copy left behind would
    // offer the change done here as unfinished again: it is known made.
    if (kept && finished)
        m_madeButKept.insert(finished->operationId);
    // Changes without reports, such as actions and folder changes, leave the lines of the last
    // upload batch as they are.
    if (finished && finished->reports) {
        m_uploadReports = *finished->reports + QList<QString>{line};
        m_uploadProblems = finished->problems.value_or(QList<QString>{});
    }
    m_pending.reset();
    m_needsSource = false;
    announce();
}

// More than a test: a refusal also sets the notice and the outcome and announces them. Callers
// therefore put it after their cheaper conditions, so that a call that would not start anyway
// shows no refusal.
bool EditorialMoodboardState::refusedByGuard()
{
    const std::optional<QString> refusal = guardRefusal();
    if (!refusal)
        return false;
    m_notice = *refusal;
    m_changeOutcome = WriteOutcome::refused(*refusal);
    announce();
    return true;
}

// Turns a failed save into false, so callers stop before anything is sent. True means the change
// is journalled, is in m_pending, and this object still exists.
QCoro::Task<bool> EditorialMoodboardState::journalChange(EditorialAssetPending pending)
{
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    try {
        QCoro::Task<void> persist = persistPending(pending);
        co_await std::move(persist);
    } catch (...) {
        // A binding that moved on meanwhile (a new access revision, another
        // Story) is not this change's failure: the new one reads the journal.
        if (self && m_epoch == epoch) {
            reportFailure(std::current_exception(), false);
            // Read after reportFailure has run, so the outcome carries the notice as it stands
            // then.
            m_changeOutcome = WriteOutcome::refused(m_notice.value_or(QString()));
            announce();
        }
        co_return false;
    }
    co_return bool(self);
}

QCoro::Task<bool> EditorialMoodboardState::organise(EditorialAssetOrganisationKind kind,
                                                    std::optional<EditorialAssetFolder> folder,
                                                    std::optional<QString> name,
                                                    std::optional<EditorialAssetReference> reference,
                                                    std::optional<QUuid> target)
{
    // The guard says why; any other reason not to start says nothing.
    if (!m_context || m_phase != Phase::loaded || refusedByGuard() || !canEdit())
        co_return false;
    EditorialAssetOrganisation change;
    change.action = kind;
    change.storyId = m_context->storyId;
    // A move names its destination here; without a target the folder id stays empty. Other kinds
    // name the folder they act on.
    if (kind == EditorialAssetOrganisationKind::move)
        change.folderId = target;
    else if (folder)
        change.folderId = folder->id;
    // The expected revision is that of the thing being changed. When both a reference and a folder
    // are given, the reference's revision counts; with neither, none is set.
    if (reference) {
        change.referenceId = reference->id;
        change.expectedRevision = reference->revision;
    } else if (folder) {
        change.expectedRevision = folder->revision;
    }
    change.name = name;
    EditorialAssetPending pending;
    pending.context = *m_context;
    // Drawn before the save, so the journal holds the id the change runs under and a later attempt
    // can use the same one.
    pending.operationId = QUuid::createUuid();
    pending.cancelId = QUuid::createUuid();
    pending.organisation = change;
    QPointer<EditorialMoodboardState> self(this);
    QCoro::Task<bool> journalled = journalChange(pending);
    if (!co_await std::move(journalled) || !self)
        co_return false;
    QCoro::Task<void> drain = drainPending();
    co_await std::move(drain);
    // drainPending also returns when the guard refuses or the change stays pending, so its return
    // proves nothing. Only a match with the last saved operation counts as success.
    co_return self && m_lastSavedOperation == pending.operationId;
}

QCoro::Task<void> EditorialMoodboardState::perform(EditorialAssetActionKind kind, EditorialAssetReference reference,
                                                   std::optional<QUuid> versionId)
{
    if (!m_context || m_phase != Phase::loaded || refusedByGuard() || !canEdit())
        co_return;
    EditorialAssetAction action;
    action.action = kind;
    action.storyId = m_context->storyId;
    action.referenceId = reference.id;
    action.expectedRevision = reference.revision;
    action.versionId = versionId;
    EditorialAssetPending pending;
    pending.context = *m_context;
    pending.operationId = QUuid::createUuid();
    pending.cancelId = QUuid::createUuid();
    pending.action = action;
    QPointer<EditorialMoodboardState> self(this);
    QCoro::Task<bool> journalled = journalChange(pending);
    if (!co_await std::move(journalled) || !self)
        co_return;
    // One run is enough: an action is journalled without a queue, so nothing follows it that would
    // need drainPending.
    QCoro::Task<void> run = runPending(std::nullopt);
    co_await std::move(run);
}

// Checks the files one after another and puts the usable ones into a single pending change: the
// first is current, the others wait in its queue. Files that fail the check become problem lines
// and do not stop the rest.
QCoro::Task<void> EditorialMoodboardState::attach(QList<QString> paths, std::optional<QUuid> folder)
{
    if (!m_context || paths.isEmpty() || m_phase != Phase::loaded || refusedByGuard() || !canEdit())
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    const EditorialAssetContext context = *m_context;
    m_busy = true;
    m_uploadReports.clear();
    m_uploadProblems.clear();
    m_notice.reset();
    announce();
    QList<EditorialQueuedReference> queue;
    QList<QString> problems;
    for (const QString &path : paths) {
        std::optional<EditorialReferenceFile> file;
        QString problem;
        try {
            QCoro::Task<EditorialReferenceFile> check = checkReferenceFile(path);
            file = co_await std::move(check);
        } catch (const BackendError &e) {
            // Only a BackendError brings its own words. Any other exception leaves the problem
            // empty, and the general sentence below is used.
            problem = e.description();
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!file) {
            problems.append(QFileInfo(path).fileName() + QStringLiteral(": ")
                            + (problem.isEmpty() ? QStringLiteral("Could not add this file.") : problem));
            // Skips the epoch test below; the one after the loop covers a batch whose last file
            // failed.
            continue;
        }
        if (m_epoch != epoch)
            co_return;
        EditorialQueuedReference queued;
        queued.upload.operationId = QUuid::createUuid();
        // Nothing has been sent under this id yet.
        m_neverPrepared.insert(queued.upload.operationId);
        queued.upload.input.storyId = context.storyId;
        queued.upload.input.originalName = file->name;
        queued.upload.input.contentType = file->mime;
        // Size and digest are fixed at this moment. reselect later accepts only a file that
        // matches both.
        queued.upload.input.byteSize = file->bytes.size();
        queued.upload.input.sha256 = assetDigest(file->bytes);
        // The queue holds the bookmark and the description of the file, not its bytes, so the
        // journal entry stays small however large the files are.
        queued.bookmark = file->bookmark;
        queued.folderId = folder;
        queued.placementOperationId = QUuid::createUuid();
        queue.append(queued);
    }
    if (m_epoch != epoch)
        co_return;
    m_busy = false;
    m_uploadProblems = problems;
    // No file was usable, so nothing is journalled or sent and the problems alone make up the
    // report.
    if (queue.isEmpty()) {
        m_uploadReports = problems;
        announce();
        co_return;
    }
    // Given a, b and c with b unusable, a becomes current, c remains, and both reports and
    // problems start with the line for b. One journal entry thus covers the whole batch.
    const EditorialQueuedReference first = queue.takeFirst();
    EditorialAssetPending pending;
    pending.context = context;
    pending.operationId = first.upload.operationId;
    pending.upload = first.upload;
    pending.bookmark = first.bookmark;
    pending.cancelId = QUuid::createUuid();
    pending.folderId = first.folderId;
    pending.placementOperationId = first.placementOperationId;
    pending.remaining = queue;
    pending.reports = problems;
    pending.problems = problems;
    announce();
    QCoro::Task<bool> journalled = journalChange(pending);
    if (!co_await std::move(journalled) || !self)
        co_return;
    QCoro::Task<void> drain = drainPending();
    co_await std::move(drain);
}

// Runs the current change and those that follow it until none is left, the guard refuses, or one
// does not finish.
QCoro::Task<void> EditorialMoodboardState::drainPending()
{
    QPointer<EditorialMoodboardState> self(this);
    while (self && m_pending) {
        // Asked again before each change, so a refusal in the middle of a batch leaves the rest
        // journalled.
        if (refusedByGuard())
            co_return;
        const QUuid ran = m_pending->operationId;
        QCoro::Task<void> run = runPending(std::nullopt);
        co_await std::move(run);
        // The id tells progress from standstill. If a finished and b was promoted, the id differs
        // and the loop goes on; if it is still the one just run, going on would repeat a change
        // that did not finish.
        if (!self || !m_pending || m_pending->operationId == ran)
            co_return;
    }
}

// Continues a pending upload with a file picked again. The file must have the same size and digest
// as the one first attached, since the upload was declared with those.
QCoro::Task<void> EditorialMoodboardState::reselect(QString path)
{
    if (m_busy || !m_pending || !m_pending->upload)
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    // Edited as a copy, so a mismatch or a failed save leaves the current change with its old
    // bookmark.
    EditorialAssetPending pending = *m_pending;
    m_busy = true;
    announce();
    // Held until after the try, so that success and failure pass the same test for a deleted
    // object or a moved binding.
    std::exception_ptr failure;
    std::optional<EditorialReferenceFile> file;
    try {
        QCoro::Task<EditorialReferenceFile> check = checkReferenceFile(path);
        file = co_await std::move(check);
        if (!self || m_epoch != epoch)
            co_return;
        if (file->bytes.size() != pending.upload->input.byteSize
            || assetDigest(file->bytes) != pending.upload->input.sha256)
            throw EditorialAssetFailure(QStringLiteral("source_changed"));
        pending.bookmark = file->bookmark;
        QCoro::Task<void> persist = persistPending(pending);
        co_await std::move(persist);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_epoch != epoch)
        co_return;
    m_busy = false;
    if (failure) {
        reportFailure(failure, false);
        m_needsSource = true;
        announce();
        co_return;
    }
    m_needsSource = false;
    // Passes on the file just checked, where other callers pass none.
    QCoro::Task<void> run = runPending(file);
    co_await std::move(run);
}

QCoro::Task<void> EditorialMoodboardState::cancelUpload(bool includingRemaining)
{
    if (m_busy || !m_pending || !m_pending->upload || !m_writable)
        co_return;
    if (refusedByGuard())
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    EditorialAssetPending pending = *m_pending;
    // The mark is journalled before the run, so the wish to cancel is on record even if the run
    // does not finish.
    pending.cancelling = true;
    // An empty queue gives finishPending nothing to promote, so the whole batch ends with this
    // upload.
    if (includingRemaining)
        pending.remaining = QList<EditorialQueuedReference>{};
    QCoro::Task<bool> journalled = journalChange(pending);
    if (!co_await std::move(journalled) || !self)
        co_return;
    QCoro::Task<void> run = runPending(std::nullopt);
    co_await std::move(run);
    // A different id means the next queued upload has become current and still has to be run. The
    // same id means the cancellation itself is still pending, so nothing further is started.
    if (self && m_pending && m_pending->operationId != pending.operationId) {
        QCoro::Task<void> drain = drainPending();
        co_await std::move(drain);
    }
}

// Removes the local record of a change and sends no request. A pending upload is turned away here,
// since cancelUpload handles it, unless the journal could not be read.
QCoro::Task<void> EditorialMoodboardState::discardPending()
{
    if (m_busy || !m_context || (m_pending && m_pending->upload && !m_unreadableJournal))
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    try {
        // Removed before m_pending is cleared: if the removal fails, the change stays visible and
        // can be discarded again.
        QCoro::Task<void> remove = m_journal.remove(*m_context);
        co_await std::move(remove);
    } catch (...) {
        if (self && m_epoch == epoch)
            reportFailure(std::current_exception(), false);
        co_return;
    }
    if (!self || m_epoch != epoch)
        co_return;
    m_pending.reset();
    m_unreadableJournal = false;
    m_notice.reset();
    announce();
}

} // namespace orvo
