// A Story's collection's pending change run: each of its steps under its
// operation id through runWrite (a folder change, a reference action, an
// upload's bytes, its commit and its placing), and what a failure does to it.

#include "publishing/references/EditorialMoodboardState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "publishing/references/EditorialAssetService.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

// Carries the one pending change to its end: an upload, a reference action or a folder change.
// runPending works on a copy of m_pending and sends each write through Run::send, which gives
// runWrite both the call and a check that reads the server when the answer is unclear. An upload
// resumes from the state the server reports, going through preparation, bytes, commit and placing
// as needed. Failures reach handleRunFailure, which either ends the change or keeps it to be
// continued. m_busy admits one run at a time, and a run whose m_epoch has moved on returns without
// touching the state again.
constexpr char kMoodboardSaving[] = "Saving reference\u2026";
constexpr char kMoodboardUploading[] = "Uploading reference\u2026";
constexpr char kMoodboardAttaching[] = "Attaching reference\u2026";

// These are the cases where the server may have made the change although no usable answer came:
// 503 is unclear, while 409 is a definite refusal.
bool moodboardUnclearStatus(int status)
{
    return status == EditorialAssetService::kNoAnswer || status == 408 || status >= 500;
}

// A failure without a code matches no list.
bool moodboardCodeIn(const std::optional<QString> &code, std::initializer_list<const char *> codes)
{
    if (!code)
        return false;
    for (const char *c : codes) {
        if (*code == QLatin1String(c))
            return true;
    }
    return false;
}

} // namespace

// The steps are static coroutines that take the state as a QPointer by value, so they can notice
// after an await that it has been destroyed. Being nested, the struct can reach the state's
// private slots and service.
struct EditorialMoodboardState::Run
{
    using Self = QPointer<EditorialMoodboardState>;

    // Awaits the call and keeps its failure as the service raised it; an
    // answer that did not come (offline, a time-out, 5xx) is told to the write
    // rules as a transport failure, so the change is checked before a retry.
    template <typename T>
    static QCoro::Task<T> kept(QCoro::Task<T> call, std::shared_ptr<std::exception_ptr> holder)
    {
        try {
            auto awaited = co_await std::move(call);
            co_return awaited;
        } catch (const EditorialAssetFailure &e) {
            *holder = std::current_exception();
            // Only the thrown type changes here. The original, with its code, stays in the holder,
            // from where send raises it again if the write does not end as applied.
            if (moodboardUnclearStatus(e.status()))
                throw TransportError(NetworkError::UnknownNetworkError, e.description());
            throw;
        } catch (...) {
            *holder = std::current_exception();
            throw;
        }
    }

    // One change through runWrite: its answer once applied (none when the
    // check found it), else the failure that stopped it.
    template <typename T>
    static QCoro::Task<std::optional<T>> send(Self self, WriteSlot *slot, QString key,
                                              std::function<QCoro::Task<T>()> make,
                                              std::function<QCoro::Task<bool>()> confirm)
    {
        // The holder is shared between the closure given to runWrite and this coroutine, which
        // reads it once the write has ended.
        auto holder = std::make_shared<std::exception_ptr>();
        WorkspaceStore::Write<T> write;
        write.call = [make, holder](CancelToken) { return kept<T>(make(), holder); };
        write.confirm = [confirm](CancelToken) { return confirm(); };
        write.key = key;
        QCoro::Task<WorkspaceStore::WriteResult<T>> run = self->runWrite(*slot, std::move(write));
        WorkspaceStore::WriteResult<T> result = co_await std::move(run);
        // The answer may be empty here: a check that found the change made counts as applied
        // without a receipt. Callers that need data from the server must read it themselves.
        if (result.outcome.isApplied())
            co_return result.answer;
        // The service's own failure comes before the write's outcome because callers match on its
        // code, such as stale_revision or asset_folder_unavailable.
        if (*holder)
            std::rethrow_exception(*holder);
        // Reached when the write was not applied and the call left no failure of its own; the
        // outcome's code is used if it has one.
        throw EditorialAssetFailure(result.outcome.code().value_or(QStringLiteral("request_failed")),
                                    EditorialAssetService::kNoAnswer);
    }

