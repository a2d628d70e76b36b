/*
 * Converts sessions between the auth service's answer, the stored JSON and AuthSession, and
 * measures the life left. Both ways in decode through the field lists and then refuse empty
 * tokens. A server answer gets its expiry from this machine's clocks, while a stored one keeps the
 * expiresAt it was written with.
 */
#include "platform/backend/auth/AuthSession.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace orvo {

namespace {

// The user fields the client relies on, as sent.
struct AuthUserFields
{
    QUuid id;
    QString aud;
    // Optional when decoded; AuthUser::fromJson() turns an absent value into an empty string.
    std::optional<QString> role;
    std::optional<QString> email;
    QDateTime createdAt;
    QDateTime updatedAt;

    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &AuthUserFields::id),
            field(u"aud", &AuthUserFields::aud),
            field(u"role", &AuthUserFields::role),
            field(u"email", &AuthUserFields::email),
            field(u"created_at", &AuthUserFields::createdAt),
            field(u"updated_at", &AuthUserFields::updatedAt),
        };
    }
};

} // namespace

// Decodes into a separate struct so that the required fields are checked while the whole object is
// kept beside them, including keys the client does not know.
AuthUser AuthUser::fromJson(const JsonReader &reader)
{
    AuthUserFields read = wire::decode<AuthUserFields>(reader);
    return AuthUser{read.id,
                    std::move(read.aud),
                    std::move(read.role).value_or(QString()),
                    std::move(read.email).value_or(QString()),
                    read.createdAt,
                    read.updatedAt,
                    reader.json()};
}

// A token issued for 3600 s that arrived 10 minutes ago has 3,600,000 - 600,000 = 3,000,000 ms
// left. A session read from storage has no arrivedAt and is measured against the wall clock.
qint64 AuthSession::msLeft() const
{
    if (arrivedAt) {
        const auto lived = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *arrivedAt);
        return expiresIn * 1000 - lived.count();
    }
    return expiresAt * 1000 - QDateTime::currentMSecsSinceEpoch();
}

namespace {

// A session must carry both tokens.
AuthSession checkedTokens(AuthSession session, const JsonReader &reader)
{
    if (session.accessToken.isEmpty())
        reader.fail(u"access_token", QStringLiteral("empty token"));
    if (session.refreshToken.isEmpty())
        reader.fail(u"refresh_token", QStringLiteral("empty token"));
    return session;
}

} // namespace

AuthSession AuthSession::fromServerJson(const QJsonObject &object, const QDateTime &receivedAt,
                                       std::chrono::steady_clock::time_point arrivedAt)
{
    const JsonReader reader(object);
    AuthSession session = checkedTokens(wire::decodeFields<AuthSession>(reader, AuthSession::answerFields()), reader);
    // expires_at is read only so that a malformed one is still refused.
    (void)reader.optionalInteger64(u"expires_at");
    // Received at second 1000 with expires_in 3600, it expires at 4600, whatever expires_at the
    // server sent.
    session.expiresAt = receivedAt.toSecsSinceEpoch() + session.expiresIn;
    session.arrivedAt = arrivedAt;
    return session;
}

AuthSession AuthSession::fromStoredJson(QByteArrayView bytes)
{
    const QJsonValue value = parseJson(bytes);
    const JsonReader reader = JsonReader::fromValue(value);
    return checkedTokens(wire::decode<AuthSession>(reader), reader);
}

// Encodes through wireFields(), which leaves out arrivedAt: a steady clock reading means nothing
// after a restart.
QByteArray AuthSession::toStoredJson() const
{
    return QJsonDocument(wire::encode(*this)).toJson(QJsonDocument::Compact);
}

} // namespace orvo
