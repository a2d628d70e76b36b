// The auth service's token grants (refresh with rotation and reuse
// detection, PKCE), its sessions and the hooks tests and the demo use.
#include "localbackend/auth/AuthService.h"

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/Jwt.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthWire.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QRandomGenerator>

#include <algorithm>

namespace orvo::localbackend {

namespace {

// The exchange compares whole seconds with >=, so a code that is 299 seconds old still passes and
// one that is 300 seconds old is refused.
constexpr qint64 kAuthCodeLifetimeSeconds = 300;
// Both the length of newly issued tokens and the shortest text refreshGrant will look up. Raising
// it would turn away shorter tokens brought back by restoreState as validation errors, before the
// map is searched.
constexpr qsizetype kRefreshTokenLength = 12;

// The upper bound of bounded() is exclusive, so with 62 characters the index runs from 0 to 61. A
// length of zero or less gives an empty string.
QString randomAlphanumeric(qsizetype length)
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    for (qsizetype i = 0; i < length; ++i)
        text += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return text;
}

// The 32-byte digest becomes 43 base64url characters once the padding is dropped. pkceGrant
// compares this text with the stored challenge character by character, so the alphabet and the
// missing '=' are part of the match.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// --- token grants --------------------------------------------------------------

HttpResponse AuthService::tokenGrant(const HttpRequest &request)
{
    // The body is read only after the grant type is recognised, so an unknown or absent type is
    // answered with unsupported_grant_type even when the body is not JSON.
    const QString grantType = request.queryItem(QStringLiteral("grant_type"));
    if (grantType == u"refresh_token")
        return refreshGrant(authJsonBody(request));
    if (grantType == u"pkce")
        return pkceGrant(authJsonBody(request));
    throw AuthFailure{400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported_grant_type")};
}

// Tokens of one session form a chain through their parent field. Take R1, R2 and R3, each issued
// for the one before, with R3 active. Presenting R3 revokes it and issues R4; presenting R2
// instead returns R3 again, because R3's parent is R2; presenting R1 revokes every token of the
// session, and from then on R3 is refused as well.
HttpResponse AuthService::refreshGrant(const QJsonObject &body)
{
    const QString presented = body.value(QStringLiteral("refresh_token")).toString();
    if (presented.size() < kRefreshTokenLength)
        throw authValidationFailed(400, QStringLiteral("Refresh token is not valid"));
    const auto found = m_refreshTokens.find(presented);
    if (found == m_refreshTokens.end())
        throw AuthFailure{400, QStringLiteral("refresh_token_not_found"),
                          QStringLiteral("Invalid Refresh Token: Refresh Token Not Found")};
    RefreshToken &token = found->second;
    // restoreState does not match tokens against sessions, so a restored token can name a session
    // that was left out; it ends here.
    const auto session = m_sessions.find(token.sessionId);
    if (session == m_sessions.end())
        throw AuthFailure{400, QStringLiteral("session_not_found"),
                          QStringLiteral("Invalid Refresh Token: No Valid Session Found")};
    // Likewise a restored session can outlive its user entry. The answer is the same as for an
    // unknown token.
    const User *user = userById(session->second.userId);
    if (!user)
        throw AuthFailure{400, QStringLiteral("refresh_token_not_found"),
                          QStringLiteral("Invalid Refresh Token: Refresh Token Not Found")};
    if (user->banned)
        throw AuthFailure{400, QStringLiteral("user_banned"), QStringLiteral("Invalid Refresh Token: User Banned")};
    // The flag belongs to the session, so it stops each token of the chain, the active one
    // included.
    if (session->second.timedOut)
        throw AuthFailure{400, QStringLiteral("session_expired"), QStringLiteral("Invalid Refresh Token: Session Expired")};

    // Nothing has been changed up to this point. A refresh refused above leaves the token as it
    // was, so a banned user's token works again once the ban is lifted.
    QString issued;
    if (token.revoked) {
        // The parent of the active token: its answer was lost, so the active
        // pair is handed out again. Anything older is reuse: the whole family
        // is revoked.
        const RefreshToken *active = activeToken(token.sessionId);
        // There is no active token once the family has been revoked, so later attempts with any
        // member land here again and get the same answer.
        if (!active || active->parent != token.token) {
            for (auto &[text, member] : m_refreshTokens) {
                if (member.sessionId == token.sessionId)
                    member.revoked = true;
            }
            throw AuthFailure{400, QStringLiteral("refresh_token_already_used"),
                              QStringLiteral("Invalid Refresh Token: Already Used")};
        }
        // No token is created on this path, so the lost answer can be asked for repeatedly: the
        // refresh token stays the same while the access token is built anew.
        issued = active->token;
    } else {
        // The old token is revoked when its successor is issued, which keeps one unrevoked token
        // per session, the state activeToken and the reuse check rely on.
        token.revoked = true;
        // The arguments are references into m_refreshTokens, the map the call inserts into;
        // issueRefreshToken copies both before it inserts.
        issued = issueRefreshToken(token.sessionId, token.token);
    }
    return HttpResponse::json(200, sessionJson(session->second, issued));
}

HttpResponse AuthService::pkceGrant(const QJsonObject &body)
{
    const QString authCode = body.value(QStringLiteral("auth_code")).toString();
    const QString verifier = body.value(QStringLiteral("code_verifier")).toString();
    if (authCode.isEmpty() || verifier.isEmpty())
        throw authValidationFailed(400, QStringLiteral("invalid request: both auth code and code verifier should be non-empty"));
    const auto found = m_flows.find(authCode);
    if (found == m_flows.end())
        throw AuthFailure{404, QStringLiteral("flow_state_not_found"),
                          QStringLiteral("invalid flow state, no valid flow state found")};
    // A copy, because the entry is erased below while the user id is still needed afterwards.
    const Flow flow = found->second;
    if (flow.authCodeIssuedAt.secsTo(now()) >= kAuthCodeLifetimeSeconds) {
        m_flows.erase(found);
        throw AuthFailure{400, QStringLiteral("flow_state_expired"),
                          QStringLiteral("Flow state has expired, please retry the sign in")};
    }
    // Only the exact text "plain" compares the verifier itself; any other method is treated as a
    // SHA-256 challenge.
    const QString expected = flow.method == u"plain" ? verifier : s256(verifier);
    // A mismatch leaves the flow in place, so the same code can still be exchanged with the right
    // verifier until it expires.
    if (expected != flow.challenge)
        throw AuthFailure{403, QStringLiteral("bad_code_verifier"),
                          QStringLiteral("code challenge does not match previously saved code verifier")};
    // The code is used up before the user is checked. If the user is missing or banned, a second
    // try with the same code gets flow_state_not_found.
    m_flows.erase(found);
    User *user = userById(flow.userId);
    if (!user)
        throw AuthFailure{404, QStringLiteral("user_not_found"), QStringLiteral("User not found")};
    if (user->banned)
        throw authUserBanned();
    return HttpResponse::json(200, signIn(*user, QStringLiteral("magiclink")));
}

// --- sessions --------------------------------------------------------------------

QJsonObject AuthService::signIn(User &user, const QString &method)
{
    // One reading of the clock serves all the stamps, so the session's creation time and the
    // user's last sign-in are identical.
    const QDateTime at = now();
    // An earlier confirmation time is kept; only a first sign-in of an unconfirmed user sets it.
    user.emailConfirmedAt = user.emailConfirmedAt.value_or(at);
    user.lastSignInAt = at;
    user.updatedAt = at;
    Session session;
    session.id = QUuid::createUuid();
    session.userId = user.id;
    session.createdAt = at;
    session.method = method;
    m_sessions[session.id] = session;
    // An empty parent marks the first token of a chain. The method stored above reappears in the
    // "amr" claim of each access token for this session, including those from later refreshes.
    return sessionJson(session, issueRefreshToken(session.id, QString()));
}

// Callers that replace a token revoke the old one themselves; this only adds an entry. The counter
// is raised before use, so each new token has a higher order than those issued before it.
QString AuthService::issueRefreshToken(const QUuid &sessionId, const QString &parent)
{
    RefreshToken token;
    token.token = randomAlphanumeric(kRefreshTokenLength);
    token.sessionId = sessionId;
    token.parent = parent;
    token.order = ++m_tokenOrder;
    m_refreshTokens[token.token] = token;
    return token.token;
}

// The map is keyed by token text, so its iteration order says nothing about age and the order
// field decides. The result is null when all tokens of the session are revoked or none exist;
// otherwise it points into the map and is good only while that entry stays.
const AuthService::RefreshToken *AuthService::activeToken(const QUuid &sessionId) const
{
    const RefreshToken *newest = nullptr;
    for (const auto &[text, token] : m_refreshTokens) {
        if (token.sessionId == sessionId && !token.revoked && (!newest || token.order > newest->order))
            newest = &token;
    }
    return newest;
}

// The id is read again after the session entry is erased, so it must not be a reference into that
// entry. The callers here pass ids copied into a list.
void AuthService::endSession(const QUuid &sessionId)
{
    m_sessions.erase(sessionId);
    std::erase_if(m_refreshTokens, [&sessionId](const auto &entry) { return entry.second.sessionId == sessionId; });
}

// The session's user must exist, since the pointer is used unchecked; refreshGrant makes sure of
// it before calling.
QJsonObject AuthService::sessionJson(const Session &session, const QString &refreshToken)
{
    User *user = userById(session.userId);
    const QDateTime issuedAt = now();
    const qint64 lifetime = m_accessTokenLifetime.count();
    // The same value goes into the "exp" claim and into "expires_at", so client and token agree.
    // Issued at second 1000 with a lifetime of 3600, both say 4600 while "expires_in" says 3600.
    const qint64 expiresAt = issuedAt.toSecsSinceEpoch() + lifetime;
    const QString issuer = backend() ? backend()->baseUrl().toString() + prefix() : prefix();
    const QJsonObject claims{
        {"iss", issuer},
        {"sub", authId(user->id)},
        {"aud", "authenticated"},
        {"exp", expiresAt},
        {"iat", issuedAt.toSecsSinceEpoch()},
        {"email", user->email},
        {"phone", ""},
        {"app_metadata", QJsonObject{{"provider", "email"}, {"providers", QJsonArray{"email"}}}},
        {"user_metadata", QJsonObject{}},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", QJsonArray{QJsonObject{{"method", session.method}, {"timestamp", session.createdAt.toSecsSinceEpoch()}}}},
        {"session_id", authId(session.id)},
        {"is_anonymous", false},
    };
    // Without a backend there is no signer: the access token is empty and the issuer is the bare
    // prefix, but the rest of the answer is still complete.
    const QString accessToken = backend() ? backend()->jwt().sign(claims) : QString();
    return QJsonObject{
        {"access_token", accessToken},
        {"token_type", "bearer"},
        {"expires_in", lifetime},
        {"expires_at", expiresAt},
        {"refresh_token", refreshToken},
        {"user", userJson(*user)},
    };
}

QJsonObject AuthService::userJson(const User &user) const
{
    return QJsonObject{
        {"id", authId(user.id)},
        {"aud", "authenticated"},
        {"role", "authenticated"},
        {"email", user.email},
        {"email_confirmed_at", authTimeOrNull(user.emailConfirmedAt)},
        {"phone", ""},
        {"confirmed_at", authTimeOrNull(user.emailConfirmedAt)},
        {"last_sign_in_at", authTimeOrNull(user.lastSignInAt)},
        {"app_metadata", QJsonObject{{"provider", "email"}, {"providers", QJsonArray{"email"}}}},
        {"user_metadata", QJsonObject{}},
        {"identities", QJsonArray{}},
        {"created_at", authTime(user.createdAt)},
        {"updated_at", authTime(user.updatedAt)},
        {"is_anonymous", false},
    };
}

// A valid signature is not enough: the user and the session named in the claims must still be
// kept, which is how endSession cuts off access tokens that have not expired yet. The returned
// pointers lead into the service's own maps and are never null, as every failure throws.
std::pair<AuthService::User *, AuthService::Session *> AuthService::authenticate(const HttpRequest &request)
{
    const QByteArray authorization = request.header("authorization");
    // The scheme is matched case-sensitively with its space, seven characters in all, which is
    // what mid(7) cuts off. A header holding only the scheme and blanks counts as no token.
    if (!authorization.startsWith("Bearer ") || authorization.mid(7).trimmed().isEmpty())
        throw AuthFailure{401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token")};
    const JwtSigner::Verified verified =
        backend()->jwt().verify(QString::fromLatin1(authorization.mid(7).trimmed()), now());
    if (!verified.claims) {
        const QString reason = verified.expired ? QStringLiteral("token has invalid claims: token is expired")
                                                : QStringLiteral("token is malformed");
        throw AuthFailure{403, QStringLiteral("bad_jwt"),
                          QStringLiteral("invalid JWT: unable to parse or verify signature, %1").arg(reason)};
    }
    const QJsonObject &claims = *verified.claims;
    // Text that is no UUID parses to the null id, so a malformed claim takes the same path as an
    // unknown user; the session claim below works alike.
    User *user = userById(QUuid::fromString(claims.value(QStringLiteral("sub")).toString()));
    if (!user)
        throw AuthFailure{403, QStringLiteral("user_not_found"), QStringLiteral("User from sub claim in JWT does not exist")};
    const auto session = m_sessions.find(QUuid::fromString(claims.value(QStringLiteral("session_id")).toString()));
    if (session == m_sessions.end())
        throw AuthFailure{403, QStringLiteral("session_not_found"),
                          QStringLiteral("Session from session_id claim in JWT does not exist")};
    return {user, &session->second};
}

HttpResponse AuthService::currentUser(const HttpRequest &request)
{
    return HttpResponse::json(200, userJson(*authenticate(request).first));
}

HttpResponse AuthService::logout(const HttpRequest &request)
{
    QString scope = request.queryItem(QStringLiteral("scope"));
    if (scope.isEmpty())
        scope = QStringLiteral("global");
    // The scope is judged before the caller is authenticated, so a bad scope gives 400 even
    // without a token.
    if (scope != u"local" && scope != u"global" && scope != u"others")
        throw authValidationFailed(400, QStringLiteral("Unsupported logout scope \"%1\"").arg(scope));
    const auto [user, session] = authenticate(request);
    // Copied out because the session behind the pointer may be among those ended below.
    const QUuid current = session->id;
    QList<QUuid> ending;
    for (const auto &[id, s] : m_sessions) {
        const bool mine = id == current;
        // With A as the current session and B another of the same user, "local" picks A, "others"
        // picks B, since both sides of the comparison are then false, and "global" picks both.
        if (s.userId == user->id && (scope == u"global" || (scope == u"local") == mine))
            ending.append(id);
    }
    // Ids are gathered first because endSession erases from the map the loop above walks.
    for (const QUuid &id : ending)
        endSession(id);
    return HttpResponse::empty(204);
}

// --- hooks -----------------------------------------------------------------------

QUuid AuthService::createUser(const QString &email)
{
    keptFormMoved();
    // Asking for an address that already exists returns its id and leaves the entry untouched, ban
    // included.
    if (const User *existing = findUser(email))
        return existing->id;
    User user;
    user.id = QUuid::createUuid();
    user.email = email.toLower();
    user.createdAt = user.updatedAt = now();
    // Users made here count as confirmed from the start, so signIn will not replace this time.
    user.emailConfirmedAt = now();
    m_users.emplace(user.email, user);
    return user.id;
}

void AuthService::setBanned(const QString &email, bool banned)
{
    keptFormMoved();
    if (User *user = findUser(email))
        user->banned = banned;
}

// Mail is filed under the lower-case address as a pair of code and link, of which lastLink returns
// the second half. Nothing mailed gives nullopt rather than empty text.
std::optional<QString> AuthService::lastCode(const QString &email) const
{
    const auto mailed = m_mailed.find(email.toLower());
    if (mailed == m_mailed.end())
        return std::nullopt;
    return mailed->second.first;
}

std::optional<QUrl> AuthService::lastLink(const QString &email) const
{
    const auto mailed = m_mailed.find(email.toLower());
    if (mailed == m_mailed.end())
        return std::nullopt;
    return mailed->second.second;
}

int AuthService::revokeSessions(const QString &email)
{
    keptFormMoved();
    const User *user = findUser(email);
    if (!user)
        return 0;
    QList<QUuid> ending;
    for (const auto &[id, session] : m_sessions) {
        if (session.userId == user->id)
            ending.append(id);
    }
    for (const QUuid &id : ending)
        endSession(id);
    return int(ending.size());
}

// Sessions are flagged, not removed: their tokens stay in the map and refreshGrant answers
// session_expired for them. Sessions flagged earlier are counted again, so a second call returns
// the same number.
int AuthService::expireRefreshTokens(const QString &email)
{
    keptFormMoved();
    const User *user = findUser(email);
    int count = 0;
    for (auto &[id, session] : m_sessions) {
        if (user && session.userId == user->id) {
            session.timedOut = true;
            ++count;
        }
    }
    return count;
}

// Counts kept sessions, including those flagged as timed out; only ended sessions drop out.
int AuthService::activeSessionCount(const QString &email) const
{
    const User *user = findUser(email);
    return user ? int(std::count_if(m_sessions.begin(), m_sessions.end(),
                                    [user](const auto &entry) { return entry.second.userId == user->id; }))
                : 0;
}

void AuthService::setAccessTokenLifetime(std::chrono::seconds lifetime)
{
    // Applies to access tokens signed from now on; those already handed out carry their own
    // expiry.
    m_accessTokenLifetime = lifetime;
}

void AuthService::setClockSkew(std::chrono::seconds skew)
{
    m_clockSkew = skew;
}

} // namespace orvo::localbackend
