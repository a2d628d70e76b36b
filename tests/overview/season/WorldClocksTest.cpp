// The world clocks: the zones a configuration names, the texts and hands
// for an instant, the system zone's fallback, the widget's cells, and the
// settings sheet's zone search, chips and save into the draft.
#include "overview/widgets/OverviewWidgetFixture.h"
#include "support/SheetGateFlip.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/MotionPreference.h"
#include "design/time/GregorianCalendar.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/views/widgets/season/OverviewClockDial.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"
#include "overview/views/widgets/season/OverviewUtilitySheets.h"
#include "overview/views/widgets/season/OverviewWorldClocksWidget.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Keeps the order of the clocks, so one comparison checks both which zones are present and which
// position each one holds.
QStringList zonesOf(const QList<OverviewClockLocation> &locations)
{
    QStringList zones;
    for (const OverviewClockLocation &location : locations)
        zones.append(location.zone);
    return zones;
}

// The texts passed in end in Z, which makes Qt read them as UTC. Without an offset the text would
// be taken as local time, and the results would depend on the machine's zone.
QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

TEST(WorldClocksRulesTest, LocationsCityNamesAndTimes)
{
    EXPECT_EQ(zonesOf(worldClockLocations({})),
              (QStringList{"Europe/Paris", "Europe/London", "America/New_York", "Asia/Tokyo"}));
    // The number in the key counts from zero, so clock_1_zone replaces London, the second default,
    // and leaves the other three alone.
    EXPECT_EQ(zonesOf(worldClockLocations({{"clock_1_zone", "Asia/Kolkata"}})),
              (QStringList{"Europe/Paris", "Asia/Kolkata", "America/New_York", "Asia/Tokyo"}));
    EXPECT_EQ(zonesOf(worldClockLocations({{"clock_3_zone", ""}, {"clock_9_zone", "Asia/Dubai"}})),
              (QStringList{"Europe/Paris", "Europe/London", "America/New_York", ""}))
        << "an empty value stays empty; only clocks 0 to 3";

    struct City
    {
        const char *zone;
        const char *city;
    };
    // The name is made from the text alone: the part after the last slash, with underscores turned
    // into spaces. The zone need not exist, as Olympus shows. Where nothing follows the last
    // slash, as in "//", the input comes back whole.
    const City cities[] = {
        {"America/Argentina/Buenos_Aires", "Buenos Aires"}, {"America/Indiana/Indianapolis", "Indianapolis"},
        {"UTC", "UTC"}, {"", ""}, {"//", "//"}, {"Mars/Olympus", "Olympus"},
    };
    for (const City &c : cities)
        EXPECT_EQ(clockCityName(QString::fromLatin1(c.zone)), QString::fromLatin1(c.city)) << c.zone;

    struct Time
    {
        const char *instant;
        const char *zone;
        const char *text;
    };
    // Times use 24 hours with leading zeros. The two Paris rows share 06:05 UTC but give 07:05 in
    // March and 08:05 in July, so the offset must be looked up for the instant and not kept per
    // zone. A name that is no zone, or an empty one, gives a text instead of a time.
    const Time times[] = {
        {"2026-03-05T23:05:00Z", "UTC", "23:05"},
        {"2026-03-05T00:05:00Z", "UTC", "00:05"},
        {"2026-03-05T06:05:00Z", "Europe/Paris", "07:05"},
        {"2026-07-05T06:05:00Z", "Europe/Paris", "08:05"},
        {"2026-03-05T00:41:00Z", "Asia/Tokyo", "09:41"},
        {"2026-03-05T00:41:00Z", "Mars/Olympus", "Unavailable"},
        {"2026-03-05T00:41:00Z", "", "Unavailable"},
        {"2026-03-05T00:41:00Z", "../etc/passwd", "Unavailable"},
    };
    for (const Time &t : times)
        EXPECT_EQ(clockTimeText(utc(t.instant), QString::fromLatin1(t.zone)), QString::fromLatin1(t.text))
            << t.instant << " " << t.zone;
}

