/*
 * Checks that controls which write refuse, and say why, while the workspace may not write, and
 * that they work again once it may. Opener functions drive the session's store and answer the
 * widget to search, or null when the screen could not be reached. They build on each other: the
 * list first, then an event on a tab, then a sheet, the door or the seating editor. Two static
 * tables hold the cases: rows for screens opened under a write block, and legs for sheets, panels
 * and modals that stay open while the access turns.
 */
#include "events/EventsState.h"
#include "design/sheet/SheetHost.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/door/DoorRosterList.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "support/ReadOnlyTable.h"
#include "support/SeededWalkTyping.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The Events screens in the console's shell over the demo events: the list,
// and an event's detail on each of its tabs.
class EventsReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    // Static, because the cases are listed when the suite is instantiated, before any fixture
    // object exists.
    static const std::vector<ReadOnlyRowEntry> &rows();
};


// Answers the events module with its list loaded. Null stands for any step that failed: no column,
// a read that did not end, no events, or no module on screen.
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
    // A store that is not loading may also be one that has not asked yet, so this alone does not
    // show that the list was read.
    if (!column || !waitUntil([&] { return !store.isLoading; }, kStandInFinishes))
        return nullptr;
    if (!listRead()) {
        store.loadEvents(true);
        // The request is on record before its answer has been taken in, so the end of loading is
        // waited for as well.
        if (!waitUntil([&] { return listRead() && !store.isLoading; }, kStandInFinishes))
            return nullptr;
    }
    if (store.events.isEmpty())
        return nullptr;
    QWidget *module = nullptr;
    // The wait's own result is not needed: on a timeout the pointer is still null, and that is
    // what the caller gets.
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
        // The tabs depend on the event's type, so an event without the wanted one is passed over
        // and not opened.
        if (!eventDetailTabs(event.eventType).contains(tab))
            continue;
        store.openEvent(event.id, tab);
        // The id is compared because another event may still be the selected one, and the loading
        // flag because the selection can be set before the detail has been read.
        if (!waitUntil([&] { return store.selectedEvent && store.selectedEvent->id == event.id && !store.isLoadingDetail; },
                       kStandInFinishes))
            return nullptr;
        // The tab's reads fill it in.
        QTest::qWait(400);
        // The answer is the whole events module and not the detail alone, so controls are searched
        // for in all of it.
        return screen;
    }
    return nullptr;
}

// The tab is captured by value because the table keeps this function long after the call has
// returned. The row's own opener refers to the console, so a row must not outlive the console it
// was made for.
ReadOnlyRowEntry eventsReadOnlyTab(const char *name, EventDetailTab tab)
{
    return {name, TovelModule::events, [tab](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, tab] { return eventsReadOnlyDetail(console, tab); };
                // The seating canvas's zoom changes only the view; a part's
                // header ("Save the date status") opens or closes the part.
                row.notWrites = {QStringLiteral("tool:zoomIn"), QStringLiteral("frameHeader")};
                                return row;
            }};
}

