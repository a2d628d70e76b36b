/*
 * Turns a failed auth answer into an AuthApiError and names the codes that end a session.
 * refreshOnce() uses them in turn: the decoded code decides whether the session is dropped or the
 * error is passed on.
 */
#include "platform/backend/auth/AuthErrorDecoding.h"

#include "platform/backend/BackendHttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace orvo {

AuthApiError authApiErrorFrom(const BackendResponse &response)
{
    const QString headerCode = QString::fromUtf8(response.header("x-sb-error-code"));
    const bool versioned = !response.header("x-supabase-api-version").isEmpty();
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // Malformed or empty input gives a null document, which takes this branch just as a JSON array
    // does.
    if (!document.isObject()) {
        return AuthApiError(response.status, headerCode,
                            QStringLiteral("Unexpected answer from the auth service (HTTP status %1)").arg(response.status));
    }

    const QJsonObject body = document.object();
    // Yields an empty string for a missing or non-string value, so a numeric "code" never becomes
    // an error code.
    auto text = [&body](const char *key) {
        const QJsonValue value = body.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };

    // {"code":403,"error_code":"session_expired"} without the version header gives
    // session_expired.
    QString code = versioned ? text("code") : text("error_code");
    if (code.isEmpty())
        code = headerCode;
    QString message;
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        message = text(key);
        if (!message.isEmpty())
            break;
    }
    if (message.isEmpty())
        message = QStringLiteral("Unexpected answer from the auth service (HTTP status %1)").arg(response.status);
    return AuthApiError(response.status, code, message);
}

bool isSessionEndingCode(QStringView errorCode)
{
    return errorCode == u"session_not_found" || errorCode == u"session_expired"
        || errorCode == u"refresh_token_not_found" || errorCode == u"refresh_token_already_used";
}

} // namespace orvo
