// The auth service's requests and its sign-in by e-mail: codes and links
// sent, a code verified, a link opened (implicit or PKCE).
#include "localbackend/auth/AuthService.h"

#include "localbackend/HttpRequest.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthWire.h"

#include <QCryptographicHash>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace orvo::localbackend {

namespace {

constexpr qint64 kCodeLifetimeSeconds = 3600;

const AuthFailure kOtpExpired{403, QStringLiteral("otp_expired"), QStringLiteral("Token has expired or is invalid")};

bool isEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return pattern.match(text).hasMatch();
}

QString randomDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return digits;
}

HttpResponse seeOther(const QString &location)
{
    HttpResponse response = HttpResponse::empty(303);
    response.setHeader("Location", location.toUtf8());
    return response;
}

} // namespace

AuthService::AuthService(QObject *parent)
    : Service(QStringLiteral("/auth/v1"), parent)
{
}

AuthService::~AuthService() = default;

QString AuthService::siteUrl()
{
    return QStringLiteral("http://localhost:3000");
}

QStringList AuthService::allowedRedirects()
{
    return {QStringLiteral("zazazidor://auth-callback")};
}

bool AuthService::needsApiKey(const HttpRequest &request) const
{
    // The mailed link is opened by a browser, which sends no key.
    return !(request.method == u"GET" && subPath(request) == u"/verify");
}

void AuthService::handle(const HttpRequest &request, Responder responder)
{
    // Most requests change a user, a session or a token (a link's GET too).
    keptFormMoved();
    const QString path = subPath(request);
    const QString &method = request.method;
    try {
        if (path == u"/otp" && method == u"POST")
            responder.respond(requestCode(request));
        else if (path == u"/verify" && method == u"POST")
            responder.respond(verifyCode(request));
        else if (path == u"/verify" && method == u"GET")
            responder.respond(openLink(request));
        else if (path == u"/token" && method == u"POST")
            responder.respond(tokenGrant(request));
        else if (path == u"/user" && method == u"GET")
            responder.respond(currentUser(request));
        else if (path == u"/logout" && method == u"POST")
            responder.respond(logout(request));
        else if (path == u"/otp" || path == u"/verify" || path == u"/token" || path == u"/user" || path == u"/logout")
            throw AuthFailure{405, QStringLiteral("method_not_allowed"), QStringLiteral("Method not allowed")};
        else
            throw AuthFailure{404, QStringLiteral("not_found"), QStringLiteral("Not found")};
    } catch (const AuthFailure &failure) {
        responder.respond(authErrorResponse(request, failure));
    }
}

QDateTime AuthService::now() const
{
    return QDateTime::currentDateTimeUtc().addSecs(m_clockSkew.count());
}

AuthService::User *AuthService::findUser(const QString &email)
{
    const auto it = m_users.find(email.toLower());
    return it == m_users.end() ? nullptr : &it->second;
}

const AuthService::User *AuthService::findUser(const QString &email) const
{
    const auto it = m_users.find(email.toLower());
    return it == m_users.end() ? nullptr : &it->second;
}

AuthService::User *AuthService::userById(const QUuid &id)
{
    for (auto &[email, user] : m_users) {
        if (user.id == id)
            return &user;
    }
    return nullptr;
}

QString AuthService::redirectTarget(const QString &requested) const
{
    return allowedRedirects().contains(requested) ? requested : siteUrl();
}

// --- code and link -------------------------------------------------------------

HttpResponse AuthService::requestCode(const HttpRequest &request)
{
    const QJsonObject body = authJsonBody(request);
    const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
    if (!isEmailAddress(email))
        throw authValidationFailed(400, QStringLiteral("Unable to validate email address: invalid format"));
    const QString challenge = body.value(QStringLiteral("code_challenge")).toString();
    const QString challengeMethod = body.value(QStringLiteral("code_challenge_method")).toString().toLower();
    if (challenge.isEmpty() != challengeMethod.isEmpty())
        throw authValidationFailed(400, QStringLiteral("PKCE flow requires code_challenge_method and code_challenge"));
    if (!challengeMethod.isEmpty() && challengeMethod != u"s256" && challengeMethod != u"plain")
        throw authValidationFailed(400, QStringLiteral("Unsupported PKCE code challenge method"));

    User *user = findUser(email);
    const bool isNew = user == nullptr;
    if (isNew) {
        if (!body.value(QStringLiteral("create_user")).toBool(true))
            throw AuthFailure{422, QStringLiteral("otp_disabled"), QStringLiteral("Signups not allowed for otp")};
        if (m_signUpPolicy && !m_signUpPolicy(email))
            throw AuthFailure{422, QStringLiteral("signup_disabled"),
                              QStringLiteral("Signups not allowed for this instance")};
        User created;
        created.id = QUuid::createUuid();
        created.email = email;
        created.createdAt = created.updatedAt = now();
        user = &m_users.emplace(email, created).first->second;
    }

    SentCode sent;
    sent.code = randomDigits(6);
    sent.tokenHash = QString::fromLatin1(
        QCryptographicHash::hash((email + sent.code).toUtf8(), QCryptographicHash::Sha224).toHex());
    sent.linkType = isNew ? QStringLiteral("signup") : QStringLiteral("magiclink");
    sent.sentAt = now();
    sent.redirectTo = redirectTarget(request.queryItem(QStringLiteral("redirect_to")));
    if (!challenge.isEmpty())
        sent.flow = Flow{challenge, challengeMethod, QString(), QDateTime(), user->id};
    m_codes[user->id] = sent;

    if (backend()) {
        const QUrl link = backend()->url(prefix() + QStringLiteral("/verify?")
                                         + formEncode({{QStringLiteral("token"), sent.tokenHash},
                                                       {QStringLiteral("type"), sent.linkType},
                                                       {QStringLiteral("redirect_to"), sent.redirectTo}}));
        m_mailed[email] = {sent.code, link};
        backend()->log(QStringLiteral("sign-in code for %1: %2").arg(email, sent.code));
        backend()->log(QStringLiteral("sign-in link for %1: %2").arg(email, link.toString()));
    }
    return HttpResponse::json(200, QJsonObject{});
}

