#include "events/views/EventsViewsTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "events/service/EventsService.h"
#include "events/views/EventsListView.h"
#include "events/views/EventsViewKit.h"
#include "localbackend/Fault.h"
#include "support/ScreenRefresh.h"
#include "workspace/WriteOutcome.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

namespace orvo::test {
namespace {

// Adds to the shared state fixture just a way to read the list as titles; seeding and awaiting
// helpers are used as inherited.
class EventsListViewTest : public EventsStateTest
{
protected:
    // Follows the order of rows(), which runs through the upcoming table and then the past one, so
    // a single comparison checks both the split and the order within each table.
    QStringList rowTitles(const EventsListView &list) const
    {
        QStringList titles;
        for (EventRowButton *row : list.rows())
            titles.append(row->event().title);
        return titles;
    }
};

// Upcoming earliest first, past latest first (cancelled and unreadable
// starts among them), the search counted per table, and the empty states.
TEST_F(EventsListViewTest, SplitsOrdersSearchesAndShowsEmptyStates)
{
    // The seeds are added out of order on purpose, so insertion order can't pass for sorting. By
    // days from now, the upcoming ones are 3, 5 and 60; the past ones are 7 (cancelled), -30 and
    // the unreadable "soon", which sorts last.
    addEvent(QStringLiteral("Late Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(60)}});
    addEvent(QStringLiteral("Early Show"), QStringLiteral("show"), {{QStringLiteral("starts_at"), eventsDaysFromNow(5)}});
    addEvent(QStringLiteral("Old Screening"), QStringLiteral("screening"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(-30)}});
    addEvent(QStringLiteral("Called Off Gala"), QStringLiteral("party"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(7)}, {QStringLiteral("status"), QStringLiteral("cancelled")}});
    addEvent(QStringLiteral("Undated Talk"), QStringLiteral("talk"), {{QStringLiteral("starts_at"), QStringLiteral("soon")}});
    // Completed but still three days ahead: the status alone doesn't make an event past, as it
    // does for a cancelled one, so this row must lead the upcoming table.
    addEvent(QStringLiteral("Finished Future"), QStringLiteral("talk"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(3)}, {QStringLiteral("status"), QStringLiteral("completed")}});
    await(store->loadEvents(true), kStandInFinishes);
    // A failed read would leave the store short, so the store's own error is printed with the
    // failure.
    ASSERT_EQ(store->events.size(), 6) << store->errorMessage.value_or(QString()).toStdString();

    EventsListView list(*store, TenantContext{});
    list.resize(1000, 700);
    list.show();
    EXPECT_EQ(list.sectionTitles(), (QStringList{"// UPCOMING_SCHEDULE [3]", "// PAST_EVENTS [3]"}));
    EXPECT_EQ(rowTitles(list), (QStringList{"Finished Future", "Early Show", "Late Dinner", "Called Off Gala",
                                            "Old Screening", "Undated Talk"}));
    // Three upcoming rows come first, so indexes 0 to 2 must say they are not past and 3 to 5 that
    // they are. The cancelled gala at index 3 is past although its start is a week away.
    for (EventRowButton *row : list.rows())
        EXPECT_EQ(row->isPast(), list.rows().indexOf(row) >= 3) << row->event().title.toStdString();

    // "ate" sits inside both "Late Dinner" and "Undated Talk", but no title has a space right
    // before it. Trimming the search before matching would therefore find rows here and fail the
    // check.
    QTest::keyClicks(list.searchField(), QStringLiteral(" ate"));
    EXPECT_EQ(list.sectionTitles(), QStringList{}) << "a leading space needs a space before the word";
    EXPECT_EQ(list.emptyTexts(), (QStringList{"No events yet", "Create your first event to get started."}));
    list.searchField()->clear();
    // Upper case has to find "Late Dinner", so matching ignores case. The past table has no hit
    // and its title disappears, where a count of [0] could have been shown.
    QTest::keyClicks(list.searchField(), QStringLiteral("DINNER"));
    EXPECT_EQ(list.sectionTitles(), QStringList{"// UPCOMING_SCHEDULE [1]"});
    list.searchField()->clear();
    // No title holds three spaces in a row, so a literal match would empty the list. Six rows mean
    // that a search of blanks counts as no search.
    QTest::keyClicks(list.searchField(), QStringLiteral("   "));
    EXPECT_EQ(list.rows().size(), 6);

