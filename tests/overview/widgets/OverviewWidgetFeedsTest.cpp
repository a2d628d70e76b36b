/*
 * Checks the functions and the one small object that feed the Overview's widgets, with records
 * built in memory and no session or server. Lists are first cut to what a widget may hold and then
 * split into pages by its size, and the tests follow both steps. Other tests fix the text lines,
 * the portrait lookup and the Samples symbols. Only the arrival highlight keeps state between
 * calls and runs on real time, so the order of the calls in its test matters.
 */
#include "directory/records/MemberRecords.h"
#include "design/icons/OrvoSymbols.h"
#include "overview/feeds/OverviewArrivalHighlight.h"
#include "overview/feeds/OverviewNotificationFeed.h"
#include "overview/feeds/OverviewPeopleLines.h"
#include "overview/feeds/OverviewSamplesFeed.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "support/Await.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// A page holds three items at m and at l, and one at s. The last page takes what is left, so four
// items at m give a page of three and a page of one, and no items give no page at all rather than
// an empty one.
TEST(OverviewWidgetFeedsTest, PagesAreCutByRowsPerSize)
{
    struct Case
    {
        const char *name;
        WidgetSize size;
        int items;
        QList<QStringList> pages;
    };
    const QStringList abcd{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    const Case cases[] = {
        {"four at m: three, then one alone", WidgetSize::m, 4, {abcd.mid(0, 3), abcd.mid(3)}},
        {"four at l as at m", WidgetSize::l, 4, {abcd.mid(0, 3), abcd.mid(3)}},
        {"three at m fill one page", WidgetSize::m, 3, {abcd.mid(0, 3)}},
        {"at s every item is a page", WidgetSize::s, 3, {{"a"}, {"b"}, {"c"}}},
        {"nothing gives no pages", WidgetSize::m, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The function passed in supplies an item's id; the strings here are their own ids.
        const auto pages = cutOverviewPages(abcd.mid(0, c.items), c.size, [](const QString &item) { return item; });
        // Stops before the loop indexes a page that is not there.
        ASSERT_EQ(pages.size(), c.pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages.at(i).items, c.pages.at(i));
            // Every expected page holds at least one item, so first() has something to give.
            EXPECT_EQ(pages.at(i).id, c.pages.at(i).first()) << "a page is named by its first item";
        }
    }
}

TEST(OverviewWidgetFeedsTest, MemberLineJoinsWhatIsThere)
{
    // Both parts are optional, so a case can leave one out or give it as empty text.
    auto member = [](std::optional<QString> since, std::optional<QString> city) {
        DiscoveryMember made;
        made.memberId = QStringLiteral("m1");
        made.memberSince = std::move(since);
        made.primaryCity = std::move(city);
        return made;
    };
    const DiscoveryMember full = member(QStringLiteral("2024-03-05"), QStringLiteral("Lisbon"));
    // The date part is taken from joinedLabel() itself, so this fixes the separator and the
    // upper-case city, not how the date is worded.
    EXPECT_EQ(overviewMemberLine(full), *full.joinedLabel() + QStringLiteral("  \u00B7  LISBON"));
    EXPECT_EQ(overviewMemberLine(member(std::nullopt, QStringLiteral("Oslo"))), QStringLiteral("OSLO"));
    // An empty city counts as no city, so no separator is left hanging after the date.
    EXPECT_EQ(overviewMemberLine(member(QStringLiteral("2024-03-05"), QString())), *full.joinedLabel());
    // Qt compares a null and an empty QString as equal, so either would pass.
    EXPECT_EQ(overviewMemberLine(member(std::nullopt, std::nullopt)), QString());
}

// A fresh id for each call keeps notifications of the same type apart, which the list comparisons
// and the page ids below need.
TenantNotification notification(const char *type, const QUuid &source = {}, QJsonObject payload = {})
{
    TenantNotification made;
    made.notificationId = QUuid::createUuid();
    made.notificationType = QString::fromLatin1(type);
    made.sourceId = source;
    made.payload = std::move(payload);
    return made;
}

// Thirteen relationships show the first twelve; of fifteen activities of a
// night, the newest twelve of that night, none of another.
TEST(OverviewWidgetFeedsTest, NotificationListsAreCutToTwelve)
{
    QList<TenantNotification> relationships;
    for (int i = 0; i < 13; ++i)
        relationships.append(notification("connection_accepted"));
    // The list is one longer than the limit, so exactly the last entry drops out and the order
    // stays.
    EXPECT_EQ(overviewRelationshipItems(relationships), relationships.mid(0, 12));
    EXPECT_TRUE(overviewRelationshipItems({}).isEmpty());

    const QUuid night = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    // The other night's entry stands first, so filtering and cutting can be told apart: cutting
    // first would leave only eleven of this night's.
    QList<TenantNotification> activity{notification("rsvp_declined", other)};
    for (int i = 0; i < 15; ++i)
        activity.append(notification("rsvp_confirmed", night));
    const QList<TenantNotification> shown = overviewGuestActivity(activity, night);
    // Indexes 1 to 15 are this night's, newest first; 1 to 12 stay and the last three drop out.
    EXPECT_EQ(shown, activity.mid(1, 12));
    EXPECT_EQ(overviewGuestActivity(activity, other), activity.mid(0, 1));
    EXPECT_TRUE(overviewGuestActivity(activity, std::nullopt).isEmpty()) << "no night, no rows";
    // Twelve rows make 12 / 3 = 4 pages at m and 12 pages at s.
    EXPECT_EQ(cutOverviewPages(shown, WidgetSize::m, [](const TenantNotification &n) { return n.notificationId; }).size(), 4);
    EXPECT_EQ(cutOverviewPages(shown, WidgetSize::s, [](const TenantNotification &n) { return n.notificationId; }).size(), 12);
}

TEST(OverviewWidgetFeedsTest, NotificationLinesAndPortraits)
{
    // Now is read once and passed in, so the ages below do not shift while the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TenantNotification upgraded = notification("relationship_upgraded");
    // Writing the time as ISODate drops the milliseconds, which can only make the age slightly
    // longer than two hours, never shorter, so it still reads 2H.
    upgraded.createdAt = now.addSecs(-2 * 3600).toString(Qt::ISODate);
    EXPECT_EQ(overviewRelationshipLine(upgraded, now), QStringLiteral("DIRECT  \u00B7  2H AGO"));
    TenantNotification confirmed = notification("rsvp_confirmed");
    confirmed.createdAt = now.toString(Qt::ISODate);
    EXPECT_EQ(overviewGuestActivityLine(confirmed, now), QStringLiteral("CONFIRMED  \u00B7  JUST NOW"));
    TenantNotification checkin = notification("event_checkin");
    // A time that cannot be read drops the age and its separator and keeps the label.
    checkin.createdAt = QStringLiteral("not a time");
    EXPECT_EQ(overviewGuestActivityLine(checkin, now), QStringLiteral("CHECKED IN")) << "the label alone";

    DirectoryMember connected;
    connected.memberId = QStringLiteral("ab12cd34-0000-4000-8000-00000000000a");
    connected.avatarUrl = QStringLiteral("https://images.example/ab.png");
    const QList<DirectoryMember> book{connected};
    struct Case
    {
        const char *name;
        QJsonObject payload;
        // Empty when the payload names nobody in the book; the widget then has no portrait to
        // show.
        std::optional<QString> portrait;
    };
    const Case cases[] = {
        {"ids compared without case", QJsonObject{{"member_id", "AB12CD34-0000-4000-8000-00000000000A"}},
         connected.avatarUrl},
        {"not a connection", QJsonObject{{"member_id", "ffffffff-0000-4000-8000-00000000000a"}}, std::nullopt},
        {"an empty id", QJsonObject{{"member_id", ""}}, std::nullopt},
        {"no id", QJsonObject{}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The portrait comes from the connected member whose id matches the payload's member_id,
        // not from the notification itself. The first case differs from the book's id only in
        // letter case and must still match.
        EXPECT_EQ(overviewRelationshipPortrait(notification("connection_accepted", {}, c.payload), book), c.portrait);
    }
}

// Every symbol a Samples widget names draws.
TEST(OverviewWidgetFeedsTest, SamplesSymbolsAreKnown)
{
    // The kinds are written out by hand, so a kind added to the enum has to be added here as well.
    for (OverviewSamplesKind kind :
         {OverviewSamplesKind::requests, OverviewSamplesKind::dispatch, OverviewSamplesKind::returns}) {
        const QString symbol = overviewSamplesSymbol(kind);
        SCOPED_TRACE(symbol.toStdString());
        // Checked in two steps, so a failure tells an unknown symbol from a known one whose icon
        // comes out empty.
        EXPECT_TRUE(symbolIconName(symbol));
        EXPECT_FALSE(symbolIcon(symbol).isNull());
    }
}

// The first non-empty list is taken in silently; later arrivals glow once,
// each for its own 0.8 s; reduced motion never glows.
TEST(OverviewWidgetFeedsTest, ArrivalsGlowOnceAfterTheFirstList)
{
    OverviewArrivalHighlight highlight;
    // Counts every change over the whole test; the total is checked at the end.
    QSignalSpy changes(&highlight, &OverviewArrivalHighlight::changed);
    // note() takes the ids now listed and whether motion is reduced, and returns true only when
    // something starts to glow.
    EXPECT_FALSE(highlight.note({}, false));
    EXPECT_FALSE(highlight.hasSeeded()) << "an empty first list does not seed";
    EXPECT_FALSE(highlight.note({QStringLiteral("a"), QStringLiteral("b")}, false));
    EXPECT_TRUE(highlight.hasSeeded());
    EXPECT_TRUE(highlight.glowing().isEmpty());

    // "a" was in the first list and stays dark; only "c" is new.
    EXPECT_TRUE(highlight.note({QStringLiteral("c"), QStringLiteral("a")}, false));
    EXPECT_TRUE(highlight.isGlowing(QStringLiteral("c")));
    EXPECT_FALSE(highlight.isGlowing(QStringLiteral("a")));
    EXPECT_FALSE(highlight.note({QStringLiteral("c"), QStringLiteral("a")}, false)) << "nothing new";
    // "d" starts while "c" may still be glowing, and must neither restart nor cut short the time
    // of "c".
    EXPECT_TRUE(highlight.note({QStringLiteral("d"), QStringLiteral("c")}, false));
    // The limit of two seconds is well above the 0.8 s of a glow, which leaves room for a slow
    // machine.
    EXPECT_TRUE(waitUntil([&] { return !highlight.isGlowing(QStringLiteral("c")); }, std::chrono::seconds(2)));
    EXPECT_TRUE(waitUntil([&] { return highlight.glowing().isEmpty(); }, std::chrono::seconds(2)));

    // "e" is new here, but reduced motion keeps it dark while still recording it as seen, which
    // the next call relies on.
    EXPECT_FALSE(highlight.note({QStringLiteral("b"), QStringLiteral("e")}, true)) << "reduced motion";
    EXPECT_TRUE(highlight.glowing().isEmpty());
    EXPECT_FALSE(highlight.note({QStringLiteral("e")}, false)) << "seen while motion was reduced";
    // "b" was missing from the list just before, so the highlight must remember every id it has
    // seen and not only the previous list.
    EXPECT_FALSE(highlight.note({QStringLiteral("b")}, false)) << "a row that comes back is not new";
    // "c" and "d" each signal once when they light and once when they go out. Calls that start no
    // glow must not signal, or the total would be higher.
    EXPECT_EQ(changes.size(), 4) << "two glows on, two out";
}

} // namespace
} // namespace orvo::test
