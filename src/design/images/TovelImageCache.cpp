/*
 * Answers requests for a picture from decoded images in memory first, then from the file the store
 * supplies, which is read and decoded off the calling thread and remembered. The store also feeds
 * memory through two hooks set in the constructor: a finished download adds entries, and forgotten
 * keys remove them. Each entry carries the key of the address its picture came from, and lookups
 * check it so that an identity with a new address does not get its old picture.
 */
#include "design/images/TovelImageCache.h"

#include "cache/images/ImageCacheFiles.h"
#include "cache/images/ImageCacheKeys.h"
#include "design/images/BoundedImageDecoder.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/OffThread.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace orvo {

namespace imagecache {

struct DecodedFile
{
    QImage image;
    // Size of the encoded bytes, the same measure the download hook passes as the body size.
    qint64 cost = 0;
    std::optional<QString> recordedSource;
};

// Reads and decodes a cache file; also reads the identity's marker when the
// caller named no address, so the memory entry knows where it came from.
DecodedFile readAndDecode(const QString &path, const QString &folder, const std::optional<QString> &identityKey)
{
    QFile file(path);
    // A file that cannot be opened gives a null image, which image() answers as null without
    // remembering anything.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    DecodedFile decoded{BoundedImageDecoder::decode(bytes), bytes.size(), std::nullopt};
    if (identityKey)
        decoded.recordedSource = imagefiles::recordedSourceKey(folder, *identityKey);
    return decoded;
}

} // namespace imagecache

TovelImageCache::TovelImageCache(QString root, RemoteImageStore::TenantLookup tenant, QObject *parent)
    : QObject(parent)
    , m_store(new RemoteImageStore(std::move(root), std::move(tenant), this))
{
    m_store->onDownloaded = [this](const DownloadedImage &downloaded) {
        // The download is already on disk; a body that does not decode is
        // only missing from memory.
        const QImage image = BoundedImageDecoder::decode(downloaded.body);
        if (!image.isNull())
            remember(downloaded.keys, image, downloaded.sourceKey, downloaded.body.size());
    };
    m_store->onForgotten = [this](const QStringList &keys) {
        for (const QString &key : keys)
            m_memory.remove(key);
    };
}

TovelImageCache::~TovelImageCache()
{
    // The store is a child object, so it outlives m_memory during destruction; its hooks capture
    // this and must be cleared first.
    m_store->onDownloaded = nullptr;
    m_store->onForgotten = nullptr;
}

void TovelImageCache::remember(const QStringList &keys, const QImage &image, const QString &sourceKey, qint64 cost)
{
    // One entry per key lets a later request by address or by identity alone find the picture; the
    // QImage copies share their pixels.
    for (const QString &key : keys)
        m_memory.insert(key, ImageMemoryTier::Entry{image, sourceKey, cost});
}

QImage TovelImageCache::memoryImage(const std::optional<QString> &address, const std::optional<QString> &identity)
{
    const QStringList keys = imageCacheKeys(address, identity);
    const std::optional<QString> addressKey = addressKeyOf(keys);
    for (const QString &key : keys) {
        const ImageMemoryTier::Entry *entry = m_memory.find(key);
        if (!entry)
            continue;
        // The identity's picture of an earlier address is not this address's.
        if (addressKey && isIdentityKey(key) && entry->sourceKey != *addressKey)
            continue;
        return entry->image;
    }
    return {};
}

QCoro::Task<QImage> TovelImageCache::image(std::optional<QString> address, std::optional<QString> identity)
{
    // The cache can be destroyed during either wait below, so the guard is tested after each one
    // before any member is used.
    auto guard = LifetimeGuard(this);
    if (QImage hit = memoryImage(address, identity); !hit.isNull())
        co_return hit;
    QCoro::Task<std::optional<QString>> local = m_store->localFile(address, identity);
    const std::optional<QString> file = co_await std::move(local);
    if (!guard || !file)
        co_return QImage();

    const QStringList keys = imageCacheKeys(address, identity);
    const std::optional<QString> addressKey = addressKeyOf(keys);
    // The marker is needed only when no address was named; otherwise the address key itself is the
    // source.
    const std::optional<QString> identityKey =
        !addressKey && !keys.isEmpty() && isIdentityKey(keys.first()) ? std::optional<QString>(keys.first())
                                                                       : std::nullopt;
    const QString path = *file;
    const QString folder = QFileInfo(path).absolutePath();
    // The work captures copies and never this, so it can finish after the cache is gone.
    QCoro::Task<imagecache::DecodedFile> read = runOffThread(
        [path, folder, identityKey] { return imagecache::readAndDecode(path, folder, identityKey); },
        OffThreadPriority::userInitiated);
    const imagecache::DecodedFile decoded = co_await std::move(read);
    if (!guard || decoded.image.isNull())
        co_return QImage();
    remember(keys, decoded.image, addressKey.value_or(decoded.recordedSource.value_or(QString())), decoded.cost);
    co_return decoded.image;
}

QCoro::Task<std::optional<QString>> TovelImageCache::localFile(std::optional<QString> address,
                                                               std::optional<QString> identity)
{
    return m_store->localFile(std::move(address), std::move(identity));
}

QCoro::Task<void> TovelImageCache::invalidate(std::optional<QString> address, std::optional<QString> identity)
{
    // Memory entries are dropped by the onForgotten hook, not here.
    return m_store->invalidate(std::move(address), std::move(identity));
}

QCoro::Task<std::optional<QString>> TovelImageCache::videoFile(std::optional<QString> address,
                                                               std::optional<QString> identity)
{
    return m_store->videoFile(std::move(address), std::move(identity));
}

} // namespace orvo