    static QCoro::Task<QList<EditorialAssetReference>> readBack(Self self)
    {
        // Throwing matters here: an empty list would look like a collection without the reference,
        // and a check would take that for an answer.
        if (!self)
            throw EditorialAssetFailure(QStringLiteral("context_changed"));
        // A refresh asked for meanwhile supersedes this read: read again.
        for (int attempt = 1;; ++attempt) {
            try {
                QCoro::Task<QList<EditorialAssetReference>> list = self->m_service->listReferences(true);
                auto awaited = co_await std::move(list);
                co_return awaited;
            } catch (const EditorialAssetFailure &e) {
                // A superseded read is repeated after the first and second attempts; the third
                // failure goes to the caller. Other codes, or a state that is gone, end the loop
                // at once.
                if (e.code() != QLatin1String("list_superseded") || attempt == 3 || !self)
                    throw;
            }
        }
    }

    // Whether the collection shows the folder change made. A create names no
    // folder id of its own: a folder of the name it sent, as the server
    // keeps it (trimmed), that the collection did not hold before the create
    // first went out (`before`), may be a colleague's made meanwhile. The
    // create's own operation settles it: sent again under its id, the
    // service answers the receipt it kept when it made it, and refuses the
    // name (taken) when it did not.
    static QCoro::Task<bool> organisationMade(Self self, EditorialAssetOrganisation change,
                                              std::optional<QSet<QUuid>> before, QUuid operationId)
    {
        // The listing is awaited for a folder change too, because folders() is taken from the
        // service only after it has been read.
        QCoro::Task<QList<EditorialAssetReference>> read = readBack(self);
        const QList<EditorialAssetReference> references = co_await std::move(read);
        if (!self)
            throw EditorialAssetFailure(QStringLiteral("context_changed"));
        const QList<EditorialAssetFolder> folders = self->m_service->folders();
        switch (change.action) {
        case EditorialAssetOrganisationKind::create: {
            // The name is trimmed before comparing, so " Spring " sent by the create matches a
            // folder listed as "Spring".
            const QString name = change.name.value_or(QString()).trimmed();
            const bool named = std::any_of(folders.cbegin(), folders.cend(), [&](const EditorialAssetFolder &folder) {
                // A folder counts only if it was absent before the create. With A held before and
                // A and B listed now, only B can be the new one. Without a remembered set nothing
                // counts, and the answer is that the create was not made.
                return folder.name == name && before && !before->contains(folder.id);
            });
            if (!named)
                co_return false;
            try {
                QCoro::Task<EditorialAssetReceipt> kept = self->m_service->organise(change, operationId);
                const EditorialAssetReceipt receipt = co_await std::move(kept);
                // Sending under the same operation id is what makes this a question and not a
                // second create; the receipt must name a folder to count.
                co_return receipt.folderId.has_value();
            } catch (const EditorialAssetFailure &e) {
                // Another's folder holds the name: this create was never made.
                if (e.code() == QLatin1String("asset_folder_duplicate"))
                    co_return false;
                // Other failures leave the question open, so they are passed on instead of being
                // answered with no.
                throw;
            }
        }
        case EditorialAssetOrganisationKind::rename:
            for (const EditorialAssetFolder &folder : folders) {
                if (folder.id == change.folderId)
                    co_return folder.name == change.name;
            }
            co_return false;
        case EditorialAssetOrganisationKind::remove:
            for (const EditorialAssetFolder &folder : folders) {
                // For a removal absence is the proof, so the folder still being listed means it
                // was not made.
                if (folder.id == change.folderId)
                    co_return false;
            }
            co_return true;
        case EditorialAssetOrganisationKind::move:
            for (const EditorialAssetReference &reference : references) {
                // Two empty folder ids are equal, so a move out of a folder is confirmed once the
                // reference has none. A reference missing from the list confirms nothing.
                if (reference.id == change.referenceId)
                    co_return reference.folderId == change.folderId;
            }
            co_return false;
        }
        co_return false;
    }

