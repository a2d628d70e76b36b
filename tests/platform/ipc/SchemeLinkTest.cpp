#include "platform/ipc/SchemeLink.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QString kScheme = QStringLiteral("zazazidor");
const QString kHost = QStringLiteral("auth-callback");

TEST(SchemeLink, AcceptsOnlyTheSchemeAndHost)
{
    struct Case
    {
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {"zazazidor://auth-callback?code=abc123", true},
        {"zazazidor://auth-callback", true},
        {"zazazidor://auth-callback/?code=abc123", true},
        // Hosts are case-insensitive in URLs.
        {"zazazidor://AUTH-CALLBACK?code=abc123", true},
        {"https://auth-callback?code=abc123", false},
        {"zazazidorx://auth-callback?code=abc123", false},
        {"ZAZAZIDOR://auth-callback?code=abc123", false},
        {"Zazazidor://auth-callback?code=abc123", false},
        {"zazazidor://other?code=abc123", false},
        {"zazazidor://auth-callback.example.org?code=abc123", false},
        {"zazazidor://auth-callback@example.org?code=abc123", false},
        // The host as written: no spelling that a host mapping turns into it,
        // no user, no port.
        {"zazazidor://auth-cal\xcd\x8flback?code=abc123", false},
        {"zazazidor://auth-callback\xc2\xad?code=abc123", false},
        {"zazazidor://auth%2Dcallback?code=abc123", false},
        {"zazazidor://user@auth-callback?code=abc123", false},
        {"zazazidor://auth-callback:443?code=abc123", false},
        {"zazazidor:auth-callback?code=abc123", false},
        {"zazazidor:///auth-callback?code=abc123", false},
        {"auth-callback?code=abc123", false},
        {"//auth-callback?code=abc123", false},
        {" zazazidor://auth-callback?code=abc123", false},
        {"zazazidor://auth callback?code=abc123", false},
        {"zazazidor://auth-callback?code=a b", false},
        {"zazazidor://[::1", false},
        {"%%%", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(acceptedLink(QString::fromUtf8(c.text), kScheme, kHost).has_value(), c.accepted);
    }
}

TEST(SchemeLink, AcceptedLinkKeepsItsQuery)
{
    const std::optional<QUrl> link = acceptedLink(QStringLiteral("zazazidor://auth-callback?code=a%2Bb-42"), kScheme, kHost);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(QUrlQuery(*link).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), u"a+b-42");
}

TEST(SchemeLink, LinkArgumentsSkipTheProgramAndOtherArguments)
{
    const QStringList arguments{
        QStringLiteral("zazazidor://auth-callback?code=program-name"),
        QStringLiteral("--verbose"),
        QStringLiteral("zazazidor://auth-callback?code=first"),
        QStringLiteral("ZAZAZIDOR://auth-callback?code=shouted"),
        QStringLiteral("zazazidor://elsewhere?code=other-host"),
        QStringLiteral("zazazidor://auth-callback?code=second"),
    };
    EXPECT_EQ(linkArguments(arguments, kScheme, kHost),
              (QStringList{QStringLiteral("zazazidor://auth-callback?code=first"), QStringLiteral("zazazidor://auth-callback?code=second")}));
    EXPECT_TRUE(linkArguments({}, kScheme, kHost).isEmpty());
    EXPECT_TRUE(linkArguments({QStringLiteral("orvo-tovel")}, kScheme, kHost).isEmpty());
}

} // namespace
} // namespace orvo
