// The session's two forms: the auth service's answer and the stored copy in
// the keychain, which a console of any later build must still read.

#include "platform/backend/auth/AuthSession.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "support/WireKeyRules.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace orvo {
namespace {

QJsonObject authUserObject()
{
    return {{"id", "5b0e3f3c-7a2d-4b8e-9f1a-2c3d4e5f6a7b"},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", "mira@atelier.test"},
            {"created_at", "2026-01-02T03:04:05Z"},
            {"updated_at", "2026-02-03T04:05:06Z"}};
}

QJsonObject storedSessionObject()
{
    return {{"access_token", "access"},   {"token_type", "bearer"},       {"expires_in", 3600},
            {"expires_at", 1767000000}, {"refresh_token", "refresh"}, {"user", authUserObject()}};
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(AuthSessionForm, EachFormKeepsItsKeyRules)
{
    QJsonObject answer = storedSessionObject();
    const QDateTime received = QDateTime::fromSecsSinceEpoch(1766990000, Qt::UTC);
    const QList<test::WireKeyRules> forms{
        {"stored session", storedSessionObject(),
         {"access_token", "token_type", "expires_in", "expires_at", "refresh_token", "user"},
         {},
         [](const QJsonObject &object) { AuthSession::fromStoredJson(compact(object)); },
         [](const QJsonObject &object) {
             return QJsonDocument::fromJson(AuthSession::fromStoredJson(compact(object)).toStoredJson()).object();
         }},
        {"session answer", answer,
         {"access_token", "token_type", "expires_in", "refresh_token", "user"},
         {"expires_at"},
         [received](const QJsonObject &object) { AuthSession::fromServerJson(object, received); }},
        {"user", authUserObject(),
         {"id", "aud", "created_at", "updated_at"},
         {"role", "email"},
         [](const QJsonObject &object) { AuthUser::fromJson(JsonReader(object)); }},
    };
    for (const test::WireKeyRules &rules : forms)
        test::expectWireKeyRules(rules);
}

TEST(AuthSessionForm, TheStoredCopyIsWrittenAsBefore)
{
    QJsonObject user = authUserObject();
    user.insert("app_metadata", QJsonObject{{"provider", "email"}}); // kept as sent
    QJsonObject stored = storedSessionObject();
    stored.insert("user", user);
    const AuthSession session = AuthSession::fromStoredJson(compact(stored));
    EXPECT_EQ(session.toStoredJson(),
              QByteArray(R"({"access_token":"access","expires_at":1767000000,"expires_in":3600,)"
                         R"("refresh_token":"refresh","token_type":"bearer","user":{"app_metadata":)"
                         R"({"provider":"email"},"aud":"authenticated","created_at":"2026-01-02T03:04:05Z",)"
                         R"("email":"mira@atelier.test","id":"5b0e3f3c-7a2d-4b8e-9f1a-2c3d4e5f6a7b",)"
                         R"("role":"authenticated","updated_at":"2026-02-03T04:05:06Z"}})"));
    EXPECT_EQ(session.user.email, QStringLiteral("mira@atelier.test"));
    EXPECT_EQ(session.user.createdAt, QDateTime::fromSecsSinceEpoch(1767323045, Qt::UTC));

    // Missing role and e-mail read as empty text; an empty token is refused.
    user.remove("role");
    user.insert("email", QJsonValue::Null);
    stored.insert("user", user);
    const AuthSession bare = AuthSession::fromStoredJson(compact(stored));
    EXPECT_TRUE(bare.user.role.isEmpty());
    EXPECT_TRUE(bare.user.email.isEmpty());
    stored.insert("refresh_token", "");
    EXPECT_THROW(AuthSession::fromStoredJson(compact(stored)), JsonError);
}

// expires_at on the server's clock says nothing about ours: an answer lives
// expires_in from its arrival, whichever way the two clocks are apart.
TEST(AuthSessionForm, AnAnswerExpiresByItsLifetimeFromArrival)
{
    const QDateTime received = QDateTime::fromSecsSinceEpoch(1766990000, Qt::UTC);
    for (const std::optional<qint64> serverExpiry : {std::optional<qint64>(), std::optional<qint64>(1766991000),
                                                     std::optional<qint64>(1766990000 - 3600),
                                                     std::optional<qint64>(1766990000 + 7200 + 3600)}) {
        QJsonObject answer = storedSessionObject();
        if (serverExpiry)
            answer.insert("expires_at", *serverExpiry);
        else
            answer.remove("expires_at");
        const AuthSession session = AuthSession::fromServerJson(answer, received);
        EXPECT_EQ(session.expiresAt, 1766993600) << serverExpiry.value_or(0);
        // Counted from its arrival on the monotonic clock, not from the date.
        EXPECT_GT(session.msLeft(), 3590 * 1000) << serverExpiry.value_or(0);
        EXPECT_LE(session.msLeft(), 3600 * 1000);
    }
    // This machine's clock jumped two hours ahead since the arrival: by the
    // date the token has run out, by the monotonic clock it has not.
    const AuthSession beforeTheJump = AuthSession::fromServerJson(
        storedSessionObject(), QDateTime::currentDateTimeUtc().addSecs(-7200), std::chrono::steady_clock::now());
    EXPECT_LT(beforeTheJump.expiresAt, QDateTime::currentSecsSinceEpoch());
    EXPECT_GT(beforeTheJump.msLeft(), 3590 * 1000);
    // A stored copy has no arrival of this run: it goes by its date.
    const AuthSession stored = AuthSession::fromStoredJson(compact(storedSessionObject()));
    EXPECT_FALSE(stored.arrivedAt.has_value());
    EXPECT_LT(stored.msLeft(), 0);
}

} // namespace
} // namespace orvo
