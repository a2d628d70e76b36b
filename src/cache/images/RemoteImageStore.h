#pragma once

#include "cache/images/MediaSniffing.h"
#include "platform/async/CancelToken.h"
#include "platform/net/PlainNetwork.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>


namespace orvo {

// One image (or media file) as callers name it: its remote address and a
// stable identity of the record it belongs to, either may be absent.
struct RemoteImageSource
{
    std::optional<QString> address;
    std::optional<QString> identity;
};

// A body just downloaded and stored, for the decoded-image tier above.
struct DownloadedImage
{
    QStringList keys;
    QString sourceKey; // the address key it came from
    QByteArray body;
};

namespace detail {
struct RemoteImageFlight;
}

// The disk tier of the remote image cache, without any QtGui: one folder per
// workspace holding each image's downloaded bytes under each of its cache
// keys (see imageCacheKeys), de-duplicated downloads, prefetching in batches,
// invalidation and playable copies of cached videos.
//
// Downloads use a network manager of its own (no session token, no anonymous
// key, no backend cookies reach image hosts), https only, at most
// kMaxDownloadBytes (a bigger body is aborted while it arrives), and keep only
// bodies of the kind the caller expects. Failures end in an absent result and
// are never logged: addresses are often signed bearer links.
//
// Bookkeeping runs on the GUI thread; file work runs on the thread pool.
class RemoteImageStore : public QObject
{
    Q_OBJECT

public:
    // The workspace whose folder is used; none means the "shared" folder.
    using TenantLookup = std::function<std::optional<QUuid>()>;

    // The largest file the cache downloads, images and hero videos alike; the
    // forms accept no larger video, so every stored one can play.
    static constexpr qint64 kMaxDownloadBytes = 20 * 1024 * 1024;
    static constexpr int kPrefetchBatchSize = 4;
    static constexpr std::chrono::seconds kDownloadTimeout{60};

    // Workspace folders are made below `root` (the "image-cache" folder).
    RemoteImageStore(QString root, TenantLookup tenant, QObject *parent = nullptr);
    ~RemoteImageStore() override;

    // <root>/<workspace UUID in lower case, or "shared">, computed at each
    // call and not created.
    QString directory() const;
    // The first key whose file exists in the current folder (an identity's
    // file counts only for the address it came from when the keys hold one).
    // Blocking: a few existence checks.
    std::optional<QString> diskFile(const QStringList &keys) const;

    // A cache file holding the media's bytes, downloading it first when no
    // file exists and the address is fetchable. Callers asking with the same
    // first key while a download runs share it and its result.
    QCoro::Task<std::optional<QString>> localFile(std::optional<QString> address, std::optional<QString> identity,
                                                 RemoteMediaKind kind = RemoteMediaKind::image);
    // Starts fetching what is not cached yet, kPrefetchBatchSize at a time, and
    // returns at once. Sources without an http(s) address are skipped.
    void prefetch(QList<RemoteImageSource> sources);
    // Cancels and awaits a download under the first key, tells onForgotten,
    // then deletes every key's file.
    QCoro::Task<void> invalidate(std::optional<QString> address, std::optional<QString> identity);
    // A copy of the cached media named with a media extension (see
    // playableVideoFile), downloading the file first when needed.
    QCoro::Task<std::optional<QString>> videoFile(std::optional<QString> address, std::optional<QString> identity);

    // Downloads running now.
    int downloadsInFlight() const { return int(m_flights.size()); }

    // For the decoded-image tier (GUI thread): a body was stored; keys are
    // being invalidated.
    std::function<void(const DownloadedImage &)> onDownloaded;
    std::function<void(const QStringList &keys)> onForgotten;

private:
    QCoro::Task<std::optional<QString>> download(QUrl url, QString flightKey, quint64 flightId, QStringList keys,
                                                 QString folder, RemoteMediaKind kind, CancelToken token);
    QCoro::Task<void> runPrefetch(QList<RemoteImageSource> sources);
    void forgetFlight(const QString &flightKey, quint64 flightId);

    QString m_root;
    TenantLookup m_tenant;
    std::shared_ptr<PlainNetwork> m_network;
    QHash<QString, std::shared_ptr<detail::RemoteImageFlight>> m_flights;
    quint64 m_nextFlightId = 0;
};

} // namespace orvo