const std::vector<ReadOnlyRowEntry> &EventsReadOnlyTest::rows()
{
    // Built on the first call and kept from then on, so that the listed cases, their names and the
    // running tests all read the same rows.
    static const std::vector<ReadOnlyRowEntry> table = {
        {"List", TovelModule::events,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console] { return eventsReadOnlyScreen(console); };
             row.writeControls = {QStringLiteral("newEvent")};
             // Checks handed over as functions return nothing, as GoogleTest's ASSERT macros can
             // only leave a void function.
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
                 // The detail is opened for its effect on the store: the sheet shares the guest
                 // list of the selected event. Its widget is not needed, as the sheet is answered
                 // in its place.
                 if (!eventsReadOnlyDetail(console, EventDetailTab::guests))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 // Setting the flag alone shows nothing. Publishing is what tells the views to
                 // look at the store again.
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
                 // The loop runs over a copy, since opening events and waiting lets the store
                 // replace its list in the meantime.
                 for (const EventRow &event : QList<EventRow>(store.events)) {
                     if (!eventDetailTabs(event.eventType).contains(EventDetailTab::guests))
                         continue;
                     store.openEvent(event.id, EventDetailTab::guests);
                     // Both guest reads are waited for, since the attendees are asked for next and
                     // would otherwise look empty. A timeout is not final here: an event without
                     // attendees just leads to the next one.
                     waitUntil([&] { return store.selectedEvent && store.selectedEvent->id == event.id && !store.isLoadingDetail
                                            && !store.isLoadingGuests && !store.isLoadingLegacyGuests; },
                               kStandInFinishes);
                     QTest::qWait(200);
                     if ((found = !store.doorAttendees().isEmpty()))
                         break;
                 }
                 // Tells a loop left at a suitable event from one that ran out of events.
                 if (!found)
                     return nullptr;
                 store.isDoorModeFullscreen = true;
                 store.publish();
                 QWidget *door = nullptr;
                 waitUntil(
                     [&] {
                         // Searched from the shell and not from the events screen, because the
                         // door covers the whole window and need not be a child of the module.
                         door = console.shell().findChild<QWidget *>(QStringLiteral("doorModeOverlay"));
                         return door && door->isVisible();
                     },
                     kStandInFinishes);
                 return door;
             };
             // The roster's [ CHECK IN ] is painted in its list.
             row.paintedControls = [](QWidget &screen, WriteBlock block) {
                 // A painted button is no widget and cannot be found by name, so its place and its
                 // tooltip are asked of the list, row by row.
                 auto *list = screen.findChild<DoorRosterList *>(QStringLiteral("doorRoster"));
                 ASSERT_NE(list, nullptr);
                 ASSERT_TRUE(waitUntil([&] { return !list->rows().isEmpty(); }, kStandInFinishes));
                 std::optional<int> index;
                 // A row without a button has no rectangle, and the search ends at the first that
                 // has one. If rows 0 and 1 have none and row 2 does, the index is 2.
                 for (int i = 0; i < list->rows().size() && !index; ++i) {
                     if (list->buttonRect(i))
                         index = i;
                 }
                 ASSERT_TRUE(index.has_value()) << "a guest the door can check in";
                 // A copy, so that it still holds the old check-in time if the press makes the
                 // list replace its rows.
                 const DoorAttendee before = list->rows().at(*index);
                 EXPECT_TRUE(saysWriteBlock(list->buttonToolTip(*index), block))
                     << "it says why: " << list->buttonToolTip(*index).toStdString();
                 // Sent to the viewport, as that is the widget of a scroll area which receives the
                 // mouse. The wait after it leaves time for a check-in to show if the press did
                 // cause one.
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->buttonRect(*index)->center());
                 QTest::qWait(200);
                 // The rows may have changed during the wait, so the index is checked again before
                 // it is used.
                 ASSERT_GT(list->rows().size(), *index);
                 EXPECT_EQ(list->rows().at(*index).checkedInAt, before.checkedInAt) << "the press checks no one in";
                 auto *banner = screen.findChild<QWidget *>(QStringLiteral("doorBanner"));
                 // Passes when the banner was not created as well as when it is hidden.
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

// The demo dinner's seating editor, on screen.
SeatingEditorView *eventsSeatingEditor(ReadOnlyShell &console)
{
    QWidget *screen = eventsReadOnlyDetail(console, EventDetailTab::seating);
    SeatingEditorView *editor = nullptr;
    EventsState &store = console.session().eventsState();
    // The layout is waited for along with the editor because the callers go on to read its seats
    // and assignments.
    waitUntil([&] { return screen && (editor = screen->findChild<SeatingEditorView *>()) && store.seatingLayout; },
              kStandInFinishes);
    return editor;
}

// What an open sheet, panel or modal of the Events screens offers: once it is
// open, the workspace turns read-only and writable again, and its control
// follows each turn, saying why while it refuses.
struct EventsOpenLeg
{
    const char *name;
    // Opens it in a writable workspace and answers where its control is.
    std::function<QWidget *(ReadOnlyShell &)> open;
    // The object name of the control, looked for beneath the widget that open answers.
    QString control;
};

// The function given sets the store's flag for the sheet and publishes it. An empty typeInto means
// that there is no field to fill.
QWidget *eventsOpenSheet(ReadOnlyShell &console, const std::function<void(EventsState &)> &ask, const QString &typeInto)
{
    if (!eventsReadOnlyScreen(console))
        return nullptr;
    ask(console.session().eventsState());
    QWidget *sheet = readOnlySheet(console);
    // Text is typed so that an empty field is not what keeps the button off, leaving the access to
    // decide. The pointer is null without a sheet, without a name or without such a field, and
    // typing is then skipped.
    if (QLineEdit *field = sheet && !typeInto.isEmpty() ? sheet->findChild<QLineEdit *>(typeInto) : nullptr)
        walkTypeInto(field, QStringLiteral("Rose & Thorn"));
    return sheet;
}

const std::vector<EventsOpenLeg> &eventsOpenLegs()
{
    static const std::vector<EventsOpenLeg> legs = {
        {"CreateSheet",
         [](ReadOnlyShell &console) {
             // Creating an event needs none selected, so this sheet is opened straight from the
             // list.
             return eventsOpenSheet(
                 console,
                 [](EventsState &store) {
                     store.showCreateSheet = true;
                     store.publish();
                 },
                 QStringLiteral("title"));
         },
         QStringLiteral("createEvent")},
        {"EditSheet",
         [](ReadOnlyShell &console) -> QWidget * {
             if (!eventsReadOnlyDetail(console, EventDetailTab::overview))
                 return nullptr;
             EventsState &store = console.session().eventsState();
             store.showEditSheet = true;
             store.publish();
             return readOnlySheet(console);
         },
         QStringLiteral("saveChanges")},
        {"SharingSheet",
         [](ReadOnlyShell &console) -> QWidget * {
             if (!eventsReadOnlyDetail(console, EventDetailTab::guests))
                 return nullptr;
             // The list opener runs a second time inside this call. By then its read is on record,
             // so it sends nothing new and leaves the selected event as it is.
             return eventsOpenSheet(
                 console,
                 [](EventsState &s) {
                     s.showGuestListShareSheet = true;
                     s.publish();
                 },
                 QStringLiteral("collaboratorName"));
         },
         QStringLiteral("createLink")},
        {"SeatingGuestPanelUnassign",
         [](ReadOnlyShell &console) -> QWidget * {
             SeatingEditorView *editor = eventsSeatingEditor(console);
             EventsState &store = console.session().eventsState();
             // The editor is tested first, so the layout is not touched without one. The panel
             // needs a seated guest, hence a layout with at least one assignment.
             if (!editor || !store.seatingLayout->assignments || store.seatingLayout->assignments->isEmpty())
                 return nullptr;
             // The guest is chosen through the editor's model and not by a click on the canvas,
             // and the events processed next let the panel be drawn before it is asked for.
             editor->guests().setGuestDetailId(store.seatingLayout->assignments->first().guestId);
             QCoreApplication::processEvents();
             // The panel is drawn again with each read: its editor holds it.
             return editor->guestOverlays().detailPanel() ? editor : nullptr;
         },
         QStringLiteral("seatingPanelUnassign")},
        {"SeatingGuestPanelMove",
         [](ReadOnlyShell &console) -> QWidget * {
             SeatingEditorView *editor = eventsSeatingEditor(console);
             EventsState &store = console.session().eventsState();
             if (!editor || !store.seatingLayout->assignments || store.seatingLayout->assignments->isEmpty())
                 return nullptr;
             // Opened exactly as for the unassign leg, with the first seated guest. Only the
             // control watched differs.
             editor->guests().setGuestDetailId(store.seatingLayout->assignments->first().guestId);
             QCoreApplication::processEvents();
             // The panel is drawn again with each read: its editor holds it.
             return editor->guestOverlays().detailPanel() ? editor : nullptr;
         },
         QStringLiteral("seatingPanelMove")},
        {"AssignGuestModal",
         [](ReadOnlyShell &console) -> QWidget * {
             SeatingEditorView *editor = eventsSeatingEditor(console);
             EventsState &store = console.session().eventsState();
             // The watched control is a row of the modal that assigns a guest, so at least one
             // guest must still be without a seat.
             if (!editor || store.unassignedGuests.isEmpty())
                 return nullptr;
             // An empty seat of the layout.
             QSet<QUuid> taken;
             // A layout may carry no assignments at all. That counts as an empty list, and every
             // seat is then free.
             for (const SeatingAssignment &a : store.seatingLayout->assignments.value_or(QList<SeatingAssignment>()))
                 taken.insert(a.seatId);
             // Takes the first free seat in the layout's order: with seats A, B and C, and A and B
             // taken, C is tapped. Elements without seats are passed over.
             for (const SeatingElement &element : store.seatingLayout->elements.value_or(QList<SeatingElement>())) {
                 for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>())) {
                     if (taken.contains(seat.id))
                         continue;
                     editor->guests().handleSeatTap(seat, std::nullopt);
                     QCoreApplication::processEvents();
                     // Ends at the first free seat whether or not the modal came up. A modal that
                     // did not open is a failed leg and not a reason to try the next seat.
                     return editor->guestOverlays().assignModal() ? editor : nullptr;
                 }
             }
             return nullptr;
         },
         QStringLiteral("seatingAssignRow")},
    };
    return legs;
}