HttpResponse AuthService::verifyCode(const HttpRequest &request)
{
    const QJsonObject body = authJsonBody(request);
    const QString type = body.value(QStringLiteral("type")).toString();
    const QString token = body.value(QStringLiteral("token")).toString();
    const QString tokenHash = body.value(QStringLiteral("token_hash")).toString();
    if (type.isEmpty())
        throw authValidationFailed(400, QStringLiteral("Verify requires a verification type"));
    if (token.isEmpty() == tokenHash.isEmpty())
        throw authValidationFailed(400, QStringLiteral("Verify requires either a token or a token hash"));
    if (type != u"email" && type != u"signup" && type != u"magiclink")
        throw authValidationFailed(400, QStringLiteral("Unsupported verification type"));

    User *user = nullptr;
    if (!token.isEmpty()) {
        const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
        if (!isEmailAddress(email))
            throw authValidationFailed(422, QStringLiteral("Invalid email format"));
        user = findUser(email);
    } else {
        for (auto &[id, sent] : m_codes) {
            if (sent.tokenHash == tokenHash)
                user = userById(id);
        }
    }
    const auto sent = user ? m_codes.find(user->id) : m_codes.end();
    const bool matches = sent != m_codes.end()
        && (token.isEmpty() ? sent->second.tokenHash == tokenHash : sent->second.code == token)
        && sent->second.sentAt.secsTo(now()) < kCodeLifetimeSeconds;
    if (!matches)
        throw kOtpExpired;
    if (user->banned)
        throw authUserBanned();
    m_codes.erase(sent);
    return HttpResponse::json(200, signIn(*user, QStringLiteral("otp")));
}

HttpResponse AuthService::openLink(const HttpRequest &request)
{
    const QString redirectTo = redirectTarget(request.queryItem(QStringLiteral("redirect_to")));
    const QString tokenHash = request.queryItem(QStringLiteral("token"));
    const QString type = request.queryItem(QStringLiteral("type"));

    auto failed = [&redirectTo](const AuthFailure &failure, bool pkce) {
        QUrl target(redirectTo);
        const QList<QPair<QString, QString>> pairs{
            {QStringLiteral("error"), oauthErrorWord(failure.status)},
            {QStringLiteral("error_code"), failure.code},
            {QStringLiteral("error_description"), failure.message},
        };
        if (pkce)
            target.setQuery(formEncode(pairs), QUrl::StrictMode);
        QList<QPair<QString, QString>> fragment = pairs;
        fragment.append({QStringLiteral("sb"), QString()});
        target.setFragment(formEncode(fragment), QUrl::StrictMode);
        return seeOther(target.toString(QUrl::FullyEncoded));
    };

    const AuthFailure linkExpired{403, QStringLiteral("otp_expired"), QStringLiteral("Email link is invalid or has expired")};
    auto sent = std::find_if(m_codes.begin(), m_codes.end(),
                             [&tokenHash](const auto &entry) { return !tokenHash.isEmpty() && entry.second.tokenHash == tokenHash; });
    if (sent == m_codes.end() || (type != u"magiclink" && type != u"signup")
        || sent->second.sentAt.secsTo(now()) >= kCodeLifetimeSeconds)
        return failed(linkExpired, false);
    User *user = userById(sent->first);
    const std::optional<Flow> flow = sent->second.flow;
    if (!user || user->banned)
        return failed(authUserBanned(), flow.has_value());
    m_codes.erase(sent);

    QUrl target(redirectTo);
    if (flow) {
        Flow issued = *flow;
        issued.authCode = authId(QUuid::createUuid());
        issued.authCodeIssuedAt = now();
        m_flows[issued.authCode] = issued;
        user->emailConfirmedAt = user->emailConfirmedAt.value_or(now());
        target.setQuery(formEncode({{QStringLiteral("code"), issued.authCode}}), QUrl::StrictMode);
        return seeOther(target.toString(QUrl::FullyEncoded));
    }

    const QJsonObject session = signIn(*user, QStringLiteral("magiclink"));
    auto text = [&session](const char *key) {
        const QJsonValue value = session.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString::number(value.toInteger());
    };
    target.setFragment(formEncode({
                           {QStringLiteral("access_token"), text("access_token")},
                           {QStringLiteral("expires_at"), text("expires_at")},
                           {QStringLiteral("expires_in"), text("expires_in")},
                           {QStringLiteral("refresh_token"), text("refresh_token")},
                           {QStringLiteral("sb"), QString()},
                           {QStringLiteral("token_type"), text("token_type")},
                           {QStringLiteral("type"), type},
                       }),
                       QUrl::StrictMode);
    return seeOther(target.toString(QUrl::FullyEncoded));
}

} // namespace orvo::localbackend
