#include "events/views/EventsViewsTestSupport.h"

#include "backend/TovelSessionGate.h"
#include "design/surfaces/FocusRing.h"
#include "events/views/EventsListView.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/module/EventsModuleView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace orvo::test {
namespace {

// An event open in the module, with a legacy guest so its send block shows,
// beside another event of the list.
class EventDetailRedrawTest : public EventsStateTest
{
protected:
    void SetUp() override
    {
        EventsStateTest::SetUp();
        shownId = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                           {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                            {QStringLiteral("status"), QStringLiteral("planning")}});
        otherId = addEvent(QStringLiteral("Other Dinner"), QStringLiteral("dinner"),
                           {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}});
        // Added before the module is built, so that the guest is there when the event's detail is
        // read.
        addLegacyGuest(shownId, QStringLiteral("Ana Sol"));
        module = std::make_unique<EventsModuleView>(*store, TenantContext{});
        module->resize(1100, 760);
        module->show();
        // Qt gives keyboard focus only within the active window; without this, focusWidget() could
        // stay null and the focus checks would fail.
        QApplication::setActiveWindow(module.get());
        ASSERT_TRUE(waitUntil([&] { return store->events.size() == 2; }, kStandInFinishes));
        // Opens the event as an operator does, by a click on its row, so the module itself builds
        // the detail view.
        for (EventRowButton *row : module->listView()->rows())
            if (row->event().id == shownId)
                QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // Waits for each of these loads and not just for the view: a late answer would redraw the
        // page in the middle of a test and look like a redraw the test had caused.
        ASSERT_TRUE(waitUntil([&] { return module->detailView() && store->selectedEvent && !store->isLoadingDetail
                                           && !store->isLoadingGuests && !store->isLoadingLegacyGuests
                                           && !store->legacyGuests.isEmpty() && !store->isLoading; },
                              kStandInFinishes));
        detail = module->detailView();
    }

    void TearDown() override
    {
        // The module was built on *store, so it has to go before the base takes the store down.
        module.reset();
        EventsStateTest::TearDown();
    }

    void renameAtStandIn(const QUuid &id, const QString &title)
    {
        for (QJsonObject &event : events->events)
            if (event.value(QStringLiteral("id")).toString() == uuidText(id).toLower())
                event.insert(QStringLiteral("title"), title);
        events->publishEvents();
    }

    // Looks the part up afresh at each call and gives null when there is none, so a rebuilt part
    // is found as the new widget.
    QWidget *part(const QString &name) const { return detail->findChild<QWidget *>(name); }

    QUuid shownId;
    QUuid otherId;
    std::unique_ptr<EventsModuleView> module;
    // Not owned: it belongs to the module and is valid until TearDown resets that.
    EventDetailView *detail = nullptr;
};

// The detail's plain buttons draw no chrome of their own (the wallet switch,
// a tab, the status card's header): Tab to one shows the focus ring, a
// click to one shows none.
TEST_F(EventDetailRedrawTest, ThePlainButtonsShowTheKeyboardsFocus)
{
    settleEventsLayouts();
    for (const char *name : {"walletToggle", "tab:Guestlist", "frameHeader"}) {
        auto *control = detail->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        // The widget and the focus are the same in both halves; only the reason passed to setFocus
        // differs, and the ring must follow that reason.
        control->setFocus(Qt::TabFocusReason);
        settleEventsLayouts();
        EXPECT_TRUE(showsFocusRing(control)) << name;
        // A widget that already has the focus gets no new focus event from setFocus, so without
        // this the mouse's reason would not reach it and the ring from Tab would stay.
        control->clearFocus();
        control->setFocus(Qt::MouseFocusReason);
        settleEventsLayouts();
        EXPECT_FALSE(showsFocusRing(control)) << name << ": a click shows none";
    }
}

