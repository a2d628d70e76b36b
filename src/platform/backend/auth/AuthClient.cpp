#include "platform/backend/auth/AuthClient.h"

#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/auth/AuthCallbackLink.h"
#include "platform/backend/auth/AuthErrorDecoding.h"
#include "platform/backend/auth/AuthLinkError.h"
#include "platform/backend/auth/AuthStorageError.h"
#include "platform/backend/auth/Pkce.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/diagnostics/Redaction.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/keychain/KeychainStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace orvo {

namespace {

// QCoro 0.8 moves from a non-const lvalue given to co_return, so members are
// always returned as explicit copies.

constexpr QStringView kAuthArea = u"Auth";
// Values that come from outside (a typed code, a link) are registered as
// secrets only when they are long enough to be one: registering "e" would
// blank every "e" of every later log line. Codes are 6 to 10 digits; auth
// codes of links are UUIDs.
constexpr qsizetype kShortestCode = 6;
constexpr qsizetype kShortestAuthCode = 20;
constexpr auto kMaxRetryDelay = std::chrono::milliseconds(std::chrono::minutes(1));

QString describe(const std::exception &error)
{
    if (const auto *backend = dynamic_cast<const BackendError *>(&error))
        return backend->description();
    if (const auto *json = dynamic_cast<const JsonError *>(&error))
        return json->text();
    return QString::fromUtf8(error.what());
}

// A session answer: its tokens are registered as secrets before anything else
// happens to them, decoding included.
AuthSession sessionFrom(const BackendResponse &response, const QDateTime &receivedAt)
{
    const QJsonValue value = parseJson(response.body);
    const QJsonObject object = value.toObject();
    registerSecret(object.value(QStringLiteral("access_token")).toString());
    registerSecret(object.value(QStringLiteral("refresh_token")).toString());
    registerSecret(object.value(QStringLiteral("provider_token")).toString());
    registerSecret(object.value(QStringLiteral("provider_refresh_token")).toString());
    if (!value.isObject())
        throw JsonError(QString(), QStringLiteral("expected a session object"));
    return AuthSession::fromServerJson(object, receivedAt);
}

QCoro::Task<QString> readyValue(QString value)
{
    co_return value;
}

QCoro::Task<std::optional<QString>> noRenewal()
{
    co_return std::nullopt;
}

} // namespace

QString defaultAuthKeychainService()
{
    return QStringLiteral("orvo-tovel.auth");
}

AuthClient::AuthClient(const BackendHttp &http, KeychainStore &keychain, AuthClientOptions options, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_keychain(keychain)
    , m_options(std::move(options))
{
    registerSecret(m_http.anonKey());
}

AuthClient::~AuthClient() = default;

QString AuthClient::accessToken() const
{
    return m_session ? m_session->accessToken : QString();
}

BackendRequest AuthClient::authRequest(QByteArray method, const QString &path, QList<QPair<QString, QString>> query,
                                       std::optional<QJsonObject> body, const QString &bearer) const
{
    BackendRequest request;
    request.method = std::move(method);
    request.path = QStringLiteral("/auth/v1") + path;
    request.query = std::move(query);
    // Auth calls carry their own bearer: asking the core's provider would ask
    // this client again, from inside its own refresh.
    request.authorize = false;
    request.headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + bearer.toUtf8()));
    request.headers.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
    if (body) {
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    return request;
}

bool AuthClient::publish(std::optional<AuthStateChange> change)
{
    const QPointer<AuthClient> self(this);
    const QString token = accessToken();
    if (token != m_toldToken) {
        m_toldToken = token;
        emit accessTokenChanged(token);
        if (!self)
            return false;
    }
    if (change)
        emit authStateChanged(*change);
    return !self.isNull();
}

// --- the saved session -------------------------------------------------------

QCoro::Task<void> AuthClient::ensureLoaded()
{
    if (m_loaded)
        co_return;
    // The task is named, its lambda made outside the co_await: a form GCC 12
    // compiles reliably (scripts/check-coroutine-forms).
    QCoro::Task<void> loading = m_loadFlight.run([this] { return readStore(); });
    co_await std::move(loading);
}

