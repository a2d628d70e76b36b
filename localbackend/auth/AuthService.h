#pragma once

#include "localbackend/Service.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace orvo::localbackend {

struct AuthFailure;

// The stand-in's /auth/v1 protocol: e-mailed one-time codes and sign-in
// links (implicit and PKCE), verify, the refresh-token and PKCE grants with
// rotation and reuse detection, /user and /logout. Access tokens are HS256
// JWTs from the backend's signer. Every error comes in the body shape the
// request asked for (see AuthWire.h).
//
// Instead of mail, the code and the link are written to the backend's log
// ("sign-in code for <email>: 123456") and kept for tests (lastCode,
// lastLink). Not modelled: rate limits, phone, passwords, MFA, mail templates.
class AuthService : public Service
{
    Q_OBJECT

public:
    explicit AuthService(QObject *parent = nullptr);
    ~AuthService() override;

    bool needsApiKey(const HttpRequest &request) const override;
    void handle(const HttpRequest &request, Responder responder) override;
    // Users, sessions and refresh tokens survive a restart (AuthState.cpp);
    // codes and links in flight do not. The saved form is built again only
    // after the service's own requests and hooks (the only things that change
    // it), so the save after another service's write costs nothing here.
    QJsonObject saveState() const override;
    void restoreState(const QJsonObject &state, const QString &folder) override;
    void rollBack(const QJsonObject &kept, const QString &folder) override;

    // Where a redirect_to that is not on the allow list goes instead.
    static QString siteUrl();
    // The redirect URLs accepted as they are ("zazazidor://auth-callback").
    static QStringList allowedRedirects();

    // --- test and demo hooks ---
    // A confirmed user (the existing one when the address is known); the id.
    QUuid createUser(const QString &email);
    // Who may become a user by asking for a code, as an instance with sign-up
    // closed to all but invited addresses says (lower-case address). Without
    // a policy anyone may; an address it refuses gets 422 "signup_disabled"
    // (and create_user false, 422 "otp_disabled", as ever). Known users
    // always get their code.
    using SignUpPolicy = std::function<bool(const QString &email)>;
    void setSignUpPolicy(SignUpPolicy policy) { m_signUpPolicy = std::move(policy); }
    void setBanned(const QString &email, bool banned);
    // The last code and link sent to an address (any case), if any, still
    // readable once used.
    std::optional<QString> lastCode(const QString &email) const;
    std::optional<QUrl> lastLink(const QString &email) const;
    // Ends every session of the user: its refresh tokens are gone
    // (refresh_token_not_found) and its access tokens no longer pass /user
    // (session_not_found). Returns how many sessions ended.
    int revokeSessions(const QString &email);
    // Marks every session of the user as timed out: refreshing answers
    // session_expired. Returns how many.
    int expireRefreshTokens(const QString &email);
    int activeSessionCount(const QString &email) const;
    // Lifetime of new access tokens (default one hour).
    void setAccessTokenLifetime(std::chrono::seconds lifetime);
    // Shifts the stand-in's clock (token times, code and token expiry).
    void setClockSkew(std::chrono::seconds skew);

private:
    struct User
    {
        QUuid id;
        QString email; // lower case
        QDateTime createdAt;
        QDateTime updatedAt;
        std::optional<QDateTime> emailConfirmedAt;
        std::optional<QDateTime> lastSignInAt;
        bool banned = false;
    };
    // A PKCE sign-in: the challenge sent with the code request, and the auth
    // code once the link was opened.
    struct Flow
    {
        QString challenge;
        QString method; // "s256" or "plain"
        QString authCode;
        QDateTime authCodeIssuedAt;
        QUuid userId;
    };
    // The one live code of a user: typed, or as the link's token hash.
    struct SentCode
    {
        QString code;
        QString tokenHash;
        QString linkType; // "signup" for a new address, else "magiclink"
        QDateTime sentAt;
        QString redirectTo; // where the link returns
        std::optional<Flow> flow;
    };
    struct Session
    {
        QUuid id;
        QUuid userId;
        QDateTime createdAt;
        bool timedOut = false;
        QString method; // "otp" or "magiclink", for the amr claim
    };
    struct RefreshToken
    {
        QString token;
        QUuid sessionId;
        QString parent;
        bool revoked = false;
        qint64 order = 0; // issue order, to find a session's newest token
    };

    QDateTime now() const;
    User *findUser(const QString &email);
    const User *findUser(const QString &email) const;
    User *userById(const QUuid &id);
    QString redirectTarget(const QString &requested) const;

    HttpResponse requestCode(const HttpRequest &request);
    HttpResponse verifyCode(const HttpRequest &request);
    HttpResponse openLink(const HttpRequest &request);
    HttpResponse tokenGrant(const HttpRequest &request);
    HttpResponse refreshGrant(const QJsonObject &body);
    HttpResponse pkceGrant(const QJsonObject &body);
    HttpResponse currentUser(const HttpRequest &request);
    HttpResponse logout(const HttpRequest &request);

    // The user and session of the request's bearer; throws AuthFailure.
    std::pair<User *, Session *> authenticate(const HttpRequest &request);
    // A new session for the user and its first token pair.
    QJsonObject signIn(User &user, const QString &method);
    QJsonObject sessionJson(const Session &session, const QString &refreshToken);
    QJsonObject userJson(const User &user) const;
    QString issueRefreshToken(const QUuid &sessionId, const QString &parent);
    const RefreshToken *activeToken(const QUuid &sessionId) const;
    void endSession(const QUuid &sessionId);
    void keptFormMoved() { m_keptForm.reset(); }

    std::map<QString, User> m_users;          // by lower-case e-mail
    std::map<QUuid, SentCode> m_codes;         // the live code per user id
    std::map<QString, std::pair<QString, QUrl>> m_mailed; // the last code and link per e-mail, used or not
    std::map<QString, Flow> m_flows;           // PKCE flows by auth code, once issued
    std::map<QUuid, Session> m_sessions;
    std::map<QString, RefreshToken> m_refreshTokens;
    qint64 m_tokenOrder = 0;
    // The saved form of users, sessions and tokens; none once any may have
    // changed (keptFormMoved).
    mutable std::optional<QJsonObject> m_keptForm;
    std::chrono::seconds m_accessTokenLifetime{3600};
    std::chrono::seconds m_clockSkew{0};
    SignUpPolicy m_signUpPolicy;
};

} // namespace orvo::localbackend
