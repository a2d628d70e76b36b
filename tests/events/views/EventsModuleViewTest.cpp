#include "events/views/EventsViewsTestSupport.h"
#include "events/views/EventsModuleViewFixture.h"

#include "backend/TovelSessionGate.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "design/surfaces/FocusRing.h"
#include "events/preview/InvitationPreviewTexts.h"
#include "events/service/EventsService.h"
#include "events/views/invitations/EventStdSection.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/EventsListView.h"
#include "events/views/module/EventsModuleView.h"
#include "localbackend/Fault.h"
#include "localbackend/demo/DemoConstants.h"
#include "workspace/WriteOutcome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace orvo::test {
namespace {

// The module brings the list in on appearance, a row click opens the
// detail, the back bar returns to the list it left.
TEST_F(EventsModuleViewTest, OpensTheListThenAnEventAndGoesBack)
{
    // The texts expected below come from these values: the title is shown in capitals, the type
    // dinner becomes "REF: DINNER", and the status planning reads as DRAFT in the status line.
    addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(10)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    // Waiting for the row as well as the area matters: the open below looks for the event by its
    // title, so the list must already hold it.
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1 && module.area() == EventsModuleView::Area::list; },
                          kStandInFinishes));
    EXPECT_EQ(module.objectName(), QStringLiteral("eventsModule"));
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EventDetailView *detail = module.detailView();
    EXPECT_EQ(detail->textOf(QStringLiteral("detailTitle")), QStringLiteral("HARBOUR DINNER"));
    EXPECT_EQ(detail->textOf(QStringLiteral("detailType")), QStringLiteral("REF: DINNER"));
    EXPECT_TRUE(detail->statusPanelExpanded()) << "a planning event opens its status panel";
    EXPECT_EQ(detail->textOf(QStringLiteral("statusLine")),
              QStringLiteral("DRAFT — Invitations will not be visible until activated"));
    // Seated types offer four tabs.
    EXPECT_NE(detail->button(QStringLiteral("tab:Seating")), nullptr);
    // The store is read straight after the click with no wait, so pressing a tab has to write the
    // store's tab inside the click itself.
    detail->button(QStringLiteral("tab:Guestlist"))->click();
    EXPECT_EQ(store->detailTab, EventDetailTab::guests);

    // A hand-folded panel stays folded until another event shows.
    detail->statusPanel()->header()->click();
    // The panel was found expanded above, so a single press of its header must leave it folded.
    EXPECT_FALSE(detail->statusPanelExpanded());

    // Going back is checked without a wait too: by the time the click returns, the list shows, the
    // selection is empty and the realtime subscription is dropped.
    module.backButton()->click();
    EXPECT_EQ(module.area(), EventsModuleView::Area::list);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->realtimeSubscribed());
}

// An event asked for by id, as a notification asks (a guest checked in to
// it): the event itself with its guest when it exists; when it is gone the
// list, saying so, and no other event opened in its place.
TEST_F(EventsModuleViewTest, AnEventAskedForByIdOpensOrIsSaidGone)
{
    // Two events are seeded so that a wrong one could be opened: with a single event the "no other
    // event" check further down would prove less.
    const QUuid harbour = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"));
    const QJsonObject guest = addGuest(harbour, QStringLiteral("Kenji Mori"));
    // A guest carries two ids here. The reveal is asked with the member's id (out_member_id),
    // while the store ends up holding the guest's own id (out_id), which is what the last
    // comparison uses.
    const QUuid memberId(guest.value(QStringLiteral("out_member_id")).toString());
    addEvent(QStringLiteral("SS27 Runway Show"));
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 2 && module.area() == EventsModuleView::Area::list; },
                          kStandInFinishes));
    // The label exists, hidden, from the start and is looked up once. The same pointer is read
    // after the failed reveal, so the module must show this label and not build another.
    auto *gone = module.findChild<QLabel *>(QStringLiteral("openedEventGone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->isVisible());

    // A freshly made id matches no seeded event, while the member id is a real one, so the event
    // is the only part that cannot be found.
    store->revealGuest({QUuid::createUuid(), memberId, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return gone->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(gone->text(), QString::fromLatin1(EventsState::kOpenedEventGoneText));
    EXPECT_EQ(module.area(), EventsModuleView::Area::list);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent) << "no other event opens in its place";

    // The second ask names an event that exists, straight after the failed one, so it also shows
    // that the notice does not outlive the next successful opening.
    store->revealGuest({harbour, memberId, std::nullopt});
    // Both conditions are waited for, since the lines below read the selected event and compare
    // the revealed guest, and the area alone says nothing about the guest.
    ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::detail && store->revealedGuestId; },
                          kStandInFinishes));
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Harbour Dinner"));
    EXPECT_EQ(store->revealedGuestId, QUuid(guest.value(QStringLiteral("out_id")).toString()));
    EXPECT_FALSE(store->openedEventGone) << "the next event opened clears it";
}

