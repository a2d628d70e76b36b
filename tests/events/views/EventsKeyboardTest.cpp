/*
 * A table of rows drives the keyboard checks: each row opens one list, sheet, overlay or editor in
 * the console's shell and hands back the window to walk, with the controls, labels and actions
 * expected there. The openers build on one another: the list is loaded first, then an event is
 * opened on a tab, then a sheet or picker is raised from it. Each opener waits for the store and
 * the views to agree and answers null when they do not. What an opener finds out, such as a guest
 * or seat id, reaches the row's later checks through shared pointers.
 */
#include "design/sheet/SheetHost.h"
#include "events/EventsState.h"
#include "events/views/CollapsibleEventFrame.h"
#include "events/views/guestdetail/GuestDetailPresenter.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "events/views/invitations/EventStdSection.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/EventsListView.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/sharing/EventSendBlock.h"
#include "events/views/sharing/GuestListCollabSheet.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/seating/guests/SeatingSeatPickerModal.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"
#include "design/controls/DeskButtonChrome.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The Events screen's sheets as the keyboard and a screen reader meet them,
// each opened in the console's shell over the demo events.
class EventsKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    // The test parameter is an index into this table and not a row, so the order and the contents
    // must be the same on every call.
    static const std::vector<KeyboardRowEntry> &rows();
};

// The Events list in the shell once its events are read.
EventsModuleView *eventsList(KeyboardConsole &console)
{
    // The shell is put on the Events module before its view is looked up; the lookup's result is
    // checked for null below, ahead of any use.
    console.shell(TovelModule::events);
    EventsModuleView *module = console.stage().moduleView<EventsModuleView>();
    EventsState &store = console.session().eventsState();
    // Three things must hold together: the read is over, it brought events, and the module is on
    // its list. An empty store does not count as ready, so a console without demo events ends in
    // null after the wait.
    if (!module
        || !waitUntil([&] { return !store.isLoading && !store.events.isEmpty() && module->area() == EventsModuleView::Area::list; },
                      kStandInFinishes))
        return nullptr;
    return module;
}

// The first demo event of `status` (any when none is) opened on `tab`, its
// roster read.
EventDetailView *eventDetail(KeyboardConsole &console, EventDetailTab tab,
                             const QString &status = QStringLiteral("active"))
{
    EventsModuleView *module = eventsList(console);
    if (!module)
        return nullptr;
    EventsState &store = console.session().eventsState();
    // The chosen event is kept as a copy, so its id can still be compared while opening it makes
    // the store read and change its own rows.
    std::optional<EventRow> chosen;
    for (const EventRow &event : store.events) {
        // Not every type of event has every tab; one without the wanted tab is passed over even if
        // its status fits.
        if (!eventDetailTabs(event.eventType).contains(tab))
            continue;
        // The first event with the tab is taken provisionally and replaced at most once, by the
        // first whose status fits. With statuses planning, active, active and "active" wanted, the
        // second is chosen; with planning alone, the planning one stays.
        if (!chosen || (event.status == status && chosen->status != status))
            chosen = event;
    }
    if (!chosen)
        return nullptr;
    store.openEvent(chosen->id, tab);
    if (!waitUntil(
            [&] {
                // The id is compared because an event opened earlier may still be selected. Both
                // loads must be over as well, or guests could arrive while the keys are already
                // walking the page.
                return store.selectedEvent && store.selectedEvent->id == chosen->id && !store.isLoadingDetail
                       && !store.isLoadingLegacyGuests && module->detailView() && module->detailView()->isVisible();
            },
            kStandInFinishes))
        return nullptr;
    // The conditions above do not cover layouts and drawing still under way, so a short fixed
    // pause follows them.
    pauseFor(std::chrono::milliseconds(300));
    return module->detailView();
}