// A change the detail's header, status panel and tab bar do not show leaves
// them the same widgets, and the operator's focus in the panel stays.
TEST_F(EventDetailRedrawTest, AChangeElsewhereKeepsThePartsAndTheFocus)
{
    // QPointer turns null when its widget is deleted. Comparing plain addresses could miss a
    // rebuild in which the new widget lands at the old one's address.
    QPointer<QWidget> header = part(QStringLiteral("detailHeader"));
    QPointer<QWidget> panel = detail->statusPanel();
    QPointer<QWidget> tabBar = part(QStringLiteral("tabBar"));
    QPointer<QAbstractButton> wallet = detail->button(QStringLiteral("walletToggle"));
    ASSERT_TRUE(header && panel && tabBar && wallet);
    wallet->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == wallet; }, kStandInFinishes));

    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"another event renamed",
         [&] {
             renameAtStandIn(otherId, QStringLiteral("Other Dinner & dance"));
             await(store->loadEvents(true), kStandInFinishes);
         }},
        {"the seating's loading flag",
         [&] {
             // The flag goes up and down with a publish each time, so the page is told twice of a
             // change that its header, status panel and tab bar do not show.
             store->isLoadingSeating = true;
             store->publish();
             store->isLoadingSeating = false;
             store->publish();
         }},
        {"the guests read again", [&] { await(store->loadEventDetail(shownId, true), kStandInFinishes); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Widgets dropped with deleteLater live on until this event is handled. Handling it now
        // makes the pointers to a replaced part null before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(header && part(QStringLiteral("detailHeader")) == header) << "the header stays";
        EXPECT_TRUE(panel && detail->statusPanel() == panel) << "the status panel stays";
        EXPECT_TRUE(tabBar && part(QStringLiteral("tabBar")) == tabBar) << "the tab bar stays";
        EXPECT_TRUE(wallet && QApplication::focusWidget() == wallet) << "the focus stays";
    }
    ASSERT_TRUE(store->events.size() == 2);
    // Proves that the rename did reach the store. Without it the parts could have stayed the same
    // merely because nothing arrived.
    EXPECT_TRUE(std::any_of(store->events.cbegin(), store->events.cend(),
                            [](const EventRow &e) { return e.title == QLatin1String("Other Dinner & dance"); }));
}

