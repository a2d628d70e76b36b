// A Story's collection: bound to its context, read, and what a failure
// does to it.

#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/EditorialMoodboardDeadline.h"

#include "platform/backend/FailedWith.h"
#include "publishing/references/EditorialAssetService.h"

#include <QPointer>

namespace orvo {

// Binds a collection to one context, loads its references and folders from the service, and
// decides what stays visible after a failure. open() resets and binds without loading. refresh()
// then fetches the list, reconciles the selection, viewer and thumbnails with it, and picks up an
// unfinished change from the journal. reset() advances an epoch, which refresh() compares after
// each wait, so an answer for an earlier binding changes nothing. The queries filter the stored
// list on demand, and deadlines are judged by a clock corrected towards the server's.
EditorialMoodboardState::EditorialMoodboardState(std::unique_ptr<EditorialAssetService> service,
                                                 KeychainStore &keychain, QObject *parent)
    : WorkspaceStore(parent)
    , m_service(std::move(service))
    , m_journal(keychain)
{
}

// Defaulted here, not in the header, because destroying the unique_ptr needs the full service
// type, which the header only forward-declares.
EditorialMoodboardState::~EditorialMoodboardState() = default;

void EditorialMoodboardState::selectFolder(std::optional<QUuid> folder)
{
    if (m_selectedFolder == folder)
        return;
    m_selectedFolder = folder;
    announce();
}

void EditorialMoodboardState::setWritable(bool writable)
{
    if (m_writable == writable)
        return;
    m_writable = writable;
    announce();
}

QDateTime EditorialMoodboardState::estimatedServerTime() const
{
    // The offset is kept in seconds and may be negative: with 2.5 stored, 2500 ms are added to the
    // local UTC time. It is 0 until a refresh has seen a server time.
    return QDateTime::currentDateTimeUtc().addMSecs(qint64(m_serverOffset * 1000));
}

QList<EditorialAssetReference> EditorialMoodboardState::activeReferences() const
{
    QList<EditorialAssetReference> active;
    for (const EditorialAssetReference &reference : m_references) {
        if (reference.isActive())
            active.append(reference);
    }
    return active;
}

QList<EditorialAssetReference> EditorialMoodboardState::folderReferences() const
{
    QList<EditorialAssetReference> inFolder;
    for (const EditorialAssetReference &reference : m_references) {
        // No selection does not lift the filter: the reference's folder id must still equal the
        // empty selection.
        if (reference.isActive() && reference.folderId == m_selectedFolder)
            inFolder.append(reference);
    }
    return inFolder;
}

QList<EditorialAssetReference> EditorialMoodboardState::recentlyDeleted() const
{
    // Taken once, so the whole list is judged against the same instant.
    const QDateTime now = estimatedServerTime();
    QList<EditorialAssetReference> deleted;
    for (const EditorialAssetReference &reference : m_references) {
        if (reference.detachedAt && !reference.revokedAt && moodboardDeadlineAhead(reference.recoveryUntil, now))
            deleted.append(reference);
    }
    return deleted;
}

bool EditorialMoodboardState::canRecover(const EditorialAssetReference &reference) const
{
    // Looks at the deadline alone; whether the reference is detached or revoked is for the caller
    // to know, as recentlyDeleted() checks it.
    return moodboardDeadlineAhead(reference.recoveryUntil, estimatedServerTime());
}

std::optional<EditorialAssetFolder> EditorialMoodboardState::selectedFolderRecord() const
{
    if (!m_selectedFolder)
        return std::nullopt;
    for (const EditorialAssetFolder &folder : m_folders) {
        if (folder.id == *m_selectedFolder)
            return folder;
    }
    // An id that is no longer among the folders gives the same empty result as no selection;
    // refresh() relies on this to drop a stale selection.
    return std::nullopt;
}

bool EditorialMoodboardState::canEdit() const
{
    // An unfinished change blocks new ones even when idle, and so does an unreadable journal item.
    // The guard is asked afresh on each call, so the answer can change without any member
    // changing.
    return m_phase == Phase::loaded && m_writable && !m_busy && !m_pending && !m_unreadableJournal && !guardRefusal();
}

void EditorialMoodboardState::guardChanged()
{
    std::optional<QString> refusal = guardRefusal();
    // Compares with the refusal last announced, so a changed sentence counts as a change too, not
    // just refused against allowed.
    if (refusal == m_shownRefusal)
        return;
    m_shownRefusal = std::move(refusal);
    announce();
}

bool EditorialMoodboardState::unclearFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EditorialAssetFailure &e) {
        const int status = e.status();
        // With no answer, a 408 or a 5xx, the change may or may not have been made: 503 is
        // unclear, while 404 or 409 is a definite refusal.
        return status == EditorialAssetService::kNoAnswer || status == 408 || status >= 500;
    } catch (const GuardRefusalError &) {
        // The guard's refusal is a definite answer, so nothing is left to confirm.
        return false;
    } catch (const BackendError &) {
        return true;
    } catch (...) {
        // An unknown exception proves nothing about the outcome, so it counts as unclear.
        return true;
    }
}

