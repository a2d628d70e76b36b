#include "platform/backend/BackendClient.h"

#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/keychain/KeychainStore.h"

namespace orvo {

namespace {

BackendHttp makeHttp(QUrl baseUrl, QString anonKey, GuardedNetworkAccessManager *network,
                     const std::optional<QSslConfiguration> &ssl)
{
    BackendHttp http(std::move(baseUrl), std::move(anonKey), network);
    http.setSslConfiguration(ssl);
    return http;
}

RealtimeOptions withSsl(RealtimeOptions options, const std::optional<QSslConfiguration> &ssl)
{
    if (ssl && !options.sslConfiguration)
        options.sslConfiguration = ssl;
    return options;
}

} // namespace

BackendClient::BackendClient(QUrl baseUrl, QString anonKey, KeychainStore &keychain,
                             std::shared_ptr<const RequestGuard> guard, BackendClientOptions options, QObject *parent)
    : QObject(parent)
    , m_network(new GuardedNetworkAccessManager(this))
    , m_http(makeHttp(std::move(baseUrl), std::move(anonKey), m_network, options.sslConfiguration))
    , m_rest(m_http)
    , m_storage(m_http)
    , m_functions(m_http)
    , m_auth(new AuthClient(m_http, keychain, std::move(options.auth), this))
    , m_realtime(new RealtimeClient(m_http, withSsl(std::move(options.realtime), options.sslConfiguration), this))
{
    m_network->setGuard(std::move(guard));
    // Copies of the core share this provider, so every client sends the
    // session's token from here on.
    m_http.setBearerProvider(m_auth->bearerProvider());
    m_http.setBearerRenewal(m_auth->bearerRenewal());
    m_realtime->setAccessTokenProvider(m_auth->bearerProvider());

    connect(m_auth, &AuthClient::accessTokenChanged, m_realtime, [this](const QString &token) {
        if (!token.isEmpty())
            m_realtime->setAccessToken(token);
    });
    connect(m_auth, &AuthClient::authStateChanged, m_realtime, [this](const AuthStateChange &change) {
        if (change.event == AuthEvent::SignedOut)
            m_realtime->sessionLost();
    });
}

BackendClient::~BackendClient() = default;

} // namespace orvo
