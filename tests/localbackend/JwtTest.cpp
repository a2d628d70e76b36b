#include "localbackend/Jwt.h"


#include <gtest/gtest.h>

namespace orvo::localbackend {
namespace {

TEST(Jwt, SignedTokensVerifyAndAlteredOrExpiredOnesDoNot)
{
    const JwtSigner signer = JwtSigner::random();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    const QString token = signer.sign({{"sub", "user-1"}, {"exp", 1'800'000'060}});

    const auto good = signer.verify(token, now);
    ASSERT_TRUE(good.claims.has_value());
    EXPECT_EQ(good.claims->value("sub").toString(), QStringLiteral("user-1"));

    QString tampered = token;
    tampered[tampered.indexOf('.') + 2] = tampered[tampered.indexOf('.') + 2] == 'A' ? 'B' : 'A';

    const struct {
        const char *name;
        QString token;
        QDateTime at;
        const char *error;
        bool expired;
    } cases[] = {
        {"expired at exp", token, now.addSecs(60), "expired", true},
        {"payload altered", tampered, now, "bad signature", false},
        {"other secret", JwtSigner::random().sign({{"sub", "x"}}), now, "bad signature", false},
        {"two parts", QStringLiteral("a.b"), now, "malformed", false},
        {"not base64", QStringLiteral("a.b!.c"), now, "malformed", false},
        {"empty", QString(), now, "malformed", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = signer.verify(c.token, c.at);
        EXPECT_FALSE(result.claims.has_value());
        EXPECT_EQ(result.error, QString::fromLatin1(c.error));
        EXPECT_EQ(result.expired, c.expired);
    }
}

} // namespace
} // namespace orvo::localbackend
