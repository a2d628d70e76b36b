/*
 * Fetches over a QNetworkAccessManager in a coroutine and reports the end as a Fetched value.
 * get() sets the time-out and redirect rule; fetch() then sends the request, writes the body to
 * the sink or, without one, returns it, and sorts the end into cancelled, failed write, time-out,
 * network error or HTTP answer. The manager is either the caller's or the object's own, and is
 * watched through a QPointer since it may go first.
 */
#include "platform/net/QtUpdateNetwork.h"

#include "platform/net/QtNetworkEntries.h"

#include "platform/net/ReplyAwait.h"
#include "platform/net/TrustingNetworkAccessManager.h"

#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace orvo {

namespace {

QCoro::Task<Fetched> fetch(QPointer<QNetworkAccessManager> network, QNetworkRequest request, CancelToken token,
                           QIODevice *sink, FetchProgress progress)
{
    if (token.isCancelled() || !network)
        co_return Fetched{};
    QNetworkReply *raw = network->get(request);
    const ReplyOwner owner{raw};
    auto writeFailed = std::make_shared<bool>(false);
    if (sink) {
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, sink, writeFailed] {
            const QByteArray chunk = raw->readAll();
            // A short write, such as on a full disk, counts as failed just as -1 does. Aborting
            // finishes the reply, which ends the wait below.
            if (!*writeFailed && sink->write(chunk) != chunk.size()) {
                *writeFailed = true;
                raw->abort();
            }
        });
    }
    if (progress)
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, progress);
    abortOnCancel(token, raw);

    co_await ReplyDone(raw);

    // The reply may have been destroyed with its manager during the wait, so `raw` must not be
    // touched before this check.
    if (token.isCancelled() || !owner.reply)
        co_return Fetched{};
    // Tested before the status: the answer's head is usually in by the time a write fails, so the
    // fetch would otherwise pass for answered.
    if (*writeFailed)
        co_return Fetched{Fetched::Outcome::Failed, 0, {}, QStringLiteral("writing the file failed")};

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() <= 0) {
        const QNetworkReply::NetworkError error = raw->error();
        // Nobody cancelled, so an aborted transfer is the time-out.
        if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
            co_return Fetched{Fetched::Outcome::TimedOut, 0, {}, QStringLiteral("timed out")};
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        co_return Fetched{Fetched::Outcome::Failed, 0, {},
                          name ? QString::fromLatin1(name) : QStringLiteral("network error %1").arg(int(error))};
    }
    // An HTTP error is an answer too: a 404 gives Answered with status 404.
    Fetched fetched{Fetched::Outcome::Answered, status.toInt(), {}, {}};
    if (sink) {
        // Bytes the slot has not taken yet; with none left, 0 written matches a size of 0.
        const QByteArray rest = raw->readAll();
        if (sink->write(rest) != rest.size())
            co_return Fetched{Fetched::Outcome::Failed, 0, {}, QStringLiteral("writing the file failed")};
    } else {
        fetched.body = raw->readAll();
    }
    co_return fetched;
}

class QtUpdateNetwork : public UpdateNetwork
{
public:
    explicit QtUpdateNetwork(QNetworkAccessManager *network)
        : m_network(network)
    {
    }

    QCoro::Task<Fetched> get(QUrl url, std::chrono::milliseconds timeout, CancelToken token, QIODevice *sink,
                             FetchProgress progress) const override
    {
        QNetworkRequest request(url);
        // Limits the time without any bytes moving, so a slow but steady download may take longer
        // in all.
        request.setTransferTimeout(int(timeout.count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        return fetch(m_network, std::move(request), std::move(token), sink, std::move(progress));
    }

private:
    QPointer<QNetworkAccessManager> m_network;
};

// With its own manager, which goes with it.
class OwnUpdateNetwork final : public QtUpdateNetwork
{
public:
    // The base is built before `m_own`, so `network` still holds the manager when get() is called
    // on it.
    explicit OwnUpdateNetwork(std::unique_ptr<QNetworkAccessManager> network)
        : QtUpdateNetwork(network.get())
        , m_own(std::move(network))
    {
    }

private:
    // Takes its replies with it, so a fetch still waiting then ends as cancelled.
    std::unique_ptr<QNetworkAccessManager> m_own;
};

} // namespace

std::shared_ptr<UpdateNetwork> qtUpdateNetwork(QNetworkAccessManager *network)
{
    return std::make_shared<QtUpdateNetwork>(network);
}

std::shared_ptr<UpdateNetwork> qtOwnUpdateNetwork()
{
    return std::make_shared<OwnUpdateNetwork>(std::make_unique<TrustingNetworkAccessManager>());
}

} // namespace orvo