// The dialog of `sheet` once it is up and its content built.
QWidget *sheetWindow(SheetHost *sheet)
{
    // A null sheet is let in and answered with null, so callers can pass on whatever a presenter
    // gives them. Being shown is not enough: the dialog must be visible and its content built,
    // since it is the content that the keys walk.
    if (!sheet
        || !waitUntil([&] { return sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible() && sheet->content(); },
                      kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(250));
    return sheet->dialog();
}

// The one sheet shown over the shell, once it is up.
QWidget *shellSheetWindow(KeyboardConsole &console)
{
    SheetHost *sheet = nullptr;
    // The outcome of this wait is not looked at: if no sheet comes up in time, the pointer is
    // still null and sheetWindow answers null for it.
    waitUntil([&] { return (sheet = shownSheetUnder(console.stage().shell())) != nullptr; }, kStandInFinishes);
    return sheetWindow(sheet);
}

// The opener is only stored here and runs later, so whatever it captures must live as long as the
// row. A null window from it means the screen could not be brought up.
KeyboardRow eventsRow(std::function<QWidget *()> open, QStringList controls = {})
{
    KeyboardRow row;
    row.open = std::move(open);
    row.controls = std::move(controls);
    return row;
}

// A guest-list sheet, asked for by its flag as the tab's buttons ask.
// A sheet that reads its rows when it appears is walked once they are in: rows
// arriving between the Tab and the Shift+Tab rounds would be reached by one only.
KeyboardRowEntry guestSheetRow(const char *name, bool EventsState::*flag, GuestSheetsPresenter::Sheet which,
                               std::vector<KeyboardKnownFault> known = {}, QStringList outOfReach = {},
                               bool readsItsRows = false)
{
    // The outer lambda captures by value because it sits in the static table long after this
    // call's arguments are gone. The inner one holds the console by reference and is made afresh
    // for each console.
    return {name, [flag, which, known, outOfReach, readsItsRows](KeyboardConsole &console) {
                KeyboardRow row = eventsRow(
                    [&console, flag, which, readsItsRows]() -> QWidget * {
                        if (!eventDetail(console, EventDetailTab::guests))
                            return nullptr;
                        // The presenter is looked up only after the guests tab is open and its
                        // roster is read.
                        GuestSheetsPresenter *sheets = console.stage().moduleView<GuestSheetsPresenter>();
                        if (!sheets)
                            return nullptr;
                        EventsState &store = console.session().eventsState();
                        // The flag is a pointer to a member of the store, so one function serves
                        // every guest sheet. Setting it is silent; publish() follows to tell the
                        // views.
                        store.*flag = true;
                        store.publish();
                        QWidget *window = sheetWindow(sheets->sheet(which));
                        if (window && readsItsRows
                            && !waitUntil(
                                [&] {
                                    // The end of loading in the store comes before the view has
                                    // caught up, so the loading sign must be gone and at least one
                                    // row built too. The demo data must therefore hold a group, or
                                    // the wait runs out.
                                    return !store.isLoadingGroups
                                           && !window->findChild<QWidget *>(QStringLiteral("groupsLoading"))
                                           && window->findChild<QWidget *>(QStringLiteral("groupRow"));
                                },
                                kStandInFinishes))
                            return nullptr;
                        return window;
                    });
                row.knownFaults = known;
                row.outOfReach = outOfReach;
                return row;
            }};
}

// A send sheet of the event's status panel, asked for as its button asks.
KeyboardRowEntry sendRow(const char *name, void (EventSendSheets::*ask)(), SheetHost *(EventSendSheets::*sheet)() const)
{
    // Both arguments are member functions of the send sheets: one asks for the sheet, the other
    // returns it. They must belong to the same sheet, as nothing here ties them together.
    return {name, [ask, sheet](KeyboardConsole &console) {
                return eventsRow([&console, ask, sheet]() -> QWidget * {
                    EventDetailView *detail = eventDetail(console, EventDetailTab::overview);
                    if (!detail)
                        return nullptr;
                    (detail->sendSheets()->*ask)();
                    // The sheet is fetched only after it was asked for, and sheetWindow then waits
                    // for it to come up.
                    return sheetWindow((detail->sendSheets()->*sheet)());
                });
            }};
}

// The event shown in the detail now, if any.
bool eventOpened(KeyboardConsole &console, const QUuid &id)
{
    EventsState &store = console.session().eventsState();
    auto *module = console.stage().moduleView<EventsModuleView>();
    // The store's selection changes apart from the page, so the right id and a visible detail are
    // both required.
    return store.selectedEvent && store.selectedEvent->id == id && module && module->detailView()
           && module->detailView()->isVisible();
}

// The events list: each row opens its event and archives it from the keys,
// and the search field leads into the rows.
KeyboardRow eventsListRow(KeyboardConsole &console)
{
    // The opener fills this pair and the actions read it later, when this function has returned.
    // Locals captured by reference would be gone by then.
    auto state = std::make_shared<std::pair<EventRow, EventRow>>();
    KeyboardRow row = eventsRow([&console, state]() -> QWidget * {
        EventsModuleView *module = eventsList(console);
        // Two rows are needed because the actions use different events: the second is archived and
        // the first is opened, so neither action disturbs the other's event.
        if (!module || module->listView()->rows().size() < 2)
            return nullptr;
        state->first = module->listView()->rows().at(0)->event();
        state->second = module->listView()->rows().at(1)->event();
        return module->window();
    });
    // The store is asked and not the list on screen. An event no longer among the store's events
    // counts as not archived.
    const auto archived = [&console, state] {
        for (const EventRow &event : console.session().eventsState().events) {
            if (event.id == state->second.id)
                return event.archivedAt.has_value();
        }
        return false;
    };
    // Archiving stands first because opening an event leaves the list for the detail. The archive
    // control's name holds the event's title, known only once the opener has run, so it is given
    // as a lambda.
    row.actions = {
        {"archive an event", QString(), {}, archived,
         [state] { return QStringLiteral("Archive ") + state->second.title; }},
        {"open the first hit from the search field", QStringLiteral("searchField"), {Qt::Key_Down, Qt::Key_Return},
         [&console, state] { return eventOpened(console, state->first.id); }},
    };
    return row;
}

// The demo dinner's seating editor, with a guest to seat and a seat free.
SeatingEditorView *seatingEditor(KeyboardConsole &console)
{
    if (!eventDetail(console, EventDetailTab::seating))
        return nullptr;
    SeatingEditorView *view = nullptr;
    if (!waitUntil(
            [&] {
                // The view is looked up again at each try, as it may not exist yet at the first.
                // The wait also demands an unassigned guest and an empty seat, which is why
                // callers take first() of both lists without checking.
                view = console.stage().moduleView<SeatingEditorView>();
                return view && view->isVisible() && view->guestSidebar() && !view->guests().unassignedGuests().isEmpty()
                       && !view->guests().emptySeats().isEmpty();
            },
            kStandInFinishes))
        return nullptr;
    return view;
}

// Asked of the guests model by id, so it holds however the plan or the sidebar happens to draw the
// guest.
bool seated(SeatingEditorView &view, const QUuid &guestId)
{
    const QList<seating::AssignedGuestInfo> infos = view.guests().assignedGuestInfos();
    return std::any_of(infos.cbegin(), infos.cend(), [&](const seating::AssignedGuestInfo &i) { return i.guestId == guestId; });
}

// An unassigned guest's seat picker, opened by Return on the name and
// searched down to a few seats: a walk into the list picks one.
KeyboardRow seatPickerRow(KeyboardConsole &console)
{
    auto guest = std::make_shared<QUuid>();
    // A QPointer turns null when the editor is destroyed, so the actions test it before reaching
    // through. The shared pointer around it lets the opener set what the actions see.
    auto editor = std::make_shared<QPointer<SeatingEditorView>>();
    KeyboardRow row = eventsRow([&console, guest, editor]() -> QWidget * {
        SeatingEditorView *view = seatingEditor(console);
        if (!view)
            return nullptr;
        *editor = view;
        *guest = view->guests().unassignedGuests().first().guestId;
        // The name must match the sidebar's accessible name letter for letter, including "Unknown"
        // for a guest without a display name.
        const QString name = QStringLiteral("Choose a seat for ")
                             + view->guests().unassignedGuests().first().displayName.value_or(QStringLiteral("Unknown"));
        QWidget *opener = nullptr;
        // Passed to a wait below, because the sidebar may still be building its names when the
        // editor is already visible.
        const auto found = [&] {
            for (auto *text : view->guestSidebar()->findChildren<SeatingGuestText *>(QStringLiteral("seatingGuestName"))) {
                if (text->accessibleName() == name)
                    opener = text;
            }
            return opener != nullptr;
        };
        if (!waitUntil(found)) {
            // A null window alone would not say what was missing, so the name looked for is
            // reported here.
            ADD_FAILURE() << "no sidebar name " << name.toStdString();
            return nullptr;
        }
        // The name takes focus first, as it would from the Tab key, so that Return is pressed on
        // the control that holds the focus.
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        SeatingSeatPickerModal *picker = view->guestOverlays().seatPicker();
        if (!picker)
            return nullptr;
        // Searched down to the seats named like the first one, so every entry is built.
        QTest::keyClicks(picker->searchField(), view->guests().emptySeats().first().identifier.left(7));
        // A search that leaves no seat gives the walk nothing to pick, so the row counts as not
        // opened.
        return picker->filteredSeats().isEmpty() ? nullptr : view->window();
    });
    row.controls = {QStringLiteral("Search seats")};
    // The picker lies inside the editor's own window, which is the window handed back, so its
    // scrim is named here to mark the part the keys belong to.
    row.holdsKeys = QStringLiteral("seatingPickerScrim");
    // The demo dinner's layout is live: the pick is asked about first.
    row.actions = {{"seat the guest from the list", QStringLiteral("Search seats"), {Qt::Key_Down, Qt::Key_Return},
                    [editor] { return *editor && (*editor)->guests().pendingLiveAction().has_value(); }},
                   {"seat the guest on the live layout", QStringLiteral("seatingGuardProceed"), {},
                    [editor, guest] { return *editor && seated(**editor, *guest); }}};
    return row;
}

// A free seat's assign-guest picker: a walk into its list seats a guest.
KeyboardRow assignGuestRow(KeyboardConsole &console)
{
    auto seat = std::make_shared<QUuid>();
    auto editor = std::make_shared<QPointer<SeatingEditorView>>();
    KeyboardRow row = eventsRow([&console, seat, editor]() -> QWidget * {
        SeatingEditorView *view = seatingEditor(console);
        if (!view)
            return nullptr;
        *editor = view;
        *seat = view->guests().emptySeats().first().seatId;
        // The empty-seat list gives only an id, while a tap wants the seat itself, so the seat is
        // searched for in the plan's elements. An element without seats is read as an empty list.
        for (const SeatingElement &element : view->model().elements()) {
            for (const SeatingSeat &s : element.seats.value_or(QList<SeatingSeat>())) {
                if (s.id == *seat)
                    view->guests().handleSeatTap(s, std::nullopt);
            }
        }
        // The modal is fetched anew at each try, so one that is built a moment after the tap is
        // still found.
        SeatingAssignGuestModal *modal = nullptr;
        if (!waitUntil([&] { return (modal = view->guestOverlays().assignModal()) && modal->isVisible(); }))
            return nullptr;
        // The search field is focused by hand, as the tap was made on the model and not with the
        // keys.
        modal->searchField()->setFocus(Qt::OtherFocusReason);
        return view->window();
    });
    row.holdsKeys = QStringLiteral("seatingAssignScrim");
    // The first action only raises the live layout's question; the second answers it, so their
    // order matters. Success is judged by the seat being taken, because which guest the walk down
    // the list lands on is not fixed beforehand.
    row.actions = {{"assign a guest from the list", QStringLiteral("seatingAssignSearch"), {Qt::Key_Down, Qt::Key_Return},
                    [editor] { return *editor && (*editor)->guests().pendingLiveAction().has_value(); }},
                   {"assign the guest on the live layout", QStringLiteral("seatingGuardProceed"), {},
                    [editor, seat] {
                        if (!*editor)
                            return false;
                        const QList<seating::AssignedGuestInfo> infos = (*editor)->guests().assignedGuestInfos();
                        return std::any_of(infos.cbegin(), infos.cend(),
                                           [&](const seating::AssignedGuestInfo &i) { return i.seatId == *seat; });
                    }}};
    return row;
}

// A seated guest's detail panel over the editor: Close from the keys
// closes it.
KeyboardRow guestDetailRow(KeyboardConsole &console)
{
    auto editor = std::make_shared<QPointer<SeatingEditorView>>();
    KeyboardRow row = eventsRow([&console, editor]() -> QWidget * {
        SeatingEditorView *view = seatingEditor(console);
        // This row needs a guest who is already seated; seatingEditor only promises an unseated
        // one and an empty seat, so the list is checked here.
        if (!view || view->guests().assignedGuestInfos().isEmpty())
            return nullptr;
        *editor = view;
        view->guests().setGuestDetailId(view->guests().assignedGuestInfos().first().guestId);
        // Shown once its extras came: the panel is built again as they arrive.
        if (!waitUntil(
                [&] {
                    // The panel is fetched again at each try, since a pointer kept from before the
                    // rebuild would point at the old one. Its extras must equal the model's, which
                    // tells the rebuilt panel from the first.
                    SeatingGuestDetailPanel *panel = view->guestOverlays().detailPanel();
                    return panel && panel->isVisible() && view->guests().guestExtra().has_value()
                           && panel->extra() == view->guests().guestExtra();
                },
                kStandInFinishes))
            return nullptr;
        return view->window();
    });
    row.holdsKeys = QStringLiteral("seatingGuestPanelScrim");
    // Closed means that the model has no guest in detail any more, not merely that the panel is
    // hidden.
    row.actions = {{"close the guest's panel", QStringLiteral("seatingPanelClose"), {},
                    [editor] { return *editor && !(*editor)->guests().guestDetail(); }}};
    return row;
}

// The live layout's question, asked as a guest is seated from the picker:
// Cancel from the keys leaves the guest unseated.
KeyboardRow liveQuestionRow(KeyboardConsole &console)
{
    auto editor = std::make_shared<QPointer<SeatingEditorView>>();
    KeyboardRow row = eventsRow([&console, editor]() -> QWidget * {
        SeatingEditorView *view = seatingEditor(console);
        if (!view)
            return nullptr;
        *editor = view;
        // The picker is opened and the seat picked on the model, without keys, since the question
        // is what this row walks. The picker comes first because pickSeat is given a seat only and
        // no guest.
        view->guests().openSeatPicker(view->guests().unassignedGuests().first());
        view->guests().pickSeat(view->guests().emptySeats().first().seatId);
        if (!waitUntil([&] { return view->guestOverlays().liveGuardDialog() && view->guestOverlays().liveGuardDialog()->isVisible(); }))
            return nullptr;
        return view->window();
    });
    // The question a seat change on the shared layout asks.
    row.labels = {QStringLiteral("Notify guest?")};
    row.holdsKeys = QStringLiteral("seatingGuardScrim");
    // An answered question leaves no pending action, and that is what Cancel is judged by.
    row.actions = {{"keep the layout as it is", QStringLiteral("seatingGuardCancel"), {},
                    [editor] { return *editor && !(*editor)->guests().pendingLiveAction(); }}};
    return row;
}

const std::vector<KeyboardRowEntry> &EventsKeyboardTest::rows()
{
    // Built on the first call and kept for the whole run, so references to it and the names in it
    // stay valid for every case.
    static const std::vector<KeyboardRowEntry> table = {
        {"EventsList", [](KeyboardConsole &console) { return eventsListRow(console); }},
        {"EventDetail",
         [](KeyboardConsole &console) {
             KeyboardRow row = eventsRow([&console]() -> QWidget * {
                 EventDetailView *detail = eventDetail(console, EventDetailTab::overview);
                 return detail ? detail->window() : nullptr;
             });
             row.labels = {QStringLiteral("Overview"), QStringLiteral("Guestlist")};
             // Module, detail and panel are looked up on each call, because the toggle draws the
             // status again and a pointer kept from before could be stale.
             const auto statusExpanded = [&console] {
                 auto *module = console.stage().moduleView<EventsModuleView>();
                 EventDetailView *detail = module ? module->detailView() : nullptr;
                 return detail && detail->statusPanel() && detail->statusPanel()->isExpanded();
             };
             // The actions lean on each other in this order: Space expands the status, the next
             // two walk into and through it, and the last leaves the overview for the guest list.
             // Moved to the front, that last one would take the status out of reach.
             row.actions = {
                 {"expand the event status", QStringLiteral("Event status"), {Qt::Key_Space}, statusExpanded},
                 // Drawn again by the toggle, the status still comes where it
                 // is shown: after the header's last control, before the tabs.
                 {"reach the event status from the header", QStringLiteral("Edit details"), {Qt::Key_Tab},
                  [] {
                      QWidget *focus = QApplication::focusWidget();
                      return focus && keyboard_detail::accessibleName(*focus) == QStringLiteral("Event status");
                  }},
                 {"reach the expanded status's own controls from its header", QStringLiteral("Event status"),
                  {Qt::Key_Tab},
                  [&console] {
                      auto *module = console.stage().moduleView<EventsModuleView>();
                      EventDetailView *detail = module ? module->detailView() : nullptr;
                      // The header is itself inside the panel, so being within the panel is not
                      // enough: focus left on the header would pass for a step into the controls.
                      QWidget *focus = QApplication::focusWidget();
                      return detail && detail->statusPanel() && focus && detail->statusPanel()->isAncestorOf(focus)
                             && focus->objectName() != QLatin1String("frameHeader");
                  }},
                 {"open the guest list", QStringLiteral("Guestlist"), {Qt::Key_Space}, [&console] {
                      return console.session().eventsState().detailTab == EventDetailTab::guests;
                  }}};
             return row;
         }},
        {"GuestList",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 EventDetailView *detail = eventDetail(console, EventDetailTab::guests);
                 return detail ? detail->window() : nullptr;
             });
         }},
        {"CreateEvent",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 EventsModuleView *module = eventsList(console);
                 if (!module)
                     return nullptr;
                 module->newEventButton()->click();
                 // No presenter hands out this sheet here, so it is found by searching the shell
                 // for the one that is shown.
                 return shellSheetWindow(console);
             });
         }},
        {"EditEvent",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 if (!eventDetail(console, EventDetailTab::overview))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 // The sheet's starting place is set explicitly, in case an earlier request left
                 // it at the hero, and both fields change before the single publish().
                 store.editStartsAtHero = false;
                 store.showEditSheet = true;
                 store.publish();
                 return shellSheetWindow(console);
             });
         }},
        // The hits are one stop (Up and Down move the current hit, Return adds
        // it, Alt+Down opens its address menu): their [ ADD ] and address
        // menus are for the pointer.
        guestSheetRow("AddContactGuest", &EventsState::showAddContactSheet, GuestSheetsPresenter::addContact, {},
                      {QStringLiteral("addHit"), QStringLiteral("addressMenu")}),
        guestSheetRow("AddMemberGuest", &EventsState::showAddGuestSheet, GuestSheetsPresenter::addMember),
        guestSheetRow("AddLegacyGuest", &EventsState::showAddLegacyGuestSheet, GuestSheetsPresenter::addLegacy),
        guestSheetRow("AddGroupGuests", &EventsState::showAddGroupSheet, GuestSheetsPresenter::addGroup, {}, {}, true),
        guestSheetRow("SaveGuestsAsGroup", &EventsState::showSaveAsGroupSheet, GuestSheetsPresenter::saveAsGroup),
        {"ShareGuestList",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 EventDetailView *detail = eventDetail(console, EventDetailTab::guests);
                 if (!detail)
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 requestGuestListShareSheet(store, store.selectedEvent->id);
                 // The content and the shares arrive separately; both are awaited so that no row
                 // appears in the middle of the walk.
                 if (!waitUntil([&] { return detail->shareSheetHost()->content() && !store.isLoadingShares; },
                                kStandInFinishes))
                     return nullptr;
                 return sheetWindow(detail->shareSheetHost()->sheet());
             });
         }},
        {"DoorMode",
         [](KeyboardConsole &console) {
             KeyboardRow row = eventsRow([&console]() -> QWidget * {
                 if (!eventDetail(console, EventDetailTab::guests))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 store.isDoorModeFullscreen = true;
                 store.publish();
                 QWidget *door = nullptr;
                 if (!waitUntil(
                         [&] {
                             // Door mode is an overlay in the shell and not a sheet, so it is
                             // found by its object name and needs a wait of its own.
                             door = console.stage().shell().findChild<QWidget *>(QStringLiteral("doorModeOverlay"));
                             return door && door->isVisible();
                         },
                         kStandInFinishes))
                     return nullptr;
                 pauseFor(std::chrono::milliseconds(300));
                 return door->window();
             });
             return row;
         }},
        {"SaveTheDateHero",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 // A planning event is preferred, but eventDetail falls back to any event that has
                 // the invitations tab.
                 if (!eventDetail(console, EventDetailTab::invitations, QStringLiteral("planning")))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 auto *section = console.stage().moduleView<EventStdSection>();
                 if (!section || !store.selectedEvent)
                     return nullptr;
                 // Switching the save-the-date on is awaited before the section is unfolded, and
                 // the edit button is then polled for, as it may be built only afterwards.
                 await(store.setStdEnabled(store.selectedEvent->id, true), kStandInFinishes);
                 section->setExpanded(true);
                 QAbstractButton *edit = nullptr;
                 if (!waitUntil([&] { return (edit = section->button(QStringLiteral("stdEdit"))) != nullptr; },
                                kStandInFinishes))
                     return nullptr;
                 edit->click();
                 return sheetWindow(section->heroSheet());
             });
         }},
        {"LegacyGuestDetail",
         [](KeyboardConsole &console) {
             return eventsRow([&console]() -> QWidget * {
                 if (!eventDetail(console, EventDetailTab::guests))
                     return nullptr;
                 EventsState &store = console.session().eventsState();
                 auto *presenter = console.stage().moduleView<GuestDetailPresenter>();
                 if (!presenter || store.legacyGuests.isEmpty())
                     return nullptr;
                 // The sheet is raised by selecting a guest in the store, so the roster must hold
                 // at least one; the check above sees to that before first() is used.
                 store.selectedLegacyGuestId = store.legacyGuests.first().id;
                 store.publish();
                 return sheetWindow(presenter->legacySheet());
             });
         }},
        {"SeatingEditor",
         [](KeyboardConsole &console) {
             KeyboardRow row = eventsRow([&console]() -> QWidget * {
                 SeatingEditorView *view = seatingEditor(console);
                 return view ? view->window() : nullptr;
             });
             row.knownFaults = {{QStringLiteral("seatingCanvas"),
                                 "the plan pans from the keys, but its tables and seats are no items the keys or a "
                                 "screen reader step through yet"}};
             return row;
         }},
        {"SeatPicker", [](KeyboardConsole &console) { return seatPickerRow(console); }},
        {"AssignGuestPicker", [](KeyboardConsole &console) { return assignGuestRow(console); }},
        {"GuestDetailPanel", [](KeyboardConsole &console) { return guestDetailRow(console); }},
        {"LiveLayoutQuestion", [](KeyboardConsole &console) { return liveQuestionRow(console); }},
        sendRow("SendInvitations", &EventSendSheets::askSendInvitations, &EventSendSheets::invitationsSheet),
        sendRow("SendReminder", &EventSendSheets::askReminder, &EventSendSheets::reminderSheet),
    };
    return table;
}

TEST_P(EventsKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    // The index picks the entry, whose function then builds its row for the console of this case
    // alone.
    runKeyboardCase(rows(), GetParam());
}

// The indices and the case names are drawn from the same table, so an entry added there gets its
// own named test.
INSTANTIATE_TEST_SUITE_P(Events, EventsKeyboardTest, keyboardCases(EventsKeyboardTest::rows()),
                         keyboardCaseName(EventsKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
