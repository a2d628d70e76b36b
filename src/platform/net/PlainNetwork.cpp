/*
 * Fetches a URL with a plain GET and returns status, error and body in one PlainAnswer. fetch() is
 * a coroutine that starts the request, collects the body under an optional size limit while it
 * waits, and builds the answer once the reply has ended. The signal handlers and the coroutine
 * share an Arriving.
 */
#include "platform/net/PlainNetwork.h"

#include "platform/net/QtNetworkEntries.h"

#include "platform/net/QtNetworkError.h"
#include "platform/net/ReplyAwait.h"
#include "platform/net/TrustingNetworkAccessManager.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace orvo {

namespace {

struct Arriving
{
    QByteArray body;
    bool tooLarge = false;
};

QCoro::Task<PlainAnswer> fetch(QPointer<QNetworkAccessManager> network, PlainGet asked, CancelToken token)
{
    // A default answer stands for a manager or reply that went away, here and after the wait.
    if (!network)
        co_return PlainAnswer{};
    QNetworkRequest request(asked.url);
    request.setTransferTimeout(int(asked.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (asked.uncached) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    for (const auto &[name, value] : asked.headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = network->get(request);
    const ReplyOwner owner{reply};
    auto arriving = std::make_shared<Arriving>();
    if (asked.maxBytes) {
        const qint64 limit = *asked.maxBytes;
        const auto refuse = [reply, arriving] {
            // The flag is set before abort(), which can emit finished at once and let other code
            // read it.
            arriving->tooLarge = true;
            arriving->body.clear();
            reply->abort();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse, limit] {
            bool known = false;
            // Refuses early when the length is announced: with a limit of 1000, a Content-Length
            // of 1500 is aborted and 1000 passes. Without the header the count below decides.
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > limit)
                refuse();
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, arriving, refuse, limit] {
            if (arriving->tooLarge)
                return;
            arriving->body += reply->readAll();
            if (arriving->body.size() > limit)
                refuse();
        });
    }
    abortOnCancel(token, reply);
    co_await ReplyDone(reply);
    if (!owner.reply)
        co_return PlainAnswer{};

    PlainAnswer answer;
    answer.gone = false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        answer.status = status.toInt();
    answer.error = networkErrorOf(reply->error());
    // An aborted oversized body also carries the abort's error, so tooLarge is what tells it from
    // a cancelled request.
    answer.errorText = reply->errorString();
    if (!arriving->tooLarge) {
        // Without a limit the whole body is read here; with one, only what is left, and the limit
        // is checked again: 900 bytes held plus 200 left exceed 1000, and the body is dropped.
        arriving->body += reply->readAll();
        if (asked.maxBytes && arriving->body.size() > *asked.maxBytes) {
            arriving->tooLarge = true;
            arriving->body.clear();
        }
    }
    answer.tooLarge = arriving->tooLarge;
    answer.body = std::move(arriving->body);
    co_return answer;
}

class QtPlainNetwork final : public PlainNetwork
{
public:
    explicit QtPlainNetwork(Cookies cookies)
    {
        // Image hosts and the like get no cookies of anyone else's.
        if (cookies == Cookies::None)
            m_network.setCookieJar(nullptr);
    }

    QCoro::Task<PlainAnswer> get(PlainGet request, CancelToken token) const override
    {
        // get() is const but starting a request is not, hence the cast. The QPointer lets fetch()
        // notice a destroyed manager.
        return fetch(QPointer<QNetworkAccessManager>(const_cast<TrustingNetworkAccessManager *>(&m_network)),
                     std::move(request), std::move(token));
    }

private:
    TrustingNetworkAccessManager m_network;
};

} // namespace

std::shared_ptr<PlainNetwork> qtPlainNetwork(PlainNetwork::Cookies cookies)
{
    return std::make_shared<QtPlainNetwork>(cookies);
}

} // namespace orvo
