#pragma once

#include "cache/images/RemoteImageStore.h"
#include "design/images/ImageMemoryTier.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The console's cache of remote pictures (portraits, event images, the
// workspace wordmark): decoded images in memory above the per-workspace disk
// tier (RemoteImageStore). An image is named by its cache keys (see
// imageCacheKeys); an identity's entry counts only for the address it came
// from when the caller names one. GUI thread; file reads and decoding run on
// the thread pool.
class TovelImageCache : public QObject
{
    Q_OBJECT

public:
    // `root` is the "image-cache" folder; `tenant` names the open workspace.
    TovelImageCache(QString root, RemoteImageStore::TenantLookup tenant, QObject *parent = nullptr);
    ~TovelImageCache() override;

    RemoteImageStore &store() { return *m_store; }

    // The first memory hit among the image's keys; a null image when none.
    QImage memoryImage(const std::optional<QString> &address, const std::optional<QString> &identity);
    std::optional<QString> diskFile(const QStringList &keys) const { return m_store->diskFile(keys); }
    QString directory() const { return m_store->directory(); }

    // The decoded image, from memory, disk or a download; null when none of
    // them gives one.
    QCoro::Task<QImage> image(std::optional<QString> address, std::optional<QString> identity);
    QCoro::Task<std::optional<QString>> localFile(std::optional<QString> address, std::optional<QString> identity);
    void prefetch(QList<RemoteImageSource> sources) { m_store->prefetch(std::move(sources)); }
    // Returns when the image's memory entries and files are gone.
    QCoro::Task<void> invalidate(std::optional<QString> address, std::optional<QString> identity);
    QCoro::Task<std::optional<QString>> videoFile(std::optional<QString> address, std::optional<QString> identity);

    const ImageMemoryTier &memory() const { return m_memory; }

private:
    void remember(const QStringList &keys, const QImage &image, const QString &sourceKey, qint64 cost);

    ImageMemoryTier m_memory;
    RemoteImageStore *m_store;
};

} // namespace orvo
