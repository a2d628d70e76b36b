#include "events/EventsState.h"
#include "design/sheet/SheetHost.h"
#include "events/views/door/DoorRosterList.h"
#include "support/ReadOnlyTable.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The Events screens in the console's shell over the demo events: the list,
// and an event's detail on each of its tabs.
class EventsReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};


QWidget *eventsReadOnlyScreen(ReadOnlyShell &console)
{
    EventsState &store = console.session().eventsState();
    QWidget *column = console.shell().workspaceColumn();
    // The list as this stand-in answers it: an earlier case's copy in the
    // tenant's cache may show first.
    const auto listRead = [&] {
        for (const localbackend::HttpRequest &request : console.standIn().requests()) {
            if (request.method == QLatin1String("GET") && request.path == QLatin1String("/rest/v1/orvo_events"))
                return true;
        }
        return false;
    };
    if (!column || !waitUntil([&] { return !store.isLoading; }, kStandInFinishes))
        return nullptr;
    if (!listRead()) {
        store.loadEvents(true);
        if (!waitUntil([&] { return listRead() && !store.isLoading; }, kStandInFinishes))
            return nullptr;
    }
    if (store.events.isEmpty())
        return nullptr;
    QWidget *module = nullptr;
    waitUntil([&] { return (module = column->findChild<QWidget *>(QStringLiteral("eventsModule"))) != nullptr; },
              kStandInFinishes);
    return module;
}

// The first demo event that has the tab, opened on it.
QWidget *eventsReadOnlyDetail(ReadOnlyShell &console, EventDetailTab tab)
{
    QWidget *screen = eventsReadOnlyScreen(console);
    if (!screen)
        return nullptr;
    EventsState &store = console.session().eventsState();
    for (const EventRow &event : store.events) {
        if (!eventDetailTabs(event.eventType).contains(tab))
            continue;
        store.openEvent(event.id, tab);
        if (!waitUntil([&] { return store.selectedEvent && store.selectedEvent->id == event.id && !store.isLoadingDetail; },
                       kStandInFinishes))
            return nullptr;
        // The tab's reads fill it in.
        QTest::qWait(400);
        return screen;
    }
    return nullptr;
}

ReadOnlyRowEntry eventsReadOnlyTab(const char *name, EventDetailTab tab)
{
    return {name, TovelModule::events, [tab](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, tab] { return eventsReadOnlyDetail(console, tab); };
                // The seating canvas's zoom changes only the view.
                row.notWrites = {QStringLiteral("tool:zoomIn")};
                                return row;
            }};
}

const std::vector<ReadOnlyRowEntry> &EventsReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"List", TovelModule::events,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return eventsReadOnlyScreen(console); };
             row.writeControls = {QStringLiteral("newEvent")};
             row.stillWorks = [](QWidget &screen) {
                 QLineEdit *search = screen.findChild<QLineEdit *>();
                 ASSERT_NE(search, nullptr);
                 EXPECT_TRUE(search->isEnabled()) << "searching is reading";
             };
                          return row;
         }},
        eventsReadOnlyTab("Overview", EventDetailTab::overview),
        eventsReadOnlyTab("GuestList", EventDetailTab::guests),
        eventsReadOnlyTab("Invitations", EventDetailTab::invitations),
        eventsReadOnlyTab("Seating", EventDetailTab::seating),
        {"Sharing", TovelModule::events,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 if (!eventsReadOnlyDetail(console, EventDetailTab::guests))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 store.showGuestListShareSheet = true;
                 store.publish();
                 return readOnlySheet(console);
             };
             row.writeControls = {QStringLiteral("createLink")};
             return row;
         }},
        {"Door", TovelModule::events,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 QWidget *screen = eventsReadOnlyScreen(console);
                 if (!screen)
                     return nullptr;
                 // The first demo event with someone to check in.
                 EventsState &store = console.session().eventsState();
                 bool found = false;
                 for (const EventRow &event : QList<EventRow>(store.events)) {
                     if (!eventDetailTabs(event.eventType).contains(EventDetailTab::guests))
                         continue;
                     store.openEvent(event.id, EventDetailTab::guests);
                     waitUntil([&] { return store.selectedEvent && store.selectedEvent->id == event.id && !store.isLoadingDetail
                                            && !store.isLoadingGuests && !store.isLoadingLegacyGuests; },
                               kStandInFinishes);
                     QTest::qWait(200);
                     if ((found = !store.doorAttendees().isEmpty()))
                         break;
                 }
                 if (!found)
                     return nullptr;
                 store.isDoorModeFullscreen = true;
                 store.publish();
                 QWidget *door = nullptr;
                 waitUntil(
                     [&] {
                         door = console.shell().findChild<QWidget *>(QStringLiteral("doorModeOverlay"));
                         return door && door->isVisible();
                     },
                     kStandInFinishes);
                 return door;
             };
             // The roster's [ CHECK IN ] is painted in its list.
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 auto *list = screen.findChild<DoorRosterList *>(QStringLiteral("doorRoster"));
                 ASSERT_NE(list, nullptr);
                 ASSERT_TRUE(waitUntil([&] { return !list->rows().isEmpty(); }, kStandInFinishes));
                 std::optional<int> index;
                 for (int i = 0; i < list->rows().size() && !index; ++i) {
                     if (list->buttonRect(i))
                         index = i;
                 }
                 ASSERT_TRUE(index.has_value()) << "a guest the door can check in";
                 const DoorAttendee before = list->rows().at(*index);
                 EXPECT_TRUE(saysWriteBlock(list->buttonToolTip(*index), block))
                     << "it says why: " << list->buttonToolTip(*index).toStdString();
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->buttonRect(*index)->center());
                 QTest::qWait(200);
                 ASSERT_GT(list->rows().size(), *index);
                 EXPECT_EQ(list->rows().at(*index).checkedInAt, before.checkedInAt) << "the press checks no one in";
                 auto *banner = screen.findChild<QWidget *>(QStringLiteral("doorBanner"));
                 EXPECT_FALSE(banner && banner->isVisible()) << "nothing was tried and refused";
             };
             // Searching the roster still reads.
             row.stillWorks = [](QWidget &screen) {
                 auto *search = screen.findChild<QLineEdit *>(QStringLiteral("doorSearch"));
                 ASSERT_NE(search, nullptr);
                 EXPECT_TRUE(search->isEnabled());
             };
             return row;
         }},
    };
    return table;
}

TEST_P(EventsReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

// The list's new-event button follows the workspace's access as it changes,
// whether the workspace was opened writable or read-only.
TEST(EventsAccessFlipTest, TheNewEventButtonFollowsTheAccess)
{
    expectControlFollowsAccess(
        TovelModule::events, [](ReadOnlyShell &console) -> QWidget * { return eventsReadOnlyScreen(console); },
        QStringLiteral("newEvent"));
}

INSTANTIATE_TEST_SUITE_P(Events, EventsReadOnlyTest, readOnlyCases(EventsReadOnlyTest::rows()),
                         readOnlyCaseName(EventsReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