// The offset compares calendar dates, not hours. At 22:30 UTC it is 5 March in Paris and already
// 07:30 on 6 March in Tokyo, which gives 1. Los Angeles is nine hours behind Paris at 14:30, but
// still on 5 March, which gives 0.
TEST(WorldClocksRulesTest, DayOffsetsFromTheViewersDate)
{
    // 23:30 for a viewer in Paris.
    const QDateTime lateInParis = utc("2026-03-05T22:30:00Z");
    const QTimeZone paris("Europe/Paris");
    struct Case
    {
        const char *zone;
        // No value means the zone is unknown, while 0 means the same date. Both become an empty
        // text, so only the optional tells them apart.
        std::optional<qint64> offset;
        const char *text;
    };
    const Case cases[] = {
        {"Asia/Tokyo", 1, "+1d"},         {"Europe/London", 0, ""},     {"America/Los_Angeles", 0, ""},
        {"Pacific/Kiritimati", 1, "+1d"}, {"Mars/Olympus", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clockDayOffset(lateInParis, QString::fromLatin1(c.zone), paris), c.offset) << c.zone;
        EXPECT_EQ(clockDayOffsetText(clockDayOffset(lateInParis, QString::fromLatin1(c.zone), paris)),
                  QString::fromLatin1(c.text));
    }
    // Just after midnight in Tokyo, New York is still on the previous day.
    EXPECT_EQ(clockDayOffset(utc("2026-03-05T15:30:00Z"), QStringLiteral("America/New_York"), QTimeZone("Asia/Tokyo")),
              -1);
    // The instant above is 00:30 on 6 March in Tokyo and 10:30 on 5 March in New York, hence -1. A
    // negative number brings its own sign, whereas a positive one needs the plus added.
    EXPECT_EQ(clockDayOffsetText(-1), QStringLiteral("-1d"));
}