// The parameter is a position in eventsOpenLegs().
class EventsOpenAccessFlipTest : public ::testing::TestWithParam<std::size_t>
{
};

// As expectFollowsAccess, for a control that is no button (a row that
// answers a click).
void expectWidgetFollowsAccess(ReadOnlyShell &console, const std::function<QWidget *()> &find)
{
    // The control is looked up again on every turn and not kept, since a change of access may
    // redraw it and leave an old pointer dangling.
    ASSERT_NE(find(), nullptr) << "the control is on the screen";
    for (const bool readOnly : {false, true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        // The access is turned only when it differs from the one wanted. In a workspace that
        // starts writable, the first round checks it as it stands, the second turns it read-only
        // and the third turns it back.
        if (readOnly != workspaceWritesRefused(&console.app()))
            turnWorkspaceAccess(console, readOnly);
        QWidget *control = find();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isEnabled(), !readOnly);
        // Holds in both directions: the reason must show while writes are refused and must be gone
        // once they are allowed.
        EXPECT_EQ(controlSaysWriteBlock(*control, WriteBlock::readOnlyWorkspace), readOnly)
            << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
    }
}

TEST_P(EventsOpenAccessFlipTest, ItsControlFollowsTheAccessWhileOpen)
{
    const EventsOpenLeg &leg = eventsOpenLegs().at(GetParam());
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::events, ReadOnlyShell::ReadOnlyBy::membership);
    // Becomes null if a turn of the access closes and deletes what was opened. The lookup then
    // answers null and the test fails on an assertion, without touching a deleted widget.
    QPointer<QWidget> open = leg.open(console);
    ASSERT_NE(open, nullptr) << "it opens";
    expectWidgetFollowsAccess(console, [&]() -> QWidget * {
        if (!open)
            return nullptr;
        // Several widgets can share the name, such as the modal's guest rows, so the first visible
        // one is taken. Hidden ones are passed over.
        for (QWidget *widget : open->findChildren<QWidget *>(leg.control)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    });
}

