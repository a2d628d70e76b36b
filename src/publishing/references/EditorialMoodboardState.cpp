#include "publishing/references/EditorialMoodboardState.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"
#include "publishing/references/EditorialAssetService.h"

#include "platform/async/CancelledError.h"
#include "platform/async/OffThread.h"
#include "platform/async/SleepFor.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace orvo {

EditorialMoodboardState::EditorialMoodboardState(std::unique_ptr<EditorialAssetService> service,
                                                 KeychainStore &keychain, QObject *parent)
    : WorkspaceStore(parent)
    , m_service(std::move(service))
    , m_journal(keychain)
{
}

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
    return QDateTime::currentDateTimeUtc().addMSecs(qint64(m_serverOffset * 1000));
}

namespace {

// A deadline that reads and lies strictly after `now`.
bool moodboardDeadlineAhead(const std::optional<QString> &deadline, const QDateTime &now)
{
    if (!deadline)
        return false;
    const std::optional<QDateTime> until = parseIsoDateTime(*deadline);
    return until && *until > now;
}

} // namespace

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
        if (reference.isActive() && reference.folderId == m_selectedFolder)
            inFolder.append(reference);
    }
    return inFolder;
}

QList<EditorialAssetReference> EditorialMoodboardState::recentlyDeleted() const
{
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
    return std::nullopt;
}

bool EditorialMoodboardState::canEdit() const
{
    return m_phase == Phase::loaded && m_writable && !m_busy && !m_pending && !m_unreadableJournal && !guardRefusal();
}

void EditorialMoodboardState::guardChanged()
{
    std::optional<QString> refusal = guardRefusal();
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
        return status == EditorialAssetService::kNoAnswer || status == 408 || status >= 500;
    } catch (const GuardRefusalError &) {
        return false;
    } catch (const BackendError &) {
        return true;
    } catch (...) {
        return true;
    }
}

std::optional<QString> EditorialMoodboardState::guardRefusal() const
{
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
    if (m_context == context && m_authority == authority) {
        setWritable(writable);
        return;
    }
    reset();
    m_context = context;
    m_authority = authority;
    m_service->bind(*context);
    m_writable = writable;
    announce();
}

void EditorialMoodboardState::reset()
{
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
        QList<EditorialAssetReference> list;
        std::exception_ptr failure;
        try {
            QCoro::Task<QList<EditorialAssetReference>> call = m_service->listReferences(true);
            list = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || m_epoch != epoch)
            co_return;
        // A check's read asked for meanwhile made this answer the older one:
        // read once more instead of closing the collection.
        if (failure && assetFailureCode(failure) == QLatin1String("list_superseded")) {
            m_refreshAgain = true;
            continue;
        }
        if (failure) {
            reportFailure(failure, true);
            if (m_epoch == epoch)
                m_refreshing = false;
            co_return;
        }
        if (m_context != bound)
            co_return;
        // An opening or a shown file whose version the collection no longer
        // shows ends: gone from the list, detached or revoked meanwhile.
        const auto listed = [&list](const std::optional<QUuid> &reference, const std::optional<QUuid> &version) {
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
        if (m_selectedFolder && !selectedFolderRecord())
            m_selectedFolder.reset();
        if (const std::optional<QDateTime> &now = m_service->serverNow())
            m_serverOffset = double(QDateTime::currentDateTimeUtc().msecsTo(*now)) / 1000.0;
        // Thumbnails of versions no longer shown go; those still shown stay.
        {
            const QDateTime now = estimatedServerTime();
            QHash<QUuid, QUuid> shownVersions;
            for (const EditorialAssetReference &reference : list) {
                const bool visible = !reference.revokedAt
                                     && (!reference.detachedAt || moodboardDeadlineAhead(reference.recoveryUntil, now));
                if (visible && reference.selectedVersion)
                    shownVersions.insert(reference.id, reference.selectedVersion->id);
            }
            for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
                if (shownVersions.value(it.key()) != it->version) {
                    m_thumbnailOrder.removeAll(it.key());
                    it = m_thumbnails.erase(it);
                } else {
                    ++it;
                }
            }
        }
        m_phase = Phase::loaded;
        if (!m_pending && m_context) {
            std::optional<EditorialAssetPending> saved;
            std::exception_ptr journalFailure;
            bool unreadable = false;
            try {
                QCoro::Task<std::optional<EditorialAssetPending>> read = m_journal.read(*m_context);
                saved = co_await std::move(read);
            } catch (const EditorialAssetFailure &) {
                journalFailure = std::current_exception();
            } catch (...) {
                // Bytes that are no pending change of this console: the
                // collection shows, nothing is written until it is discarded.
                unreadable = true;
            }
            if (!self || m_epoch != epoch)
                co_return;
            m_unreadableJournal = unreadable;
            if (journalFailure) {
                reportFailure(journalFailure, true);
                m_refreshing = false;
                co_return;
            }
            if (unreadable && !m_notice)
                m_notice = QString::fromUtf8(kPreservedText);
            m_pending = saved;
            if (m_pending && m_pending->problems)
                m_uploadProblems = *m_pending->problems;
        }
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
        reset();
        m_phase = Phase::denied;
        m_notice = QString::fromUtf8(kDeniedText);
        announce();
        return;
    }
    if (clearCollection) {
        dropPreview();
        m_references.clear();
        m_folders.clear();
        m_uploadProblems.clear();
        m_thumbnails.clear();
        m_thumbnailOrder.clear();
        m_phase = Phase::failed;
    }
    if (code && (*code == QLatin1String("asset_request_failed") || *code == QLatin1String("request_failed"))
        && m_pending && unclearFailure(failure))
        m_notice = QString::fromUtf8(kUnconfirmedText);
    else if (code)
        m_notice = assetErrorMessage(*code);
    else {
        // The console's own guard names its reason; anything else is unknown.
        try {
            std::rethrow_exception(failure);
        } catch (const GuardRefusalError &e) {
            m_notice = e.description();
        } catch (...) {
            m_notice = QString::fromUtf8(kPreservedText);
        }
    }
    announce();
}

