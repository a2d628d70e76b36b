#pragma once

#include "platform/backend/auth/AuthClient.h"
#include "platform/net/TlsConfiguration.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace orvo {

class BackendClient;
struct BackendClientOptions;
class BuildSettings;
class KeychainStore;

// Where sign-in links return; the auth client sends it as redirect_to.
inline constexpr char kAuthRedirectURL[] = "zazazidor://auth-callback";
QUrl authRedirectURL();

// The backend project this process talks to.
struct SupabaseConfiguration
{
    QUrl baseURL;    // https, with whatever port or path the configured host carried
    QString anonKey; // exactly as configured
};

// The generic-password item of the saved session: the auth client's own
// location type, so the service name has a single source.
using AuthStorageItem = AuthStorageLocation;

// The process's one backend client with its configuration. The static
// configuration operations throw ConfigurationError with the text to show
// when the configuration is missing or unusable.
class SupabaseManager final
{
public:
    // The process's instance, built on first use from loadConfiguration()
    // with the system keychain; never released. Throws ConfigurationError
    // (then a later call tries again). GUI thread.
    static SupabaseManager &shared();

    // A manager over the given configuration and keychain (which must outlive
    // it): the request guard first, then the client with the auth storage at
    // authStorageLocation(baseURL). `ssl` is applied to every request (tests
    // use it to trust a local backend's certificate).
    SupabaseManager(SupabaseConfiguration configuration, KeychainStore &keychain,
                    std::optional<TlsConfiguration> ssl = std::nullopt);
    ~SupabaseManager();
    SupabaseManager(const SupabaseManager &) = delete;
    SupabaseManager &operator=(const SupabaseManager &) = delete;

    BackendClient &client() const noexcept { return *m_client; }
    const QUrl &baseURL() const noexcept { return m_baseURL; }
    const QString &anonKey() const noexcept { return m_anonKey; }
    KeychainStore &keychain() const noexcept { return m_keychain; }

    // The client options for a backend: auth storage, redirect, refresh.
    static BackendClientOptions clientOptions(const QUrl &baseURL, std::optional<TlsConfiguration> ssl);

    // SUPABASE_HOST, then SUPABASE_ANON_KEY, from the environment or else
    // the build-time settings file.
    static SupabaseConfiguration loadConfiguration();
    static SupabaseConfiguration loadConfiguration(const BuildSettings &settings);

    // The host trimmed, "https://" added when it has no scheme; plain http is
    // refused. Qt keeps the host in lower case; a path keeps its case.
    static QUrl normalizedBaseURL(const QString &host);

private:
    QUrl m_baseURL;
    QString m_anonKey;
    KeychainStore &m_keychain;
    std::unique_ptr<BackendClient> m_client;
};

// The saved session's keychain item for a backend: the account is named after
// the first label of the host (the project reference), or "localhost-<port>"
// for a loopback host with a port. The service is defaultAuthKeychainService().
AuthStorageLocation authStorageLocation(const QUrl &baseURL);

// "localhost", "127.0.0.1", "::1" or "[::1]", in any case.
bool isLoopbackHost(const std::optional<QString> &host);

} // namespace orvo