// The range leaves out its end: the six legs give the parameters 0 to 5, and a leg added to the
// table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Events, EventsOpenAccessFlipTest, ::testing::Range(std::size_t(0), eventsOpenLegs().size()),
                         [](const ::testing::TestParamInfo<std::size_t> &info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, which binds the name of each leg.
                             return std::string(eventsOpenLegs().at(info.param).name);
                         });

// The sharing sheet opened over a read-only workspace, which then turns
// writable: its CREATE LINK follows, whatever the detail was built under.
TEST(EventsAccessFlipTest, TheSharingSheetOpenedReadOnlyFollowsTheAccess)
{
    // The other way round from the legs above: the sheet is first built while writes are refused,
    // and must still notice when they are allowed.
    ReadOnlyShell console(WriteBlock::readOnlyWorkspace, TovelModule::events, ReadOnlyShell::ReadOnlyBy::membership);
    ASSERT_NE(eventsReadOnlyDetail(console, EventDetailTab::guests), nullptr);
    QPointer<QWidget> sheet = eventsOpenSheet(
        console,
        [](EventsState &store) {
            store.showGuestListShareSheet = true;
            store.publish();
        },
        QStringLiteral("collaboratorName"));
    ASSERT_NE(sheet, nullptr);
    // The button is found afresh through the guarded pointer, so a sheet that has been deleted
    // gives null.
    expectFollowsAccess(
        console, [&]() -> QAbstractButton * { return sheet ? sheet->findChild<QAbstractButton *>(QStringLiteral("createLink")) : nullptr; },
        true);
}

// Cases and names are drawn from the same table, so a row added there is run under its own name.
INSTANTIATE_TEST_SUITE_P(Events, EventsReadOnlyTest, readOnlyCases(EventsReadOnlyTest::rows()),
                         readOnlyCaseName(EventsReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
