#include "platform/backend/BackendHttp.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SingleFlight.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <coroutine>
#include <utility>
#include <variant>

namespace orvo {

struct BackendHttp::Shared
{
    QUrl baseUrl;
    QString anonKey;
    std::shared_ptr<HttpTransport> transport;
    TransportSource source; // until the transport is made
    SingleFlight<std::shared_ptr<HttpTransport>> making;
    BearerProvider bearer;
    BearerRenewal renewal;
    std::optional<TlsConfiguration> ssl;
};

namespace {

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

// The answer, or the failure as the backend client's error.
BackendResponse responseOf(TransportOutcome outcome, const std::optional<qint64> &maxResponseBytes)
{
    if (auto *failure = std::get_if<TransportFailure>(&outcome)) {
        switch (failure->kind) {
        case TransportFailure::Kind::Refused:
            throw GuardRefusalError(failure->refusal.domain, failure->refusal.code, failure->refusal.description);
        case TransportFailure::Kind::TooLarge:
            throw ResponseTooLargeError(maxResponseBytes.value_or(0));
        case TransportFailure::Kind::Network:
            break;
        }
        throw TransportError(failure->code, failure->description, failure->clockBehind);
    }
    TransportAnswer &answer = std::get<TransportAnswer>(outcome);
    BackendResponse response;
    response.status = answer.status;
    response.headers = std::move(answer.headers);
    response.body = std::move(answer.body);
    return response;
}

QCoro::Task<BackendResponse> perform(HttpTransport *transport, TransportRequest request, CancelToken token)
{
    token.throwIfCancelled();
    if (!transport)
        throw CancelledError();
    const std::optional<qint64> limit = request.maxResponseBytes;
    QCoro::Task<TransportOutcome> sending = transport->send(std::move(request), std::move(token));
    TransportOutcome outcome = co_await std::move(sending);
    co_return responseOf(std::move(outcome), limit);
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

// The transport, made by its source the first time, once; whoever asks while
// it is being made waits for that making (a network gone since ends its
// requests as cancelled). A source that threw is asked again next time.
QCoro::Task<HttpTransport *> BackendHttp::madeTransport(std::shared_ptr<Shared> shared)
{
    if (!shared->transport && shared->source) {
        QCoro::Task<std::shared_ptr<HttpTransport>> making = shared->making.run(shared->source);
        std::shared_ptr<HttpTransport> made = co_await std::move(making);
        if (shared->source) {
            shared->source = nullptr;
            shared->transport = std::move(made);
        }
    }
    co_return shared->transport.get();
}

BackendHttp::BackendHttp(QUrl baseUrl, QString anonKey, std::shared_ptr<HttpTransport> transport)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->baseUrl = std::move(baseUrl);
    m_shared->anonKey = std::move(anonKey);
    m_shared->transport = std::move(transport);
}

BackendHttp::BackendHttp(QUrl baseUrl, QString anonKey, TransportSource source)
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

QCoro::Task<HttpTransport *> BackendHttp::transport() const
{
    return madeTransport(m_shared);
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
        TransportRequest request;
        request.url = url;
        request.method = spec.method;
        request.tls = shared->ssl;
        request.timeout = spec.timeout;
        request.maxResponseBytes = spec.maxResponseBytes;
        request.headers.append({"apikey", shared->anonKey.toUtf8()});
        if (spec.authorize)
            request.headers.append({"Authorization", "Bearer " + carried.toUtf8()});
        // Set in this order: a caller's header of the same name replaces ours.
        request.headers.append(spec.headers);
        request.body = spec.body;
        return request;
    };
    TransportRequest first = build(bearer);
    // Once made, the transport is read as it is: a coroutine frame per
    // request only while it may still have to be made.
    HttpTransport *transport = shared->transport.get();
    if (!transport && shared->source) {
        QCoro::Task<HttpTransport *> making = madeTransport(shared);
        transport = co_await std::move(making);
    }
    QCoro::Task<BackendResponse> sending = perform(transport, std::move(first), token);
    BackendResponse response = co_await std::move(sending);
    // A token the server found expired is renewed once; the refusal came
    // before anything was done, so the same call goes again.
    if (!refusedForExpiredToken(response) || !spec.authorize || bearer == shared->anonKey || !shared->renewal)
        co_return response;
    const std::optional<QString> renewed = co_await shared->renewal(bearer);
    token.throwIfCancelled();
    if (!renewed || renewed->isEmpty() || *renewed == bearer)
        co_return response;
    TransportRequest again = build(*renewed);
    again.body = std::move(spec.body);
    QCoro::Task<BackendResponse> retrying = perform(transport, std::move(again), std::move(token));
    BackendResponse retried = co_await std::move(retrying);
    co_return retried;
}

QCoro::Task<BackendResponse> BackendHttp::send(BackendRequest request, CancelToken token) const
{
    const QUrl url = urlFor(request.path, request.query);
    return sendWith(m_shared, url, std::move(request), std::move(token));
}

} // namespace orvo
