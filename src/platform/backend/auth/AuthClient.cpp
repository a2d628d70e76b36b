/*
 * Signs a user in, keeps the session in the keychain and in m_session, and signs out again. Calls
 * that need the held session first go through ensureLoaded(), which fills m_session through
 * readStore() and holdStored(). Both kinds of sign-in end in signInWith(), which saves the new
 * session before holding it, and publish() then tells the listeners. m_epoch lets a result that
 * was started earlier find out that a sign-in or sign-out has overtaken it. The client may be
 * destroyed during a co_await, so a method that uses members afterwards checks its LifetimeGuard
 * first.
 */
#include "platform/backend/auth/AuthClient.h"

#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/auth/AuthCallbackLink.h"
#include "platform/backend/auth/AuthClientParts.h"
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

// QCoro 0.8 moves from a non-const lvalue given to co_return, so members are
// always returned as explicit copies (here and in AuthClientRefresh.cpp).

namespace {

// Values that come from outside (a typed code, a link) are registered as
// secrets only when they are long enough to be one: registering "e" would
// blank every "e" of every later log line. Codes are 6 to 10 digits; auth
// codes of links are UUIDs.
constexpr qsizetype kShortestCode = 6;
// A UUID is 36 characters long, so a real auth code passes this limit while a short word placed in
// a link does not.
constexpr qsizetype kShortestAuthCode = 20;

} // namespace

// A session answer: its tokens are registered as secrets before anything else
// happens to them, decoding included.
AuthSession authSessionFromAnswer(const BackendResponse &response, const QDateTime &receivedAt)
{
    // toObject() gives an empty object for any other JSON value, so the tokens can be looked up
    // and registered before the shape is checked below.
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

// Saved sessions and pending code verifiers are found under this name by default. Changing it
// leaves the existing items behind, and their users have to sign in again.
QString defaultAuthKeychainService()
{
    return QStringLiteral("orvo-tovel.auth");
}

// Nothing is read here: the keychain is first asked when a call reaches ensureLoaded(). The store
// is held by reference, while the HTTP core is a copy that shares its configuration.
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

// Sign-in calls pass the anonymous key as bearer, user() and signOut() the session's access token.
// The path is relative to the service, so "/otp" is sent as "/auth/v1/otp".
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
    // The auth service chooses the form of its error answers by this header, so a change here has
    // to go together with authApiErrorFrom().
    request.headers.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
    if (body) {
        request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    return request;
}

bool AuthClient::publish(std::optional<AuthStateChange> change)
{
    // A listener may delete this client inside either signal, so the pointer is tested before a
    // member is used again and for the result.
    const QPointer<AuthClient> self(this);
    const QString token = accessToken();
    if (token != m_toldToken) {
        // Noted before the signal, so that a publish() nested in a listener compares with the
        // token being told and does not announce it twice.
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
    // Once the flag is set the keychain is not read again. A failed read leaves it unset, so the
    // next call tries anew.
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
    // Unavailable is kept apart from a missing item: this path throws and leaves m_loaded false,
    // while a missing item goes on to holdStored() and counts as having no session.
    if (result.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("the saved session could not be read from the keychain: %1").arg(result.errorText));
        throw AuthStorageError(result.errorText);
    }
    holdStored(result);
}

void AuthClient::adoptStoredItem(const KeychainResult &result, quint64 epoch)
{
    // If the caller noted epoch 3 and a sign-in made it 4 during the read, the item is older than
    // the held session and must not replace it.
    if (m_loaded || m_epoch != epoch || result.isUnavailable())
        return;
    holdStored(result);
}

void AuthClient::holdStored(const KeychainResult &result)
{
    std::optional<AuthSession> stored;
    // A missing or unreadable item both end as loaded with no session. The unreadable one stays in
    // the keychain until a later save or removal at the same account.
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
    // No event goes with a first read; listeners hear only accessTokenChanged, and only if a token
    // was found. It comes last because a listener may destroy the client.
    publish(std::nullopt);
}

// Nothing of the client is used after the write, so the check for a destroyed client is left to
// the caller.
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
    // With exactly 30000 ms left the held session is returned without a request; with 29999 ms
    // left it is refreshed.
    if (m_session->msLeft() >= std::chrono::milliseconds(kConfirmedWithoutRefresh).count())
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
        // A cancellation must not look like "no session", or a listener would take a closing
        // client for a signed-out one.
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
    // Each request overwrites the verifier saved by the one before, so only the link of the latest
    // mail matches the saved verifier.
    const QString verifier = makeCodeVerifier();
    registerSecret(verifier);
    // Written before the request is sent: if the keychain fails, the call ends here and no mail
    // goes out whose link could not be completed.
    const KeychainResult stored = co_await m_keychain.write(
        m_options.storage.service, m_options.storage.codeVerifierAccount(), verifier.toUtf8());
    if (!guard)
        throw CancelledError();
    if (stored.isUnavailable()) {
        diagnostic(kAuthArea, QStringLiteral("the code verifier could not be saved to the keychain: %1").arg(stored.errorText));
        throw AuthStorageError(stored.errorText);
    }

    // Only the hash of the verifier is sent now. The verifier itself follows in sessionFromLink(),
    // which proves that the same client asked for the link.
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

// A typed code needs no verifier, so nothing is read from the keychain, and a verifier saved by
// requestOtp() stays there.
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
    // Throws for an unusable link before the keychain is read or anything is sent, so the saved
    // verifier remains for a good link.
    const AuthCallbackLink parsed = AuthCallbackLink::parse(link);
    if (parsed.authCode.size() >= kShortestAuthCode)
        registerSecret(parsed.authCode);
    const QString verifierAccount = m_options.storage.codeVerifierAccount();
    const KeychainResult verifier = co_await m_keychain.read(m_options.storage.service, verifierAccount);
    if (!guard)
        throw CancelledError();
    // Tested before the missing case below, so that a locked keychain is not reported as a link
    // requested from another computer.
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
    // A listener of SignedIn may have destroyed the client inside signInWith(). The sign-in still
    // succeeded, so the session is returned and only the clean-up is left out.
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
    // Taken as soon as the answer arrives, so that decoding and the keychain write do not shift
    // the time the session is counted from.
    const QDateTime receivedAt = QDateTime::currentDateTimeUtc();
    if (!guard)
        throw CancelledError();
    if (!response.isSuccess())
        throw authApiErrorFrom(response);
    const AuthSession signedIn = authSessionFromAnswer(response, receivedAt);

    // When this throws, the members below are untouched and a session held before stays in use.
    co_await save(signedIn);
    if (!guard)
        throw CancelledError();
    // Raised together with m_loaded, so a keychain read still running finds itself overtaken and
    // does not put the older session back.
    ++m_epoch;
    m_loaded = true;
    m_session = signedIn;
    startRefreshLoop();
    publish(AuthStateChange{AuthEvent::SignedIn, signedIn});
    co_return signedIn;
}