// Reminders confirmed, then the list gone back to before they ended: the
// detail and its result go, so the list says what became of them.
TEST_F(EventsModuleViewTest, RemindersOfAnEventLeftAreSaidOverTheList)
{
    const QUuid harbour = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"));
    addInvitedLegacy(harbour, 2);
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::list; }, kStandInFinishes));
    auto *notice = module.findChild<QLabel *>(QStringLiteral("leftEventSendNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    // The reminders go to the invitations the store has read, so the send must not start before
    // their ids are in.
    ASSERT_TRUE(waitUntil([&] { return !store->legacyReminderInvitationIds().isEmpty(); }, kStandInFinishes));

    // Suspending the status call keeps the send unfinished for as long as the test needs, which
    // makes "left before it ended" a fixed order and not a race.
    const quint64 held = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyInvitationStatusProcedure)),
                                          localbackend::Fault::suspend());
    RunningTask running(store->sendReminders(harbour));
    ASSERT_TRUE(standIn.waitForSuspended());
    // Taking the fault away stops later calls of the procedure from being held. The call already
    // suspended stays so until releaseSuspended().
    standIn.removeFault(held);
    module.backButton()->click();
    // Checked before the release, so the send is known to finish while the list is on screen.
    ASSERT_EQ(module.area(), EventsModuleView::Area::list);
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, kStandInFinishes));
    // The event's title leads the text, because over the list nothing else says which event the
    // reminders belonged to.
    EXPECT_EQ(notice->text(), QStringLiteral("Harbour Dinner: ") + QString::fromUtf8(EventsState::kRemindersLeftText));
}

// The invitations' send confirmed, then the list gone back to before its
// refusal landed: the list says it, under the event's title.
TEST_F(EventsModuleViewTest, ASendRefusedAfterItsEventWasLeftIsSaidOverTheList)
{
    const QUuid harbour = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"));
    // The invitations are seeded as pending here, so that the send below has two still to go out.
    // The second dinner is only opened at the end, to see what the notice does over another event.
    addInvitedLegacy(harbour, 2, QStringLiteral("pending"));
    addEvent(QStringLiteral("Quay Lunch"), QStringLiteral("dinner"));
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::list; }, kStandInFinishes));
    auto *notice = module.findChild<QLabel *>(QStringLiteral("leftEventSendNotice"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    ASSERT_TRUE(waitUntil([&] { return store->legacyInvitations.size() == 2; }, kStandInFinishes));

    // The failure is set up before the send starts, so the held call is answered with a refusal
    // once it is released.
    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);
    // This call is matched by the start of its path, since the send goes through a function under
    // /functions/v1/ and not through a database procedure as the reminders' status call does.
    const quint64 held = standIn.addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kSendEventInviteFunction)),
        localbackend::Fault::suspend());
    RunningTask running(store->createAndSendLegacyInvitations(harbour));
    ASSERT_TRUE(standIn.waitForSuspended());
    standIn.removeFault(held);
    module.backButton()->click();
    ASSERT_EQ(module.area(), EventsModuleView::Area::list);
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, kStandInFinishes));
    // The service's reason, as the event itself would have shown it.
    const QString said = QStringLiteral("Harbour Dinner: Verify your sending domain before sending.");
    EXPECT_EQ(notice->text(), said);
    // Still said over the next event opened, whose own lines are its own.
    ASSERT_TRUE(open(module, QStringLiteral("Quay Lunch")));
    // The detail has a label of its own for this notice, separate from the list's, and both must
    // carry the same words.
    auto *overDetail = module.findChild<QLabel *>(QStringLiteral("leftEventSendNoticeDetail"));
    ASSERT_NE(overDetail, nullptr);
    EXPECT_TRUE(overDetail->isVisible());
    EXPECT_EQ(overDetail->text(), said);
    // The refusal belongs to Harbour Dinner. If it were kept as the store's invitation error, Quay
    // Lunch would show it as its own.
    EXPECT_FALSE(store->legacyInvitationsError);
}