std::optional<QString> EditorialMoodboardState::guardRefusal() const
{
    // An unset guard refuses nothing; calling the empty std::function would throw.
    return writeGuard ? writeGuard() : std::nullopt;
}

void EditorialMoodboardState::open(std::optional<EditorialAssetContext> context, QString authority, bool writable)
{
    if (!context) {
        // Nothing bound already: nothing to announce.
        if (m_context || m_phase != Phase::idle)
            reset();
        return;
    }
    // Opening the same binding again keeps the loaded collection and the pending change. A
    // different authority alone is enough to rebind.
    if (m_context == context && m_authority == authority) {
        setWritable(writable);
        return;
    }
    // Must come before the new values are stored, since it clears the context, authority and
    // writable flag and resets the service.
    reset();
    m_context = context;
    m_authority = authority;
    m_service->bind(*context);
    m_writable = writable;
    announce();
}

void EditorialMoodboardState::reset()
{
    // Coroutines suspended under the former binding hold the old number and stop when they see it
    // differ. The ids in m_madeButKept are not cleared here, so a leftover journal copy is still
    // recognised after rebinding.
    ++m_epoch;
    m_context.reset();
    m_authority.clear();
    m_writable = false;
    m_service->reset();
    m_references.clear();
    m_pending.reset();
    m_busy = false;
    m_folders.clear();
    m_selectedFolder.reset();
    m_uploadReports.clear();
    m_uploadProblems.clear();
    m_needsSource = false;
    m_notice.reset();
    m_progress.clear();
    m_phase = Phase::idle;
    m_refreshing = false;
    m_refreshAgain = false;
    m_unreadableJournal = false;
    m_changeOutcome.reset();
    dropPreview();
    m_thumbnails.clear();
    m_thumbnailOrder.clear();
    m_attachSlot.reset();
    m_actionSlot.reset();
    m_organiseSlot.reset();
    m_cancelSlot.reset();
    announce();
}

