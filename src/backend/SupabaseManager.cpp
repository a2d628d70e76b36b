#include "backend/SupabaseManager.h"

#include "backend/ConfigurationError.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/backend/BackendClient.h"
#include "platform/keychain/QtKeychainStore.h"
#include "platform/settings/BuildSettings.h"

#include <QLatin1String>
#include <QStringList>

#include <memory>
#include <utility>

namespace orvo {

namespace {

QString notConfiguredMessage(const QString &key)
{
    return QStringLiteral("%1 is not configured. Set it in /etc/xdg/orvo-tovel.conf (for every user of this "
                          "machine) or ~/.config/orvo-tovel.conf (for you), or set the %1 environment variable.")
        .arg(key);
}

QString required(const BuildSettings &settings, const QString &key)
{
    const std::optional<QString> value = settings.value(key);
    if (!value)
        throw ConfigurationError(notConfiguredMessage(key));
    return *value;
}

} // namespace

QUrl authRedirectURL()
{
    static const QUrl url(QString::fromLatin1(kAuthRedirectURL));
    return url;
}

SupabaseManager &SupabaseManager::shared()
{
    // Never released: the client lives as long as the process. A failed
    // build (configuration fault) throws and leaves nothing behind.
    static QtKeychainStore *keychain = new QtKeychainStore();
    static SupabaseManager *instance = new SupabaseManager(loadConfiguration(), *keychain);
    return *instance;
}

SupabaseManager::SupabaseManager(SupabaseConfiguration configuration, KeychainStore &keychain,
                                 std::optional<TlsConfiguration> ssl)
    : m_baseURL(std::move(configuration.baseURL))
    , m_anonKey(std::move(configuration.anonKey))
    , m_keychain(keychain)
{
    // The guard is handed over before the client exists, so no request of it
    // can pass unchecked.
    auto guard = std::make_shared<const ReadOnlyGuardURLProtocol>(m_anonKey);
    m_client = std::make_unique<BackendClient>(m_baseURL, m_anonKey, m_keychain, std::move(guard),
                                               clientOptions(m_baseURL, std::move(ssl)));
}

SupabaseManager::~SupabaseManager() = default;

BackendClientOptions SupabaseManager::clientOptions(const QUrl &baseURL, std::optional<TlsConfiguration> ssl)
{
    BackendClientOptions options;
    options.auth.storage = authStorageLocation(baseURL);
    options.auth.redirectUrl = authRedirectURL().toString();
    options.auth.autoRefresh = true;
    options.sslConfiguration = std::move(ssl);
    return options;
}

SupabaseConfiguration SupabaseManager::loadConfiguration()
{
    return loadConfiguration(BuildSettings());
}

SupabaseConfiguration SupabaseManager::loadConfiguration(const BuildSettings &settings)
{
    const QString host = required(settings, QStringLiteral("SUPABASE_HOST"));
    QString anonKey = required(settings, QStringLiteral("SUPABASE_ANON_KEY"));
    return SupabaseConfiguration{normalizedBaseURL(host), std::move(anonKey)};
}

QUrl SupabaseManager::normalizedBaseURL(const QString &host)
{
    const QString trimmed = host.trimmed();
    const QString lowered = trimmed.toLower();
    if (lowered.startsWith(QLatin1String("http://")))
        throw ConfigurationError(QStringLiteral("Orvo Tovel release builds use HTTPS."));
    const bool hasScheme = lowered.startsWith(QLatin1String("https://"));
    const QString withScheme = hasScheme ? trimmed : QStringLiteral("https://") + trimmed;
    QUrl url(withScheme, QUrl::StrictMode);
    // Only a bare origin works: another scheme would be read as a host, user
    // information would be sent along, and a path, query or fragment would
    // prefix every request and escape the request guard's path rules.
    const bool otherScheme = !hasScheme && trimmed.contains(QLatin1String("://"));
    const QString path = url.path();
    if (!url.isValid() || url.host().isEmpty() || otherScheme || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment() || (!path.isEmpty() && path != QLatin1String("/"))) {
        // A password in the value is never repeated back.
        const QString shown = url.userInfo().isEmpty() ? trimmed : url.toString(QUrl::RemoveUserInfo);
        throw ConfigurationError(QStringLiteral("Invalid SUPABASE_HOST: ") + shown);
    }
    url.setPath(QString());
    return url;
}

AuthStorageLocation authStorageLocation(const QUrl &baseURL)
{
    const QString host = baseURL.host();
    const QString labelSource = isLoopbackHost(host) && baseURL.port() != -1
        ? QStringLiteral("localhost-%1").arg(baseURL.port())
        : host;
    const QStringList pieces = labelSource.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QString label = pieces.isEmpty() ? labelSource : pieces.first();
    AuthStorageLocation location;
    location.account = QStringLiteral("sb-") + label + QStringLiteral("-auth-token");
    return location;
}

bool isLoopbackHost(const std::optional<QString> &host)
{
    if (!host)
        return false;
    const QString lowered = host->toLower();
    return lowered == QLatin1String("localhost") || lowered == QLatin1String("127.0.0.1")
        || lowered == QLatin1String("::1") || lowered == QLatin1String("[::1]");
}

} // namespace orvo