QCoro::Task<void> AuthClient::readStore()
{
    auto guard = LifetimeGuard(this, &AuthClient::m_epoch);
    const KeychainResult result = co_await m_keychain.read(m_options.storage.service, m_options.storage.account);
    if (!guard)
        throw CancelledError();
    if (m_loaded || !guard.current())
        co_return; // a sign-in or sign-out since then decides
    if (result.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("the saved session could not be read from the keychain: %1").arg(result.errorText));
        throw AuthStorageError(result.errorText);
    }
    holdStored(result);
}

void AuthClient::adoptStoredItem(const KeychainResult &result, quint64 epoch)
{
    if (m_loaded || m_epoch != epoch || result.isUnavailable())
        return;
    holdStored(result);
}

void AuthClient::holdStored(const KeychainResult &result)
{
    std::optional<AuthSession> stored;
    if (result.isSuccess()) {
        try {
            stored = AuthSession::fromStoredJson(result.data);
            registerSecret(stored->accessToken);
            registerSecret(stored->refreshToken);
        } catch (const JsonError &error) {
            diagnostic(kAuthArea, QStringLiteral("the saved session is unreadable and was ignored: %1").arg(error.text()));
        }
    }
    m_loaded = true;
    m_session = std::move(stored);
    if (m_session)
        startRefreshLoop();
    publish(std::nullopt);
}

QCoro::Task<void> AuthClient::save(AuthSession session)
{
    const KeychainResult written =
        co_await m_keychain.write(m_options.storage.service, m_options.storage.account, session.toStoredJson());
    if (written.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("a new session could not be saved to the keychain: %1").arg(written.errorText));
        throw AuthStorageError(written.errorText);
    }
}

QCoro::Task<std::optional<AuthSession>> AuthClient::savedSession()
{
    auto guard = LifetimeGuard(this);
    co_await ensureLoaded();
    if (!guard)
        throw CancelledError();
    co_return std::optional<AuthSession>(m_session);
}

QCoro::Task<AuthSession> AuthClient::session()
{
    auto guard = LifetimeGuard(this);
    co_await ensureLoaded();
    if (!guard)
        throw CancelledError();
    if (!m_session)
        throw AuthSessionMissingError();
    if (m_session->secondsLeft() >= kConfirmedWithoutRefresh.count())
        co_return AuthSession(*m_session);
    auto awaited = co_await refreshSession();
    co_return awaited;
}

QCoro::Task<AuthStateChange> AuthClient::initialSession()
{
    AuthStateChange change;
    change.event = AuthEvent::InitialSession;
    try {
        // No saved session (every start that shows the sign-in form) is told
        // without an exception: unwinding one reads the unwind tables in.
        auto guard = LifetimeGuard(this);
        co_await ensureLoaded();
        if (!guard)
            throw CancelledError();
        if (m_session)
            change.session = co_await session();
    } catch (const CancelledError &) {
        throw;
    } catch (...) {
        change.session.reset();
    }
    co_return change;
}

// --- sign-in -----------------------------------------------------------------

QCoro::Task<void> AuthClient::requestOtp(QString email)
{
    auto guard = LifetimeGuard(this);
    const QString verifier = makeCodeVerifier();
    registerSecret(verifier);
    const KeychainResult stored = co_await m_keychain.write(
        m_options.storage.service, m_options.storage.codeVerifierAccount(), verifier.toUtf8());
    if (!guard)
        throw CancelledError();
    if (stored.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("the code verifier could not be saved to the keychain: %1").arg(stored.errorText));
        throw AuthStorageError(stored.errorText);
    }

    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("code_challenge"), codeChallengeS256(verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")},
    };
    BackendHttp http = m_http;
    BackendRequest request = authRequest("POST", QStringLiteral("/otp"),
                                         {{QStringLiteral("redirect_to"), m_options.redirectUrl}}, body, m_http.anonKey());
    const BackendResponse response = co_await http.send(std::move(request));
    if (!response.isSuccess())
        throw authApiErrorFrom(response);
}

QCoro::Task<AuthSession> AuthClient::verifyOtp(QString email, QString code)
{
    if (code.size() >= kShortestCode)
        registerSecret(code);
    const QJsonObject body{
        {QStringLiteral("type"), QStringLiteral("email")},
        {QStringLiteral("email"), email},
        {QStringLiteral("token"), code},
    };
    BackendRequest request = authRequest("POST", QStringLiteral("/verify"), {}, body, m_http.anonKey());
    auto awaited = co_await signInWith(std::move(request));
    co_return awaited;
}