    // Whether the collection shows the reference action made.
    static QCoro::Task<bool> actionMade(Self self, EditorialAssetAction action)
    {
        QCoro::Task<QList<EditorialAssetReference>> read = readBack(self);
        const QList<EditorialAssetReference> references = co_await std::move(read);
        for (const EditorialAssetReference &reference : references) {
            if (reference.id != action.referenceId)
                continue;
            if (action.action == EditorialAssetActionKind::detach)
                co_return reference.detachedAt.has_value();
            if (action.action == EditorialAssetActionKind::recover)
                co_return !reference.detachedAt.has_value();
            // Other actions are recognised by the revision alone: with 4 expected, a listed 5
            // means made and a listed 4 means not made. Without an expected revision, any above 0
            // counts.
            co_return reference.revision > action.expectedRevision.value_or(0);
        }
        co_return false;
    }

    // Whether the upload operation has reached one of the states.
    static QCoro::Task<bool> operationIn(Self self, EditorialAssetUpload upload, QStringList states)
    {
        if (!self)
            throw EditorialAssetFailure(QStringLiteral("context_changed"));
        QCoro::Task<EditorialAssetOperation> status = self->m_service->operationStatus(upload);
        const EditorialAssetOperation operation = co_await std::move(status);
        co_return states.contains(operation.state);
    }

    // Sends a folder change through m_organiseSlot, for the user's own changes and for placing an
    // upload. The operation id must stay the same over retries, as it is both the write's key and
    // the key of the remembered folders.
    static QCoro::Task<void> organise(Self self, EditorialAssetOrganisation change, QUuid operationId)
    {
        // The folders a create finds already there, read once before it
        // first goes out and kept until it is settled.
        std::optional<QSet<QUuid>> before;
        if (change.action == EditorialAssetOrganisationKind::create) {
            // A retry reuses the first set. If the first attempt made folder B and its answer was
            // lost, a fresh reading would already hold A and B, and the check would take B for an
            // old folder.
            if (!self->m_foldersBeforeCreate.contains(operationId)) {
                QCoro::Task<QList<EditorialAssetReference>> read = readBack(self);
                co_await std::move(read);
                // The state may have gone during the read, and the next lines use it.
                if (!self)
                    throw EditorialAssetFailure(QStringLiteral("context_changed"));
                QSet<QUuid> held;
                for (const EditorialAssetFolder &folder : self->m_service->folders())
                    held.insert(folder.id);
                self->m_foldersBeforeCreate.insert(operationId, held);
            }
            before = self->m_foldersBeforeCreate.value(operationId);
        }
        auto make = [self, change, operationId]() { return self->m_service->organise(change, operationId); };
        auto confirm = [self, change, before, operationId]() { return organisationMade(self, change, before, operationId); };
        try {
            QCoro::Task<std::optional<EditorialAssetReceipt>> sent =
                send<EditorialAssetReceipt>(self, &self->m_organiseSlot, uuidKey(operationId), make, confirm);
            co_await std::move(sent);
        } catch (...) {
            // After an unclear failure the set is kept, since the retry's check still needs it; a
            // definite refusal settles the create and drops it.
            if (self && !unclearFailure(std::current_exception()))
                self->m_foldersBeforeCreate.remove(operationId);
            throw;
        }
        if (self)
            self->m_foldersBeforeCreate.remove(operationId);
    }

    // Sends a reference action or the cancelling of an upload; the caller picks the slot. Giving
    // the upload in `cancelled` selects the matching check.
    static QCoro::Task<void> act(Self self, WriteSlot *slot, EditorialAssetAction action, QUuid operationId,
                                 std::optional<EditorialAssetUpload> cancelled)
    {
        auto make = [self, action, operationId]() { return self->m_service->performAction(action, operationId); };
        std::function<QCoro::Task<bool>()> confirm;
        // A cancel names an upload operation and no reference, so the collection's list cannot
        // show whether it was made; the operation's state can.
        if (cancelled)
            confirm = [self, upload = *cancelled]() {
                return operationIn(self, upload, {QStringLiteral("cancelled")});
            };
        else
            confirm = [self, action]() { return actionMade(self, action); };
        QCoro::Task<std::optional<EditorialAssetReceipt>> sent =
            send<EditorialAssetReceipt>(self, slot, uuidKey(operationId), make, confirm);
        co_await std::move(sent);
    }

