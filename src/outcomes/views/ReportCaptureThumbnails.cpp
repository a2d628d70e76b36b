/*
 * Downloads the thumbnails of one report's captured outcomes and keeps them scaled, by outcome id.
 * load() queues the addresses, a few workers share that queue through download(), and each result
 * ends in settle(), which stores it and emits arrived(). A generation number raised by each load()
 * ties results to their report, and m_pending holds the ids still awaited.
 */
#include "outcomes/views/ReportCaptureThumbnails.h"

#include "design/images/TovelImageCache.h"
#include "outcomes/ClientReportText.h"
#include "platform/async/SleepFor.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvo {

ReportCaptureThumbnails::ReportCaptureThumbnails(QObject *parent)
    : QObject(parent)
{
}

ReportCaptureThumbnails::~ReportCaptureThumbnails() = default;

void ReportCaptureThumbnails::load(const ClientReportData &report, TovelImageCache *images)
{
    // Raised even when nothing will be downloaded, so that results still on their way for the
    // previous report no longer match.
    const quint64 generation = ++m_generation;
    m_images.clear();
    m_pending.clear();
    QList<std::pair<QUuid, QUrl>> wanted;
    if (images) {
        for (const CapturedOutcome &outcome : report.capturedOutcomes) {
            const std::optional<QUrl> source = reportCaptureThumbnailSource(report, outcome);
            // An outcome listed twice is downloaded once.
            if (source && !m_pending.contains(outcome.id)) {
                m_pending.insert(outcome.id);
                wanted.append({outcome.id, *source});
            }
        }
    }
    if (wanted.isEmpty()) {
        m_loads.cancel();
        return;
    }
    QPointer<ReportCaptureThumbnails> self(this);
    QPointer<TovelImageCache> cache(images);
    m_loads.start([self, cache, wanted, generation](CancelToken) -> QCoro::Task<void> {
        // A few at a time, each row showing as its image comes.
        auto next = std::make_shared<qsizetype>(0);
        // Captures nothing on purpose of lifetime: parameters are copied into the coroutine's
        // frame, while captures would live in the lambda object.
        const auto worker = [](QPointer<ReportCaptureThumbnails> owner, QPointer<TovelImageCache> source,
                               QList<std::pair<QUuid, QUrl>> queue, quint64 asked,
                               std::shared_ptr<qsizetype> at) -> QCoro::Task<void> {
            while (owner && owner->m_generation == asked && *at < queue.size()) {
                // The index is read and advanced with no await between, so two workers cannot take
                // the same entry.
                const auto &[id, url] = queue.at((*at)++);
                QCoro::Task<void> downloading = download(owner, source, asked, id, url);
                co_await std::move(downloading);
            }
        };
        std::vector<QCoro::Task<void>> workers;
        // With 2 images only 2 workers start; with 10, 4 start and each takes the next entry as it
        // finishes one.
        for (qsizetype i = 0; i < std::min(kDownloadsAtOnce, wanted.size()); ++i)
            workers.push_back(worker(self, cache, wanted, generation, next));
        for (QCoro::Task<void> &running : workers)
            co_await std::move(running);
    });
}

QCoro::Task<void> ReportCaptureThumbnails::download(QPointer<ReportCaptureThumbnails> self,
                                                    QPointer<TovelImageCache> images, quint64 generation, QUuid id,
                                                    QUrl url)
{
    QImage image;
    try {
        if (images) {
            // Without the session's token: the link is signed or public.
            QCoro::Task<QImage> downloading = images->image(url.toString(), std::nullopt);
            image = co_await std::move(downloading);
        }
    } catch (...) {
        // A failure becomes a null image, so settle() still runs and the id does not stay pending.
        image = QImage();
    }
    if (self)
        self->settle(generation, id, image);
}

void ReportCaptureThumbnails::settle(quint64 generation, const QUuid &id, const QImage &image)
{
    // The id is removed before the null check below: a failed download ends the wait without a
    // signal.
    if (generation != m_generation || !m_pending.remove(id))
        return;
    if (image.isNull())
        return;
    // Scaled to cover the square: 400 by 200 becomes 224 by 112.
    m_images.insert(id, image.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    Q_EMIT arrived(id);
}

QCoro::Task<void> ReportCaptureThumbnails::settled(std::chrono::milliseconds bound)
{
    QPointer<ReportCaptureThumbnails> self(this);
    const QDeadlineTimer deadline(bound, Qt::PreciseTimer);
    const CancelToken never;
    // The object can be destroyed during a pause, so self is tested before each look at it. Pauses
    // last 20 ms at most and shrink to the time left.
    while (self && self->isLoading() && !deadline.hasExpired()) {
        QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(std::min<qint64>(20, deadline.remainingTime())), never);
        co_await std::move(pause);
    }
}

} // namespace orvo
