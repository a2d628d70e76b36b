#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/SingleFlight.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/auth/AuthSession.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

class KeychainStore;
struct KeychainResult;

// The keychain service the auth client keeps its items under unless told
// otherwise: "orvo-tovel.auth".
QString defaultAuthKeychainService();

// The generic-password item that holds the saved session (wire-form session
// JSON). The code verifier of a pending sign-in link sits beside it, under
// the same service and the account + "-code-verifier".
struct AuthStorageLocation
{
    QString service = defaultAuthKeychainService();
    QString account; // e.g. "sb-<host label>-auth-token"

    QString codeVerifierAccount() const { return account + QStringLiteral("-code-verifier"); }
};

struct AuthClientOptions
{
    AuthStorageLocation storage;
    // Sent as redirect_to with a code request; the sign-in link returns there.
    QString redirectUrl = QStringLiteral("zazazidor://auth-callback");
    // Refresh in the background while a session is held.
    bool autoRefresh = true;
    // How long before expiry the background loop and bearer() refresh; never
    // more than half the token's lifetime, so short-lived tokens do not
    // refresh back to back.
    std::chrono::milliseconds refreshMargin = std::chrono::seconds(60);
    // First pause after a failed background refresh; it doubles up to a minute.
    std::chrono::milliseconds retryDelay = std::chrono::seconds(5);
};

// The client of the hosted auth service (/auth/v1) over the shared HTTP core:
// sign-in by e-mailed code or by the link of the same mail (PKCE), the saved
// session in the keychain, refresh with rotation, the user, sign-out.
//
// Session rules:
//  - A session is used only after it has been saved: every new session (sign
//    in, link, refresh) is written to the keychain first; when that write
//    fails the call throws AuthStorageError and the session is not used.
//  - One refresh at a time: every caller during a refresh shares its result.
//  - The session is dropped (deleted from the keychain, SignedOut emitted,
//    AuthSessionMissingError thrown) only when a call made with it answers
//    session_not_found, session_expired, refresh_token_not_found or
//    refresh_token_already_used. Transport failures, 5xx, 429 and every
//    other code keep it. Sign-in calls (code, verify, link) never drop it.
//  - The keychain being unavailable is AuthStorageError, never "no session".
//
// Events (authStateChanged), in the order they happen:
//  - SignedIn after verifyOtp() or sessionFromLink(), with the new session.
//  - TokenRefreshed after every refresh, with the new session.
//  - SignedOut when signOut() or a dropped session ends a held session, with
//    none; only when a session was held, so never twice for one session.
//  - InitialSession is not emitted: each listener reads its own with
//    initialSession() (the confirmed session, or none when that fails for
//    any reason, network failures included). A refresh it needs is reported
//    first as TokenRefreshed, and a session it drops as SignedOut.
//  - UserUpdated and UserDeleted are never emitted by this client.
// accessTokenChanged() comes just before the event whenever the held access
// token changed (also when the saved session is first read), empty when none.
//
// Secrets: every token, refresh token, code verifier and the anonymous key,
// and every typed code and link code long enough to be a real one, is
// registered with registerSecret() before anything could print it; no
// diagnostic line of this client carries one.
//
// GUI thread only. The keychain store must outlive the client; calls still
// running when the client is destroyed end with CancelledError.
class AuthClient : public QObject
{
    Q_OBJECT

public:
    // A session with at least this much time left is confirmed without asking
    // the server.
    static constexpr std::chrono::seconds kConfirmedWithoutRefresh{30};

    AuthClient(const BackendHttp &http, KeychainStore &keychain, AuthClientOptions options,
               QObject *parent = nullptr);
    ~AuthClient() override;

    const AuthClientOptions &options() const noexcept { return m_options; }

    // Has the auth service e-mail a code and sign-in link (users are created
    // on first request). A new code verifier is made and saved beside the
    // session first, so a link opened after a restart still completes; its
    // challenge goes with the request. Throws AuthStorageError, AuthApiError,
    // TransportError, GuardRefusalError.
    QCoro::Task<void> requestOtp(QString email);

    // Verifies a typed code; on success the session is saved, held and
    // announced (SignedIn). Throws AuthApiError (otp_expired for a wrong or
    // expired code), AuthStorageError, TransportError, JsonError.
    QCoro::Task<AuthSession> verifyOtp(QString email, QString code);

    // Completes a sign-in from a link to the redirect URL carrying ?code=…:
    // exchanges the code with the saved verifier, then as verifyOtp(); the
    // verifier is deleted afterwards. Throws AuthLinkError (error in the
    // link, tokens in the link, no code, no verifier), AuthApiError,
    // AuthStorageError, TransportError, JsonError.
    QCoro::Task<AuthSession> sessionFromLink(QUrl link);

    // The confirmed session: AuthSessionMissingError when none is saved; the
    // saved one, without any request, while at least 30 s are left; else a
    // refresh. Throws AuthStorageError when the keychain cannot be read.
    QCoro::Task<AuthSession> session();