QCoro::Task<void> EditorialMoodboardState::refresh()
{
    if (!m_context)
        co_return;
    // One asked for during a reload runs once more after it.
    if (m_refreshing) {
        m_refreshAgain = true;
        co_return;
    }
    // The object may be destroyed while the coroutine waits, so this pointer is tested before any
    // member is touched again.
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        const EditorialAssetContext bound = *m_context;
        if (m_phase == Phase::idle) {
            m_phase = Phase::loading;
            announce();
        }
        // Filled apart from m_references, so the shown collection stays as it is until the answer
        // has passed the checks below.
        QList<EditorialAssetReference> list;
        std::exception_ptr failure;
        try {
            QCoro::Task<QList<EditorialAssetReference>> call = m_service->listReferences(true);
            list = co_await std::move(call);
        } catch (...) {
            // Kept for later, so that a failure passes the same staleness check as a success and
            // one from an old binding is never reported.
            failure = std::current_exception();
        }
        if (!self || m_epoch != epoch)
            co_return;
        // A check's read asked for meanwhile made this answer the older one:
        // read once more instead of closing the collection.
        if (failure && assetFailureCode(failure) == QLatin1String("list_superseded")) {
            // In a do-while, continue jumps to the loop condition, so without this flag the loop
            // would end instead of reading again.
            m_refreshAgain = true;
            continue;
        }
        if (failure) {
            reportFailure(failure, true);
            // reportFailure() may have reset the binding, which already cleared the flag and moved
            // the epoch; a refresh started since then would own it.
            if (m_epoch == epoch)
                m_refreshing = false;
            co_return;
        }
        if (m_context != bound)
            co_return;
        // An opening or a shown file whose version the collection no longer
        // shows ends: gone from the list, detached or revoked meanwhile.
        const auto listed = [&list](const std::optional<QUuid> &reference, const std::optional<QUuid> &version) {
            // The version must match as well: a reference still listed but now showing another
            // version counts as gone.
            for (const EditorialAssetReference &entry : list) {
                if (reference && entry.id == *reference)
                    return entry.isActive() && entry.selectedVersion && version && entry.selectedVersion->id == *version;
            }
            return false;
        };
        if (m_opening && m_openingReference && !listed(m_openingReference, m_opening)) {
            ++m_previewEpoch;
            m_opening.reset();
            m_openingReference.reset();
        }
        if (m_preview && !listed(m_preview->reference, m_preview->version.id)) {
            m_preview.reset();
            ++m_previewEpoch;
        }
        if (m_references != list)
            m_references = list;
        if (m_folders != m_service->folders())
            m_folders = m_service->folders();
        // Follows the folder update because selectedFolderRecord() searches m_folders.
        if (m_selectedFolder && !selectedFolderRecord())
            m_selectedFolder.reset();
        // Set before the thumbnail pass, which uses the corrected clock. A server time of 12:00:03
        // against a local 12:00:00 stores 3.0; without a server time the former offset stays.
        if (const std::optional<QDateTime> &now = m_service->serverNow())
            m_serverOffset = double(QDateTime::currentDateTimeUtc().msecsTo(*now)) / 1000.0;
        // Thumbnails of versions no longer shown go; those still shown stay.
        {
            const QDateTime now = estimatedServerTime();
            QHash<QUuid, QUuid> shownVersions;
            for (const EditorialAssetReference &reference : list) {
                // A detached reference keeps its thumbnail while it can still be recovered.
                const bool visible = !reference.revokedAt
                                     && (!reference.detachedAt || moodboardDeadlineAhead(reference.recoveryUntil, now));
                if (visible && reference.selectedVersion)
                    shownVersions.insert(reference.id, reference.selectedVersion->id);
            }
            for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
                // A reference missing from the map yields a null id, which differs from a real
                // version, so its thumbnail goes too.
                if (shownVersions.value(it.key()) != it->version) {
                    m_thumbnailOrder.removeAll(it.key());
                    // erase() returns the next entry, so the iterator advances only in the other
                    // branch.
                    it = m_thumbnails.erase(it);
                } else {
                    ++it;
                }
            }
        }
        m_phase = Phase::loaded;
        // A change already held in memory takes precedence; the journal is read only when there is
        // none.
        if (!m_pending && m_context) {
            std::optional<EditorialAssetPending> saved;
            std::exception_ptr journalFailure;
            bool unreadable = false;
            try {
                QCoro::Task<std::optional<EditorialAssetPending>> read = m_journal.read(*m_context);
                saved = co_await std::move(read);
            } catch (const EditorialAssetFailure &) {
                // A typed failure means the journal could not be read now, and it closes the
                // collection below; other exceptions leave the collection shown.
                journalFailure = std::current_exception();
            } catch (...) {
                // Bytes that are no pending change of this console: the
                // collection shows, nothing is written until it is discarded.
                unreadable = true;
            }
            if (!self || m_epoch != epoch)
                co_return;
            // A copy of a change made here is no unfinished change: it goes
            // (a keychain still refusing leaves it for the next read).
            if (saved && m_madeButKept.contains(saved->operationId)) {
                saved.reset();
                try {
                    QCoro::Task<void> remove = m_journal.remove(*m_context);
                    co_await std::move(remove);
                    if (!self)
                        co_return;
                } catch (const EditorialAssetFailure &) {
                    if (!self)
                        co_return;
                }
                if (m_epoch != epoch)
                    co_return;
            }
            m_unreadableJournal = unreadable;
            if (journalFailure) {
                reportFailure(journalFailure, true);
                m_refreshing = false;
                co_return;
            }
            // A notice already showing is kept; the blocked state itself is carried by
            // m_unreadableJournal.
            if (unreadable && !m_notice)
                m_notice = QString::fromUtf8(kPreservedText);
            m_pending = saved;
            if (m_pending && m_pending->problems)
                m_uploadProblems = *m_pending->problems;
        }
        // Outside the block above, so a change that was already in memory is announced as well.
        if (m_pending && !m_notice)
            m_notice = QString::fromUtf8(kUnfinishedText);
        announce();
    } while (m_refreshAgain && m_context);
    m_refreshing = false;
}

void EditorialMoodboardState::reportFailure(const std::exception_ptr &failure, bool clearCollection)
{
    const std::optional<QString> code = assetFailureCode(failure);
    if (code && (*code == QLatin1String("access_required") || *code == QLatin1String("context_changed"))) {
        // Phase and notice are set after the reset, which would otherwise clear them.
        reset();
        m_phase = Phase::denied;
        m_notice = QString::fromUtf8(kDeniedText);
        announce();
        return;
    }
    // The pending change is left alone, so a failed load does not lose it.
    if (clearCollection) {
        dropPreview();
        m_references.clear();
        m_folders.clear();
        m_uploadProblems.clear();
        m_thumbnails.clear();
        m_thumbnailOrder.clear();
        m_phase = Phase::failed;
    }
    // All three conditions are needed: request_failed with a 503 and a pending change says
    // unconfirmed, while the same code with a 404, or with nothing pending, gets the message for
    // its code.
    if (code && (*code == QLatin1String("asset_request_failed") || *code == QLatin1String("request_failed"))
        && m_pending && unclearFailure(failure))
        m_notice = QString::fromUtf8(kUnconfirmedText);
    else if (code)
        m_notice = assetErrorMessage(*code);
    else if (const auto refused = failedWith<GuardRefusalError>(failure))
        // The console's own guard names its reason; anything else is unknown.
        m_notice = refused->description();
    else
        m_notice = QString::fromUtf8(kPreservedText);
    announce();
}

void EditorialMoodboardState::importFailed(ImportFailure failure)
{
    if (failure == ImportFailure::cancelled)
        return;
    m_notice = QString::fromUtf8(kImportFailedText);
    announce();
}

} // namespace orvo
