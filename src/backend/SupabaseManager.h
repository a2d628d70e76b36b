#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvo {

class BuildSettings;

// The keychain service the auth client keeps the saved session under. It must
// equal the auth client's own default service name, so that the session the
// client saves is the one found at restore.
inline constexpr char kAuthKeychainService[] = "orvo-tovel.auth";

// Where sign-in links return; the auth client sends it as redirect_to.
inline constexpr char kAuthRedirectURL[] = "zazazidor://auth-callback";
QUrl authRedirectURL();

// The backend project this process talks to.
struct SupabaseConfiguration
{
    QUrl baseURL;    // https, with whatever port or path the configured host carried
    QString anonKey; // exactly as configured
};

// The generic-password item of the saved session.
struct AuthStorageItem
{
    QString service;
    QString account; // "sb-<host label>-auth-token"
};

// The process's backend configuration. Both operations throw
// ConfigurationError with the text to show when the configuration is missing
// or unusable.
class SupabaseManager final
{
public:
    // SUPABASE_HOST, then SUPABASE_ANON_KEY, from the environment or else
    // the build-time settings file.
    static SupabaseConfiguration loadConfiguration();
    static SupabaseConfiguration loadConfiguration(const BuildSettings &settings);

    // The host trimmed, "https://" added when it has no scheme; plain http is
    // refused. Qt keeps the host in lower case; a path keeps its case.
    static QUrl normalizedBaseURL(const QString &host);
};

// The saved session's keychain item for a backend: the account is named after
// the first label of the host (the project reference), or "localhost-<port>"
// for a loopback host with a port.
AuthStorageItem authStorageLocation(const QUrl &baseURL);

// "localhost", "127.0.0.1", "::1" or "[::1]", in any case.
bool isLoopbackHost(const std::optional<QString> &host);

} // namespace orvo