QCoro::Task<AuthSession> AuthClient::sessionFromLink(QUrl link)
{
    auto guard = LifetimeGuard(this);
    const AuthCallbackLink parsed = AuthCallbackLink::parse(link);
    if (parsed.authCode.size() >= kShortestAuthCode)
        registerSecret(parsed.authCode);
    const QString verifierAccount = m_options.storage.codeVerifierAccount();
    const KeychainResult verifier = co_await m_keychain.read(m_options.storage.service, verifierAccount);
    if (!guard)
        throw CancelledError();
    if (verifier.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("the code verifier could not be read from the keychain: %1").arg(verifier.errorText));
        throw AuthStorageError(verifier.errorText);
    }
    const QString verifierText = QString::fromUtf8(verifier.data);
    registerSecret(verifierText);
    if (!verifier.isSuccess() || verifierText.isEmpty())
        throw AuthLinkError(AuthLinkError::Reason::NoCodeVerifier,
                            QStringLiteral("This sign-in link was not requested from this computer. Request a new code."));

    const QJsonObject body{
        {QStringLiteral("auth_code"), parsed.authCode},
        {QStringLiteral("code_verifier"), verifierText},
    };
    BackendRequest request = authRequest("POST", QStringLiteral("/token"),
                                         {{QStringLiteral("grant_type"), QStringLiteral("pkce")}}, body, m_http.anonKey());
    const AuthSession signedIn = co_await signInWith(std::move(request));
    if (!guard)
        co_return signedIn;
    // Used up: the auth service accepts each code once.
    co_await m_keychain.remove(m_options.storage.service, verifierAccount);
    co_return signedIn;
}

QCoro::Task<AuthSession> AuthClient::signInWith(BackendRequest request)
{
    auto guard = LifetimeGuard(this);
    BackendHttp http = m_http;
    const BackendResponse response = co_await http.send(std::move(request));
    const QDateTime receivedAt = QDateTime::currentDateTimeUtc();
    if (!guard)
        throw CancelledError();
    if (!response.isSuccess())
        throw authApiErrorFrom(response);
    const AuthSession signedIn = sessionFrom(response, receivedAt);

    co_await save(signedIn);
    if (!guard)
        throw CancelledError();
    ++m_epoch;
    m_loaded = true;
    m_session = signedIn;
    startRefreshLoop();
    publish(AuthStateChange{AuthEvent::SignedIn, signedIn});
    co_return signedIn;
}

// --- refresh -----------------------------------------------------------------

QCoro::Task<AuthSession> AuthClient::refreshSession()
{
    return m_refreshFlight.run([this] { return refreshOnce(); });
}

QCoro::Task<AuthSession> AuthClient::refreshOnce()
{
    auto guard = LifetimeGuard(this, &AuthClient::m_epoch);
    co_await ensureLoaded();
    if (!guard)
        throw CancelledError();
    if (!m_session)
        throw AuthSessionMissingError();
    // Taken after loading: reading the keychain may not change the epoch, but
    // a sign-in during the read would have.
    guard = LifetimeGuard(this, &AuthClient::m_epoch);

    const QJsonObject body{{QStringLiteral("refresh_token"), m_session->refreshToken}};
    BackendHttp http = m_http;
    BackendRequest request = authRequest("POST", QStringLiteral("/token"),
                                         {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}}, body,
                                         m_http.anonKey());
    const BackendResponse response = co_await http.send(std::move(request));
    const QDateTime receivedAt = QDateTime::currentDateTimeUtc();
    if (!guard)
        throw CancelledError();
    if (!guard.current()) {
        // Signed out or in again meanwhile: this answer belongs to an old session.
        if (!m_session)
            throw AuthSessionMissingError();
        co_return AuthSession(*m_session);
    }
    if (!response.isSuccess()) {
        const AuthApiError error = authApiErrorFrom(response);
        if (!isSessionEndingCode(error.errorCode()))
            throw error;
        co_await dropSession(error.errorCode());
        throw AuthSessionMissingError();
    }

    const AuthSession refreshed = sessionFrom(response, receivedAt);
    co_await save(refreshed);
    if (!guard)
        throw CancelledError();
    if (!guard.current()) {
        if (!m_session)
            throw AuthSessionMissingError();
        co_return AuthSession(*m_session);
    }
    m_session = refreshed;
    publish(AuthStateChange{AuthEvent::TokenRefreshed, refreshed});
    co_return refreshed;
}

