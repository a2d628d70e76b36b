#include "cache/images/RemoteImageStore.h"

#include "cache/images/ImageCacheFiles.h"
#include "cache/images/ImageCacheKeys.h"
#include "cache/images/PlayableVideoFile.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/OffThread.h"
#include "platform/async/SingleFlight.h"
#include "platform/json/UuidText.h"

#include <QDir>

#include <vector>

namespace orvo {

namespace detail {

// One running download and everyone waiting for it.
struct RemoteImageFlight
{
    quint64 id = 0;
    CancelToken token;
    SingleFlight<std::optional<QString>> shared;
};

// A download is shared only by callers that want the same kind of media: a
// video's address prefetched as an image is refused as one, and a caller
// waiting for the video must not end with that refusal.
QString remoteImageFlightKey(const QString &key, RemoteMediaKind kind)
{
    return kind == RemoteMediaKind::video ? QStringLiteral("video|") + key : key;
}

} // namespace detail

namespace remoteimagefetch {

// A plain GET: no headers of ours, https kept through redirects. The body
// when the answer is 2xx and not empty; none on any failure, on cancellation
// and for a body bigger than the limit (aborted as soon as that shows).
QCoro::Task<std::optional<QByteArray>> fetchBody(const PlainNetwork &network, QUrl url, CancelToken token)
{
    PlainGet request;
    request.url = std::move(url);
    request.timeout = std::chrono::milliseconds(RemoteImageStore::kDownloadTimeout);
    request.maxBytes = RemoteImageStore::kMaxDownloadBytes;
    QCoro::Task<PlainAnswer> getting = network.get(std::move(request), token);
    PlainAnswer answer = co_await std::move(getting);
    if (answer.gone || answer.tooLarge || token.isCancelled() || answer.error != NetworkError::NoError)
        co_return std::nullopt;
    const int status = answer.status.value_or(0);
    if (status < 200 || status > 299 || answer.body.isEmpty())
        co_return std::nullopt;
    co_return std::move(answer.body);
}

} // namespace remoteimagefetch

RemoteImageStore::RemoteImageStore(QString root, TenantLookup tenant, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_tenant(std::move(tenant))
    // Image hosts get no cookies of anyone else's.
    , m_network(makePlainNetwork(PlainNetwork::Cookies::None))
{
}

RemoteImageStore::~RemoteImageStore()
{
    // Waiting callers end with nothing; the downloads' frames see the guard.
    for (const auto &flight : std::as_const(m_flights))
        flight->token.cancel();
}

QString RemoteImageStore::directory() const
{
    const std::optional<QUuid> tenant = m_tenant ? m_tenant() : std::nullopt;
    return QDir(m_root).filePath(tenant ? uuidText(*tenant).toLower() : QStringLiteral("shared"));
}

std::optional<QString> RemoteImageStore::diskFile(const QStringList &keys) const
{
    return imagefiles::findCachedFile(directory(), keys);
}

QCoro::Task<std::optional<QString>> RemoteImageStore::localFile(std::optional<QString> address,
                                                                std::optional<QString> identity, RemoteMediaKind kind)
{
    auto guard = LifetimeGuard(this);
    const QStringList keys = imageCacheKeys(address, identity);
    const QString folder = directory();
    if (!keys.isEmpty()) {
        QCoro::Task<std::optional<QString>> search =
            runOffThread([folder, keys] { return imagefiles::findCachedFile(folder, keys); });
        const std::optional<QString> existing = co_await std::move(search);
        if (!guard)
            co_return std::nullopt;
        if (existing)
            co_return existing;
    }
    const std::optional<QUrl> url = fetchableImageUrl(address);
    if (!url)
        co_return std::nullopt;

    const QString flightKey = detail::remoteImageFlightKey(keys.first(), kind);
    std::shared_ptr<detail::RemoteImageFlight> flight = m_flights.value(flightKey);
    if (!flight || !flight->shared.isRunning()) {
        flight = std::make_shared<detail::RemoteImageFlight>();
        flight->id = ++m_nextFlightId;
        m_flights.insert(flightKey, flight);
        const quint64 flightId = flight->id;
        const CancelToken token = flight->token;
        // The download is a task of its own: a caller that stops waiting does
        // not stop it, only invalidate() does.
        QCoro::Task<std::optional<QString>> started = flight->shared.run([this, url, flightKey, flightId, keys, folder,
                                                                          kind, token] {
            return download(*url, flightKey, flightId, keys, folder, kind, token);
        });
        auto awaited = co_await std::move(started);
        co_return awaited;
    }
    // A run is in flight, so run() joins it and does not call the function.
    QCoro::Task<std::optional<QString>> joined = flight->shared.run({});
    auto awaited = co_await std::move(joined);
    co_return awaited;
}

QCoro::Task<std::optional<QString>> RemoteImageStore::download(QUrl url, QString flightKey, quint64 flightId,
                                                               QStringList keys, QString folder, RemoteMediaKind kind,
                                                               CancelToken token)
{
    auto guard = LifetimeGuard(this);
    QCoro::Task<std::optional<QByteArray>> fetch = remoteimagefetch::fetchBody(*m_network, url, token);
    const std::optional<QByteArray> body = co_await std::move(fetch);
    if (!guard)
        co_return std::nullopt;
    if (!body || !isMediaOfKind(*body, kind)) {
        forgetFlight(flightKey, flightId);
        co_return std::nullopt;
    }

    const std::optional<QString> sourceKey = addressKeyOf(keys);
    const QByteArray bytes = *body;
    QCoro::Task<std::optional<QString>> store = runOffThread([folder, keys, sourceKey, bytes] {
        return imagefiles::storeDownloadedBody(folder, keys, sourceKey, bytes);
    });
    const std::optional<QString> stored = co_await std::move(store);
    if (!guard)
        co_return std::nullopt;
    // Invalidated meanwhile: it deletes the files once this run has ended.
    if (token.isCancelled()) {
        forgetFlight(flightKey, flightId);
        co_return std::nullopt;
    }
    if (onDownloaded)
        onDownloaded(DownloadedImage{keys, sourceKey.value_or(QString()), bytes});
    forgetFlight(flightKey, flightId);
    co_return stored;
}

void RemoteImageStore::forgetFlight(const QString &flightKey, quint64 flightId)
{
    // A newer download of the same key may have started after an invalidation.
    const auto it = m_flights.constFind(flightKey);
    if (it != m_flights.constEnd() && (*it)->id == flightId)
        m_flights.erase(it);
}

void RemoteImageStore::prefetch(QList<RemoteImageSource> sources)
{
    QList<RemoteImageSource> kept;
    for (RemoteImageSource &source : sources) {
        if (httpURLOrNil(source.address))
            kept.append(std::move(source));
    }
    if (kept.isEmpty())
        return;
    // Dropped on purpose: the frame frees itself when the last batch ends.
    runPrefetch(std::move(kept));
}

QCoro::Task<void> RemoteImageStore::runPrefetch(QList<RemoteImageSource> sources)
{
    auto guard = LifetimeGuard(this);
    for (qsizetype start = 0; start < sources.size(); start += kPrefetchBatchSize) {
        std::vector<QCoro::Task<std::optional<QString>>> batch;
        const qsizetype end = std::min(start + qsizetype(kPrefetchBatchSize), sources.size());
        for (qsizetype i = start; i < end; ++i)
            batch.push_back(localFile(sources[i].address, sources[i].identity));
        for (QCoro::Task<std::optional<QString>> &task : batch)
            co_await std::move(task);
        if (!guard)
            co_return;
    }
}

QCoro::Task<void> RemoteImageStore::invalidate(std::optional<QString> address, std::optional<QString> identity)
{
    auto guard = LifetimeGuard(this);
    const QStringList keys = imageCacheKeys(address, identity);
    if (keys.isEmpty())
        co_return;
    for (const RemoteMediaKind kind : {RemoteMediaKind::image, RemoteMediaKind::video}) {
        const std::shared_ptr<detail::RemoteImageFlight> flight =
            m_flights.value(detail::remoteImageFlightKey(keys.first(), kind));
        if (!flight || !flight->shared.isRunning())
            continue;
        flight->token.cancel();
        QCoro::Task<std::optional<QString>> ended = flight->shared.run({});
        co_await std::move(ended);
        if (!guard)
            co_return;
    }
    if (onForgotten)
        onForgotten(keys);
    const QString folder = directory();
    QCoro::Task<void> removal = runOffThread([folder, keys] { imagefiles::removeCachedFiles(folder, keys); });
    co_await std::move(removal);
}

QCoro::Task<std::optional<QString>> RemoteImageStore::videoFile(std::optional<QString> address,
                                                                std::optional<QString> identity)
{
    auto guard = LifetimeGuard(this);
    QCoro::Task<std::optional<QString>> local = localFile(address, identity, RemoteMediaKind::video);
    const std::optional<QString> file = co_await std::move(local);
    if (!guard || !file)
        co_return std::nullopt;
    const std::optional<QUrl> remote = address ? std::optional<QUrl>(QUrl(*address)) : std::nullopt;
    const QString path = *file;
    QCoro::Task<std::optional<QString>> copy =
        runOffThread([path, remote] { return playableVideoFile(path, remote); }, OffThreadPriority::userInitiated);
    auto awaited = co_await std::move(copy);
    co_return awaited;
}

} // namespace orvo