    static QCoro::Task<void> uploadBytes(Self self, EditorialAssetUpload upload, QByteArray bytes)
    {
        auto make = [self, upload, bytes]() { return self->m_service->uploadBytes(upload, bytes); };
        auto confirm = [self, upload]() {
            // A committed operation has necessarily passed the upload of its bytes, so it confirms
            // this step as well.
            return operationIn(self, upload, {QStringLiteral("uploaded"), QStringLiteral("committed")});
        };
        // The suffix keeps this write's key apart from the commit's, which uses the bare operation
        // id in the same slot.
        QCoro::Task<std::optional<EditorialAssetOperation>> sent = send<EditorialAssetOperation>(
            self, &self->m_attachSlot, uuidKey(upload.operationId) + QStringLiteral(":bytes"), make, confirm);
        co_await std::move(sent);
    }

    static QCoro::Task<void> commit(Self self, EditorialAssetUpload upload)
    {
        auto make = [self, upload]() { return self->m_service->commitUpload(upload); };
        // "uploaded" is not enough here: it only shows that the bytes arrived, not that the
        // reference was added.
        auto confirm = [self, upload]() { return operationIn(self, upload, {QStringLiteral("committed")}); };
        QCoro::Task<std::optional<EditorialAssetReceipt>> sent =
            send<EditorialAssetReceipt>(self, &self->m_attachSlot, uuidKey(upload.operationId), make, confirm);
        co_await std::move(sent);
    }

    // Moves a committed upload into its folder; a folder gone meanwhile leaves
    // it in the main collection with a notice.
    static QCoro::Task<void> place(Self self, EditorialAssetOperation operation, EditorialAssetPending pending)
    {
        // Without a folder and an operation id for the placing, the reference stays in the main
        // collection, and a cancelling upload is not placed at all.
        if (pending.cancelling || !pending.folderId || !pending.placementOperationId)
            co_return;
        EditorialAssetOrganisation move;
        move.action = EditorialAssetOrganisationKind::move;
        move.storyId = pending.context.storyId;
        move.folderId = pending.folderId;
        move.referenceId = operation.referenceId;
        // The move expects the reference as the commit left it. If someone has changed it since,
        // the server answers stale_revision, which is handled below.
        move.expectedRevision = 1;
        try {
            QCoro::Task<void> sent = organise(self, move, *pending.placementOperationId);
            co_await std::move(sent);
        } catch (const EditorialAssetFailure &e) {
            // With these two codes the file is added and only its folder is in doubt, so the run
            // goes on as a success with a notice. Other failures go up and leave the placing to be
            // retried.
            if (e.code() != QLatin1String("asset_folder_unavailable") && e.code() != QLatin1String("stale_revision"))
                throw;
            if (self)
                self->m_notice = QStringLiteral(
                    "The reference was added. Its folder changed while it was uploading; check the main collection.");
        }
    }