QCoro::Task<void> AuthClient::dropSession(QString reason)
{
    auto guard = LifetimeGuard(this);
    const bool held = m_session.has_value();
    const quint64 epoch = ++m_epoch;
    m_loaded = true;
    m_session.reset();
    m_refreshLoop.cancel();
    diagnostic(kAuthArea, QStringLiteral("the session was ended by the auth service (%1)").arg(reason));

    const KeychainResult removed = co_await m_keychain.remove(m_options.storage.service, m_options.storage.account);
    if (!guard)
        co_return;
    if (removed.isUnavailable())
        diagnostic(kAuthArea, QStringLiteral("the ended session could not be deleted from the keychain: %1").arg(removed.errorText));
    if (held && m_epoch == epoch)
        publish(AuthStateChange{AuthEvent::SignedOut, std::nullopt});
}

qint64 AuthClient::msUntilRefresh(const AuthSession &session) const
{
    const qint64 lifetimeMs = session.expiresIn * 1000;
    const qint64 marginMs = std::min<qint64>(m_options.refreshMargin.count(), lifetimeMs / 2);
    return session.expiresAt * 1000 - marginMs - QDateTime::currentMSecsSinceEpoch();
}

void AuthClient::startRefreshLoop()
{
    if (!m_options.autoRefresh)
        return;
    m_refreshLoop.start([this](CancelToken token) { return refreshLoop(std::move(token)); });
}

void AuthClient::setRefreshAhead(bool on)
{
    if (on == m_refreshAhead)
        return;
    m_refreshAhead = on;
    if (m_session)
        startRefreshLoop();
}

QCoro::Task<void> AuthClient::refreshLoop(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    std::chrono::milliseconds retryDelay = m_options.retryDelay;
    bool refreshedLast = false;
    while (m_session) {
        // Refresh tokens always change with a refresh; access tokens issued
        // within the same second may not.
        const QString watchedToken = m_session->refreshToken;
        qint64 waitMs = msUntilRefresh(*m_session);
        // With the server's clock far behind ours (or a tiny lifetime) a fresh
        // token can already look due; half its lifetime, and at least a
        // second, keeps such refreshes from running back to back.
        if (refreshedLast)
            waitMs = std::max({waitMs, m_session->expiresIn * 1000 / 2, qint64(1000)});
        else if (m_refreshAhead)
            waitMs = std::min<qint64>(waitMs, retryDelay.count());
        if (waitMs > 0) {
            co_await sleepFor(std::chrono::milliseconds(waitMs), token);
            if (!guard || token.isCancelled() || !m_session)
                co_return;
            if (m_session->refreshToken != watchedToken) {
                m_refreshAhead = false;
                continue; // refreshed by someone else meanwhile: due later
            }
        }

        bool failed = false;
        try {
            co_await refreshSession();
            refreshedLast = true;
            m_refreshAhead = false;
            retryDelay = m_options.retryDelay;
        } catch (const AuthSessionMissingError &) {
            co_return;
        } catch (const CancelledError &) {
            co_return;
        } catch (const std::exception &error) {
            diagnostic(kAuthArea, QStringLiteral("the automatic refresh failed, next try in %1 ms: %2")
                                  .arg(retryDelay.count())
                                  .arg(describe(error)));
            failed = true;
        }
        if (!guard || token.isCancelled())
            co_return;
        if (failed) {
            refreshedLast = false;
            co_await sleepFor(retryDelay, token);
            if (!guard || token.isCancelled())
                co_return;
            retryDelay = std::min(retryDelay * 2, kMaxRetryDelay);
        }
    }
}

// --- bearer, user, sign-out ----------------------------------------------------