// The detail's page stays where the operator scrolled it through a redraw,
// a recovery and a reload; a tab pressed opens at its top.
TEST_F(EventsModuleViewTest, ThePageKeepsTheOperatorsScroll)
{
    const QUuid id = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    for (const QString &name : {QStringLiteral("Ana Costa"), QStringLiteral("Ben Ode"), QStringLiteral("Kenji Mori")})
        addGuest(id, name);
    // Short, so that the page scrolls.
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 420);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EventDetailView *detail = module.detailView();
    // Only direct children are searched, which picks the page's own scroll area and not one nested
    // inside a tab. The bar is kept for the whole test, so redraws must reuse that scroll area.
    QScrollBar *page = detail->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->verticalScrollBar();
    settleEventsLayouts();
    // With a maximum above 200 the half-way position is at least 100, far enough from the top for
    // a jump to 0 to show. A maximum of 300, say, gives 150.
    ASSERT_GT(page->maximum(), 200) << "the fixture's page must scroll";
    const int left = page->maximum() / 2;
    page->setValue(left);

    struct Redraw
    {
        const char *what;
        std::function<void()> run;
    };
    // The position is set once and not restored between these steps, so each one starts from where
    // the previous one left the page, and a drift in one shows in those after it.
    const Redraw redraws[] = {
        {"a redraw", [&] { store->publish(); }},
        {"a recovery",
         [&] {
             // Layouts are settled while the session still counts as recovering, so that this
             // state is really drawn before the recovery ends. Without it the two changes could
             // fall into a single redraw.
             appState().setSessionGate(TovelSessionGate::recovering);
             settleEventsLayouts();
             recoverWorkspace();
         }},
        {"a reload", [&] { await(store->loadEventDetail(id, true), kStandInFinishes); }},
    };
    for (const Redraw &redraw : redraws) {
        SCOPED_TRACE(redraw.what);
        redraw.run();
        settleEventsLayouts();
        EXPECT_EQ(page->value(), left);
    }

    // Seating is scrolled to its end first, so that the 0 expected for Overview comes from the tab
    // press and not from a page that already stood at its top.
    detail->button(QStringLiteral("tab:Seating"))->click();
    settleEventsLayouts();
    page->setValue(page->maximum());
    detail->button(QStringLiteral("tab:Overview"))->click();
    settleEventsLayouts();
    const int opened = page->value();
    EXPECT_EQ(opened, 0) << "a tab pressed opens at its top";
    // Overview was left half-way down earlier, and that old position must not come back with the
    // first redraw after the press.
    store->publish();
    settleEventsLayouts();
    EXPECT_EQ(page->value(), opened) << "the next redraw leaves it there";
    page->setValue(page->maximum() / 3);
    // The value is read back and not calculated again, because a scroll bar keeps its value within
    // its own range. The reload must then restore exactly this number.
    const int again = page->value();
    await(store->loadEventDetail(id, true), kStandInFinishes);
    settleEventsLayouts();
    EXPECT_EQ(page->value(), again);
}

