/*
 * Keeps the held session fresh and supplies the token that HTTP requests carry. The background
 * loop sleeps until the token nears its end, bearer() refreshes on demand before a request, and
 * renewedBearer() answers a refused token; they meet in refreshSession(), so one request serves
 * callers that overlap. The result replaces m_session only after it has been saved, and only if no
 * sign-in or sign-out moved m_epoch meanwhile. The client can be destroyed at a suspension point,
 * so each coroutine that uses its members tests a LifetimeGuard after an await before touching
 * them again.
 */
#include "platform/backend/auth/AuthClient.h"

#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/auth/AuthClientParts.h"
#include "platform/backend/auth/AuthErrorDecoding.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/keychain/KeychainStore.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

// The auth client's refresh: the shared refresh, the background loop and the
// bearer the HTTP core asks for. Members are returned as explicit copies, as
// in AuthClient.cpp.

namespace orvo {

namespace {

// Caps the doubling in refreshLoop(): starting from 1 s the waits are 1, 2, 4, 8, 16 and 32 s,
// then 60 s each time. It is held in milliseconds because std::min needs both arguments to have
// one type.
constexpr auto kMaxRetryDelay = std::chrono::milliseconds(std::chrono::minutes(1));

// Prefers the text that the project's own errors carry. A pointer dynamic_cast gives null on a
// mismatch, so other exceptions fall through to what().
QString describe(const std::exception &error)
{
    if (const auto *backend = dynamic_cast<const BackendError *>(&error))
        return backend->description();
    if (const auto *json = dynamic_cast<const JsonError *>(&error))
        return json->text();
    return QString::fromUtf8(error.what());
}

// Wraps a plain value in a task, so that the lambda in bearerProvider() can return one without
// being a coroutine itself.
QCoro::Task<QString> readyValue(QString value)
{
    co_return value;
}

QCoro::Task<std::optional<QString>> noRenewal()
{
    co_return std::nullopt;
}

} // namespace

// --- refresh -----------------------------------------------------------------

QCoro::Task<AuthSession> AuthClient::refreshSession()
{
    // Two refreshes in parallel would spend the same refresh token, and the later one could be
    // answered with refresh_token_already_used, a code that ends the session.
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
    // A local copy, so that the HTTP core used by the suspended send does not hang on the client's
    // lifetime.
    BackendHttp http = m_http;
    BackendRequest request = authRequest("POST", QStringLiteral("/token"),
                                         {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}}, body,
                                         m_http.anonKey());
    const BackendResponse response = co_await http.send(std::move(request));
    // Taken straight after the answer, because the new expiry is counted from this moment.
    const QDateTime receivedAt = QDateTime::currentDateTimeUtc();
    if (!guard)
        throw CancelledError();
    // Signed out or in again meanwhile: this answer belongs to an old session.
    const auto held = [this] {
        if (!m_session)
            throw AuthSessionMissingError();
        return AuthSession(*m_session);
    };
    if (!guard.current())
        co_return held();
    // Only a session-ending code drops the session. After any other failure, such as a 500 with an
    // unrelated code, the session stays held and the error goes to the caller, so the loop can try
    // again.
    if (!response.isSuccess()) {
        const AuthApiError error = authApiErrorFrom(response);
        if (!isSessionEndingCode(error.errorCode()))
            throw error;
        co_await dropSession(error.errorCode());
        throw AuthSessionMissingError();
    }

    const AuthSession refreshed = authSessionFromAnswer(response, receivedAt);
    // Saving suspends, so both checks are repeated afterwards: a sign-out during the write must
    // not be undone by the assignment below.
    co_await save(refreshed);
    if (!guard)
        throw CancelledError();
    if (!guard.current())
        co_return held();
    m_session = refreshed;
    publish(AuthStateChange{AuthEvent::TokenRefreshed, refreshed});
    co_return refreshed;
}

// Clears the state in memory before the first suspension, so callers that run during the keychain
// call already see no session. The reason is taken by value because the coroutine outlives the
// call expression.
QCoro::Task<void> AuthClient::dropSession(QString reason)
{
    auto guard = LifetimeGuard(this);
    const bool held = m_session.has_value();
    // Raising the epoch makes other operations in flight see that their session is out of date.
    // The new value is kept to detect a sign-in during the keychain call.
    const quint64 epoch = ++m_epoch;
    m_loaded = true;
    m_session.reset();
    m_refreshLoop.cancel();
    diagnostic(kAuthArea, QStringLiteral("the session was ended by the auth service (%1)").arg(reason));

    QCoro::Task<KeychainResult> removing =
        removeKeychainItem(m_keychain, m_options.storage.service, m_options.storage.account);
    const KeychainResult removed = co_await std::move(removing);
    if (!guard)
        co_return;
    if (removed.isUnavailable())
        diagnostic(kAuthArea, QStringLiteral("the ended session could not be deleted from the keychain: %1").arg(removed.errorText));
    // Listeners hear SignedOut only if a session was held and nothing has changed the epoch since;
    // otherwise the event could arrive after a newer sign-in.
    if (held && m_epoch == epoch)
        publish(AuthStateChange{AuthEvent::SignedOut, std::nullopt});
}

