/*
 * Checks how a configured address becomes the base of guest-list links and how a token is put on
 * that base. baseFrom feeds a setting value through BuildSettings to rsvpWebBaseURL, and the
 * optional URL it yields goes on to collabLinkText. A missing base or an empty token ends in an
 * empty string, so a caller can test the text alone. Neither test needs a fixture, a window or a
 * network.
 */
#include "events/views/sharing/CollabLinks.h"

#include "platform/settings/BuildSettings.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace collab_links;

std::optional<QUrl> baseFrom(const std::optional<QString> &value)
{
    QHash<QString, QString> environment;
    // An absent setting leaves the key out, while an empty string is stored under it. The table
    // below expects no base from either.
    if (value)
        environment.insert(QString::fromLatin1(kBaseSettingKey), *value);
    return rsvpWebBaseURL(BuildSettings(QStringLiteral("/nonexistent/orvo-tovel.conf"), environment));
}

// Only an https address with a host can carry links to people outside.
TEST(CollabLinksTest, TheBaseMustBeHttpsWithAHost)
{
    struct Case
    {
        std::optional<QString> value;
        std::optional<QString> base;
    };
    const Case cases[] = {
        {QStringLiteral("https://rsvp.orvo.example"), QStringLiteral("https://rsvp.orvo.example")},
        {QStringLiteral("  https://rsvp.orvo.example/  "), QStringLiteral("https://rsvp.orvo.example")},
        {QStringLiteral("https://orvo.example/rsvp/"), QStringLiteral("https://orvo.example/rsvp")},
        {QStringLiteral("http://rsvp.orvo.example"), std::nullopt},
        {QStringLiteral("rsvp.orvo.example"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
        {QStringLiteral("https://user:pw@rsvp.orvo.example"), std::nullopt},
        {QStringLiteral("https://rsvp.orvo.example/?x=1"), std::nullopt},
        {QStringLiteral("https://rsvp.orvo.example/#top"), std::nullopt},
        {QStringLiteral("javascript:alert(1)"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> base = baseFrom(c.value);
        EXPECT_EQ(base ? std::optional(base->toString()) : std::nullopt, c.base) << c.value.value_or("(absent)").toStdString();
        // The two functions are tied together here: a refused base must give no link text, even
        // with a usable token.
        EXPECT_EQ(collabLinkText(base, QStringLiteral("tok")).isEmpty(), !c.base);
    }
}

// The token is one query value whatever it holds: nothing in it can add a
// parameter, end the query or change the path.
TEST(CollabLinksTest, TheTokenIsEncodedIntoOneQueryValue)
{
    const std::optional<QUrl> base = QUrl(QStringLiteral("https://rsvp.orvo.example"));
    const QString plain = QStringLiteral("gls_3f2a9c");
    EXPECT_EQ(collabLinkText(base, plain), QStringLiteral("https://rsvp.orvo.example/collab?t=gls_3f2a9c"));

    // Every token carries characters with a meaning in a URL. "%41%2B" already looks encoded, so
    // its percent signs must be encoded too, or it would decode to "A+".
    const QString tokens[] = {QStringLiteral("a+b&admin=1"), QStringLiteral("x#frag"), QStringLiteral("sp ace/../é"),
                              QStringLiteral("%41%2B"), QStringLiteral("?t=other")};
    for (const QString &token : tokens) {
        const QString text = collabLinkText(base, token);
        ASSERT_TRUE(text.startsWith(QStringLiteral("https://rsvp.orvo.example/collab?t="))) << text.toStdString();
        // The first equals sign is the one after t, as the base and path hold none. An unencoded
        // one in the token would stay in the value and fail the check below.
        const QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1);
        for (const QChar reserved : QStringLiteral("&=+#? /"))
            EXPECT_FALSE(value.contains(reserved)) << text.toStdString();
        const QUrl parsed(text, QUrl::StrictMode);
        ASSERT_TRUE(parsed.isValid()) << text.toStdString();
        EXPECT_EQ(parsed.path(), QStringLiteral("/collab"));
        EXPECT_FALSE(parsed.hasFragment());
        const QUrlQuery query(parsed);
        EXPECT_EQ(query.queryItems().size(), 1) << text.toStdString();
        // Decoding once must return the exact token: "a+b&admin=1" travels as "a%2Bb%26admin%3D1"
        // and comes back unchanged.
        EXPECT_EQ(QUrl::fromPercentEncoding(value.toLatin1()), token);
    }
    EXPECT_EQ(collabLinkText(base, QString()), QString()) << "no token, no link";
    EXPECT_EQ(collabLinkText(QUrl(QStringLiteral("https://orvo.example/rsvp")), plain),
              QStringLiteral("https://orvo.example/rsvp/collab?t=gls_3f2a9c"));
}

} // namespace
} // namespace orvo::test
