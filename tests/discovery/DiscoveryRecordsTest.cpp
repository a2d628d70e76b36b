// The talent types, the cooldown texts and the small record helpers the
// views show.
#include "editorial/DiscoveryTalentType.h"
#include "design/time/AbbreviatedDate.h"
#include "discovery/DiscoveryCooldown.h"
#include "discovery/views/DiscoveryViewParts.h"
#include "DiscoveryTestSupport.h"
#include "discovery/views/DiscoveryRow.h"
#include "platform/json/JsonReader.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The two lists below run parallel to the types, matched by position. A type added, removed or
// moved needs the same change in both lists and in the expected count.
TEST(DiscoveryTalentTypes, ListAllTwentyFourInTheirOrderWithWireValuesAndLabels)
{
    const QList<DiscoveryTalentType> &all = allDiscoveryTalentTypes();
    const QStringList wires{"model", "photographer", "stylist", "designer", "artist", "musician", "actor",
                            "director", "editor", "creative", "producer", "agent", "collector", "press",
                            "art_director", "creative_director", "publicist", "entrepreneur", "executive",
                            "hmu_artist", "choreographer", "set_designer", "writer", "other"};
    const QStringList labels{"Model", "Photographer", "Stylist", "Designer", "Artist", "Musician", "Actor",
                             "Director", "Editor", "Creative", "Producer", "Agent", "Collector", "Press",
                             "Art Director", "Creative Director", "Publicist", "Entrepreneur", "Executive",
                             "HMU Artist", "Choreographer", "Set Designer", "Writer", "Other"};
    // Has to stop the test on a mismatch: the loop runs to all.size() and would index past the 24
    // expected texts if there were more types.
    ASSERT_EQ(all.size(), 24);
    for (qsizetype i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(wires[i].toStdString());
        EXPECT_EQ(discoveryTalentWireValue(all[i]), wires[i]);
        EXPECT_EQ(discoveryTalentLabel(all[i]), labels[i]);
        // The parser answers an optional, and an empty optional is unequal to any type, so a wire
        // value that fails to parse fails here as well.
        EXPECT_EQ(discoveryTalentTypeFromWire(wires[i]), all[i]);
    }
    // The loop ties positions to texts but never names an enumerator. These three lines do, so
    // swapped enumerators at the checked places would show.
    EXPECT_EQ(all.first(), DiscoveryTalentType::Model);
    EXPECT_EQ(all.last(), DiscoveryTalentType::Other);
    EXPECT_EQ(discoveryTalentWireValue(DiscoveryTalentType::SetDesigner), QStringLiteral("set_designer"));
}