// Zero or less means that a refresh is due. With a margin of 60 s, a token issued for 100 s gets
// min(60, 50) = 50 s, so on arrival 50,000 ms remain until its refresh.
qint64 AuthClient::msUntilRefresh(const AuthSession &session) const
{
    const qint64 lifetimeMs = session.expiresIn * 1000;
    const qint64 marginMs = std::min<qint64>(m_options.refreshMargin.count(), lifetimeMs / 2);
    // The margin is at most half the lifetime: a token just received is never
    // due before half its life has gone.
    return session.msLeft() - marginMs;
}

void AuthClient::startRefreshLoop()
{
    if (!m_options.autoRefresh)
        return;
    m_refreshLoop.start([this](CancelToken token) { return refreshLoop(std::move(token)); });
}

// The loop reads this flag only when it works out a wait, so switching it has to start the loop
// anew. Without a session the flag is just remembered. The loop clears it again once the tokens
// have been replaced.
void AuthClient::setRefreshAhead(bool on)
{
    if (on == m_refreshAhead)
        return;
    m_refreshAhead = on;
    if (m_session)
        startRefreshLoop();
}

// Each round works out a wait, sleeps, checks that the same refresh token is still held, and
// refreshes. It ends when the session, the client or the loop's token is gone.
QCoro::Task<void> AuthClient::refreshLoop(CancelToken token)
{
    auto guard = LifetimeGuard(this);
    std::chrono::milliseconds retryDelay = m_options.retryDelay;
    bool refreshedLast = false;
    while (m_session) {
        // Refresh tokens always change with a refresh; access tokens issued
        // within the same second may not.
        const QString watchedToken = m_session->refreshToken;
        // For a token issued for 0 s this is not positive; right after a refresh the floor below
        // turns it into 1000 ms.
        qint64 waitMs = msUntilRefresh(*m_session);
        // With a tiny lifetime a fresh token can already look due; half its
        // lifetime, and at least a second, keeps such refreshes from running
        // back to back.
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

        // co_await is not allowed inside a catch handler, so the flag carries the failure out to
        // the sleep below.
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
            // Doubled after the sleep, so the first retry uses the configured delay; a successful
            // refresh sets it back.
            retryDelay = std::min(retryDelay * 2, kMaxRetryDelay);
        }
    }
}

// --- bearer ------------------------------------------------------------------

QCoro::Task<QString> AuthClient::bearer()
{
    auto guard = LifetimeGuard(this);
    // Copied before the first suspension, so the handler below can return it without touching the
    // client.
    const QString anonKey = m_http.anonKey();
    try {
        co_await ensureLoaded();
        if (!guard)
            throw CancelledError();
        if (!m_session)
            co_return anonKey;
        // While time is left before the margin, the held token is returned without a network call.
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
    // After a failed refresh the held token is still worth sending: the refresh starts ahead of
    // expiry, so with a 60 s margin it may have 30 s left. If no session is held, the anon key is
    // used.
    co_return m_session ? QString(m_session->accessToken) : anonKey;
}

BackendHttp::BearerProvider AuthClient::bearerProvider()
{
    // The lambda returns another coroutine's task and is not one itself, so its captures are not
    // needed once it has returned. QPointer turns null when the client is destroyed; requests then
    // go out with the anon key captured here.
    return [client = QPointer<AuthClient>(this), anonKey = m_http.anonKey()]() -> QCoro::Task<QString> {
        if (client)
            return client->bearer();
        return readyValue(anonKey);
    };
}

// Gives a token to repeat a refused request with, or nullopt if there is none.
QCoro::Task<std::optional<QString>> AuthClient::renewedBearer(QString refused)
{
    auto guard = LifetimeGuard(this);
    try {
        co_await ensureLoaded();
        if (!guard)
            throw CancelledError();
        if (!m_session)
            co_return std::nullopt;
        // The held token differs from the refused one, so it was replaced while the request was
        // under way. It is handed out without spending another refresh.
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

} // namespace orvo
