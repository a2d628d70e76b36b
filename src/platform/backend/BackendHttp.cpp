#include "platform/backend/BackendHttp.h"
#include "platform/net/EarlyConnection.h"
#include "platform/net/QtTls.h"
#include "platform/net/ReplyAwait.h"
#include "platform/net/SendOnce.h"

#include "platform/async/CancelledError.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>
#include <utility>

namespace orvo {

struct BackendHttp::Shared
{
    QUrl baseUrl;
    QString anonKey;
    QPointer<QNetworkAccessManager> network;
    NetworkSource source; // until the manager is made
    BearerProvider bearer;
    BearerRenewal renewal;
    std::optional<TlsConfiguration> ssl;
};

namespace {

constexpr const char *redirectRefusedProperty = "orvo.redirectRefused";
constexpr const char *tooLargeProperty = "orvo.responseTooLarge";

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QByteArray encodeQuery(const QList<QPair<QString, QString>> &query)
{
    QByteArray encoded;
    for (const auto &[key, value] : query) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

// Failures below HTTP (connection, TLS, time-out, an answer cut off, a
// malformed answer): whatever status line may have arrived, the answer is not
// complete. Qt also reports HTTP statuses as errors (400 as an invalid
// operation, 407 as a proxy error, ...); those are answers.
bool isTransportFailure(QNetworkReply::NetworkError error, int status)
{
    const int code = static_cast<int>(error);
    if (code > 0 && code < 100)
        return true;
    if (code > 100 && code < 200)
        return !(error == QNetworkReply::ProxyAuthenticationRequiredError && status == 407);
    return error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ContentReSendError;
}

// The data service's refusal of a token past its expiry (PostgREST's
// PGRST303), as its code says: a refresh renews what it refused. Other
// refusals (a token it never signed, no token) are not renewed here.
bool refusedForExpiredToken(const BackendResponse &response)
{
    if (response.status != 401)
        return false;
    const QJsonDocument body = QJsonDocument::fromJson(response.body);
    return body.isObject() && body.object().value(QLatin1String("code")).toString() == QLatin1String("PGRST303");
}

// Reads alone may be sent again by Qt; everything else changes something.
bool isRepeatable(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}

QCoro::Task<BackendResponse> perform(QPointer<QNetworkAccessManager> network, QNetworkRequest request,
                                     QByteArray method, std::optional<QByteArray> body, CancelToken token,
                                     std::optional<qint64> maxResponseBytes)
{
    token.throwIfCancelled();
    if (!network)
        throw CancelledError();
    // Made while the connection opened early is still shaking hands, a
    // request goes on it once it is open rather than on one of its own; a
    // handshake that hangs holds it no more than a moment, so the request's
    // own time-out still says how long the operator waits.
    if (QNetworkReply *opening = earlyConnectionUnderWay(*network)) {
        co_await ReplyDone(opening, std::chrono::milliseconds(500));
        token.throwIfCancelled();
        if (!network)
            throw CancelledError();
    }

    const QUrl origin = request.url();
    QNetworkReply *raw = nullptr;
    if (!isRepeatable(method)) {
        // Also without a body: only a body that cannot rewind stops the re-send.
        raw = sendOnce(*network, std::move(request), method, body.value_or(QByteArray()));
    } else if (body) {
        auto *buffer = new QBuffer();
        buffer->setData(*body);
        buffer->open(QIODevice::ReadOnly);
        raw = network->sendCustomRequest(request, method, buffer);
        buffer->setParent(raw);
    } else if (method == "HEAD") {
        // Qt knows a HEAD answer has no body only when it is sent as one;
        // as a custom verb it waits for the bytes its Content-Length names.
        raw = network->head(request);
    } else {
        raw = network->sendCustomRequest(request, method);
    }
    const ReplyOwner owner{raw};

    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, origin](const QUrl &target) {
        if (sameOrigin(origin, target)) {
            emit raw->redirectAllowed();
        } else {
            raw->setProperty(redirectRefusedProperty, true);
            raw->abort();
        }
    });
    token.abortOnCancel(raw);
    if (maxResponseBytes) {
        // Checked as the answer arrives: its stated length once the head is
        // in, then what has come so far. Qt throttles its progress signal, so
        // a body that stalls after a first chunk would otherwise be waited for.
        const auto cutOff = [raw] {
            if (raw->property(tooLargeProperty).toBool())
                return;
            raw->setProperty(tooLargeProperty, true);
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        };
        const qint64 limit = *maxResponseBytes;
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, limit, cutOff] {
            bool known = false;
            const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > limit)
                cutOff();
        });
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, limit, cutOff] {
            if (raw->bytesAvailable() > limit)
                cutOff();
        });
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [limit, cutOff](qint64 received, qint64 total) {
            if (received > limit || total > limit)
                cutOff();
        });
    }

    co_await ReplyDone(raw);

    if (token.isCancelled() || !owner.reply)
        throw CancelledError();
    if (auto refusal = GuardedNetworkAccessManager::refusalOf(raw))
        throw GuardRefusalError(refusal->domain, refusal->code, refusal->description);
    if (raw->property(tooLargeProperty).toBool())
        throw ResponseTooLargeError(*maxResponseBytes);
    if (raw->property(redirectRefusedProperty).toBool())
        throw TransportError(QNetworkReply::ProtocolUnknownError,
                             QStringLiteral("A redirect to another origin was refused."));

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(raw->error(), status.toInt()) || !status.isValid() || status.toInt() <= 0) {
        // Without a caller's cancellation, an aborted transfer is the time-out.
        if (raw->error() == QNetworkReply::OperationCanceledError || raw->error() == QNetworkReply::TimeoutError)
            throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
        // Qt wanted to send a write again after its connection closed unanswered.
        if (raw->error() == QNetworkReply::ContentReSendError)
            throw TransportError(QNetworkReply::RemoteHostClosedError,
                                 QStringLiteral("The connection closed before an answer arrived."));
        throw TransportError(raw->error(), raw->errorString());
    }

    BackendResponse response;
    response.status = status.toInt();
    response.headers = raw->rawHeaderPairs();
    response.body = raw->readAll();
    co_return response;
}

} // namespace