// Another operator's change of a field the page shows draws the parts that
// show it again: the control the operator is on keeps the focus, ringed as
// it was, and the page stays where it was scrolled.
TEST_F(EventsModuleViewTest, AChangeOfTheEventKeepsTheFocusAndTheScroll)
{
    const QUuid id = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                               {QStringLiteral("status"), QStringLiteral("planning")},
                               {QStringLiteral("description_short"), QStringLiteral("An evening")}});
    for (const QString &name : {QStringLiteral("Ana Costa"), QStringLiteral("Ben Ode"), QStringLiteral("Kenji Mori")})
        addGuest(id, name);
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 420);
    module.show();
    // QApplication::focusWidget() only answers for the active window, so without this the focus
    // checks below would find nothing.
    QApplication::setActiveWindow(&module);
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EventDetailView *detail = module.detailView();
    QScrollBar *page = detail->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->verticalScrollBar();
    settleEventsLayouts();
    ASSERT_GT(page->maximum(), 200) << "the fixture's page must scroll";

    // The header's, the status panel's and the overview's media column's
    // controls, under a change of the description (which the header, the
    // status panel and the details card show) and of the hero (which the
    // media column shows).
    const auto changeAtStandIn = [&](const QString &column, const QString &value) {
        for (QJsonObject &event : events->events)
            if (event.value(QStringLiteral("id")).toString() == uuidText(id).toLower())
                event.insert(column, value);
        events->publishEvents();
        // The refresh is awaited, so the store already holds the new value when this returns, and
        // the caller can assert on it at once.
        await(store->refreshEvent(id, true), kStandInFinishes);
    };
    struct Case
    {
        const char *control;
        const char *column;
    };
    int round = 0;
    // editMedia is tried under both columns on purpose: a new description must leave its column
    // alone, while a new hero image changes what that column shows and must still give the focus
    // back.
    for (const Case &c : {Case{"editDetails", "description_short"}, Case{"walletToggle", "description_short"},
                          Case{"editMedia", "description_short"}, Case{"editMedia", "hero_image_path"}}) {
        SCOPED_TRACE(std::string(c.control) + " under a change of " + c.column);
        QAbstractButton *control = detail->button(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // A ring can be drawn for a widget from outside or by a button's own chrome. The cast
        // gives null for other widgets, so the second question is only put to those that have such
        // chrome.
        const auto ringed = [](const QWidget *focus) {
            const auto *chrome = qobject_cast<const DeskButtonChrome *>(focus);
            return showsFocusRing(focus) || (chrome && chrome->showsFocusRings());
        };
        // The reason is passed so that the focus counts as coming from the keyboard, which is what
        // makes the ring appear.
        control->setFocus(Qt::TabFocusReason);
        settleEventsLayouts();
        const bool ringedBefore = ringed(control);
        EXPECT_TRUE(ringedBefore) << "Tab shows where the keys are";
        // Set after the focus, so that any scrolling caused by taking it does not matter. The 7
        // moves the page off the exact middle: a maximum of 300 gives 157.
        page->setValue(page->maximum() / 2 + 7);
        const int left = page->value();
        // A QPointer turns null when its widget is deleted, so the comparison at the end cannot
        // mistake a new column for the old one, even at the same address.
        const QPointer<QWidget> media = detail->findChild<QWidget *>(QStringLiteral("overviewMedia"));
        // Comparing with a string_view compares the characters. Two plain char pointers would
        // compare addresses.
        const bool hero = c.column == std::string_view("hero_image_path");
        // The counter gives every round a value of its own, from changed-elsewhere-1.png to
        // changed-elsewhere-4.png. With one fixed text, the second and third rounds would write
        // the description it already had and change nothing.
        const QString value = QStringLiteral("changed-elsewhere-%1.png").arg(++round);
        changeAtStandIn(QString::fromLatin1(c.column), value);
        ASSERT_EQ(hero ? store->selectedEvent->heroImagePath : store->selectedEvent->descriptionShort, value);
        settleEventsLayouts();
        // Widgets given to deleteLater() are removed only when these events are delivered. Sending
        // them now means that a replaced control is gone before the focus is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *focus = QApplication::focusWidget();
        // The focus is compared by object name and not by pointer, because the control may have
        // been built anew under the same name.
        EXPECT_EQ(focus ? focus->objectName() : QString(), QString::fromLatin1(c.control));
        EXPECT_EQ(ringed(focus), ringedBefore) << "ringed as it was";
        EXPECT_EQ(page->value(), left);
        // The column is held to staying the same widget only when the description changed. A new
        // hero image may replace it.
        if (!hero)
            EXPECT_TRUE(media && media == detail->findChild<QWidget *>(QStringLiteral("overviewMedia")))
                << "the media column, which shows none of it, stays (its video plays on)";
    }
}

// A read-only workspace cannot start a new event nor change one.
TEST_F(EventsModuleViewTest, ReadOnlyWorkspaceTurnsWritesOff)
{
    addEvent(QStringLiteral("Quiet Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(4)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    // The store is the same kind as in the other tests; the context handed to the module is what
    // makes the workspace read-only.
    EventsModuleView module(*store, eventsReadOnlyContext());
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    EXPECT_FALSE(module.newEventButton()->isEnabled());
    ASSERT_TRUE(open(module, QStringLiteral("Quiet Dinner")));
    // isEnabledTo() looks for a disabled widget from the button up to, but not including, the
    // detail view, so a detail view switched off as a whole would not satisfy it. The isEnabled()
    // checks below also count disabled ancestors.
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("activateEvent"))->isEnabledTo(module.detailView()));
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("editDetails"))->isEnabled());
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("walletToggle"))->isEnabled());
}