// Each input a part shows redraws it: what the store holds is on screen.
TEST_F(EventDetailRedrawTest, EachInputAPartShowsRedrawsIt)
{
    // Each case pairs a change with what must then be on screen. The cases build on one another:
    // the cleared error needs the error set before it, and the cancellation notice comes after the
    // event was cancelled.
    struct Case
    {
        const char *name;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"the title",
         [&] {
             renameAtStandIn(shownId, QStringLiteral("Harbour Supper"));
             await(store->refreshEvent(shownId, true), kStandInFinishes);
         },
         [&] { return detail->textOf(QStringLiteral("detailTitle")) == QLatin1String("HARBOUR SUPPER"); }},
        {"the change's error line",
         [&] {
             store->errorMessage = QStringLiteral("Not saved.");
             store->publish();
         },
         [&] { return detail->textOf(QStringLiteral("detailError")) == QLatin1String("Not saved."); }},
        {"the error line cleared",
         [&] {
             store->errorMessage.reset();
             store->publish();
         },
         [&] { return detail->textOf(QStringLiteral("detailError")).isEmpty(); }},
        {"the new-date notice of this event",
         [&] {
             // The notice is tied to an event by this id, so it has to be the one that is open.
             store->newDateEventId = shownId;
             store->newDateMessage = QStringLiteral("NEW DATE SENT TO 1 GUEST");
             store->newDateFailed = false;
             store->publish();
         },
         [&] { return detail->textOf(QStringLiteral("newDateFeedback")) == QLatin1String("NEW DATE SENT TO 1 GUEST"); }},
        {"the invitations' send word",
         [&] {
             store->legacySendFeedback = EventSendFeedback{QStringLiteral("SENT TO 1 GUEST")};
             store->publish();
         },
         [&] { return detail->textOf(QStringLiteral("sendFeedback")) == QLatin1String("SENT TO 1 GUEST"); }},
        {"the invitations' send failure",
         [&] {
             // The earlier word is taken away along with setting the error, and the check wants
             // both: the failure on screen and the old success gone.
             store->legacySendFeedback.reset();
             store->legacyInvitationsError = QStringLiteral("Not sent.");
             store->publish();
         },
         [&] {
             return detail->textOf(QStringLiteral("sendError")) == QLatin1String("Not sent.")
                    && detail->textOf(QStringLiteral("sendFeedback")).isEmpty();
         }},
        {"the event cancelled",
         [&] {
             for (QJsonObject &event : events->events)
                 if (event.value(QStringLiteral("id")).toString() == uuidText(shownId).toLower())
                     event.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
             events->publishEvents();
             await(store->refreshEvent(shownId, true), kStandInFinishes);
         },
         [&] { return detail->textOf(QStringLiteral("statusLine")).startsWith(QLatin1String("CANCELLED")); }},
        {"the cancellation notices' word",
         [&] {
             store->cancellationSendFeedback.insert(shownId, EventSendFeedback{QStringLiteral("CANCELLATION SENT TO 1 GUEST")});
             store->publish();
         },
         [&] {
             return detail->textOf(QStringLiteral("cancellationFeedback"))
                    == QLatin1String("CANCELLATION SENT TO 1 GUEST");
         }},
        {"the tab chosen",
         [&] {
             store->detailTab = EventDetailTab::guests;
             store->publish();
         },
         [&] {
             // Both buttons are fetched at each poll, since a redraw may replace them. The old tab
             // must be off as well as the new one on.
             QAbstractButton *guests = detail->button(QStringLiteral("tab:Guestlist"));
             QAbstractButton *overview = detail->button(QStringLiteral("tab:Overview"));
             return guests && guests->isChecked() && overview && !overview->isChecked();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Polls, as a redraw may come some turns of the event loop after the publish. EXPECT lets
        // the later cases run even if one part stays stale.
        EXPECT_TRUE(waitUntil(c.shown, kStandInFinishes));
    }
}

// Changes paused while the keys are on one of the page's change controls
// (the session recovering, then back): the control is off, and the focus it
// held goes along the page to no other control, which would scroll the page
// to wherever it landed; it comes back to that control once changes may be
// made again, the page still where the operator left it.
TEST_F(EventDetailRedrawTest, ChangesPausedUnderTheKeysLeaveThePageWhereItWas)
{
    // Short, so that the page scrolls.
    module->resize(1100, 420);
    settleEventsLayouts();
    QScrollBar *page = detail->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->verticalScrollBar();
    // Guarantees room to scroll either way from the middle; on a page that hardly scrolls, the
    // position checks below would pass without proving anything.
    ASSERT_GT(page->maximum(), 200) << "the fixture's page must scroll";
    const auto settled = [] {
        settleEventsLayouts();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The header's and the status panel's controls.
    for (const char *name : {"editDetails", "walletToggle", "activateEvent"}) {
        SCOPED_TRACE(name);
        const QString control = QString::fromLatin1(name);
        ASSERT_NE(detail->button(control), nullptr);
        detail->button(control)->setFocus(Qt::TabFocusReason);
        settled();
        // Set after the focus has settled, since focusing may scroll the page itself. A maximum of
        // 300 gives 157: off both ends, so a jump to the top or the bottom shows.
        page->setValue(page->maximum() / 2 + 7);
        const int left = page->value();

        appState().setSessionGate(TovelSessionGate::recovering);
        settled();
        // Stops here if the control is still on, because the focus would then have no reason to
        // move and the checks after it would mean nothing.
        ASSERT_FALSE(detail->button(control)->isEnabled()) << "the pause turns it off";
        QWidget *focus = QApplication::focusWidget();
        // No focus at all is allowed while paused, but no other control may have it. Names are
        // compared because a redraw may have replaced the widget. The message reads focus only
        // when the check fails, and then it is not null.
        EXPECT_TRUE(!focus || focus->objectName() == control) << "handed on to " << focus->objectName().toStdString();
        EXPECT_EQ(page->value(), left) << "while changes are paused";

        // Also readies the next round, which needs its control enabled before it can take the
        // focus.
        recoverWorkspace();
        settled();
        focus = QApplication::focusWidget();
        // Stricter than during the pause: with no focus the name is empty and the check fails, so
        // the focus must really have come back.
        EXPECT_EQ(focus ? focus->objectName() : QString(), control) << "back on it";
        EXPECT_EQ(page->value(), left) << "once changes may be made again";
    }
}

} // namespace
} // namespace orvo::test
