// Screenshots, dark and light, of the season calendar widget (small and
// medium, and failed with nothing cached), its filter sheet, the world
// clocks (four and the narrow three) and their settings sheet, over the
// demo's calendar.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "localbackend/Fault.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"
#include "overview/views/widgets/OverviewSeasonCalendarWidget.h"
#include "overview/views/widgets/season/OverviewSeasonSettingsSheet.h"
#include "overview/views/widgets/season/OverviewWorldClocksWidget.h"
#include "support/ThemeScreenshots.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// The calendar cache is a file on disk, so it outlives a test process. It is removed on both sides
// of the test, because a copy left by an earlier run could give the store events and spoil the
// picture taken with nothing to show.
class SeasonScreenshotsTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        // This comes before the base SetUp, so that nothing created there can read an old cache.
        // Without a cache path the name is empty, the removal fails, and the ignored result makes
        // that harmless here.
        QFile::remove(seasonCalendarCachePath().value_or(QString()));
        OverviewWidgetTest::SetUp();
    }
    void TearDown() override
    {
        QFile::remove(seasonCalendarCachePath().value_or(QString()));
        OverviewWidgetTest::TearDown();
    }
};

TEST_F(SeasonScreenshotsTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview-season"));
    OverviewSeasonCalendarState *store = overview->seasonCalendar();
    ASSERT_TRUE(store);

    // Failed with nothing to show: the retry line.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure)),
                     localbackend::Fault::status(503));
    // The fault is not removed afterwards, yet the next refresh is expected to succeed, so this
    // one call has to use it up.
    await(store->refresh(true, QDateTime::currentDateTimeUtc()), kStandInFinishes);
    ASSERT_TRUE(store->refreshFailed());
    const QSize small(176, 176);
    const QSize medium(364, 176);
    // A factory in two steps: the outer call fixes size and configuration, and the returned
    // function builds a new widget for whichever parent it is given. Size and config are captured
    // by value because the outer call has ended by then.
    const auto season = [this, store](WidgetSize size, QMap<QString, QString> config) {
        return [this, store, size, config](QWidget *parent) -> QWidget * {
            OverviewWidgetInstance instance = widgetInstance(QStringLiteral("utility.seasonCalendar"), size, "",
                                                             std::nullopt);
            instance.config = config;
            return new OverviewSeasonCalendarWidget(instance, false, &session->appState(), store, parent);
        };
    };
    // This picture has to be taken before the second refresh, while the store still holds the
    // failure and no events.
    saveThemeScreenshots(dir, QStringLiteral("season-unavailable-m"), plated(medium, season(WidgetSize::m, {}), [] {}));

    await(store->refresh(true, QDateTime::currentDateTimeUtc()), kStandInFinishes);
    ASSERT_TRUE(store->events());
    saveThemeScreenshots(dir, QStringLiteral("season-s"), plated(small, season(WidgetSize::s, {}), [] {}));
    saveThemeScreenshots(dir, QStringLiteral("season-m"), plated(medium, season(WidgetSize::m, {}), [] {}));
    // The store has events at this point, so an empty widget here comes from the city filter and
    // not from a failed load.
    saveThemeScreenshots(dir, QStringLiteral("season-filtered-empty-m"),
                         plated(medium, season(WidgetSize::m, {{"season_city", "oslo"}}), [] {}));

    // The helper takes a single key and value, so the second filter is inserted afterwards. The
    // sheet then opens with both filters set.
    OverviewWidgetInstance filtered = widgetInstance(QStringLiteral("utility.seasonCalendar"), WidgetSize::m,
                                                     "season_city", QStringLiteral("reykjavik"));
    filtered.config.insert(QStringLiteral("season_category"), QStringLiteral("fashion"));
    saveThemeScreenshots(dir, QStringLiteral("season-filters"), [this, store, filtered](QWidget &window) -> QWidget * {
        return new OverviewSeasonSettingsSheet(filtered, &session->appState(), store, [](const QString &, const QString &) {},
                                               [] {}, &window);
    });

    // Both pictures use the same widget size and differ only in the cell. A width of 364 has room
    // for four clocks, while 300 lies below the 330 that four need and shows three.
    const auto clocks = [](QSize cell) {
        return plated(cell, [](QWidget *parent) -> QWidget * {
            OverviewWidgetInstance instance = widgetInstance(QStringLiteral("utility.worldClocks"), WidgetSize::m,
                                                             "clock_1_zone", QStringLiteral("America/Los_Angeles"));
            auto *widget = new OverviewWorldClocksWidget(instance, false, parent);
            // A fixed instant keeps the pictures the same from run to run. At 22:41:12 UTC it is
            // 23:41 on 29 December in Paris but 07:41 on the 30th in Tokyo, so a day offset is in
            // view too.
            widget->setClock([] { return QDateTime(QDate(2026, 12, 29), QTime(22, 41, 12), QTimeZone::utc()); },
                             QTimeZone("Europe/Paris"));
            return widget;
        }, [] {});
    };
    saveThemeScreenshots(dir, QStringLiteral("clocks-m"), clocks(medium));
    saveThemeScreenshots(dir, QStringLiteral("clocks-narrow"), clocks(QSize(300, 176)));
    saveThemeScreenshots(dir, QStringLiteral("clock-settings"), [](QWidget &window) -> QWidget * {
        // The fourth clock gets a zone that does not exist, while the other three keep their
        // defaults. The second clock, London, is then selected in place of the first.
        auto *sheet = new OverviewClockSettingsSheet(worldClockLocations({{"clock_3_zone", "Mars/Olympus"}}),
                                                     [](const QList<OverviewClockLocation> &) {}, [] {}, &window);
        sheet->selectClock(1);
        return sheet;
    });
    saveThemeScreenshots(dir, QStringLiteral("clock-settings-search"), [](QWidget &window) -> QWidget * {
        auto *sheet = new OverviewClockSettingsSheet(worldClockLocations({}), [](const QList<OverviewClockLocation> &) {},
                                                     [] {}, &window);
        sheet->findChild<QLineEdit *>(QStringLiteral("clockSearch"))->setText(QStringLiteral("america"));
        return sheet;
    });
    // These names repeat the ones passed above, so a new screenshot is checked only once it is
    // added here as well.
    for (const char *name : {"season-unavailable-m", "season-s", "season-m", "season-filtered-empty-m",
                             "season-filters", "clocks-m", "clocks-narrow", "clock-settings", "clock-settings-search"})
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/") + QLatin1String(name) + QStringLiteral("-light.png")));
}

} // namespace
} // namespace orvo::test