// Being accepted by QTimeZone is not enough for an identifier to be kept: Qt can build a zone from
// "UTC+05:00", yet that row expects plain UTC, without the five hours. The Windows style name and
// the empty one fall back in the same way.
TEST(WorldClocksRulesTest, ASystemZoneThatIsNoIanaNameIsUtc)
{
    struct Case
    {
        QByteArray id;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Europe/Paris", "Europe/Paris"}, {"UTC+05:00", "UTC"}, {"", "UTC"},
        {"Mars/Olympus", "UTC"},          {"W. Europe Standard Time", "UTC"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zoneOfSystemIdentifier(c.id).id(), c.expected) << c.id.constData();
}

// Hands are angles in degrees, clockwise from twelve. At 13:30 the hour hand stands at 1 × 30 + 30
// × 0.5 = 45 and the minute hand at 30 × 6 = 180. Half a minute later the minute hand is at 30.5 ×
// 6 = 183. An unknown zone gives no hands at all, which the dial needs to know so that it does not
// draw a false time.
TEST(WorldClocksRulesTest, HandsFollowTheZonesTime)
{
    // 13:30:00 in Paris (12:30 UTC in winter).
    const std::optional<OverviewClockDial::Hands> hands =
        OverviewClockDial::handsAt(utc("2026-01-10T12:30:00Z"), QStringLiteral("Europe/Paris"));
    // The lines below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(hands);
    EXPECT_DOUBLE_EQ(hands->hour, 45);
    EXPECT_DOUBLE_EQ(hands->minute, 180);
    EXPECT_DOUBLE_EQ(hands->second, 0);
    const std::optional<OverviewClockDial::Hands> later =
        OverviewClockDial::handsAt(utc("2026-01-10T12:30:30Z"), QStringLiteral("Europe/Paris"));
    EXPECT_DOUBLE_EQ(later->minute, 183) << "the minute hand takes the seconds";
    EXPECT_DOUBLE_EQ(later->hour, 45) << "the hour hand does not";
    EXPECT_FALSE(OverviewClockDial::handsAt(utc("2026-01-10T12:30:00Z"), QStringLiteral("Mars/Olympus")));
}

TEST(WorldClocksRulesTest, TheZoneSearch)
{
    const QStringList &suggested = suggestedClockZones();
    // A blank search offers the short suggested list instead of every zone the system knows. Text
    // made only of spaces and line breaks counts as blank too.
    EXPECT_EQ(matchingClockZones(QString()), suggested);
    EXPECT_EQ(matchingClockZones(QStringLiteral("  \n ")), suggested);
    // Stops the test on a wrong size, since first and last need a list that is not empty.
    ASSERT_EQ(suggested.size(), 10);
    EXPECT_EQ(suggested.first(), QStringLiteral("Europe/Paris"));
    EXPECT_EQ(suggested.last(), QStringLiteral("Australia/Sydney"));

    // Case is ignored and outer spaces are dropped. The test asks only whether Paris is among the
    // results, because the full list comes from the system's time zone data.
    for (const char *search : {"paris", "PARIS", "Paris "})
        EXPECT_TRUE(matchingClockZones(QString::fromLatin1(search)).contains(QStringLiteral("Europe/Paris"))) << search;
    // The search runs over the identifier with its underscores shown as spaces. America/New_York
    // is therefore found by "new york", while "new_york" has no underscore left to match.
    EXPECT_TRUE(matchingClockZones(QStringLiteral("new york")).contains(QStringLiteral("America/New_York")));
    EXPECT_TRUE(matchingClockZones(QStringLiteral("new_york")).isEmpty()) << "an underscore matches nothing";
    const QStringList europe = matchingClockZones(QStringLiteral("europe"));
    // A lower bound, because the exact number of European zones depends on the installed time zone
    // data.
    EXPECT_GT(europe.size(), 20);
    for (const QString &zone : europe)
        EXPECT_TRUE(zone.contains(QStringLiteral("Europe"), Qt::CaseInsensitive)) << zone.toStdString();

    // Sorted by city name in code-point order, equal cities in the system's order.
    const QList<QByteArray> known{"Europe/Zurich", "America/Indiana/Knox", "America/Knox_IN", "Asia/aden",
                                  "America/North_Dakota/Center", "Europe/Berlin", "Asia/Knox"};
    // The slash is in every identifier, so this matches all seven and shows just the order. Only
    // the last part counts: Center sorts under C, despite North_Dakota. The two plain Knox entries
    // compare equal and keep their input order, so the sort must be stable, and "Knox IN" follows
    // them. Lower case "aden" comes after "Zurich" because code points put capitals first.
    EXPECT_EQ(matchingClockZones(QStringLiteral("/"), known),
              (QStringList{"Europe/Berlin", "America/North_Dakota/Center", "America/Indiana/Knox", "Asia/Knox",
                           "America/Knox_IN", "Europe/Zurich", "Asia/aden"}));
}

class WorldClocksWidgetTest : public OverviewWidgetTest
{
protected:
    // The motion preference is shared by the whole process, so an override left in place would
    // reach later tests. Clearing it here also covers a test that a failed ASSERT ends early.
    void TearDown() override
    {
        MotionPreference::shared().setReduceMotionOverride(std::nullopt);
        OverviewWidgetTest::TearDown();
    }
};

TEST_F(WorldClocksWidgetTest, CellsShowTheZonesTimesAndThreeInANarrowWidget)
{
    // Without this the expected tick interval would depend on the motion setting of the machine
    // that runs the test.
    MotionPreference::shared().setReduceMotionOverride(false);
    OverviewWidgetInstance instance = widgetInstance(QStringLiteral("utility.worldClocks"), WidgetSize::m,
                                                     "clock_1_zone", QStringLiteral("Mars/Olympus"));
    OverviewWorldClocksWidget widget(instance, false);
    // The second argument is the viewer's zone, from whose date the day offsets are counted.
    // Fixing it together with the instant keeps the machine's clock and zone out of the results.
    widget.setClock([] { return utc("2026-03-05T00:41:00Z"); }, QTimeZone("Asia/Tokyo"));
    widget.resize(420, 180);
    widget.show();
    EXPECT_EQ(widget.tickInterval(), 1000);
    struct Cell
    {
        const char *name;
        const char *city;
        const char *accessible;
        const char *tooltip;
        bool hands;
    };
    // The visible city is in capitals, while the accessible name and the tooltip keep the normal
    // spelling. The unknown zone in clock-1 still gets a cell with its city, but a text in place
    // of the time and a dial without hands.
    const Cell cells[] = {
        {"clock-0", "PARIS", "Paris, 01:41", "Europe/Paris · 01:41", true},
        {"clock-1", "OLYMPUS", "Olympus, Unavailable", "Mars/Olympus · Unavailable", false},
        {"clock-2", "NEW YORK", "New York, 19:41", "America/New_York · 19:41", true},
        {"clock-3", "TOKYO", "Tokyo, 09:41", "Asia/Tokyo · 09:41", true},
    };
    for (const Cell &c : cells) {
        auto *cell = widget.findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_TRUE(cell) << c.name;
        EXPECT_EQ(childText(*cell, "clockCity"), QString::fromUtf8(c.city));
        EXPECT_EQ(cell->accessibleName(), QString::fromUtf8(c.accessible));
        // The dot in the tooltip takes two bytes in UTF-8, so fromLatin1 would turn it into two
        // characters. The expected text also goes through plainToolTip, so that it has the same
        // form as the widget's own.
        EXPECT_EQ(cell->toolTip(), plainToolTip(QString::fromUtf8(c.tooltip)));
        EXPECT_EQ(cell->findChild<OverviewClockDial *>()->drawsHands(), c.hands) << c.name;
    }
    auto *newYork = widget.findChild<QWidget *>(QStringLiteral("clock-2"));
    // At this instant it is 19:41 on 4 March in New York and 09:41 on 5 March for the viewer in
    // Tokyo.
    EXPECT_EQ(childText(*newYork, "clockOffset"), QStringLiteral("-1d"));
    EXPECT_EQ(childText(*widget.findChild<QWidget *>(QStringLiteral("clock-1")), "clockOffset"), QString())
        << "no offset for an unknown zone";

    struct Width
    {
        int width;
        int clocks;
    };
    // The limit lies between 329 and 330. The widths also go up and come back down to 200 on the
    // same widget, so the fourth clock must be able to appear and to hide again.
    for (const Width w : {Width{329, 3}, Width{330, 4}, Width{360, 4}, Width{600, 4}, Width{200, 3}}) {
        widget.resize(w.width, 180);
        // No event loop runs in this test, so pending layout requests are delivered by hand.
        // Otherwise the checks below could read positions from before the resize.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(widget.shownClocks(), w.clocks) << w.width;
        // Each clock shown lies whole in the widget, its dial whole in its cell.
        for (const OverviewClockDial *dial : widget.findChildren<OverviewClockDial *>()) {
            // The hidden fourth clock is passed over, since its geometry need not fit. The
            // question is asked relative to the widget, so it does not depend on the windows above
            // it.
            if (!dial->isVisibleTo(&widget))
                continue;
            const QWidget *cell = dial->parentWidget();
            // Cell and dial are checked in different coordinates: the cell is mapped into the
            // widget, while the dial's x and width are already relative to its parent, the cell.
            const QRect inWidget(cell->mapTo(&widget, QPoint(0, 0)), cell->size());
            EXPECT_TRUE(widget.rect().contains(inWidget)) << w.width << " " << cell->objectName().toStdString();
            EXPECT_LE(dial->width(), cell->width()) << w.width << " " << cell->objectName().toStdString();
            EXPECT_GE(dial->x(), 0) << w.width << " " << cell->objectName().toStdString();
        }
    }

    // The override changes while the widget is alive, so the interval has to follow the preference
    // without the widget being built again.
    MotionPreference::shared().setReduceMotionOverride(true);
    EXPECT_EQ(widget.tickInterval(), 30 * 1000) << "reduced motion ticks every 30 seconds";
}

TEST_F(WorldClocksWidgetTest, TheSettingsSheetSearchesChoosesAndSavesEveryClock)
{
    overview->beginEditing();
    OverviewEditSession &edits = overview->editSession();
    // The new widget is appended to the draft, which is why last() finds it throughout this test.
    // Its identifier is kept as the target that the sheet writes to.
    edits.addWidget(*overviewWidgetDefinition(QStringLiteral("utility.worldClocks")),
                    overview->availableWidgetDefinitions());
    const QUuid target = edits.draft().last().instanceID;
    // The sheet request has to be set first, because the factory on the next line receives the
    // dereferenced request and builds the content from its kind and target.
    edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::clocks, std::nullopt, std::nullopt, target});
    std::unique_ptr<QWidget> content(makeOverviewUtilitySheet(*overview, &session->appState(), *edits.sheet()));
    auto *sheet = qobject_cast<OverviewClockSettingsSheet *>(content.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selected(), 0);
    EXPECT_EQ(sheet->listedZones(), suggestedClockZones());
    EXPECT_EQ(sheet->markedZone(), QStringLiteral("Europe/Paris"));

    QLineEdit *search = sheet->findChild<QLineEdit *>(QStringLiteral("clockSearch"));
    ASSERT_TRUE(search);
    typeIntoLineEdit(*search, QStringLiteral("new_york"));
    EXPECT_TRUE(sheet->listedZones().isEmpty());
    // The sheet is never shown on screen, so isVisible would be false whatever its state.
    // isVisibleTo asks only whether the label is hidden inside the sheet.
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("clockNoMatch"))->isVisibleTo(sheet));
    typeIntoLineEdit(*search, QStringLiteral("kolkata"));
    EXPECT_EQ(sheet->listedZones(), QStringList{"Asia/Kolkata"});

    // Another chip clears the search; a row changes only the selected clock.
    sheet->findChild<QAbstractButton *>(QStringLiteral("clockChip-1"))->click();
    EXPECT_EQ(sheet->selected(), 1);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(sheet->listedZones(), suggestedClockZones());
    EXPECT_EQ(sheet->markedZone(), QStringLiteral("Europe/London"));
    typeIntoLineEdit(*search, QStringLiteral("kolkata"));
    auto *list = sheet->findChild<QListWidget *>(QStringLiteral("clockZones"));
    // With a single row, item(0) is certain to be Asia/Kolkata. The click signal is then emitted
    // directly, because no real mouse event reaches a sheet that is not shown.
    ASSERT_EQ(list->count(), 1);
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(zonesOf(sheet->locations()),
              (QStringList{"Europe/Paris", "Asia/Kolkata", "America/New_York", "Asia/Tokyo"}));
    EXPECT_EQ(sheet->markedZone(), QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(search->text(), QStringLiteral("kolkata")) << "the search stays";

    // Choosing a zone changed only the sheet's own list. Save copies all four clocks into the
    // draft's configuration and ends the sheet request, though the sheet object itself stays alive
    // in its unique_ptr.
    sheet->findChild<QAbstractButton *>(QStringLiteral("clocksSave"))->click();
    EXPECT_FALSE(edits.sheet());
    const QMap<QString, QString> saved = edits.draft().last().config;
    EXPECT_EQ(saved.value(QStringLiteral("clock_0_zone")), QStringLiteral("Europe/Paris")) << "unchanged clocks too";
    EXPECT_EQ(saved.value(QStringLiteral("clock_1_zone")), QStringLiteral("Asia/Kolkata"));
    EXPECT_EQ(saved.value(QStringLiteral("clock_2_zone")), QStringLiteral("America/New_York"));
    EXPECT_EQ(saved.value(QStringLiteral("clock_3_zone")), QStringLiteral("Asia/Tokyo"));

    // A stored empty zone is handed back empty, which removes its entry: the default again.
    std::unique_ptr<OverviewClockSettingsSheet> empty;
    QList<OverviewClockLocation> handed;
    // This sheet is built directly, without the edit session, so that the list given to the save
    // callback can be inspected before anything is stored.
    empty = std::make_unique<OverviewClockSettingsSheet>(
        worldClockLocations({{"clock_2_zone", ""}}), [&](const QList<OverviewClockLocation> &l) { handed = l; },
        [] {});
    // The accessible name counts from one and the object name from zero, so clockChip-2 is "Clock
    // 3". Nothing follows the comma because an empty zone has an empty city name.
    EXPECT_EQ(static_cast<QAbstractButton *>(empty->findChild<QAbstractButton *>(QStringLiteral("clockChip-2")))
                  ->accessibleName(),
              QStringLiteral("Clock 3, "));
    empty->save();
    ASSERT_EQ(handed.size(), 4);
    EXPECT_EQ(handed[2].zone, QString());
    // Had the empty text been stored under the key, worldClockLocations would return an empty zone
    // for this clock, as the rules test expects. Getting New York back shows that the key is gone.
    edits.setWidgetConfig(QStringLiteral("clock_2_zone"), handed[2].zone, target);
    EXPECT_EQ(zonesOf(worldClockLocations(edits.draft().last().config))[2], QStringLiteral("America/New_York"));

    // Cancel writes nothing.
    const QMap<QString, QString> before = edits.draft().last().config;
    edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::clocks, std::nullopt, std::nullopt, target});
    std::unique_ptr<QWidget> again(makeOverviewUtilitySheet(*overview, &session->appState(), *edits.sheet()));
    auto *other = qobject_cast<OverviewClockSettingsSheet *>(again.get());
    // Chosen for the first clock, which is selected when a sheet opens. Only this sheet's list
    // changes, and comparing the whole map below shows that Cancel let none of it through to the
    // draft.
    other->chooseZone(QStringLiteral("Asia/Dubai"));
    other->findChild<QAbstractButton *>(QStringLiteral("clocksCancel"))->click();
    EXPECT_FALSE(edits.sheet());
    EXPECT_EQ(edits.draft().last().config, before);
}

} // namespace
} // namespace orvo::test