QCoro::Task<QString> AuthClient::bearer()
{
    auto guard = LifetimeGuard(this);
    const QString anonKey = m_http.anonKey();
    try {
        co_await ensureLoaded();
        if (!guard)
            throw CancelledError();
        if (!m_session)
            co_return anonKey;
        if (msUntilRefresh(*m_session) > 0)
            co_return QString(m_session->accessToken);
        const AuthSession refreshed = co_await refreshSession();
        co_return refreshed.accessToken;
    } catch (const AuthSessionMissingError &) {
        co_return anonKey;
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        diagnostic(kAuthArea, QStringLiteral("the session could not be refreshed before a request: %1").arg(describe(error)));
    }
    if (!guard)
        throw CancelledError();
    co_return m_session ? QString(m_session->accessToken) : anonKey;
}

BackendHttp::BearerProvider AuthClient::bearerProvider()
{
    return [client = QPointer<AuthClient>(this), anonKey = m_http.anonKey()]() -> QCoro::Task<QString> {
        if (client)
            return client->bearer();
        return readyValue(anonKey);
    };
}

QCoro::Task<std::optional<QString>> AuthClient::renewedBearer(QString refused)
{
    auto guard = LifetimeGuard(this);
    try {
        co_await ensureLoaded();
        if (!guard)
            throw CancelledError();
        if (!m_session)
            co_return std::nullopt;
        if (m_session->accessToken != refused)
            co_return QString(m_session->accessToken);
        const AuthSession refreshed = co_await refreshSession();
        co_return refreshed.accessToken;
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &error) {
        diagnostic(kAuthArea, QStringLiteral("a refused token could not be renewed: %1").arg(describe(error)));
    }
    co_return std::nullopt;
}

BackendHttp::BearerRenewal AuthClient::bearerRenewal()
{
    return [client = QPointer<AuthClient>(this)](QString refused) -> QCoro::Task<std::optional<QString>> {
        if (client)
            return client->renewedBearer(std::move(refused));
        return noRenewal();
    };
}

QCoro::Task<AuthUser> AuthClient::user()
{
    auto guard = LifetimeGuard(this);
    const AuthSession current = co_await session();
    if (!guard)
        throw CancelledError();
    auto epochGuard = LifetimeGuard(this, &AuthClient::m_epoch);

    BackendHttp http = m_http;
    BackendRequest request = authRequest("GET", QStringLiteral("/user"), {}, std::nullopt, current.accessToken);
    const BackendResponse response = co_await http.send(std::move(request));
    if (!epochGuard)
        throw CancelledError();
    if (!response.isSuccess()) {
        const AuthApiError error = authApiErrorFrom(response);
        if (!isSessionEndingCode(error.errorCode()) || !epochGuard.current())
            throw error;
        co_await dropSession(error.errorCode());
        throw AuthSessionMissingError();
    }
    co_return AuthUser::fromJson(JsonReader::fromValue(parseJson(response.body)));
}

QCoro::Task<void> AuthClient::signOut()
{
    auto guard = LifetimeGuard(this);
    co_await ensureLoaded();
    if (!guard)
        throw CancelledError();
    if (!m_session)
        co_return;

    const QString oldAccessToken = m_session->accessToken;
    const quint64 epoch = ++m_epoch;
    m_loaded = true;
    m_session.reset();
    m_refreshLoop.cancel();
    BackendHttp http = m_http;
    const BackendRequest logout = authRequest(
        "POST", QStringLiteral("/logout"), {{QStringLiteral("scope"), QStringLiteral("local")}}, std::nullopt,
        oldAccessToken);

    const KeychainResult removed = co_await m_keychain.remove(m_options.storage.service, m_options.storage.account);
    if (!guard)
        throw CancelledError();
    if (removed.isUnavailable())
        diagnostic(kAuthArea, QStringLiteral("the signed-out session could not be deleted from the keychain: %1").arg(removed.errorText));
    if (m_epoch == epoch)
        publish(AuthStateChange{AuthEvent::SignedOut, std::nullopt});

    // Nothing of this client is touched from here on: a listener may even
    // have destroyed it, and the server should still end the session.
    std::exception_ptr requestError;
    try {
        const BackendResponse response = co_await http.send(logout);
        const int status = response.status;
        if (!response.isSuccess() && status != 401 && status != 403 && status != 404)
            throw authApiErrorFrom(response);
    } catch (...) {
        requestError = std::current_exception();
    }
    if (removed.isUnavailable())
        throw AuthStorageError(removed.errorText);
    if (requestError)
        std::rethrow_exception(requestError);
}

} // namespace orvo