// --- user, sign-out -----------------------------------------------------------

QCoro::Task<AuthUser> AuthClient::user()
{
    auto guard = LifetimeGuard(this);
    const AuthSession current = co_await session();
    if (!guard)
        throw CancelledError();
    // Made only after session() has returned, so it marks the epoch in which this access token is
    // used.
    auto epochGuard = LifetimeGuard(this, &AuthClient::m_epoch);

    BackendHttp http = m_http;
    BackendRequest request = authRequest("GET", QStringLiteral("/user"), {}, std::nullopt, current.accessToken);
    const BackendResponse response = co_await http.send(std::move(request));
    if (!epochGuard)
        throw CancelledError();
    if (!response.isSuccess()) {
        const AuthApiError error = authApiErrorFrom(response);
        // If someone signed in again during the request, the refusal concerns the old token; it is
        // thrown as it is and the new session is kept.
        if (!isSessionEndingCode(error.errorCode()) || !epochGuard.current())
            throw error;
        co_await dropSession(error.errorCode());
        throw AuthSessionMissingError();
    }
    // A good answer is returned even if the epoch has moved on; it describes the user whose token
    // was sent.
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

    // Copied before the reset, because the logout request still needs it as bearer.
    const QString oldAccessToken = m_session->accessToken;
    // The session is cleared before the keychain is awaited, so calls made meanwhile find none.
    // The number is kept to recognise a later sign-in.
    const quint64 epoch = ++m_epoch;
    m_loaded = true;
    m_session.reset();
    m_refreshLoop.cancel();
    BackendHttp http = m_http;
    const BackendRequest logout = authRequest(
        "POST", QStringLiteral("/logout"), {{QStringLiteral("scope"), QStringLiteral("local")}}, std::nullopt,
        oldAccessToken);

    // Asked again when the keychain fails a removal: a saved session left
    // behind would sign the operator back in at the next start.
    QCoro::Task<KeychainResult> removing =
        removeKeychainItem(m_keychain, m_options.storage.service, m_options.storage.account);
    const KeychainResult removed = co_await std::move(removing);
    if (!guard)
        throw CancelledError();
    // Only logged for now: throwing here would skip the request that ends the session on the
    // server.
    if (removed.isUnavailable())
        diagnostic(kAuthArea, QStringLiteral("the signed-out session could not be deleted from the keychain: %1").arg(removed.errorText));
    // If this sign-out made the epoch 7 and a sign-in during the removal made it 8, SignedOut
    // would wrongly report the new session as ended.
    if (m_epoch == epoch)
        publish(AuthStateChange{AuthEvent::SignedOut, std::nullopt});

    // Nothing of this client is touched from here on: a listener may even
    // have destroyed it, and the server should still end the session.
    std::exception_ptr requestError;
    // The failure is held back so that a keychain error can go first: if the removal failed and
    // the server answered 500, the caller gets AuthStorageError.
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