TEST(DiscoveryTalentTypes, ParseOnlyExactWireValues)
{
    // Near misses of real values: other case, a space at either end, a label in place of its code,
    // and a hyphen or space where the underscore belongs. The parser may not trim, fold case or
    // accept labels, and empty text is no type rather than Other.
    for (const char *text : {"Model", "MODEL", " model", "model ", "", "Art Director", "art-director", "hmu artist"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(discoveryTalentTypeFromWire(QString::fromUtf8(text)).has_value());
    }
    EXPECT_EQ(discoveryTalentTypeFromWire(u"creative_director"), DiscoveryTalentType::CreativeDirector);
    EXPECT_EQ(discoveryTalentTypeFromWire(u"hmu_artist"), DiscoveryTalentType::HmuArtist);
}

// One stored end of a cooldown with the two texts made from it. An absent end and an empty one are
// separate inputs that lead to the same fallback.
struct CooldownCase
{
    const char *name;
    std::optional<QString> until;
    QString help;
    QString refusal;
};

// In en_US and UTC: the abbreviated date style, from either ISO form.
TEST(DiscoveryCooldownTexts, DateTheEndInTheAbbreviatedStyleOrFallBack)
{
    // Locale and zone are passed in, so the expected dates do not depend on the settings of the
    // machine running the test.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc(QTimeZone::utc());
    // Replaces the whole help text when no date can be read. The refusal works differently: its
    // first sentence is always there, and a readable date adds a second one.
    const QString general = QStringLiteral("A cooldown period is active before a new connection request can be sent");
    const QString first = QStringLiteral("A cooldown period is active for this member.");
    // 01:30 on January 1 at +05:00 is 20:30 UTC on December 31, so the day shown is the one in the
    // given zone, not the one written in the text. A time without a zone names no definite instant
    // and falls back like text that is no date.
    const QList<CooldownCase> cases{
        {"without fraction", QStringLiteral("2026-12-19T10:00:00Z"),
         QStringLiteral("A new connection request is possible from Dec 19, 2026"),
         first + QStringLiteral(" A new request is possible from Dec 19, 2026.")},
        {"with fraction", QStringLiteral("2026-12-19T10:00:00.250Z"),
         QStringLiteral("A new connection request is possible from Dec 19, 2026"),
         first + QStringLiteral(" A new request is possible from Dec 19, 2026.")},
        {"offset moves the day", QStringLiteral("2027-01-01T01:30:00+05:00"),
         QStringLiteral("A new connection request is possible from Dec 31, 2026"),
         first + QStringLiteral(" A new request is possible from Dec 31, 2026.")},
        {"absent", std::nullopt, general, first},
        {"empty", QString(), general, first},
        {"not a date", QStringLiteral("next week"), general, first},
        {"no zone", QStringLiteral("2026-12-19T10:00:00"), general, first},
    };
    for (const CooldownCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both texts are checked against each case, so they have to agree on which ends count as
        // readable.
        EXPECT_EQ(cooldownHelpText(c.until, locale, utc), c.help);
        EXPECT_EQ(cooldownRefusalText(c.until, locale, utc), c.refusal);
    }
}

TEST(DiscoveryCooldownTexts, UseTheGivenZone)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Tokyo is nine hours ahead of UTC, so 23:30 on the 19th is already 08:30 on the 20th there.
    const QDateTime instant = QDateTime(QDate(2026, 12, 19), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(abbreviatedDate(instant, locale, QTimeZone(QByteArrayLiteral("UTC"))), QStringLiteral("Dec 19, 2026"));
    EXPECT_EQ(abbreviatedDate(instant, locale, QTimeZone(QByteArrayLiteral("Asia/Tokyo"))), QStringLiteral("Dec 20, 2026"));
}

TEST(DiscoveryMemberHelpers, PortraitAddressesAreHttpsOnly)
{
    // The scheme is matched without regard to case, and a host is required: the address with three
    // slashes has the right scheme but an empty host. A bare file name has no scheme at all. Only
    // whether an address comes back is checked, not its spelling.
    const QList<std::pair<std::optional<QString>, bool>> cases{
        {QStringLiteral("https://img.example.test/a.png"), true},
        {QStringLiteral("HTTPS://img.example.test/a.png"), true},
        {QStringLiteral("http://img.example.test/a.png"), false},
        {QStringLiteral("ftp://img.example.test/a.png"), false},
        {QStringLiteral("portrait.png"), false},
        {QStringLiteral("https:///no-host.png"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto &[address, usable] : cases) {
        SCOPED_TRACE(address.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(usablePortraitUrl(address).has_value(), usable);
    }
}

TEST(DiscoveryMemberHelpers, InitialsChipsAndArtistNames)
{
    // The first two words count, not the first and the last: "ab cd ef" gives AC, not AE. Runs of
    // spaces make no empty words, a single word gives one letter, and empty text gives none.
    EXPECT_EQ(cardInitials(QStringLiteral("ab cd ef")), QStringLiteral("AC"));
    EXPECT_EQ(cardInitials(QStringLiteral("  ada   lovelace  ")), QStringLiteral("AL"));
    EXPECT_EQ(cardInitials(QStringLiteral("Cher")), QStringLiteral("C"));
    EXPECT_EQ(cardInitials(QString()), QString());
    EXPECT_EQ(discoveryChipText(QStringLiteral("creative_director")), QStringLiteral("CREATIVE DIRECTOR"));
    // An artist name is shown only where it tells the reader something new. The comparison is
    // exact, so a difference in case alone is enough to show it, while an empty name counts as
    // absent.
    EXPECT_EQ(shownArtistName(QStringLiteral("Ada Lovelace"), QStringLiteral("Ada Lovelace")), std::nullopt);
    EXPECT_EQ(shownArtistName(QStringLiteral("ada lovelace"), QStringLiteral("Ada Lovelace")),
              QStringLiteral("ada lovelace"));
    EXPECT_EQ(shownArtistName(QString(), QStringLiteral("Ada")), std::nullopt);
}

} // namespace
} // namespace orvo

namespace orvo::test {
namespace {

// A role stored as a talent code reads as words in a row and on a card; a
// role written by the member reads as written.
TEST(DiscoveryRowTest, ARoleReadsAsWords)
{
    // "HMU Artist" shows that the label is looked up, since capitalising each word would give "Hmu
    // Artist". Text that is no talent code passes through unchanged, ampersand included.
    const struct
    {
        const char *stored;
        const char *shown;
    } cases[] = {{"set_designer", "Set Designer"}, {"hmu_artist", "HMU Artist"}, {"Lighting & grip", "Lighting & grip"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The member is decoded from a row of JSON, so the test covers the way from the stored
        // role_title to the label and not just the last step.
        const DiscoveryMember member = DiscoveryMember::fromJson(
            JsonReader(networkRow("m-1", "Ada", {{"role_title", QString::fromUtf8(c.stored)}}), QString()));
        DiscoveryRow row(member, nullptr);
        auto *role = row.findChild<DiscoveryLabel *>(QStringLiteral("role"));
        // findChild answers null when no label has that object name, and the next line reads
        // through the pointer.
        ASSERT_NE(role, nullptr);
        EXPECT_EQ(role->text(), QString::fromUtf8(c.shown));
    }
}

} // namespace
} // namespace orvo::test
