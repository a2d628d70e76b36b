/*
 * Checks how a member's record is turned into display text: social and external link rows, country
 * flags, and presence dates. Most tests walk a local table of cases, passing each input to the
 * formatter and comparing the result with literal text. Two helpers keep those tables short, one
 * building a member that holds only social data and the other printing an optional URL. The last
 * test also swaps the process-wide default locale, so it has to put the old one back before it
 * ends.
 */
#include "directory/views/members/PersonRecordFormat.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// An omitted argument leaves its field as nullopt, while passing QString() stores a handle that is
// present but empty. The cases depend on that difference, so the two aren't interchangeable here.
MemberDetail socialMember(std::optional<QString> instagram, std::optional<QString> tiktok = std::nullopt,
                          std::optional<QString> youtube = std::nullopt,
                          std::optional<QList<MemberExternalLink>> links = std::nullopt)
{
    MemberDetail member;
    member.memberId = QStringLiteral("m1");
    member.displayName = QStringLiteral("Ana");
    member.instagramHandle = std::move(instagram);
    member.tiktokHandle = std::move(tiktok);
    member.youtubeHandle = std::move(youtube);
    member.externalLinks = std::move(links);
    return member;
}

QString link(const std::optional<QUrl> &url)
{
    // An absent URL prints as "(none)", whereas a present but empty QUrl would print as an empty
    // string, so the two can't be confused. FullyEncoded keeps escapes such as %2F visible to the
    // comparison.
    return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("(none)");
}

