#pragma once

#include "platform/json/WireField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// The signed-in user as the auth service describes it. The fields the client
// relies on are decoded strictly; `json` keeps the whole wire object, and is
// what is written back.
struct AuthUser
{
    QUuid id;
    QString aud;
    QString role;  // empty when the server sent none
    QString email; // empty when the server sent none
    QDateTime createdAt;
    QDateTime updatedAt;
    QJsonObject json;

    // Requires id, aud, created_at and updated_at; throws JsonError.
    static AuthUser fromJson(const JsonReader &reader);
    QJsonObject toJson() const { return json; }
};

// One session: the token pair, its expiry and the user.
//
// A token's life is judged by expires_in from its arrival, never by the
// server's expires_at: with the two clocks apart (either way) that would make
// a new token look expired or an old one valid. A session received in this
// run counts from its arrival on the monotonic clock, so a change of this
// machine's clock moves nothing; expiresAt (arrival + expires_in on this
// machine's clock) is what the stored form keeps, for a later run.
struct AuthSession
{
    QString accessToken;
    QString tokenType;
    qint64 expiresIn = 0; // seconds, as issued
    qint64 expiresAt = 0; // seconds since the epoch
    QString refreshToken;
    AuthUser user;
    // When it arrived, on the monotonic clock; only for one received in this
    // run (not stored).
    std::optional<std::chrono::steady_clock::time_point> arrivedAt;

    // Milliseconds of life left; negative once it has run out.
    qint64 msLeft() const;

    // A session answer of the auth service (verify, token grants) received at
    // `receivedAt` (this machine's clock) and `arrivedAt` (the monotonic
    // one). Throws JsonError.
    static AuthSession fromServerJson(const QJsonObject &object, const QDateTime &receivedAt,
                                      std::chrono::steady_clock::time_point arrivedAt = std::chrono::steady_clock::now());
    // The stored form written by toStoredJson(). Throws JsonError.
    static AuthSession fromStoredJson(QByteArrayView bytes);
    // The wire-form session JSON (access_token, token_type, expires_in,
    // expires_at, refresh_token, user), compact.
    QByteArray toStoredJson() const;

    // The keys of a server answer and of the stored form alike; the stored
    // form also holds "expires_at" on this machine's clock.
    template <typename R = AuthSession>
    static auto answerFields()
    {
        using wire::field;
        return std::tuple{
            field(u"access_token", &R::accessToken),
            field(u"token_type", &R::tokenType),
            field(u"expires_in", &R::expiresIn),
            field(u"refresh_token", &R::refreshToken),
            field(u"user", &R::user),
        };
    }
    template <typename R = AuthSession>
    static auto wireFields()
    {
        return std::tuple_cat(answerFields<R>(), std::tuple{wire::field(u"expires_at", &R::expiresAt)});
    }
};

// What happened to the session; the names follow the auth service's events.
enum class AuthEvent {
    InitialSession, // read with AuthClient::initialSession(); never emitted on the signal
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated, // declared for listeners; this client has no call that updates the user
    UserDeleted, // declared for listeners; never emitted
};

struct AuthStateChange
{
    AuthEvent event = AuthEvent::InitialSession;
    std::optional<AuthSession> session;
};

} // namespace orvo