    // Gives the same spelling for an id each time, so a retry of an operation arrives at the same
    // write key.
    static QString uuidKey(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
};

QCoro::Task<void> EditorialMoodboardState::runPending(std::optional<EditorialReferenceFile> file)
{
    // The pending change must belong to the context now open; one kept from another actor, tenant
    // or Story is not sent.
    if (m_busy || !m_writable || !m_pending || !m_context || *m_context != m_pending->context)
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    // A copy, because m_pending can change during the awaits while the run still needs the ids and
    // names it began with.
    const EditorialAssetPending pending = *m_pending;
    m_busy = true;
    m_notice.reset();
    m_needsSource = false;
    m_changeOutcome.reset();
    m_progress = QString::fromUtf8(kMoodboardSaving);
    announce();
    // The pointer is tested before m_epoch is read, since the object may be gone. Each use follows
    // an await or a call that can change the state.
    auto moved = [&self, epoch, this] { return !self || m_epoch != epoch; };
    // A coroutine cannot await inside a catch handler, so the failure is stored here and handled
    // after the try block.
    std::exception_ptr runFailure;
    try {
        if (pending.upload) {
            const EditorialAssetUpload &upload = *pending.upload;
            // A preparation that may have gone out before (a retry, a kept
            // change) is read back under its operation id first: only an
            // operation the server does not hold is prepared again.
            std::optional<EditorialAssetOperation> prepared;
            // remove answers true only for an upload marked as never prepared, which then skips
            // the read. It also takes the mark away, so the next run of the same upload reads the
            // server first.
            if (!m_neverPrepared.remove(upload.operationId)) {
                try {
                    QCoro::Task<EditorialAssetOperation> status = m_service->operationStatus(upload);
                    prepared = co_await std::move(status);
                } catch (const EditorialAssetFailure &e) {
                    // Only "not found" leads on to a preparation; with other failures it is
                    // unknown whether the operation exists, and the run stops.
                    if (e.code() != QLatin1String("asset_not_found"))
                        throw;
                }
                if (moved())
                    co_return;
            }
            if (!prepared) {
                QCoro::Task<EditorialAssetOperation> prepare = m_service->prepareUpload(upload);
                prepared = co_await std::move(prepare);
                if (moved())
                    co_return;
            }
            const EditorialAssetOperation operation = *prepared;
            const QString name = upload.input.originalName;
            // An earlier run may have committed without hearing the answer. Only the placing is
            // left then, and neither the bytes nor the commit goes out again.
            if (operation.state == QLatin1String("committed")) {
                QCoro::Task<void> place = Run::place(self, operation, pending);
                co_await std::move(place);
                if (moved())
                    co_return;
                // A cancel that comes after the commit is reported as already added, because the
                // file stays.
                QCoro::Task<void> finish = finishPending(
                    pending.cancelling ? std::optional<QString>(QStringLiteral("Already added ") + name) : std::nullopt);
                co_await std::move(finish);
            } else if (operation.state == QLatin1String("cancelled")) {
                QCoro::Task<void> finish = finishPending(QStringLiteral("Cancelled ") + name);
                co_await std::move(finish);
                if (moved())
                    co_return;
                m_notice = QStringLiteral("Attachment cancelled.");
            } else if (pending.cancelling) {
                // The cancel has its own operation id, pending.cancelId, kept with the change, so
                // a retry repeats the same cancel and does not start another.
                EditorialAssetAction cancel;
                cancel.action = EditorialAssetActionKind::cancelUpload;
                cancel.storyId = pending.context.storyId;
                cancel.uploadOperationId = upload.operationId;
                std::exception_ptr refused;
                // A refusal is kept and not thrown at once, because the operation's state decides
                // what it means.
                try {
                    QCoro::Task<void> sent = Run::act(self, &m_cancelSlot, cancel, pending.cancelId, upload);
                    co_await std::move(sent);
                } catch (...) {
                    refused = std::current_exception();
                }
                if (moved())
                    co_return;
                if (refused) {
                    // A cancel that lost the race to the commit: the file stays.
                    QCoro::Task<EditorialAssetOperation> status = m_service->operationStatus(upload);
                    const EditorialAssetOperation now = co_await std::move(status);
                    if (moved())
                        co_return;
                    // If the file was not committed, the original refusal goes on to
                    // handleRunFailure, which looks at its code.
                    if (now.state != QLatin1String("committed"))
                        std::rethrow_exception(refused);
                    QCoro::Task<void> finish = finishPending(QStringLiteral("Already added ") + name);
                    co_await std::move(finish);
                    if (moved())
                        co_return;
                    m_notice = QStringLiteral("Attachment checked. The file was already added and stays.");
                } else {
                    QCoro::Task<void> finish = finishPending(QStringLiteral("Cancelled ") + name);
                    co_await std::move(finish);
                    if (moved())
                        co_return;
                    m_notice = QStringLiteral("Attachment checked.");
                }
            } else {
                // When the server already holds the bytes, the source file is not needed and the
                // run goes straight to the commit.
                if (operation.state != QLatin1String("uploaded")) {
                    m_progress = QString::fromUtf8(kMoodboardUploading);
                    announce();
                    std::optional<EditorialReferenceFile> source = file;
                    // A file handed in by the caller is used first; otherwise the bookmark is
                    // read. With neither, the run stops and asks for the source.
                    if (!source) {
                        if (!pending.bookmark)
                            throw EditorialAssetFailure(QStringLiteral("source_required"));
                        try {
                            QCoro::Task<EditorialReferenceFile> check = checkBookmarkedReferenceFile(*pending.bookmark);
                            source = co_await std::move(check);
                        } catch (const EditorialAssetFailure &e) {
                            // A changed file keeps its own code, while other read failures become
                            // source_required. Both make handleRunFailure set m_needsSource.
                            if (e.code() == QLatin1String("source_changed"))
                                throw;
                            throw EditorialAssetFailure(QStringLiteral("source_required"));
                        } catch (...) {
                            throw EditorialAssetFailure(QStringLiteral("source_required"));
                        }
                        if (moved())
                            co_return;
                    }
                    // The bytes must be the ones the operation was prepared with. The size is
                    // compared first, so for 1,000 declared bytes a file of 1,001 is refused
                    // without computing a digest.
                    if (source->bytes.size() != upload.input.byteSize
                        || assetDigest(source->bytes) != upload.input.sha256)
                        throw EditorialAssetFailure(QStringLiteral("source_changed"));
                    QCoro::Task<void> bytes = Run::uploadBytes(self, upload, source->bytes);
                    co_await std::move(bytes);
                    if (moved())
                        co_return;
                }
                // The commit goes out only once the operation reads. A read
                // that does not answer sends nothing: the bytes' receipt
                // stands and the attachment stays, to be continued.
                bool readable = true;
                try {
                    QCoro::Task<EditorialAssetOperation> status = m_service->operationStatus(upload);
                    co_await std::move(status);
                } catch (...) {
                    // A definite failure still ends the run through the handler; only an unclear
                    // one is turned into a pause.
                    if (!unclearFailure(std::current_exception()))
                        throw;
                    readable = false;
                }
                if (moved())
                    co_return;
                // This pause does not call finishPending, so the change stays pending. It returns
                // before the reload and the outcome at the end, so it has to release m_busy
                // itself.
                if (!readable) {
                    m_notice = QString::fromUtf8(kUnfinishedText);
                    m_busy = false;
                    m_progress.clear();
                    announce();
                    co_return;
                }
                m_progress = QString::fromUtf8(kMoodboardAttaching);
                announce();
                QCoro::Task<void> commit = Run::commit(self, upload);
                co_await std::move(commit);
                if (moved())
                    co_return;
                // The operation names the new reference, which only a
                // placement needs; a root upload is done with its receipt.
                if (!pending.cancelling && pending.folderId && pending.placementOperationId) {
                    QCoro::Task<EditorialAssetOperation> status = m_service->operationStatus(upload);
                    // The earlier `operation` was read before the commit, so the reference to move
                    // is taken from this fresh answer.
                    const EditorialAssetOperation committed = co_await std::move(status);
                    if (moved())
                        co_return;
                    QCoro::Task<void> place = Run::place(self, committed, pending);
                    co_await std::move(place);
                    if (moved())
                        co_return;
                }
                QCoro::Task<void> finish = finishPending(std::nullopt);
                co_await std::move(finish);
            }
        } else if (pending.action) {
            // Without a cancelled upload, the check for this action reads the collection's list.
            QCoro::Task<void> sent = Run::act(self, &m_actionSlot, *pending.action, pending.operationId, std::nullopt);
            co_await std::move(sent);
            if (moved())
                co_return;
            QCoro::Task<void> finish = finishPending(std::nullopt);
            co_await std::move(finish);
            if (moved())
                co_return;
            m_notice = QStringLiteral("Reference updated.");
        } else if (pending.organisation) {
            QCoro::Task<void> sent = Run::organise(self, *pending.organisation, pending.operationId);
            co_await std::move(sent);
            if (moved())
                co_return;
            // Recorded as soon as the server has the change, before the awaits of finishing and
            // reloading, and for folder changes only.
            m_lastSavedOperation = pending.operationId;
            QCoro::Task<void> finish = finishPending(std::nullopt);
            co_await std::move(finish);
            if (moved())
                co_return;
            m_notice.reset();
        }
    } catch (...) {
        runFailure = std::current_exception();
    }
    // The first check after the catch, which may have been entered when the state was already
    // gone.
    if (moved())
        co_return;
    if (runFailure) {
        // The handler sets the outcome, clears the progress and releases m_busy, so the run ends
        // here without doing so again.
        QCoro::Task<void> handled = handleRunFailure(runFailure, pending, epoch);
        co_await std::move(handled);
        co_return;
    }
    // A receipt is success even when the reload after it fails. The run's
    // own word stays; the unfinished-change line a read put up while it ran
    // spoke of this change, now made.
    std::optional<QString> kept = m_notice;
    if (kept == QLatin1String(kUnfinishedText)) {
        kept.reset();
        m_notice.reset();
    }
    QCoro::Task<void> reload = refresh();
    co_await std::move(reload);
    if (moved())
        co_return;
    // When the reload ends in denied, the notice about lost access is left standing over the run's
    // own word.
    if (kept && m_phase != Phase::denied)
        m_notice = kept;
    // The outcome is set after the reload and announced together with the end of m_busy, so
    // listeners see the refreshed collection and the result at once.
    m_changeOutcome = WriteOutcome::applied();
    m_busy = false;
    m_progress.clear();
    announce();
}

// Decides what a failed run leaves behind. A settled refusal ends the pending change and reloads
// the collection; anything else keeps it, with a notice and an outcome that tells unclear from
// refused.
QCoro::Task<void> EditorialMoodboardState::handleRunFailure(std::exception_ptr failure, EditorialAssetPending failed,
                                                            quint64 epoch)
{
    QPointer<EditorialMoodboardState> self(this);
    auto moved = [&self, epoch, this] { return !self || m_epoch != epoch; };
    if (moved())
        co_return;
    const std::optional<QString> code = assetFailureCode(failure);
    // Lost access or a changed context is not a verdict on the change, so it is kept out of the
    // refusals below and goes to reportFailure.
    const bool lost = moodboardCodeIn(code, {"access_required", "context_changed"});
    bool finish = false;
    std::optional<QString> report;
    QString after;
    if (code && !lost && (failed.organisation || failed.action)) {
        // A definite refusal of a folder or reference change ends it with its reason.
        if (!unclearFailure(failure)) {
            finish = true;
            // A stale revision gets a text by kind of change, as the reader has to look at the
            // collection again before choosing; other codes use their common message.
            if (*code == QLatin1String("stale_revision"))
                after = failed.organisation
                            ? QStringLiteral("This item changed. Review the current collection before trying again.")
                            : QStringLiteral("This reference changed. It has been refreshed; choose the action again.");
            else
                after = assetErrorMessage(*code);
        }
    } else if (failed.upload && failed.cancelling
               && moodboardCodeIn(code, {"stale_revision", "asset_input_rejected", "asset_operation_closed"})) {
        // These codes close a cancelling upload as cancelled. Where the cancel itself was refused,
        // runPending has already read the operation and found it not committed.
        finish = true;
        report = QStringLiteral("Cancelled ") + failed.upload->input.originalName;
        after = QStringLiteral("Attachment cancelled.");
    }
    if (!finish) {
        // Runs before the outcome is set, because a refused outcome takes its text from m_notice.
        reportFailure(failure, false);
        if (moved())
            co_return;
        // Lets the upload go on once the user hands in the file again.
        if (moodboardCodeIn(code, {"source_required", "source_changed"}))
            m_needsSource = true;
        m_changeOutcome = unclearFailure(failure) ? WriteOutcome::unclear()
                                                  : WriteOutcome::refused(m_notice.value_or(QString()));
    } else {
        // Finishing can fail too. The collection is then not reloaded, and the outcome carries the
        // notice of that failure and not the prepared text.
        bool finished = true;
        try {
            QCoro::Task<void> end = finishPending(report);
            co_await std::move(end);
        } catch (...) {
            finished = false;
            if (!moved())
                reportFailure(std::current_exception(), false);
        }
        if (moved())
            co_return;
        if (finished) {
            QCoro::Task<void> reload = refresh();
            co_await std::move(reload);
            if (moved())
                co_return;
            // Set after the reload so that refresh does not replace it, and left out when access
            // was denied.
            if (m_phase != Phase::denied)
                m_notice = after;
            m_changeOutcome = WriteOutcome::refused(after);
        } else {
            m_changeOutcome = WriteOutcome::refused(m_notice.value_or(QString()));
        }
    }
    // All paths that still belong to this epoch meet here, so the next run can start whichever way
    // this one failed.
    m_busy = false;
    m_progress.clear();
    announce();
}

} // namespace orvo