// In both themes: the list, an upcoming dinner, a past show and a
// cancelled event.
TEST_F(EventsModuleViewTest, Screenshots)
{
    // Dates are given as days from now, so 12 days ahead stays upcoming and 40 days back stays
    // past whenever the test runs.
    addEvent(QStringLiteral("Autumn Collection Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}, {QStringLiteral("status"), QStringLiteral("planning")},
              {QStringLiteral("venue_name"), QStringLiteral("Maison Verre")}, {QStringLiteral("city"), QStringLiteral("Paris")},
              {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
              {QStringLiteral("reminder_mode"), QStringLiteral("t_minus_24h")}});
    addEvent(QStringLiteral("Spring Runway Show"), QStringLiteral("show"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(-40)}, {QStringLiteral("status"), QStringLiteral("completed")},
              {QStringLiteral("location"), QStringLiteral("Dock 9")}, {QStringLiteral("city"), QStringLiteral("Milan")}});
    addEvent(QStringLiteral("Gallery Opening"), QStringLiteral("reception"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(25)}, {QStringLiteral("status"), QStringLiteral("cancelled")},
              {QStringLiteral("cancellation_reason"), QStringLiteral("The artist is unwell")},
              {QStringLiteral("venue_name"), QStringLiteral("Studio North")}});
    // Seen in the list picture only, as none of the detail pictures opens it.
    addEvent(QStringLiteral("Editors' Breakfast"), QStringLiteral("meeting"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(3)}, {QStringLiteral("location"), QStringLiteral("Roof Terrace")}});
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        // Declared before the module, so the theme is in force while the module is built and is
        // undone only after the module has been destroyed.
        EventsThemeScope theme(mode);
        // The store outlives each round's module, so the selection is cleared for the new module
        // to start on its list.
        store->selectedEventId.reset();
        store->selectedEvent.reset();
        store->publish();
        EventsModuleView module(*store, TenantContext{});
        module.resize(1180, 780);
        module.show();
        ASSERT_TRUE(waitUntil([&] { return store->events.size() == 4 && module.area() == EventsModuleView::Area::list; },
                              kStandInFinishes));
        // Pending layout and paint work is done before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(module, QStringLiteral("events-list-") + mode));
        const std::pair<const char *, const char *> details[] = {{"Autumn Collection Dinner", "detail-upcoming-dinner"},
                                                                 {"Spring Runway Show", "detail-past-show"},
                                                                 {"Gallery Opening", "detail-cancelled"}};
        for (const auto &[title, name] : details) {
            // The first event is opened from the list itself. From the second on, the previous
            // detail is still up and has to be left first.
            if (module.area() == EventsModuleView::Area::detail)
                module.backButton()->click();
            ASSERT_TRUE(open(module, QString::fromUtf8(title))) << title;
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveEventsScreenshot(module, QString::fromLatin1(name) + QLatin1Char('-') + mode));
        }
        module.backButton()->click();
    }
}


// The demo workspace's own events.
class DemoEventsTest : public EventsStateTest
{
protected:
    // Set in the constructor, which GoogleTest runs before SetUp() and the test body, so the
    // choice is made before either of them.
    DemoEventsTest() { ownEventsArea = false; }
};

// Every demo event's invitation is hosted by the studio: the name the card
// says after "Hosted by" is the workspace's, no stored code.
TEST_F(DemoEventsTest, EveryInvitationIsHostedByTheStudio)
{
    await(store->loadEvents(true), kStandInFinishes);
    // An empty list would let the loop below pass without checking a single event.
    ASSERT_FALSE(store->events.isEmpty());
    const QString studio = QString::fromLatin1(localbackend::demo::kTenantName);
    // as_const keeps the range-for from detaching the Qt list, which would copy it if it were
    // shared.
    for (const EventRow &event : std::as_const(store->events)) {
        SCOPED_TRACE(event.title.toStdString());
        // The workspace's name goes in and must come out unchanged. An event for which something
        // else is preferred fails here, and the trace names it.
        EXPECT_EQ(invitation_texts::hostName(event, studio), studio);
    }
}

} // namespace
} // namespace orvo::test