void EditorialMoodboardState::dropPreview()
{
    ++m_previewEpoch;
    m_opening.reset();
    m_openingReference.reset();
    m_preview.reset();
}

QCoro::Task<void> EditorialMoodboardState::openPreview(EditorialAssetReference reference, EditorialAssetVersion version)
{
    if (!m_context || m_opening)
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    const quint64 token = ++m_previewEpoch;
    m_preview.reset();
    m_opening = version.id;
    m_openingReference = reference.id;
    m_notice.reset();
    announce();
    const auto current = [&] { return self && m_epoch == epoch && m_previewEpoch == token; };
    try {
        QCoro::Task<QByteArray> fetch = m_service->versionBytes(reference.id, version);
        QByteArray bytes = co_await std::move(fetch);
        if (!current())
            co_return;
        m_preview = Preview{reference.id, version, std::move(bytes)};
        m_opening.reset();
        m_openingReference.reset();
        announce();
    } catch (...) {
        if (!current())
            co_return;
        reportFailure(std::current_exception(), false);
        if (!current())
            co_return;
        m_opening.reset();
        m_openingReference.reset();
        announce();
    }
}

void EditorialMoodboardState::closePreview()
{
    const bool shown = m_preview || m_opening;
    dropPreview();
    if (shown)
        announce();
}

void EditorialMoodboardState::importFailed(ImportFailure failure)
{
    if (failure == ImportFailure::cancelled)
        return;
    m_notice = QString::fromUtf8(kImportFailedText);
    announce();
}

