// The Overview with the world's text in every field it shows: the events'
// titles, venues and cities on the desk's cards and the work calendar, the
// world clocks' stored zones in their settings, and the edit sheets beside
// them. Each keeps to its pane, cuts with "…", starts right-to-left text at
// the leading edge and keeps its controls in view.
#include "overview/views/OverviewScreenFixture.h"

#include "events/EventsState.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/events/EventsStandIn.h"
#include "overview/season/OverviewWorldClocks.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/views/OverviewEditSheets.h"
#include "overview/views/OverviewPickers.h"
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"
#include "overview/views/widgets/season/OverviewSeasonSettingsSheet.h"
#include "overview/widgets/OverviewWidgetFixture.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QUuid>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class OverviewHostileTextTest : public OverviewScreenTest
{
protected:
    static void run(const HostileTextRow &row)
    {
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
};

TEST_F(OverviewHostileTextTest, TheOverviewHoldsTheWorldsText)
{
    data->layouts.insert(userKey(), localbackend::OverviewStandIn::starterLayout());
    // Each set's screen reads its records afresh.
    state->setFreshWindow(std::chrono::milliseconds(0));
    HostileTextRow row;
    row.name = "Overview";
    row.smallest = QSize(720, 560);
    row.standard = QSize(1030, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        const std::shared_ptr<localbackend::EventsStandIn> events = localbackend::demo::demoEventsStandIn();
        if (!events)
            return nullptr;
        HostileFields fields(set);
        for (QJsonObject &event : events->events)
            fields.fill(event, {"title", "venue_name", "city", "location"});
        events->publishEvents();
        await(session->eventsState().loadEvents(true), kStandInFinishes);
        view.reset();
        std::unique_ptr<OverviewModuleView> made = openOverviewScreen(*session, *state, row.standard);
        if (!made)
            return nullptr;
        OverviewModuleView *shown = hostileHost(window, made.release());
        shown->show();
        return shown;
    };
    run(row);
}

// The edit sheets and the clocks' settings, at a sheet's size: the clocks'
// stored zones are what a colleague's layout gave them.
TEST_F(OverviewHostileTextTest, TheOverviewsSheetsHoldTheWorldsText)
{
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget &window, const HostileTextSet &set)> make;
        // The add sheet's three columns are 800 points wide.
        QSize smallest = QSize(560, 600);
    } sheets[] = {
        {"OverviewClockSettings",
         [](QWidget &window, const HostileTextSet &set) -> QWidget * {
             QMap<QString, QString> config;
             for (int clock = 0; clock < 4; ++clock)
                 config.insert(QStringLiteral("clock_%1_zone").arg(clock), hostileText(set, clock));
             auto *sheet = hostileHost(window, new OverviewClockSettingsSheet(worldClockLocations(config),
                                                                              [](const QList<OverviewClockLocation> &) {},
                                                                              [] {}));
             sheet->selectClock(1);
             return sheet;
         }},
        {"OverviewSeasonSettings",
         [this](QWidget &window, const HostileTextSet &set) -> QWidget * {
             // The city and kind a stored layout names, whatever they are.
             OverviewWidgetInstance instance = widgetInstance(QStringLiteral("utility.seasonCalendar"), WidgetSize::m,
                                                              "season_city", hostileText(set, 0));
             instance.config.insert(QStringLiteral("season_category"), hostileText(set, 1));
             return hostileHost(window, new OverviewSeasonSettingsSheet(instance, &session->appState(),
                                                                        state->seasonCalendar(),
                                                                        [](const QString &, const QString &) {}, [] {}));
         }},
        // The widget types as the catalogue words them.
        {"OverviewAddWidget",
         [](QWidget &window, const HostileTextSet &) -> QWidget * {
             return hostileHost(window, new OverviewAddWidgetSheet(overviewWidgetCatalog(), true,
                                                                   [](const OverviewWidgetDefinition &) {}, [] {}));
         },
         QSize(800, 600)},
        {"OverviewResetWidgets",
         [](QWidget &window, const HostileTextSet &) -> QWidget * {
             return hostileHost(window, new OverviewResetWidgetsSheet([] {}, [] {}));
         }},
        // A widget's target picker, its records' titles and lines the set's
        // texts, the third one chosen, in its place as the sheet holds it.
        {"OverviewPicker",
         [](QWidget &window, const HostileTextSet &set) -> QWidget * {
             QList<OverviewPickerRow> rows;
             for (int i = 0; i < 6; ++i)
                 rows.append({QUuid::createUuid(), hostileText(set, i), hostileText(set, i + 1), i == 2});
             auto *holder = hostileHost(window, new OverviewPickerHolder);
             auto *column = new QVBoxLayout(holder);
             column->setContentsMargins(0, 0, 0, 0);
             column->addWidget(new OverviewPickerSheet(QStringLiteral("CHOOSE AN EVENT"), rows, QString(),
                                                       [](const OverviewPickerRow &) {}, [] {}, holder));
             return holder;
         }},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.smallest = sheet.smallest;
        row.standard = sheet.smallest.expandedTo(QSize(640, 760));
        row.open = sheet.make;
        run(row);
    }
}

} // namespace
} // namespace orvo::test
