#include "platform/backend/auth/AuthSession.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

namespace orvo {

AuthUser AuthUser::fromJson(const JsonReader &reader)
{
    AuthUser user;
    user.id = reader.uuid(u"id");
    user.aud = reader.string(u"aud");
    user.role = reader.optionalString(u"role").value_or(QString());
    user.email = reader.optionalString(u"email").value_or(QString());
    user.createdAt = reader.dateTime(u"created_at");
    user.updatedAt = reader.dateTime(u"updated_at");
    user.json = reader.json();
    return user;
}

qint64 AuthSession::secondsLeft(const QDateTime &now) const
{
    return expiresAt - now.toSecsSinceEpoch();
}

namespace {

AuthSession decodeFields(const JsonReader &reader)
{
    AuthSession session;
    session.accessToken = reader.string(u"access_token");
    session.tokenType = reader.string(u"token_type");
    session.expiresIn = reader.integer64(u"expires_in");
    session.refreshToken = reader.string(u"refresh_token");
    session.user = reader.nested(u"user", &AuthUser::fromJson);
    if (session.accessToken.isEmpty())
        reader.fail(u"access_token", QStringLiteral("empty token"));
    if (session.refreshToken.isEmpty())
        reader.fail(u"refresh_token", QStringLiteral("empty token"));
    return session;
}

} // namespace

AuthSession AuthSession::fromServerJson(const QJsonObject &object, const QDateTime &receivedAt)
{
    const JsonReader reader(object);
    AuthSession session = decodeFields(reader);
    const qint64 byArrival = receivedAt.toSecsSinceEpoch() + session.expiresIn;
    const std::optional<qint64> serverExpiry = reader.optionalInteger64(u"expires_at");
    session.expiresAt = serverExpiry ? std::min(*serverExpiry, byArrival) : byArrival;
    return session;
}

AuthSession AuthSession::fromStoredJson(QByteArrayView bytes)
{
    const QJsonValue value = parseJson(bytes);
    const JsonReader reader = JsonReader::fromValue(value);
    AuthSession session = decodeFields(reader);
    session.expiresAt = reader.integer64(u"expires_at");
    return session;
}

QByteArray AuthSession::toStoredJson() const
{
    const QJsonObject object{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("user"), user.json},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace orvo
