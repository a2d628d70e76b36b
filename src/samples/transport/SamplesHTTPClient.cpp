/*
 * Sends the desk's procedure calls and file transfers over HTTP, and builds the realtime client,
 * all from one launch record. Procedure calls go through m_rest and file transfers through m_edge;
 * both start from request(), which adds the bearer token, and end in samplesSend, whose answer
 * bytes go back undecoded. The token sits in a shared string that request() and the realtime token
 * provider read at the time of use, so both see the same value.
 */
#include "samples/transport/SamplesHTTPClient.h"

#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/UuidText.h"
#include "platform/net/QtHttpTransport.h"
#include "samples/records/SamplesValues.h"
#include "samples/transport/SamplesShippingTransport.h"

#include <chrono>

namespace orvo {

namespace {

BackendHttp httpFor(const SamplesHTTPClient::Launch &launch, const QUrl &base)
{
    BackendHttp http(base, launch.anonKey, qtHttpTransport(launch.network));
    http.setSslConfiguration(launch.ssl);
    return http;
}

SamplesFailure reviewConfig()
{
    return SamplesFailure(QStringLiteral("review_config"), false);
}

} // namespace

// The token and both HTTP clients are built from m_launch, not from the moved-from parameter, so
// m_launch must be declared before them in the class: members initialise in declaration order.
SamplesHTTPClient::SamplesHTTPClient(Launch launch)
    : m_launch(std::move(launch))
    , m_token(std::make_shared<QString>(m_launch.accessToken))
    , m_rest(httpFor(m_launch, m_launch.restBase))
    , m_edge(httpFor(m_launch, m_launch.edgeBase))
{
}

// The token is read anew for each request, so a built request keeps the one it started with. An
// empty content type adds no header, as for the download, which has no body.
BackendRequest SamplesHTTPClient::request(QByteArray method, QString path, QByteArray contentType) const
{
    BackendRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.authorize = false;
    request.headers = {{"Authorization", "Bearer " + m_token->toUtf8()}};
    if (!contentType.isEmpty())
        request.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    request.timeout = std::chrono::seconds(60);
    return request;
}

QCoro::Task<std::shared_ptr<RealtimeClient>> SamplesHTTPClient::realtimeClient()
{
    const QUrl &auth = m_launch.authBase;
    if (auth.host() != QLatin1String("localhost") || auth.port() != m_launch.authPort)
        throw reviewConfig();
    QUrl socketBase;
    socketBase.setScheme(QStringLiteral("http"));
    socketBase.setHost(QStringLiteral("localhost"));
    socketBase.setPort(m_launch.realtimePort);
    // A port outside 0 to 65535 makes the URL invalid and ends here, before a client exists.
    if (!socketBase.isValid())
        throw reviewConfig();
    RealtimeOptions options;
    options.socketPath = QStringLiteral("/socket");
    options.socketHeaders = {{"apikey", m_launch.anonKey.toUtf8()}, {"Host", m_launch.realtimeHost}};
    auto client = std::make_shared<RealtimeClient>(BackendHttp(socketBase, m_launch.anonKey, qtHttpTransport(m_launch.network)),
                                                   options);
    // The provider reads the token current at each join, and keeps nothing alive.
    client->setAccessTokenProvider([weak = std::weak_ptr<QString>(m_token)]() -> QCoro::Task<QString> {
        // The weak pointer keeps the provider from extending the token's life; once its owners are
        // gone, a join gets an empty string.
        const std::shared_ptr<QString> token = weak.lock();
        co_return token ? *token : QString();
    });
    client->setAccessToken(*m_token);
    co_return client;
}

// Completes at once without a request, so success here proves nothing about the token.
QCoro::Task<void> SamplesHTTPClient::verifySession()
{
    co_return;
}

QCoro::Task<void> SamplesHTTPClient::refreshSession()
{
    co_return;
}

QCoro::Task<QByteArray> SamplesHTTPClient::rpc(QString procedure, QByteArray body)
{
    BackendRequest call = request("POST", QStringLiteral("/rpc/") + procedure, "application/json");
    call.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    call.body = std::move(body);
    auto awaited = co_await samplesSend(m_rest, std::move(call), false);
    co_return awaited;
}

QCoro::Task<QByteArray> SamplesHTTPClient::downloadFile(QUuid fileId)
{
    BackendRequest download = request("GET", QStringLiteral("/orvo-sample-files/file/") + lowerUuidText(fileId));
    download.maxResponseBytes = SamplesShippingTransport::kMaxFileBytes;
    auto awaited = co_await samplesSend(m_edge, std::move(download), false);
    co_return awaited;
}

QCoro::Task<QByteArray> SamplesHTTPClient::uploadFile(QUuid fileId, QByteArray data, QString contentType)
{
    BackendRequest upload = request("POST", QStringLiteral("/orvo-sample-files/upload"), contentType.toUtf8());
    // The body is the file's bytes alone, so the id travels in a header; a retry must pass the
    // same id.
    upload.headers.append(qMakePair(QByteArray("x-orvo-file-id"), lowerUuidText(fileId).toUtf8()));
    upload.body = std::move(data);
    QCoro::Task<QByteArray> sending = samplesSend(m_edge, std::move(upload), false);
    QByteArray answer = co_await std::move(sending);
    co_return answer;
}

} // namespace orvo
