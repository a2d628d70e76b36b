#pragma once

#include "localbackend/HttpResponse.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::localbackend {

struct HttpRequest;

// An error answer of the auth service: HTTP status, machine code, message.
// Thrown by the stand-in's auth handlers and turned into a response.
struct AuthFailure
{
    int status = 400;
    QString code;
    QString message;
};

// The error body in the shape the request asked for: with a request header
// X-Supabase-Api-Version of 2024-01-01 or later, {"code":<error_code>,
// "message":…} and the header echoed; without it, {"code":<status>,
// "error_code":…,"msg":…} (plus "error_id" on 5xx). Both carry
// x-sb-error-code.
HttpResponse authErrorResponse(const HttpRequest &request, const AuthFailure &failure);

// 400 "validation_failed" (or the status given) with the message.
AuthFailure authValidationFailed(int status, const QString &message);
// 403 "user_banned".
AuthFailure authUserBanned();
// The request's body as a JSON object; throws 400 "bad_json" for anything else.
QJsonObject authJsonBody(const HttpRequest &request);

// The OAuth error word the auth service puts in error redirects for a status.
QString oauthErrorWord(int status);

// name=value pairs joined by '&', form-encoded (space as '+'), in the order given.
QString formEncode(const QList<QPair<QString, QString>> &pairs);

// RFC 3339 in UTC with microseconds, as the auth service writes times.
QString authTime(const QDateTime &time);
QJsonValue authTimeOrNull(const std::optional<QDateTime> &time);

// Lower-case UUID text without braces, as the auth service writes ids.
QString authId(const QUuid &id);

} // namespace orvo::localbackend
