/*
 * Builds one HTTP core, hands it to the protocol clients and connects the auth client to it and to
 * the realtime client. Auth supplies the bearer token for requests and the socket, and its signals
 * pass new tokens and sign-outs to realtime. The transport is made on first use and then shared by
 * the core and network().
 */
#include "platform/backend/BackendClient.h"

#include "platform/net/HttpTransport.h"
#include "platform/keychain/KeychainStore.h"

#include <QPointer>

namespace orvo {

namespace {

BackendHttp makeHttp(QUrl baseUrl, QString anonKey, BackendHttp::TransportSource transport,
                     const std::optional<TlsConfiguration> &ssl)
{
    BackendHttp http(std::move(baseUrl), std::move(anonKey), std::move(transport));
    http.setSslConfiguration(ssl);
    return http;
}

RealtimeOptions withSsl(RealtimeOptions options, const std::optional<TlsConfiguration> &ssl)
{
    // A TLS configuration set for realtime itself wins over the client-wide one.
    if (ssl && !options.sslConfiguration)
        options.sslConfiguration = ssl;
    return options;
}

} // namespace

BackendClient::BackendClient(QUrl baseUrl, QString anonKey, KeychainStore &keychain,
                             std::shared_ptr<const RequestGuard> guard, BackendClientOptions options, QObject *parent)
    : QObject(parent)
    , m_guard(std::move(guard))
    , m_http(makeHttp(
          std::move(baseUrl), std::move(anonKey),
          [client = QPointer<BackendClient>(this)] {
              // Made at once: this client links the network code.
              const auto made = [](QPointer<BackendClient> of) -> QCoro::Task<std::shared_ptr<HttpTransport>> {
                  // A core that outlives this client gets a null transport here, and its requests
                  // then end with CancelledError.
                  co_return of ? of->madeTransport() : nullptr;
              };
              return made(client);
          },
          options.sslConfiguration))
    , m_rest(m_http)
    , m_storage(m_http)
    , m_functions(m_http)
    , m_auth(new AuthClient(m_http, keychain, std::move(options.auth), this))
    , m_realtime(new RealtimeClient(m_http, withSsl(std::move(options.realtime), options.sslConfiguration), this))
{
    // Copies of the core share this provider, so every client sends the
    // session's token from here on.
    m_http.setBearerProvider(m_auth->bearerProvider());
    m_http.setBearerRenewal(m_auth->bearerRenewal());
    m_realtime->setAccessTokenProvider(m_auth->bearerProvider());

    connect(m_auth, &AuthClient::accessTokenChanged, m_realtime, [this](const QString &token) {
        // An empty token is not passed on; the sign-out event below ends the realtime session
        // instead.
        if (!token.isEmpty())
            m_realtime->setAccessToken(token);
    });
    connect(m_auth, &AuthClient::authStateChanged, m_realtime, [this](const AuthStateChange &change) {
        if (change.event == AuthEvent::SignedOut)
            m_realtime->sessionLost();
    });
}

// The auth and realtime clients are child objects, so QObject's destructor deletes them after the
// members here are gone.
BackendClient::~BackendClient() = default;

GuardedNetworkAccessManager *BackendClient::network()
{
    // The core's copies take this same transport when they first send.
    (void)madeTransport();
    // Filled in by makeGuardedTransport through the pointer it was given, so it is null until the
    // transport has been made.
    return m_network;
}

std::shared_ptr<HttpTransport> BackendClient::madeTransport()
{
    // Requests and network() both come through here; the check keeps them on one transport and one
    // network manager.
    if (!m_transport)
        m_transport = makeGuardedTransport(m_guard, this, &m_network);
    return m_transport;
}

} // namespace orvo
