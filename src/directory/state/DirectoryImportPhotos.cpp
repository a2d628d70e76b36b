// The CSV import's photo step: each imported contact's photo address is
// downloaded (checked before anything reaches storage) and stored on its
// contact; the console's own guard refusing one stops the rest.
#include "directory/DirectoryState.h"
#include "directory/DirectoryImportProgress.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <memory>
#include <optional>

namespace orvo {

QCoro::Task<void> DirectoryState::importContactPhotos()
{
    auto guard = LifetimeGuard(this);
    const QList<ImportedAvatar> avatars = m_import->importedAvatars;
    const Access access = currentAccess();
    // The counts tell of this run of the photos.
    if (m_import->summary) {
        m_import->summary->avatarsAttempted = 0;
        m_import->summary->avatarsSucceeded = 0;
        m_import->summary->avatarsFailed = 0;
        m_import->summary->avatarsUnclear = 0;
    }
    qint64 stored = 0;
    for (const ImportedAvatar &avatar : avatars) {
        if (m_import->summary) {
            ++m_import->summary->avatarsAttempted;
            emit changed();
        }
        std::optional<QByteArray> bytes;
        try {
            // The photo is checked (address, size, type) before anything reaches storage.
            QCoro::Task<QByteArray> downloading = downloadImage(avatar.url, 2);
            bytes = co_await std::move(downloading);
        } catch (...) {
            if (!guard)
                co_return;
            diagnostic(u"Import", QStringLiteral("Photo not downloaded: ")
                                      + directory_state_detail::failureKind(std::current_exception()));
        }
        if (!guard)
            co_return;
        std::optional<WriteOutcome> outcome;
        std::optional<QString> guarded;
        if (bytes) {
            QCoro::Task<WriteOutcome> storing = storeImportedPhoto(access, avatar.contactId, *bytes, &guarded);
            outcome = co_await std::move(storing);
            if (!guard)
                co_return;
            if (!outcome->isApplied())
                diagnostic(u"Import", QStringLiteral("Photo not imported: ") + directory_state_detail::outcomeKind(*outcome));
        }
        const bool ok = outcome && outcome->isApplied();
        stored += ok ? 1 : 0;
        if (m_import->summary) {
            if (ok)
                ++m_import->summary->avatarsSucceeded;
            else if (outcome && outcome->isUnsettled())
                ++m_import->summary->avatarsUnclear;
            else
                ++m_import->summary->avatarsFailed;
            emit changed();
        }
        // The console's own guard refused it: the rest would be refused the
        // same way; the guard's sentence says why.
        if (guarded) {
            m_import->error = *guarded;
            emit changed();
            break;
        }
    }
    if (stored > 0) {
        QCoro::Task<void> refreshing = refreshContacts(true);
        co_await std::move(refreshing);
    }
}

// One imported photo to its contact: a lost answer is settled by the
// contact's photo as the backend reads it now.
QCoro::Task<WriteOutcome> DirectoryState::storeImportedPhoto(Access access, QUuid contactId, QByteArray bytes,
                                                             std::optional<QString> *guarded)
{
    using namespace directory_state_detail;
    const LegacyContactsService contacts = legacyService(access);
    const bool bound = access && access->tenant;
    auto refusedBeforeSending = std::make_shared<std::optional<QString>>();
    Write<QString> write;
    write.call = [contacts, contactId, bytes, bound, refusedBeforeSending](CancelToken token) -> QCoro::Task<QString> {
        try {
            QCoro::Task<QString> uploading =
                bound ? contacts.uploadAvatar(contactId, bytes, std::move(token)) : uploadWithoutWorkspace();
            auto awaited = co_await std::move(uploading);
            co_return awaited;
        } catch (...) {
            *refusedBeforeSending = guardRefusalText(std::current_exception());
            throw;
        }
    };
    // A lost answer is settled by the contact naming the path this picture took, holding it.
    if (const std::optional<QString> path = contacts.replacementAvatarPath(contactId, bytes, std::nullopt); bound && path)
        write.confirm = photoStored(contacts, contactId, *path, bytes);
    write.key = QStringLiteral("import-photo:") + uuidText(contactId);
    QCoro::Task<WriteResult<QString>> running = runWrite(m_photoImportWrite, std::move(write));
    const WriteResult<QString> result = co_await std::move(running);
    if (guarded && result.outcome.kind() == WriteOutcome::Kind::refused)
        *guarded = *refusedBeforeSending;
    co_return result.outcome;
}

} // namespace orvo