    // The segment is set directly on the store, so publish() is needed to tell the list. None of
    // the six events is archived, and the empty text differs from that of the active list.
    store->segment = EventsSegment::archived;
    store->publish();
    EXPECT_EQ(list.emptyTexts(), QStringList{"No archived events"});
}

// A title that looks like markup shows in its tooltip as typed.
TEST_F(EventsListViewTest, ATitleShowsAsTypedInItsTooltip)
{
    // Holds both a tag and an ampersand: put unescaped into a rich text tooltip, the tags would
    // vanish and the words turn bold.
    const QString title = QStringLiteral("<b>Salt & Cedar</b> launch");
    addEvent(title, QStringLiteral("party"), {{QStringLiteral("starts_at"), eventsDaysFromNow(4)}});
    await(store->loadEvents(true), kStandInFinishes);
    EventsListView list(*store, TenantContext{});
    list.show();
    ASSERT_EQ(list.rows().size(), 1);
    bool found = false;
    for (QLabel *label : list.rows().first()->findChildren<QLabel *>()) {
        // The action word says what it does; the title cell shows the title.
        if (label->toolTip().isEmpty() || label == list.rows().first()->actionCell())
            continue;
        // Without this flag a row whose labels carry no tooltip would skip the check in each pass
        // and the test would succeed having compared nothing.
        found = true;
        // Reads the tooltip the way a rich text tooltip is rendered. The plain text equals the
        // title only if its markup was escaped; "<b>" taken as a tag would be missing from the
        // result.
        QTextDocument shown;
        shown.setHtml(label->toolTip());
        EXPECT_EQ(shown.toPlainText(), title);
    }
    EXPECT_TRUE(found) << "the title cell has its tooltip";
}

// The action word does what it reads: ARCHIVE archives the event (the row
// goes to the archived list), and the click opens nothing.
TEST_F(EventsListViewTest, TheActionWordArchivesAndOpensNothing)
{
    const QUuid id = addEvent(QStringLiteral("Press Night"), QStringLiteral("party"),
                              {{QStringLiteral("starts_at"), eventsDaysFromNow(4)}});
    await(store->loadEvents(true), kStandInFinishes);
    EventsListView list(*store, TenantContext{});
    list.show();
    ASSERT_EQ(list.rows().size(), 1);
    EventRowButton *row = list.rows().first();
    EXPECT_EQ(row->actionCell()->toolTip(), QStringLiteral("Archive this event"));
    QWidget *cell = row->actionCell();
    // The click goes to the row, at the centre of the action cell, not to the cell itself. The row
    // has to work out from the position that the action word was hit and not open the event as a
    // click elsewhere would.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, cell->geometry().center());
    EXPECT_FALSE(store->selectedEventId) << "the event is not opened";
    ASSERT_TRUE(waitUntil([&] { return !events->event(uuidText(id))->value(QStringLiteral("archived_at")).isNull(); },
                          kStandInFinishes))
        << "archived at the stand-in";
}

// A change from elsewhere that moves an event into the past and deletes
// another: the moved event keeps its row, now dimmed below the past title,
// the tables are counted again, and the deleted one's row goes.
TEST_F(EventsListViewTest, RowsFollowTheirEventsIntoTheirNewPlaces)
{
    // Starts at 2, 9, 20 and -3 days give the first order. Moving "Soon" to -1 puts it in the past
    // table ahead of "Past" at -3, as the latest past event comes first.
    const QUuid soon = addEvent(QStringLiteral("Soon"), QStringLiteral("dinner"),
                                {{QStringLiteral("starts_at"), eventsDaysFromNow(2)}});
    const QUuid later = addEvent(QStringLiteral("Later"), QStringLiteral("dinner"),
                                 {{QStringLiteral("starts_at"), eventsDaysFromNow(9)}});
    const QUuid gone = addEvent(QStringLiteral("Gone"), QStringLiteral("dinner"),
                                {{QStringLiteral("starts_at"), eventsDaysFromNow(20)}});
    addEvent(QStringLiteral("Past"), QStringLiteral("dinner"), {{QStringLiteral("starts_at"), eventsDaysFromNow(-3)}});
    await(store->loadEvents(true), kStandInFinishes);
    EventsListView list(*store, TenantContext{});
    list.resize(1000, 700);
    list.show();
    ASSERT_EQ(rowTitles(list), (QStringList{"Soon", "Later", "Gone", "Past"}));
    // These pointers turn null when their row is destroyed, so they can tell a row that was moved
    // from one that was deleted and built again for the same event.
    QPointer<EventRowButton> moved = list.rows().at(0);
    QPointer<EventRowButton> deleted = list.rows().at(2);
    ASSERT_EQ(moved->event().id, soon);

    // Edits the backend's rows behind the store's back, so the store learns of the change only
    // through the publish and read below. The ids in these rows are compared in lower case.
    for (QJsonObject &event : events->events) {
        if (event.value(QStringLiteral("id")).toString() == uuidText(soon).toLower())
            event.insert(QStringLiteral("starts_at"), eventsDaysFromNow(-1));
    }
    events->events.erase(std::remove_if(events->events.begin(), events->events.end(), [&](const QJsonObject &event) {
        return event.value(QStringLiteral("id")).toString() == uuidText(gone).toLower();
    }), events->events.end());
    events->publishEvents();
    await(store->loadEvents(true), kStandInFinishes);
    // A row taken out with deleteLater() lives until this event is delivered, and no event loop is
    // sure to deliver it here. Without the flush the pointer to the deleted row could still be
    // set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(list.sectionTitles(), (QStringList{"// UPCOMING_SCHEDULE [1]", "// PAST_EVENTS [2]"}));
    EXPECT_EQ(rowTitles(list), (QStringList{"Later", "Soon", "Past"}));
    EXPECT_TRUE(moved && list.rows().contains(moved.data())) << "the moved event keeps its row";
    EXPECT_TRUE(moved && moved->isPast());
    EXPECT_TRUE(moved && moved->graphicsEffect()) << "dimmed as a past row";
    EXPECT_TRUE(deleted.isNull()) << "the deleted event's row goes";
    // On screen the moved row stands below the past title.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // y() is relative to the parent widget, so the label's parent is compared with the rows and
    // not the label, whose own y() says nothing about its place in the list.
    QWidget *pastTitle = nullptr;
    for (QLabel *title : list.findChildren<QLabel *>(QStringLiteral("sectionTitle")))
        if (title->text().startsWith(QStringLiteral("// PAST")))
            pastTitle = title->parentWidget();
    ASSERT_TRUE(pastTitle && moved);
    EXPECT_LT(pastTitle->y(), moved->y());
    // The other half of the order: the event still to come stays above the past title, so the
    // title stands between the two tables.
    for (EventRowButton *row : list.rows()) {
        if (row->event().id == later) {
            EXPECT_LT(row->y(), pastTitle->y());
        }
    }

    // Only past events, then an upcoming one again: its table comes first.
    store->searchQuery = QStringLiteral("Past");
    store->publish();
    EXPECT_EQ(list.sectionTitles(), QStringList{"// PAST_EVENTS [1]"});
    // The past table is already standing when the upcoming one comes back, so adding the new table
    // at the end would give the wrong order.
    store->searchQuery.clear();
    store->publish();
    EXPECT_EQ(list.sectionTitles(), (QStringList{"// UPCOMING_SCHEDULE [1]", "// PAST_EVENTS [2]"}));
}

// Each status offers its own entries; Delete asks first and deletes only on
// the confirmation; a read-only workspace turns the entries off.
TEST_F(EventsListViewTest, RowMenuEntriesAndDeleteBehindItsConfirmation)
{
    const QUuid planning = addEvent(QStringLiteral("Plan"), QStringLiteral("dinner"),
                                    {{QStringLiteral("status"), QStringLiteral("planning")}});
    addEvent(QStringLiteral("Live"));
    addEvent(QStringLiteral("Old"), QStringLiteral("dinner"),
             {{QStringLiteral("archived_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
    addEvent(QStringLiteral("Done"), QStringLiteral("dinner"), {{QStringLiteral("status"), QStringLiteral("completed")}});
    await(store->loadEvents(true), kStandInFinishes);
    // The count includes the archived event: the store keeps it whatever segment the list shows,
    // which is why a menu can be built for it below.
    ASSERT_EQ(store->events.size(), 4);

    QWidget window;
    window.resize(1000, 700);
    auto *list = new EventsListView(*store, TenantContext{}, &window);
    list->resize(1000, 700);
    window.show();
    // Builds a fresh menu for the event with this title and writes it as its entry texts, with "-"
    // for a separator. No parent is passed, so the caller has to delete the menu. An unknown title
    // gives an empty list, which fails the comparisons.
    auto entries = [&](const QString &title) {
        for (const EventRow &event : store->events) {
            if (event.title != title)
                continue;
            std::unique_ptr<QMenu> menu(list->rowMenu(event, nullptr));
            QStringList texts;
            for (QAction *action : menu->actions())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            return texts;
        }
        return QStringList{};
    };
    EXPECT_EQ(entries("Plan"), (QStringList{"Publish", "-", "Archive", "-", "Delete"}));
    EXPECT_EQ(entries("Live"), (QStringList{"Revert to Planning", "-", "Archive", "-", "Delete"}));
    EXPECT_EQ(entries("Old"), (QStringList{"Restore", "-", "Delete"}));
    // A completed event has no status entry, so its menu starts with the separator that would
    // follow one.
    EXPECT_EQ(entries("Done"), (QStringList{"-", "Archive", "-", "Delete"}));

    // The iterator is used at once to build the menu and not afterwards, as later reads and the
    // deletion change the store's list. The menu itself is kept and its Delete is triggered twice.
    const auto plan = std::find_if(store->events.begin(), store->events.end(),
                                   [&](const EventRow &e) { return e.id == planning; });
    std::unique_ptr<QMenu> menu(list->rowMenu(*plan, nullptr));
    // Delete stands last in each of the menus above. Triggering it opens the sheet; the store must
    // still hold four events afterwards.
    menu->actions().constLast()->trigger();
    ASSERT_TRUE(list->deleteSheet()->isShown());
    EXPECT_EQ(store->events.size(), 4) << "nothing is deleted before the confirmation";
    QDialog *dialog = list->deleteSheet()->dialog();
    auto *warning = dialog->findChild<QLabel *>(QStringLiteral("confirmWarning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), QStringLiteral("THIS ACTION CANNOT BE UNDONE"));
    saveEventsScreenshot(*dialog, QStringLiteral("delete-confirmation"));
    // Backing out deletes nothing.
    dialog->findChild<QAbstractButton *>(QStringLiteral("confirmBack"))->click();
    EXPECT_FALSE(list->deleteSheet()->isShown());
    EXPECT_EQ(store->events.size(), 4);
    // The sheet counts as not shown before its dialog is gone. Waiting for the dialog to go keeps
    // the second Delete from meeting the one that is closing.
    ASSERT_TRUE(waitUntil([&] { return list->deleteSheet()->dialog() == nullptr; }, kStandInFinishes));

    menu->actions().constLast()->trigger();
    ASSERT_TRUE(list->deleteSheet()->isShown());
    list->deleteSheet()->dialog()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    EXPECT_TRUE(waitUntil([&] { return store->events.size() == 3; }, kStandInFinishes));
    for (const EventRow &event : store->events)
        EXPECT_NE(event.id, planning);

    // Same store, different context: whatever is off in this menu is off because of the workspace
    // and not because of the event.
    EventsListView readOnly(*store, eventsReadOnlyContext());
    std::unique_ptr<QMenu> locked(readOnly.rowMenu(store->events.constFirst(), nullptr));
    for (QAction *action : locked->actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
    // The first entry explains why the others are off. The loop above has already checked that it
    // can't be pressed itself.
    EXPECT_TRUE(locked->actions().constFirst()->text().contains(QStringLiteral("Read-only")));
}

// While an event's change is out the row still shows the status from
// before it: its status, archive and delete entries wait, as the store
// refuses a second change, and the menu says why.
TEST_F(EventsListViewTest, TheStatusEntryWaitsWhileTheEventsChangeIsOut)
{
    addEvent(QStringLiteral("Plan"), QStringLiteral("dinner"), {{QStringLiteral("status"), QStringLiteral("planning")}});
    await(store->loadEvents(true), kStandInFinishes);
    EventsListView list(*store, TenantContext{});
    // Holds the status call at the backend without an answer, which keeps the change out for as
    // long as the test needs. The returned number is kept to take the fault away again.
    const quint64 held = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure)),
                                          localbackend::Fault::suspend());
    bool ended = false;
    // Starts the change without waiting for it, since awaiting a held call here would never get to
    // the checks. The flag is how the test learns that the store has finished.
    QCoro::connect(store->setEventStatus(store->events.constFirst().id, QStringLiteral("active"), std::nullopt),
                   store, [&] { ended = true; });
    // Waiting until the call has arrived makes sure that the menu below is built while the change
    // is really out.
    ASSERT_TRUE(standIn.waitForSuspended());
    {
        std::unique_ptr<QMenu> menu(list.rowMenu(store->events.constFirst(), nullptr));
        // The change asks for "active", yet the entry still reads Publish: the store doesn't show
        // the new status before the backend has answered.
        EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Publish"));
        for (const QAction *entry : menu->actions())
            EXPECT_TRUE(entry->isSeparator() || !entry->isEnabled()) << entry->text().toStdString();
        const QAction *why = menu->findChild<QAction *>(QStringLiteral("changeRefusal"));
        ASSERT_NE(why, nullptr) << "the entry is off without a word";
        EXPECT_EQ(why->text(), QString::fromUtf8(EventsState::kEventChangeOutText));
        EXPECT_FALSE(why->isEnabled());
    }
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return ended; }, kStandInFinishes));
    // Taken away after the held call has ended, so later status calls are no longer suspended.
    standIn.removeFault(held);
    // A menu built after the change shows the new status, so Publish has become Revert to
    // Planning, and the reason is gone along with the block.
    std::unique_ptr<QMenu> menu(list.rowMenu(store->events.constFirst(), nullptr));
    EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Revert to Planning"));
    EXPECT_TRUE(menu->actions().constFirst()->isEnabled());
    for (const QAction *entry : menu->actions())
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    EXPECT_EQ(menu->findChild<QAction *>(QStringLiteral("changeRefusal")), nullptr);
}

// The archive and restore words, the delete confirmation and a row menu
// wait, saying the store's reason, while another change of their event is
// out; once it ends they act again. A sheet or menu open before the change
// began follows it.
TEST_F(EventsListViewTest, ChangeControlsWaitWithTheStoresReasonWhileAChangeIsOut)
{
    // The three places that can start a change of an event: the action word in its row, the
    // confirming button of the delete sheet, and a menu that was already built.
    enum class Control { word, deleteConfirmation, openMenu };
    struct Case
    {
        const char *name;
        bool archived;
        Control control;
        bool hiddenAsItBegins = false; // the list under the detail while the change begins
    };
    const Case cases[] = {
        {"archive word", false, Control::word},
        {"restore word", true, Control::word},
        {"word of a list shown again", false, Control::word, true},
        {"delete confirmation", false, Control::deleteConfirmation},
        {"row menu open", false, Control::openMenu},
    };
    const QString outText = QString::fromUtf8(EventsState::kEventChangeOutText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a single event, so the first row and the first event in the store
        // are the one under test.
        events->events.clear();
        QJsonObject fields{{QStringLiteral("status"), QStringLiteral("planning")}};
        if (c.archived)
            fields.insert(QStringLiteral("archived_at"), QStringLiteral("2026-01-01T00:00:00Z"));
        const QUuid id = addEvent(QStringLiteral("Plan"), QStringLiteral("dinner"), fields);
        // The segment has to match the event's state, or the list would show no row: an archived
        // event appears in the archived list, where its word is restore.
        store->segment = c.archived ? EventsSegment::archived : EventsSegment::active;
        await(store->loadEvents(true), kStandInFinishes);
        QWidget window;
        window.resize(1000, 700);
        auto *list = new EventsListView(*store, TenantContext{}, &window);
        list->resize(1000, 700);
        window.show();
        ASSERT_EQ(list->rows().size(), 1);
        // Built before the change begins, so the open menu case checks that a standing menu is
        // updated and not merely built right. The delete case uses it to open its sheet.
        std::unique_ptr<QMenu> menu(list->rowMenu(store->events.constFirst(), nullptr));
        if (c.control == Control::deleteConfirmation) {
            menu->actions().constLast()->trigger();
            ASSERT_TRUE(list->deleteSheet()->isShown());
        }
        // The reason the control shows, none while it acts.
        const auto reasonShown = [&]() -> std::optional<QString> {
            switch (c.control) {
            case Control::word: {
                EventRowButton *row = list->rows().value(0);
                const QString tip = row ? row->actionCell()->toolTip() : QString();
                // The word normally has a tooltip too, such as "Archive this event", so just the
                // store's own text counts as a reason.
                return tip == outText ? std::optional(tip) : std::nullopt;
            }
            case Control::deleteConfirmation: {
                QDialog *dialog = list->deleteSheet()->dialog();
                auto *button = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("confirmAction")) : nullptr;
                if (!button)
                    return QStringLiteral("no confirmation");
                return button->isEnabled() ? std::nullopt : std::optional(button->toolTip());
            }
            case Control::openMenu: {
                const QAction *why = menu->findChild<QAction *>(QStringLiteral("changeRefusal"));
                // Entries must be off exactly while the reason is there. With a reason, an enabled
                // entry gives true == true and is reported; without one, a disabled entry gives
                // false == false and is reported as well.
                for (const QAction *entry : menu->actions())
                    if (!entry->isSeparator() && entry != why && entry->isEnabled() == bool(why))
                        return QStringLiteral("entries disagree with the reason");
                return why ? std::optional(why->text()) : std::nullopt;
            }
            }
            return std::nullopt;
        };
        EXPECT_EQ(reasonShown(), std::nullopt);

        // Another change of the event, from the detail's status panel.
        const quint64 held = standIn.addFault(
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure)), localbackend::Fault::suspend());
        bool ended = false;
        // A hidden list may miss what the store publishes meanwhile, so this case checks that
        // showing it again brings the word up to date.
        if (c.hiddenAsItBegins)
            list->hide();
        QCoro::connect(store->setEventStatus(id, QStringLiteral("active"), std::nullopt), store, [&] { ended = true; });
        ASSERT_TRUE(standIn.waitForSuspended());
        list->show();
        EXPECT_EQ(reasonShown(), outText) << "the reason on the control before the press";
        // Presses the word while it waits. The result is checked after the release, when a change
        // that slipped through would show in the event's archive date.
        if (c.control == Control::word) {
            EventRowButton *row = list->rows().first();
            QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->actionCell()->geometry().center());
        }
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return ended; }, kStandInFinishes));
        standIn.removeFault(held);
        // Polled, as the control may be updated later than the change reports its end. The delete
        // sheet must still be open here: a missing button counts as a reason and would time out.
        EXPECT_TRUE(waitUntil([&] { return !reasonShown(); }, kStandInFinishes)) << "acts again once the change ended";
        const QJsonObject *row = events->event(uuidText(id));
        ASSERT_NE(row, nullptr);
        // An event that began unarchived must have no archive date, and an archived one must still
        // have it; an accepted press would have turned either around.
        EXPECT_EQ(row->value(QStringLiteral("archived_at")).isString(), c.archived) << "the refused press sent nothing";
        if (list->deleteSheet()->isShown())
            list->deleteSheet()->dialog()->reject();
        // The sheet's dialog has to be gone before this case's window and list are destroyed at
        // the end of the pass.
        ASSERT_TRUE(waitUntil([&] { return list->deleteSheet()->dialog() == nullptr; }, kStandInFinishes));
    }
}