QCoro::Task<void> EditorialMoodboardState::requestThumbnail(EditorialAssetReference reference, bool force)
{
    if (reference.revokedAt || !reference.selectedVersion || m_phase != Phase::loaded || !m_context
        || !renderThumbnail)
        co_return;
    const EditorialAssetVersion version = *reference.selectedVersion;
    const auto existing = m_thumbnails.constFind(reference.id);
    if (!force && existing != m_thumbnails.cend() && existing->version == version.id)
        co_return;
    QPointer<EditorialMoodboardState> self(this);
    const quint64 epoch = m_epoch;
    Thumbnail loading;
    loading.version = version.id;
    // A tile without an entry already shows the wait: only a picture or its
    // "unavailable" giving way to it is a change anyone sees.
    const bool shownBefore = existing != m_thumbnails.cend() && existing->content != Thumbnail::Content::loading;
    m_thumbnails.insert(reference.id, loading);
    if (shownBefore)
        announce();
    // Two at a time; the others look again every 40 ms.
    while (m_thumbnailLoads >= kThumbnailLoadsAtOnce) {
        QCoro::Task<void> wait = sleepFor(std::chrono::milliseconds(40), CancelToken());
        co_await std::move(wait);
        if (!self || m_epoch != epoch)
            co_return;
        const auto still = m_thumbnails.constFind(reference.id);
        if (still == m_thumbnails.cend() || still->version != version.id)
            co_return;
    }
    ++m_thumbnailLoads;
    QImage image;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> fetch = m_service->versionBytes(reference.id, version);
        const QByteArray bytes = co_await std::move(fetch);
        if (!self) {
            co_return;
        }
        const auto render = renderThumbnail;
        const QString type = version.contentType;
        QCoro::Task<QImage> rendered = runOffThread([render, bytes, type] { return render(bytes, type); });
        image = co_await std::move(rendered);
        if (image.isNull())
            throw EditorialAssetFailure(version.contentType == QLatin1String("application/pdf")
                                            ? QStringLiteral("asset_invalid_pdf")
                                            : QStringLiteral("asset_invalid_image"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --m_thumbnailLoads;
    if (m_epoch != epoch)
        co_return;
    const auto entry = m_thumbnails.constFind(reference.id);
    if (failure) {
        if (entry == m_thumbnails.cend() || entry->version != version.id)
            co_return; // replaced or evicted meanwhile
        const std::optional<QString> code = assetFailureCode(failure);
        if (code && (*code == QLatin1String("access_required") || *code == QLatin1String("context_changed"))) {
            // Lost access ends the collection here as everywhere.
            reportFailure(failure, false);
            co_return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const CancelledError &) {
            // Asked for again the next time its tile shows.
            m_thumbnails.remove(reference.id);
            co_return;
        } catch (...) {
        }
        Thumbnail unavailable;
        unavailable.version = version.id;
        unavailable.content = Thumbnail::Content::unavailable;
        m_thumbnails.insert(reference.id, unavailable);
        announce();
        co_return;
    }
    // Only a version the collection still shows keeps its picture.
    const QDateTime now = estimatedServerTime();
    const bool current = std::any_of(m_references.cbegin(), m_references.cend(), [&](const EditorialAssetReference &r) {
        return r.id == reference.id && r.selectedVersion && r.selectedVersion->id == version.id && !r.revokedAt
               && (!r.detachedAt || moodboardDeadlineAhead(r.recoveryUntil, now));
    });
    if (!current)
        co_return;
    storeThumbnail(reference.id, version.id, image);
}

void EditorialMoodboardState::storeThumbnail(const QUuid &reference, const QUuid &version, QImage image)
{
    Thumbnail ready;
    ready.version = version;
    ready.content = Thumbnail::Content::ready;
    ready.image = std::move(image);
    m_thumbnails.insert(reference, ready);
    m_thumbnailOrder.removeAll(reference);
    m_thumbnailOrder.append(reference);
    // Bounded by decoded bytes: the oldest go first.
    qint64 total = 0;
    for (const Thumbnail &entry : std::as_const(m_thumbnails))
        total += entry.content == Thumbnail::Content::ready ? entry.image.bytesPerLine() * entry.image.height() : 0;
    while (total > kThumbnailBudgetBytes && m_thumbnailOrder.size() > 1) {
        const QUuid oldest = m_thumbnailOrder.takeFirst();
        const Thumbnail gone = m_thumbnails.take(oldest);
        if (gone.content == Thumbnail::Content::ready)
            total -= gone.image.bytesPerLine() * gone.image.height();
    }
    announce();
}

std::optional<QString> EditorialMoodboardState::dragText(const EditorialAssetReference &reference) const
{
    if (!canEdit() || !m_context)
        return std::nullopt;
    for (const EditorialAssetReference &active : activeReferences()) {
        if (active.id == reference.id && active.revision == reference.revision)
            return QStringLiteral("orvo-story-reference:") + uuidText(m_context->actorId) + QLatin1Char(':')
                   + uuidText(m_context->tenantId) + QLatin1Char(':') + uuidText(m_context->storyId)
                   + QLatin1Char(':') + uuidText(active.id) + QLatin1Char(':') + QString::number(active.revision);
    }
    return std::nullopt;
}

namespace {

// A 36-character UUID text, no braces.
std::optional<QUuid> moodboardStrictUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<EditorialAssetReference>
EditorialMoodboardState::droppedReference(const QStringList &items, const std::optional<QUuid> &target) const
{
    static const QString prefix = QStringLiteral("orvo-story-reference:");
    if (!canEdit() || !m_context || items.size() != 1)
        return std::nullopt;
    const QString &text = items.first();
    if (text.size() > 255 || !text.startsWith(prefix))
        return std::nullopt;
    if (target) {
        bool known = false;
        for (const EditorialAssetFolder &folder : m_folders)
            known = known || folder.id == *target;
        if (!known)
            return std::nullopt;
    }
    const QStringList pieces = text.mid(prefix.size()).split(QLatin1Char(':'));
    if (pieces.size() != 5)
        return std::nullopt;
    if (moodboardStrictUuid(pieces[0]) != m_context->actorId || moodboardStrictUuid(pieces[1]) != m_context->tenantId
        || moodboardStrictUuid(pieces[2]) != m_context->storyId)
        return std::nullopt;
    const std::optional<QUuid> id = moodboardStrictUuid(pieces[3]);
    if (!id || pieces[4].isEmpty())
        return std::nullopt;
    for (const QChar c : pieces[4]) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool number = false;
    const qint64 revision = pieces[4].toLongLong(&number, 10);
    if (!number)
        return std::nullopt;
    for (const EditorialAssetReference &active : activeReferences()) {
        if (active.id == *id && active.revision == revision) {
            if (active.folderId == target)
                return std::nullopt;
            return active;
        }
    }
    return std::nullopt;
}

QCoro::Task<bool> EditorialMoodboardState::drop(QStringList items, std::optional<QUuid> target)
{
    const std::optional<EditorialAssetReference> reference = droppedReference(items, target);
    if (!reference)
        co_return false;
    QCoro::Task<bool> move =
        organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt, reference, target);
    auto awaited = co_await std::move(move);
    co_return awaited;
}

} // namespace orvo
