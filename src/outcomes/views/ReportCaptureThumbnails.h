#pragma once

#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>

namespace orvo {

class TovelImageCache;

// The captured-outcome thumbnails of one client report, downloaded through
// the session's image cache (no token, its caps and decoder). Only the
// report last given to load() takes images: what arrives for an earlier one
// is dropped.
class ReportCaptureThumbnails : public QObject
{
    Q_OBJECT

public:
    // The side an image is kept at: twice the 56 points it is drawn at.
    static constexpr int kKeptSide = 112;
    // Downloads running at once.
    static constexpr qsizetype kDownloadsAtOnce = 4;

    explicit ReportCaptureThumbnails(QObject *parent = nullptr);
    ~ReportCaptureThumbnails() override;

    // Starts the downloads of the report's https thumbnails; none without a cache.
    void load(const ClientReportData &report, TovelImageCache *images);
    const QHash<QUuid, QImage> &images() const noexcept { return m_images; }
    bool isLoading() const noexcept { return !m_pending.isEmpty(); }
    // Returns once none is on its way any more, or after `bound`.
    QCoro::Task<void> settled(std::chrono::milliseconds bound);

Q_SIGNALS:
    // An image came for the outcome with this id.
    void arrived(const QUuid &id);

private:
    static QCoro::Task<void> download(QPointer<ReportCaptureThumbnails> self, QPointer<TovelImageCache> images,
                                      quint64 generation, QUuid id, QUrl url);
    void settle(quint64 generation, const QUuid &id, const QImage &image);

    quint64 m_generation = 0;
    QSet<QUuid> m_pending;
    QHash<QUuid, QImage> m_images;
    TaskSlot m_loads;
};

} // namespace orvo