    // A saved-session item read by the caller at the client's storage
    // location (take storeEpoch() before reading): held as the client's own
    // first read would hold it, so the keychain is not read twice. Ignored
    // once the client read or a sign-in or sign-out decided since `epoch`, or
    // when the keychain could not answer (the client's own read tries again).
    quint64 storeEpoch() const noexcept { return m_epoch; }
    void adoptStoredItem(const KeychainResult &result, quint64 epoch);

    // The saved session without any network check (the keychain is read on
    // first use). Throws AuthStorageError.
    QCoro::Task<std::optional<AuthSession>> savedSession();

    // What the client holds now, without reading anything: none before the
    // keychain has been read or after a sign-out.
    const std::optional<AuthSession> &currentSession() const noexcept { return m_session; }
    // The held access token, empty when none.
    QString accessToken() const;

    // Refreshes now (joining a refresh in flight). Throws
    // AuthSessionMissingError (none held, or dropped), AuthApiError,
    // AuthStorageError, TransportError, JsonError.
    QCoro::Task<AuthSession> refreshSession();

    // While on, the background loop does not wait for the session to come
    // due: it refreshes after retryDelay and, while that fails, again with its
    // back-off, until one refresh succeeds (TokenRefreshed, as after any
    // refresh). Off returns the loop to the session's own due time. The probe
    // of a console whose backend stopped answering; needs autoRefresh.
    void setRefreshAhead(bool on);
    bool refreshesAhead() const noexcept { return m_refreshAhead; }
    // Tests shorten the first pause of the back-off.
    void setRetryDelay(std::chrono::milliseconds delay) { m_options.retryDelay = delay; }

    // GET /user with the confirmed session. Throws as session() and
    // AuthApiError.
    QCoro::Task<AuthUser> user();

    // Signs out with scope local. Order: with no session held it returns at
    // once (no event, no request). Otherwise the session is deleted from the
    // keychain and SignedOut is emitted first, so the sign-out holds locally
    // whatever the network does; then POST /logout?scope=local carries the
    // old token. Answers 401, 403 and 404 mean the server has already ended
    // it and are ignored. Throws AuthApiError or TransportError for other
    // failures of the request, and AuthStorageError (after the request) when
    // the keychain item could not be deleted.
    QCoro::Task<void> signOut();

    // The initial session for a listener that just connected: the result of
    // session(), or none when it fails for any reason (network failures
    // included). Throws only CancelledError.
    QCoro::Task<AuthStateChange> initialSession();

    // The bearer for data calls: the session's access token (refreshed first
    // when it expires within the margin), the anonymous key when no session
    // exists, and the held token as it is when a refresh fails for another
    // reason (the call then fails on its own). Throws only CancelledError.
    QCoro::Task<QString> bearer();

    // bearer() as the HTTP core's provider; after the client is gone it
    // answers the anonymous key.
    BackendHttp::BearerProvider bearerProvider();
    // The HTTP core's renewal of a token a call was refused for: the held
    // token when a refresh already replaced the refused one, else a refresh
    // (joining one in flight); none without a session or when it fails.
    BackendHttp::BearerRenewal bearerRenewal();

signals:
    void authStateChanged(const orvo::AuthStateChange &change);
    void accessTokenChanged(const QString &accessToken);

private:
    BackendRequest authRequest(QByteArray method, const QString &path, QList<QPair<QString, QString>> query,
                               std::optional<QJsonObject> body, const QString &bearer) const;
    QCoro::Task<void> ensureLoaded();
    QCoro::Task<void> readStore();
    void holdStored(const KeychainResult &result);
    QCoro::Task<void> save(AuthSession session);
    QCoro::Task<AuthSession> signInWith(BackendRequest request);
    QCoro::Task<AuthSession> refreshOnce();
    QCoro::Task<std::optional<QString>> renewedBearer(QString refused);
    QCoro::Task<void> dropSession(QString reason);
    QCoro::Task<void> refreshLoop(CancelToken token);
    void startRefreshLoop();
    qint64 msUntilRefresh(const AuthSession &session) const;
    // Emits accessTokenChanged (when the token changed) and then the change,
    // if any. False when a listener destroyed this client.
    bool publish(std::optional<AuthStateChange> change);

    BackendHttp m_http;
    KeychainStore &m_keychain;
    AuthClientOptions m_options;

    bool m_loaded = false; // the keychain was read, or a sign-in or sign-out decided since
    std::optional<AuthSession> m_session;
    // Counts sign-ins, sign-outs and drops: a result that started before one
    // of them no longer applies.
    quint64 m_epoch = 0;
    QString m_toldToken;
    bool m_refreshAhead = false;

    SingleFlight<void> m_loadFlight;
    SingleFlight<AuthSession> m_refreshFlight;
    TaskSlot m_refreshLoop; // last: its task uses the members above
};

} // namespace orvo