TEST(PersonRecordFormatTest, HasSocialLinksCountsStoredHandlesAndLinks)
{
    const MemberExternalLink site{QStringLiteral("website"), QStringLiteral("https://ana.example/"), std::nullopt};
    struct Case
    {
        const char *what;
        MemberDetail member;
        bool expected;
    };
    // The answer follows the stored text, not whether it would make a usable handle: "not a
    // handle!" and a single space both count. Only absent or empty handles, with an absent or
    // empty link list, give false.
    const Case cases[] = {
        {"nothing", socialMember(std::nullopt), false},
        {"empty handles, absent links", socialMember(QString(), QString(), QString()), false},
        {"empty link list", socialMember(std::nullopt, std::nullopt, std::nullopt, QList<MemberExternalLink>{}), false},
        {"rejected instagram still counts", socialMember(QStringLiteral("not a handle!")), true},
        {"blank handle as stored counts", socialMember(std::nullopt, QStringLiteral(" ")), true},
        {"only an external link", socialMember(std::nullopt, std::nullopt, std::nullopt, QList{site}), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hasSocialLinks(c.member), c.expected) << c.what;
}

TEST(PersonRecordFormatTest, SocialRowsByPlatform)
{
    struct Case
    {
        const char *what;
        MemberDetail member;
        // Changes only the handle shown. Stored as "@ana", TikTok's link still carries a single @
        // under either value.
        TikTokHandleText tiktok;
        QStringList expected; // label | handle | link
    };
    const auto row = [](const char *label, const char *handle, const char *url) {
        // The multi-argument arg() fills the three places in one pass, so an escape inside a link,
        // such as %3F, is not taken for a place marker.
        return QStringLiteral("%1 | %2 | %3").arg(QLatin1String(label), QString::fromUtf8(handle), QLatin1String(url));
    };
    // An Instagram profile URL is reduced to its lower-cased name, Ana.Lens becoming @ana.lens,
    // and a 31-character name gives no row at all. YouTube keeps its case and shows no sign,
    // though its link has one. In the last case ?, = and / become %3F, %3D and %2F, so the text
    // stays one path segment after the @, and # becomes %23 instead of starting a fragment.
    const Case cases[] = {
        {"instagram profile link", socialMember(QStringLiteral("https://www.instagram.com/Ana.Lens/")),
         TikTokHandleText::asStored, {row("Instagram", "@ana.lens", "https://www.instagram.com/ana.lens/")}},
        {"instagram of 31 characters", socialMember(QString(31, QLatin1Char('a'))), TikTokHandleText::asStored, {}},
        {"tiktok with its sign, as stored", socialMember(std::nullopt, QStringLiteral("@ana")), TikTokHandleText::asStored,
         {row("TikTok", "@ana", "https://www.tiktok.com/@ana")}},
        {"tiktok on the member page gets one sign", socialMember(std::nullopt, QStringLiteral("ana")),
         TikTokHandleText::withAtSign, {row("TikTok", "@ana", "https://www.tiktok.com/@ana")}},
        {"tiktok already signed keeps one", socialMember(std::nullopt, QStringLiteral("@ana")),
         TikTokHandleText::withAtSign, {row("TikTok", "@ana", "https://www.tiktok.com/@ana")}},
        {"youtube without sign", socialMember(std::nullopt, std::nullopt, QStringLiteral("AnaFilms")),
         TikTokHandleText::withAtSign, {row("YouTube", "AnaFilms", "https://www.youtube.com/@AnaFilms")}},
        {"a handle cannot become a query or a path",
         socialMember(std::nullopt, QStringLiteral("ana?x=1/../y"), QStringLiteral("a#b")), TikTokHandleText::asStored,
         {row("TikTok", "ana?x=1/../y", "https://www.tiktok.com/@ana%3Fx%3D1%2F..%2Fy"),
          row("YouTube", "a#b", "https://www.youtube.com/@a%23b")}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const SocialRowValue &value : memberSocialRows(c.member, c.tiktok))
            got.append(QStringLiteral("%1 | %2 | %3").arg(value.label, value.handle, link(value.destination)));
        // Comparing whole lists also fixes the number of rows and their order, TikTok before
        // YouTube, so a stray or missing row fails.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(PersonRecordFormatTest, ExternalLinkRows)
{
    struct Case
    {
        MemberExternalLink link;
        QString label;
        QString handle;
        QString destination;
    };
    // The handle is the link's optional third value when set, otherwise the last path segment
    // (ana-k), otherwise the whole stored text. Underscores in the label turn into spaces, except
    // that models_com reads models.com. The file: and mailto: cases keep a label and a handle but
    // get no destination, so the row still shows without a link.
    const Case cases[] = {
        {{QStringLiteral("models_com"), QStringLiteral("https://models.example/people/ana-k/"), std::nullopt},
         QStringLiteral("models.com"), QStringLiteral("ana-k"), QStringLiteral("https://models.example/people/ana-k/")},
        {{QStringLiteral("personal_web_site"), QStringLiteral("https://ana.example"), QStringLiteral("Ana's site")},
         QStringLiteral("personal web site"), QStringLiteral("Ana's site"), QStringLiteral("https://ana.example")},
        {{QStringLiteral("Portfolio"), QStringLiteral("file:///etc/passwd"), std::nullopt}, QStringLiteral("Portfolio"),
         QStringLiteral("passwd"), QStringLiteral("(none)")},
        {{QStringLiteral("mail"), QStringLiteral("mailto:ana@example.com"), std::nullopt}, QStringLiteral("mail"),
         QStringLiteral("mailto:ana@example.com"), QStringLiteral("(none)")},
        {{QStringLiteral("site"), QStringLiteral("not a url"), std::nullopt}, QStringLiteral("site"),
         QStringLiteral("not a url"), QStringLiteral("(none)")},
    };
    for (const Case &c : cases) {
        const SocialRowValue row = externalLinkRow(c.link);
        // These cases have no description of their own, so the stored URL identifies the one that
        // failed.
        EXPECT_EQ(row.label, c.label) << c.link.url.toStdString();
        EXPECT_EQ(row.handle, c.handle) << c.link.url.toStdString();
        EXPECT_EQ(link(row.destination), c.destination) << c.link.url.toStdString();
    }
}

TEST(PersonRecordFormatTest, CountryFlags)
{
    const QString france = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    EXPECT_EQ(countryFlag(QStringLiteral("FR")), france);
    EXPECT_EQ(countryFlag(QStringLiteral("fr")), france);
    // QString treats null and empty as equal, so this accepts either for a missing country.
    EXPECT_EQ(countryFlag(QString()), QString());
    // Each letter maps separately to a regional indicator, counted from 0x1F1E6 for A: G is 6
    // further on, 0x1F1EC. A lone letter therefore gives one code point, not an empty string.
    EXPECT_EQ(countryFlag(QStringLiteral("G")).toUcs4(), QList<uint>{0x1F1EC});
}

TEST(PersonRecordFormatTest, PresenceDatesReadStrictIsoOnly)
{
    const QLocale previous;
    // Short dates follow the default locale, so it is fixed here, before the expected day is built
    // through QLocale().
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The expected day takes the same UTC to local conversion, because noon UTC is already 8 March
    // at UTC+12. A literal date would tie the result to the machine's time zone.
    const QString day = QLocale().toString(
        QDateTime(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC).toLocalTime().date(), QLocale::ShortFormat);
    struct Case
    {
        const char *text;
        QString expected;
    };
    // Only a full timestamp with its zone is reformatted, with or without fractional seconds. A
    // bare date, a time without a zone and plain words come back unchanged.
    const Case cases[] = {
        {"2026-03-07T12:00:00.250Z", day},
        {"2026-03-07T12:00:00Z", day},
        {"2026-03-07", QStringLiteral("2026-03-07")},
        {"2026-03-07T12:00:00", QStringLiteral("2026-03-07T12:00:00")},
        {"March", QStringLiteral("March")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(presenceDateText(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Each end is formatted by itself, so an unreadable "soon" stays as typed beside a formatted
    // start.
    EXPECT_EQ(presencePeriodText(QStringLiteral("2026-03-07T12:00:00Z"), QStringLiteral("soon")),
              day + QStringLiteral(" - soon"));
    // The linked contact page separates the two ends with an en dash.
    EXPECT_EQ(presencePeriodText(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" \u2013 ")),
              QStringLiteral("a \u2013 b"));
    EXPECT_EQ(connectedSinceText(QStringLiteral("yesterday")), QStringLiteral("yesterday"));
    // A failed EXPECT doesn't leave the test, so this restore is still reached; an ASSERT above
    // would return early and leak the changed locale into later tests.
    QLocale::setDefault(previous);
}

} // namespace
} // namespace orvo::test
