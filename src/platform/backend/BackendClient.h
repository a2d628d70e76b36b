#pragma once

#include "platform/backend/BackendHttp.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/backend/realtime/RealtimeOptions.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/storage/StorageClient.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvo {

class GuardedNetworkAccessManager;
class KeychainStore;
class RequestGuard;

struct BackendClientOptions
{
    AuthClientOptions auth;
    RealtimeOptions realtime;
    // Applied to every request and the websocket; Qt's default when empty.
    std::optional<TlsConfiguration> sslConfiguration;
};

// The one client of a backend project: the guarded network manager, the HTTP
// core and the five protocol clients, wired together so that every request
// carries the session's token (refreshed as needed), realtime joins get the
// current token after each refresh, and the socket closes when the session is
// lost.
class BackendClient : public QObject
{
    Q_OBJECT

public:
    BackendClient(QUrl baseUrl, QString anonKey, KeychainStore &keychain, std::shared_ptr<const RequestGuard> guard,
                  BackendClientOptions options, QObject *parent = nullptr);
    ~BackendClient() override;

    const QUrl &baseUrl() const noexcept { return m_http.baseUrl(); }
    const QString &anonKey() const noexcept { return m_http.anonKey(); }
    // Made at its first use (a request, the socket, an early connection);
    // tests watch its replies.
    GuardedNetworkAccessManager *network();
    const BackendHttp &http() const noexcept { return m_http; }

    AuthClient &auth() noexcept { return *m_auth; }
    RealtimeClient &realtime() noexcept { return *m_realtime; }
    const PostgrestClient &rest() const noexcept { return m_rest; }
    const StorageClient &storage() const noexcept { return m_storage; }
    const FunctionsClient &functions() const noexcept { return m_functions; }

private:
    // Made the first time, once: by a request of the core's or by network().
    std::shared_ptr<HttpTransport> madeTransport();

    std::shared_ptr<const RequestGuard> m_guard;
    std::shared_ptr<HttpTransport> m_transport;
    GuardedNetworkAccessManager *m_network = nullptr;
    BackendHttp m_http;
    PostgrestClient m_rest;
    StorageClient m_storage;
    FunctionsClient m_functions;
    AuthClient *m_auth;
    RealtimeClient *m_realtime;
};

} // namespace orvo