QByteArray BackendResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// The manager, made by its source the first time; a manager gone since is not
// made again (its requests then end as cancelled).
QNetworkAccessManager *BackendHttp::madeNetwork(Shared &shared)
{
    if (!shared.network && shared.source) {
        const NetworkSource source = std::move(shared.source);
        shared.source = nullptr;
        shared.network = source();
    }
    return shared.network.data();
}

BackendHttp::BackendHttp(QUrl baseUrl, QString anonKey, QNetworkAccessManager *network)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->baseUrl = std::move(baseUrl);
    m_shared->anonKey = std::move(anonKey);
    m_shared->network = network;
}

BackendHttp::BackendHttp(QUrl baseUrl, QString anonKey, NetworkSource source)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->baseUrl = std::move(baseUrl);
    m_shared->anonKey = std::move(anonKey);
    m_shared->source = std::move(source);
}

const QUrl &BackendHttp::baseUrl() const noexcept
{
    return m_shared->baseUrl;
}

const QString &BackendHttp::anonKey() const noexcept
{
    return m_shared->anonKey;
}

QNetworkAccessManager *BackendHttp::network() const
{
    return madeNetwork(*m_shared);
}

void BackendHttp::setBearerProvider(BearerProvider provider)
{
    m_shared->bearer = std::move(provider);
}

void BackendHttp::setBearerRenewal(BearerRenewal renewal)
{
    m_shared->renewal = std::move(renewal);
}

void BackendHttp::setSslConfiguration(std::optional<TlsConfiguration> configuration)
{
    m_shared->ssl = std::move(configuration);
}

const std::optional<TlsConfiguration> &BackendHttp::sslConfiguration() const noexcept
{
    return m_shared->ssl;
}

QUrl BackendHttp::urlFor(const QString &path, const QList<QPair<QString, QString>> &query) const
{
    QUrl url = m_shared->baseUrl;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    return url;
}

QCoro::Task<BackendResponse> BackendHttp::sendWith(std::shared_ptr<Shared> shared, QUrl url, BackendRequest spec,
                                                   CancelToken token)
{
    QString bearer = shared->anonKey;
    if (spec.authorize && shared->bearer)
        bearer = co_await shared->bearer();
    token.throwIfCancelled();

    const auto build = [&](const QString &carried) {
        QNetworkRequest request(url);
        if (shared->ssl)
            request.setSslConfiguration(qtConfiguration(*shared->ssl));
        request.setTransferTimeout(static_cast<int>(spec.timeout.count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setRawHeader("apikey", shared->anonKey.toUtf8());
        if (spec.authorize)
            request.setRawHeader("Authorization", "Bearer " + carried.toUtf8());
        for (const auto &[name, value] : spec.headers)
            request.setRawHeader(name, value);
        return request;
    };
    QNetworkRequest first = build(bearer);
    BackendResponse response
        = co_await perform(madeNetwork(*shared), std::move(first), spec.method, spec.body, token, spec.maxResponseBytes);
    // A token the server found expired is renewed once; the refusal came
    // before anything was done, so the same call goes again.
    if (!refusedForExpiredToken(response) || !spec.authorize || bearer == shared->anonKey || !shared->renewal)
        co_return response;
    const std::optional<QString> renewed = co_await shared->renewal(bearer);
    token.throwIfCancelled();
    if (!renewed || renewed->isEmpty() || *renewed == bearer)
        co_return response;
    QNetworkRequest again = build(*renewed);
    QCoro::Task<BackendResponse> retrying = perform(madeNetwork(*shared), std::move(again), spec.method, std::move(spec.body),
                                                    std::move(token), spec.maxResponseBytes);
    BackendResponse retried = co_await std::move(retrying);
    co_return retried;
}

QCoro::Task<BackendResponse> BackendHttp::send(BackendRequest request, CancelToken token) const
{
    const QUrl url = urlFor(request.path, request.query);
    return sendWith(m_shared, url, std::move(request), std::move(token));
}

} // namespace orvo
