// The pictures of a Story's collection: the preview of one version and the
// tiles' thumbnails, two loading at once and kept within a budget.

#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/EditorialMoodboardDeadline.h"

#include "publishing/references/EditorialAssetService.h"

#include "platform/async/CancelledError.h"
#include "platform/async/OffThread.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/FailedWith.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace orvo {

// Loads the bytes of one previewed version and the tiles' thumbnails, and discards answers that
// arrive too late. A load remembers m_epoch before it suspends and compares it on resuming, after
// checking that the state object still exists; a preview also compares m_previewEpoch, which
// dropPreview raises to disown a load under way. A thumbnail goes from a loading entry in
// m_thumbnails through a wait for a slot, the fetch and rendering off the thread to
// storeThumbnail, which evicts old pictures. dropPreview does not announce, so its caller must.
void EditorialMoodboardState::dropPreview()
{
    ++m_previewEpoch;
    m_opening.reset();
    m_openingReference.reset();
    m_preview.reset();
}

QCoro::Task<void> EditorialMoodboardState::openPreview(EditorialAssetReference reference, EditorialAssetVersion version)
{
    // While one version is opening, a second request is ignored; a preview already shown is
    // replaced.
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
    // self is tested first because the other two reads go through this object, which may be gone
    // after an await.
    const auto current = [&] { return self && m_epoch == epoch && m_previewEpoch == token; };
    try {
        QCoro::Task<QByteArray> fetch = m_service->versionBytes(reference.id, version);
        QByteArray bytes = co_await std::move(fetch);
        // A late answer leaves m_opening alone: dropPreview has cleared it, and by now it may
        // belong to a newer request.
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
    // Read before dropPreview clears both, so closing when nothing is open announces nothing.
    const bool shown = m_preview || m_opening;
    dropPreview();
    if (shown)
        announce();
}

QCoro::Task<void> EditorialMoodboardState::requestThumbnail(EditorialAssetReference reference, bool force)
{
    if (reference.revokedAt || !reference.selectedVersion || m_phase != Phase::loaded || !m_context
        || !renderThumbnail)
        co_return;
    const EditorialAssetVersion version = *reference.selectedVersion;
    const auto existing = m_thumbnails.constFind(reference.id);
    // An entry of the same version stops the request whatever its content, so an unavailable
    // picture is tried again only with force.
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
        // Nothing is counted during the wait, so a tile whose entry was removed or given another
        // version can leave without returning a slot.
        QCoro::Task<void> wait = sleepFor(std::chrono::milliseconds(40), CancelToken());
        co_await std::move(wait);
        if (!self || m_epoch != epoch)
            co_return;
        const auto still = m_thumbnails.constFind(reference.id);
        if (still == m_thumbnails.cend() || still->version != version.id)
            co_return;
    }
    // No await lies between the loop's last test and this line, so two waiting requests cannot
    // both take the last slot.
    ++m_thumbnailLoads;
    QImage image;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> fetch = m_service->versionBytes(reference.id, version);
        const QByteArray bytes = co_await std::move(fetch);
        if (!self) {
            co_return;
        }
        // The renderer, bytes and type are copied into the closure, so the worker thread does not
        // reach into this object.
        const auto render = renderThumbnail;
        const QString type = version.contentType;
        QCoro::Task<QImage> rendered = runOffThread([render, bytes, type] { return render(bytes, type); });
        image = co_await std::move(rendered);
        // An empty image is raised as a failure, so it takes the same path as a failed fetch.
        if (image.isNull())
            throw EditorialAssetFailure(version.contentType == QLatin1String("application/pdf")
                                            ? QStringLiteral("asset_invalid_pdf")
                                            : QStringLiteral("asset_invalid_image"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The slot is given back before the epoch is compared, so a load from an earlier epoch frees
    // its place too.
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
        if (failedWith<CancelledError>(failure)) {
            // Asked for again the next time its tile shows.
            m_thumbnails.remove(reference.id);
            co_return;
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
    // A detached reference counts only while its recovery deadline lies ahead; a missing or
    // unreadable deadline counts as past.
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
    // Removing the id first keeps it in the order once and makes a reloaded picture the newest.
    m_thumbnailOrder.removeAll(reference);
    m_thumbnailOrder.append(reference);
    // Bounded by decoded bytes: the oldest go first.
    qint64 total = 0;
    // A picture costs its row bytes times its height: rows of 1,600 bytes and a height of 300
    // count as 480,000 bytes.
    for (const Thumbnail &entry : std::as_const(m_thumbnails))
        total += entry.content == Thumbnail::Content::ready ? entry.image.bytesPerLine() * entry.image.height() : 0;
    // The newest picture stays even if it alone exceeds the budget. With a limit of 100 and
    // pictures of 60, 30 and 40 in order, the total of 130 drops the 60 and stops at 70.
    while (total > kThumbnailBudgetBytes && m_thumbnailOrder.size() > 1) {
        const QUuid oldest = m_thumbnailOrder.takeFirst();
        const Thumbnail gone = m_thumbnails.take(oldest);
        // An id in the order may meanwhile hold a loading or unavailable entry, which the total
        // did not include.
        if (gone.content == Thumbnail::Content::ready)
            total -= gone.image.bytesPerLine() * gone.image.height();
    }
    announce();
}

} // namespace orvo
