/*
 * Gives auth answers their outward form: error bodies, times, ids and form-encoded pairs. Handlers
 * throw an AuthFailure, often built by the helpers here, and authErrorResponse turns it into one
 * of two body shapes depending on the request's version header. The functions keep no state, so
 * they can be called in any order.
 */
#include "localbackend/auth/AuthWire.h"

#include "localbackend/HttpRequest.h"

#include <QDate>
#include <QJsonValue>
#include <QUrl>

namespace orvo::localbackend {

namespace {

// A missing or unreadable header parses to an invalid date and therefore selects the older body
// shape, as does any date before 2024-01-01.
bool asksForVersionedErrors(const HttpRequest &request)
{
    const QDate version = QDate::fromString(QString::fromLatin1(request.header("x-supabase-api-version")), Qt::ISODate);
    return version.isValid() && version >= QDate(2024, 1, 1);
}

} // namespace

AuthFailure authValidationFailed(int status, const QString &message)
{
    return AuthFailure{status, QStringLiteral("validation_failed"), message};
}

AuthFailure authUserBanned()
{
    return AuthFailure{403, QStringLiteral("user_banned"), QStringLiteral("User is banned")};
}

QJsonObject authJsonBody(const HttpRequest &request)
{
    const QJsonValue body = request.jsonBody();
    if (!body.isObject())
        throw AuthFailure{400, QStringLiteral("bad_json"), QStringLiteral("Could not parse request body as JSON")};
    return body.toObject();
}

HttpResponse authErrorResponse(const HttpRequest &request, const AuthFailure &failure)
{
    HttpResponse response;
    if (asksForVersionedErrors(request)) {
        response = HttpResponse::json(failure.status, QJsonObject{{"code", failure.code}, {"message", failure.message}});
        response.setHeader("X-Supabase-Api-Version", "2024-01-01");
    } else {
        QJsonObject body{{"code", failure.status}, {"error_code", failure.code}, {"msg", failure.message}};
        if (failure.status >= 500)
            body.insert(QStringLiteral("error_id"), authId(QUuid::createUuid()));
        response = HttpResponse::json(failure.status, body);
    }
    response.setHeader("x-sb-error-code", failure.code.toUtf8());
    return response;
}

// A status without a word of its own, such as 404, gives an empty string, which callers have to
// expect.
QString oauthErrorWord(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("invalid_request");
    case 401:
        return QStringLiteral("unauthorized_client");
    case 403:
        return QStringLiteral("access_denied");
    case 500:
        return QStringLiteral("server_error");
    case 503:
        return QStringLiteral("temporarily_unavailable");
    default:
        return QString();
    }
}

QString formEncode(const QList<QPair<QString, QString>> &pairs)
{
    QString encoded;
    for (const auto &[name, value] : pairs) {
        if (!encoded.isEmpty())
            encoded += u'&';
        // Spaces are exempted from percent-encoding and then turned into '+'. A real plus sign has
        // already become %2B by then, so the two cannot be confused: "a b+c" ends up as "a+b%2Bc".
        QByteArray v = QUrl::toPercentEncoding(value, " ");
        v.replace(' ', '+');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' + QString::fromLatin1(v);
    }
    return encoded;
}

QString authTime(const QDateTime &time)
{
    // QDateTime holds milliseconds, so the last three digits are fixed zeros: 5 ms is written as
    // .005000Z. The conversion to UTC must come first, as the Z is only literal text in the
    // format.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

QJsonValue authTimeOrNull(const std::optional<QDateTime> &time)
{
    return time ? QJsonValue(authTime(*time)) : QJsonValue(QJsonValue::Null);
}

QString authId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace orvo::localbackend