// A row action the backend refuses says so above the rows, while they show.
TEST_F(EventsListViewTest, RefusedRowActionShowsAboveTheRows)
{
    const QUuid planning = addEvent(QStringLiteral("Plan"), QStringLiteral("dinner"), {{QStringLiteral("status"), QStringLiteral("planning")}});
    await(store->loadEvents(true), kStandInFinishes);
    // Makes the status call fail with a message of its own, which must not reach the label: the
    // text shown is the app's fixed one.
    standIn.fail(QString::fromLatin1(EventsService::kSetEventStatusProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Publishing is not allowed."));

    QWidget window;
    window.resize(1000, 700);
    auto *list = new EventsListView(*store, TenantContext{}, &window);
    list->resize(1000, 700);
    window.show();
    // The label exists from the start and is merely hidden. isVisible() is also false under a
    // hidden parent, so the window is shown first to make both checks mean something.
    auto *error = list->findChild<QLabel *>(QStringLiteral("eventChangeError"));
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->isVisible());

    ASSERT_EQ(store->events.size(), 1);
    ASSERT_EQ(store->events.constFirst().id, planning);
    std::unique_ptr<QMenu> menu(list->rowMenu(store->events.constFirst(), nullptr));
    // The first entry for an event in planning is Publish, the call set up to fail.
    menu->actions().constFirst()->trigger();
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(error->text(), QString::fromUtf8(WriteOutcome::kNotSavedText)) << "never the server's text";
    EXPECT_EQ(list->findChildren<EventRowButton *>().size(), 1) << "the rows stay";
}

// A row of the refresh table: the search typed with a selection in it, an
// event selected, the list scrolled off a row boundary and the row menu of
// an event open on an item, through a read that changes nothing, another
// event's rename and the operator's own publishing of the selected event.
// The rows of events still listed are the same rows, changed in place: the
// one the menu was opened on, the renamed one and the selected one.
TEST_F(EventsListViewTest, TheListIsARowOfTheRefreshTable)
{
    // Starts run from day 10 to day 39 in the order of the ids, so ids.at(5) is the sixth row.
    // Numbers are padded to two digits, as in "Dinner 03", and the rename used later still matches
    // the search "Dinner".
    QList<QUuid> ids;
    for (int n = 0; n < 30; ++n)
        ids.append(addEvent(QStringLiteral("Dinner %1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("dinner"),
                            {{QStringLiteral("starts_at"), eventsDaysFromNow(10 + n)},
                             {QStringLiteral("status"), QStringLiteral("planning")}}));
    await(store->loadEvents(true), kStandInFinishes);
    ASSERT_EQ(store->events.size(), 30);
    std::unique_ptr<EventsListView> list;
    // Looks the row up by event id each time, so it finds whichever widget shows the event now.
    // Comparing that with a kept pointer tells a row changed in place from a new one.
    const auto row = [&](const QUuid &id) -> EventRowButton * {
        for (EventRowButton *shown : list->rows())
            if (shown->event().id == id)
                return shown;
        return nullptr;
    };
    QPointer<EventRowButton> menuRow;
    QPointer<EventRowButton> renamedRow;
    QPointer<EventRowButton> selectedRow;
    // Rows taken out of the list are deleted later: a step lets that happen.
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    // The steps after the setup are, in order, a read that changes nothing, another event's rename
    // and the operator's own publishing; the last two functions check the rows after the rename
    // and after the publishing.
    runScreenRefreshRow({
        "Events list",
        [&]() -> QWidget * {
            list = std::make_unique<EventsListView>(*store, TenantContext{});
            list->resize(1000, 520);
            list->show();
            QApplication::setActiveWindow(list.get());
            return list.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(list->searchField(), QStringLiteral("Dinner"));
            EXPECT_EQ(list->rows().size(), 30);
            QTest::mouseClick(row(ids.at(20)), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(row(ids.at(20)) && row(ids.at(20))->isSelected()) << "an event selected";
            selectInLineEdit(*list->searchField(), 2, 3);
            auto *scroll = list->findChild<QAbstractScrollArea *>(QStringLiteral("eventsScroll"));
            // Lets the layout settle first, as the scroll range is otherwise not yet known and the
            // maximum could still be 0.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            // Half way down plus 7 pixels: a maximum of 900, for example, gives 457. A list that
            // snaps back to a row or to the top on refresh would lose this position.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            // Taken after the search and the selection, so the pointers name the rows that stand
            // when the refreshes begin.
            menuRow = row(ids.at(5));
            renamedRow = row(ids.at(3));
            selectedRow = row(ids.at(20));
            QMenu *menu = openMenuOnItem(*list->rowMenu(menuRow->event(), list.get()), *menuRow, 2);
            EXPECT_NE(menu->activeAction(), nullptr) << "on an item";
            // Clears deletions left over from the setup, so they don't happen during the first
            // refresh step.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ScreenWork{list->searchField(), menu, scroll, {}};
        },
        [&] { await(store->loadEvents(true), kStandInFinishes); },
        [&] {
            for (QJsonObject &event : events->events)
                if (event.value(QStringLiteral("id")).toString() == uuidText(ids.at(3)).toLower())
                    event.insert(QStringLiteral("title"), QStringLiteral("Dinner 03 & dance"));
            events->publishEvents();
            await(store->loadEvents(true), kStandInFinishes);
            settle();
        },
        [&] {
            // Goes through the store as the operator's own change, on the event that is also
            // selected, so both its new status and its selection have to show on the same row.
            await(store->setEventStatus(ids.at(20), QStringLiteral("active"), std::nullopt), kStandInFinishes);
            settle();
        },
        [&](QWidget &) {
            // The pointer is tested first because a destroyed row and a failed lookup are both
            // null and would otherwise compare as equal.
            EXPECT_TRUE(menuRow && row(ids.at(5)) == menuRow) << "the row under the open menu stays";
            EXPECT_TRUE(renamedRow && row(ids.at(3)) == renamedRow) << "the renamed row changes in place";
            EXPECT_TRUE(selectedRow && row(ids.at(20)) == selectedRow) << "the selected row stays";
            // The cell shows the title in upper case with a single "&", neither doubled nor
            // escaped. value() gives an empty text when the cell is missing, so a short row fails
            // without a crash.
            return row(ids.at(3)) && row(ids.at(3))->event().title == QLatin1String("Dinner 03 & dance")
                   && row(ids.at(3))->cellTexts().value(1) == QLatin1String("DINNER 03 & DANCE");
        },
        [&](QWidget &) {
            EXPECT_TRUE(selectedRow && row(ids.at(20)) == selectedRow) << "the published row changes in place";
            EXPECT_TRUE(menuRow && row(ids.at(5)) == menuRow) << "the row under the open menu stays";
            // The badge is worked out again from the row's own event and the current time, so a
            // cell left with the text from before the publishing doesn't match.
            return row(ids.at(20)) && row(ids.at(20))->event().status == QLatin1String("active")
                   && row(ids.at(20))->isSelected()
                   && row(ids.at(20))->cellTexts().value(5) == event_texts::badgeText(row(ids.at(20))->event(),
                                                                                     QDateTime::currentDateTimeUtc());
        },
    });
}

} // namespace
} // namespace orvo::test
