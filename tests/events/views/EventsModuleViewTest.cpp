#include "events/views/EventsViewsTestSupport.h"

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

class EventsModuleViewTest : public EventsStateTest
{
protected:
    EventRowButton *rowTitled(EventsModuleView &module, const QString &title)
    {
        for (EventRowButton *row : module.listView()->rows()) {
            if (row->event().title == title)
                return row;
        }
        return nullptr;
    }

    // Opens the event by clicking its row, as the operator does.
    bool open(EventsModuleView &module, const QString &title)
    {
        EventRowButton *row = rowTitled(module, title);
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        return waitUntil([&] { return module.area() == EventsModuleView::Area::detail && module.detailView()
                                      && store->selectedEvent && store->selectedEvent->title == title
                                      && !store->isLoadingGuests && !store->isLoadingLegacyGuests; },
                         kStandInFinishes);
    }
};

// The module brings the list in on appearance, a row click opens the
// detail, the back bar returns to the list it left.
TEST_F(EventsModuleViewTest, OpensTheListThenAnEventAndGoesBack)
{
    addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(10)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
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
    detail->button(QStringLiteral("tab:Guestlist"))->click();
    EXPECT_EQ(store->detailTab, EventDetailTab::guests);

    // A hand-folded panel stays folded until another event shows.
    detail->statusPanel()->header()->click();
    EXPECT_FALSE(detail->statusPanelExpanded());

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
    const QUuid harbour = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"));
    const QJsonObject guest = addGuest(harbour, QStringLiteral("Kenji Mori"));
    const QUuid memberId(guest.value(QStringLiteral("out_member_id")).toString());
    addEvent(QStringLiteral("SS27 Runway Show"));
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 2 && module.area() == EventsModuleView::Area::list; },
                          kStandInFinishes));
    auto *gone = module.findChild<QLabel *>(QStringLiteral("openedEventGone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->isVisible());

    store->revealGuest({QUuid::createUuid(), memberId, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return gone->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(gone->text(), QString::fromLatin1(EventsState::kOpenedEventGoneText));
    EXPECT_EQ(module.area(), EventsModuleView::Area::list);
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent) << "no other event opens in its place";

    store->revealGuest({harbour, memberId, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::detail && store->revealedGuestId; },
                          kStandInFinishes));
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Harbour Dinner"));
    EXPECT_EQ(store->revealedGuestId, QUuid(guest.value(QStringLiteral("out_id")).toString()));
    EXPECT_FALSE(store->openedEventGone) << "the next event opened clears it";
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
    QScrollBar *page = detail->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)->verticalScrollBar();
    settleEventsLayouts();
    ASSERT_GT(page->maximum(), 200) << "the fixture's page must scroll";
    const int left = page->maximum() / 2;
    page->setValue(left);

    struct Redraw
    {
        const char *what;
        std::function<void()> run;
    };
    const Redraw redraws[] = {
        {"a redraw", [&] { store->publish(); }},
        {"a recovery",
         [&] {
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

    detail->button(QStringLiteral("tab:Seating"))->click();
    settleEventsLayouts();
    page->setValue(page->maximum());
    detail->button(QStringLiteral("tab:Overview"))->click();
    settleEventsLayouts();
    const int opened = page->value();
    EXPECT_EQ(opened, 0) << "a tab pressed opens at its top";
    store->publish();
    settleEventsLayouts();
    EXPECT_EQ(page->value(), opened) << "the next redraw leaves it there";
    page->setValue(page->maximum() / 3);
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
        await(store->refreshEvent(id, true), kStandInFinishes);
    };
    struct Case
    {
        const char *control;
        const char *column;
    };
    int round = 0;
    for (const Case &c : {Case{"editDetails", "description_short"}, Case{"walletToggle", "description_short"},
                          Case{"editMedia", "description_short"}, Case{"editMedia", "hero_image_path"}}) {
        SCOPED_TRACE(std::string(c.control) + " under a change of " + c.column);
        QAbstractButton *control = detail->button(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        const auto ringed = [](const QWidget *focus) {
            const auto *chrome = qobject_cast<const DeskButtonChrome *>(focus);
            return showsFocusRing(focus) || (chrome && chrome->showsFocusRings());
        };
        control->setFocus(Qt::TabFocusReason);
        settleEventsLayouts();
        const bool ringedBefore = ringed(control);
        EXPECT_TRUE(ringedBefore) << "Tab shows where the keys are";
        page->setValue(page->maximum() / 2 + 7);
        const int left = page->value();
        const QPointer<QWidget> media = detail->findChild<QWidget *>(QStringLiteral("overviewMedia"));
        const bool hero = c.column == std::string_view("hero_image_path");
        const QString value = QStringLiteral("changed-elsewhere-%1.png").arg(++round);
        changeAtStandIn(QString::fromLatin1(c.column), value);
        ASSERT_EQ(hero ? store->selectedEvent->heroImagePath : store->selectedEvent->descriptionShort, value);
        settleEventsLayouts();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName() : QString(), QString::fromLatin1(c.control));
        EXPECT_EQ(ringed(focus), ringedBefore) << "ringed as it was";
        EXPECT_EQ(page->value(), left);
        if (!hero)
            EXPECT_TRUE(media && media == detail->findChild<QWidget *>(QStringLiteral("overviewMedia")))
                << "the media column, which shows none of it, stays (its video plays on)";
    }
}

// Activation asks first and stays open until the change returns; the status
// button waits, saying why, while another change of the event is out; a failing
// wallet switch shows its error in the detail and goes back.
TEST_F(EventsModuleViewTest, StatusActionsAndAFailingWalletSwitch)
{
    addEvent(QStringLiteral("Press Reception"), QStringLiteral("reception"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(20)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    ASSERT_TRUE(open(module, QStringLiteral("Press Reception")));
    EventDetailView *detail = module.detailView();
    EXPECT_EQ(detail->button(QStringLiteral("tab:Seating")), nullptr) << "a reception has no seating";

    detail->button(QStringLiteral("activateEvent"))->click();
    ASSERT_TRUE(detail->activateSheet()->isShown());
    QDialog *dialog = detail->activateSheet()->dialog();
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("confirmQuestion"))->text(),
              QStringLiteral("You are about to activate “Press Reception”."));
    dialog->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    EXPECT_TRUE(detail->activateSheet()->isShown()) << "open until the change returns";
    ASSERT_TRUE(waitUntil([&] { return !detail->activateSheet()->isShown(); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return store->selectedEvent && store->selectedEvent->status == QStringLiteral("active"); },
                          kStandInFinishes));
    ASSERT_TRUE(detail->statusPanelExpanded()) << "the panel pressed in stays open through the change";
    EXPECT_EQ(detail->textOf(QStringLiteral("revertToPlanning")), QStringLiteral("[ REVERT TO PLANNING ]"));
    EXPECT_TRUE(detail->textOf(QStringLiteral("detailError")).isEmpty());

    // The list reload after the change has settled.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoading && !store->isLoadingDetail; }, kStandInFinishes));

    // A change of the event pressed elsewhere (its row's menu) is out: the
    // panel's status button waits and says why, then comes back.
    {
        const quint64 held = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure)),
                                              localbackend::Fault::suspend());
        bool ended = false;
        QCoro::connect(store->setEventStatus(store->selectedEvent->id, QStringLiteral("active"), std::nullopt), store,
                       [&] { ended = true; });
        ASSERT_TRUE(standIn.waitForSuspended());
        const auto revert = [&] { return detail->button(QStringLiteral("revertToPlanning")); };
        ASSERT_TRUE(waitUntil([&] { return revert() && !revert()->isEnabled(); }, kStandInFinishes));
        EXPECT_EQ(revert()->toolTip(), QString::fromUtf8(EventsState::kEventChangeOutText));
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return ended; }, kStandInFinishes));
        standIn.removeFault(held);
        ASSERT_TRUE(waitUntil([&] { return revert() && revert()->isEnabled(); }, kStandInFinishes));
        EXPECT_NE(revert()->toolTip(), QString::fromUtf8(EventsState::kEventChangeOutText));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoading && !store->isLoadingDetail; }, kStandInFinishes));
    }
    // The event has no wallet value: it reads enabled, and a click sends false.
    ASSERT_FALSE(store->selectedEvent->walletPassEnabled.has_value());
    EXPECT_EQ(detail->textOf(QStringLiteral("walletValue")), QStringLiteral("ENABLED"));
    standIn.fail(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure), QStringLiteral("P0001"),
                 QStringLiteral("Wallet passes are not available."));
    detail->button(QStringLiteral("walletToggle"))->click();
    EXPECT_EQ(detail->textOf(QStringLiteral("walletValue")), QStringLiteral("DISABLED")) << "the new value at once";
    ASSERT_TRUE(waitUntil([&] { return !store->isUpdatingWalletEnabled(); }, kStandInFinishes));
    // The detail redraws from the store's change on a later turn of the loop.
    EXPECT_TRUE(waitUntil(
        [&] { return detail->textOf(QStringLiteral("detailError")) == QString::fromUtf8(WriteOutcome::kNotSavedText); },
        kStandInFinishes))
        << detail->textOf(QStringLiteral("detailError")).toStdString() << " / "
        << store->errorMessage.value_or(QStringLiteral("(none)")).toStdString();
    EXPECT_EQ(detail->textOf(QStringLiteral("walletValue")), QStringLiteral("ENABLED"));
}

// The detail's status confirmation acts on its own press's answer: a
// refusal (by its code, or by its status alone) or a lost answer the check
// cannot settle stays on the confirmation, saying so, the event as it was;
// a press again after a lost answer is checked before anything is sent;
// while its change is out a second press waits; saved, it closes.
TEST_F(EventsModuleViewTest, TheStatusConfirmationTellsWhatBecameOfItsPress)
{
    const QString procedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    struct Case
    {
        const char *name;
        localbackend::Fault fault;
        bool unclear;
    };
    const Case cases[] = {
        {"refused by its code", localbackend::Fault::status(400, R"({"code":"P0001","message":"Not now."})"), false},
        {"refused by its status alone", localbackend::Fault::status(422, "{}"), false},
        {"made, its answer lost", localbackend::Fault::applyThenDrop(), true},
    };
    const auto titleOf = [](int n) { return QStringLiteral("Press Reception ") + QString::number(n); };
    for (int n = 0; n < int(std::size(cases)); ++n)
        addEvent(titleOf(n), QStringLiteral("reception"),
                 {{QStringLiteral("starts_at"), eventsDaysFromNow(20 + n)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == qsizetype(std::size(cases)); }, kStandInFinishes));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = titleOf(n++);
        if (module.area() == EventsModuleView::Area::detail) {
            module.backButton()->click();
            ASSERT_TRUE(waitUntil([&] { return module.area() == EventsModuleView::Area::list && rowTitled(module, title); },
                                  kStandInFinishes));
        }
        ASSERT_TRUE(open(module, title));
        EventDetailView *detail = module.detailView();
        const QUuid eventId = store->selectedEvent->id;
        detail->button(QStringLiteral("activateEvent"))->click();
        ASSERT_TRUE(detail->activateSheet()->isShown());
        QDialog *dialog = detail->activateSheet()->dialog();
        auto *confirm = dialog->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
        const auto notice = [&] { return dialog->findChild<QLabel *>(QStringLiteral("confirmError")); };

        const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedure), c.fault);
        const qsizetype sent = standIn.rpcRequests(procedure).size();
        confirm->click();
        ASSERT_TRUE(waitUntil([&] { return !store->eventChangeWrite(eventId).busy(); }, kStandInFinishes));
        standIn.removeFault(fault);
        const std::optional<WriteOutcome> outcome = store->eventChangeWrite(eventId).outcome();
        ASSERT_TRUE(outcome && !outcome->isApplied());
        EXPECT_EQ(outcome->kind() == WriteOutcome::Kind::unclear, c.unclear);
        EXPECT_TRUE(detail->activateSheet()->isShown()) << "a change not saved never closes as saved";
        ASSERT_TRUE(waitUntil([&] { return notice() && notice()->isVisible(); }, kStandInFinishes));
        EXPECT_EQ(notice()->text(), outcome->message());
        EXPECT_EQ(store->selectedEvent->status, QStringLiteral("planning"));

        // Pressed again: a lost answer is checked first, and the check that
        // cannot tell sends nothing; a refused one goes out and saves.
        ASSERT_TRUE(confirm->isEnabled());
        const quint64 held = standIn.suspendNext(procedure);
        confirm->click();
        if (c.unclear) {
            ASSERT_TRUE(waitUntil([&] { return !store->eventChangeWrite(eventId).busy(); }, kStandInFinishes));
            standIn.removeFault(held);
            EXPECT_EQ(standIn.rpcRequests(procedure).size(), sent + 1) << "nothing sent again";
            EXPECT_TRUE(detail->activateSheet()->isShown());
            EXPECT_EQ(notice()->text(), QString::fromUtf8(WriteOutcome::kUnclearText));
            continue;
        }
        ASSERT_TRUE(standIn.waitForSuspended());
        ASSERT_TRUE(waitUntil([&] { return !confirm->isEnabled(); }, kStandInFinishes)) << "waits while out";
        EXPECT_EQ(confirm->toolTip(), QString::fromUtf8(EventsState::kEventChangeOutText));
        EXPECT_TRUE(notice()->isHidden()) << "the earlier refusal is not this press's";
        confirm->click();
        EXPECT_TRUE(detail->activateSheet()->isShown()) << "a second press never closes it mid-send";
        standIn.releaseSuspended();
        standIn.removeFault(held);
        ASSERT_TRUE(waitUntil([&] { return !detail->activateSheet()->isShown(); }, kStandInFinishes));
        EXPECT_EQ(standIn.rpcRequests(procedure).size(), sent + 2);
        ASSERT_TRUE(waitUntil([&] { return store->selectedEvent && store->selectedEvent->status == QStringLiteral("active"); },
                              kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoading && !store->isLoadingDetail; }, kStandInFinishes));
    }
}

// The status panel the detail names is the one it shows, beside the
// save-the-date band's own fold, and the operator's fold stays through a
// refresh of the event; between a change in the store and the redraw it
// brings, the fold reported is the one on screen.
TEST_F(EventsModuleViewTest, StatusPanelFoldAgreesWithWhatShowsThroughARefresh)
{
    const QUuid id = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    // The band then shows its own fold, folded.
    QJsonObject stdState{{QStringLiteral("std_enabled"), true}, {QStringLiteral("std_status"), QStringLiteral("draft")}};
    for (const char *count : {"legacy_total", "legacy_sent", "legacy_saved", "legacy_dismissed", "member_total",
                              "member_sent", "member_saved", "member_dismissed"})
        stdState.insert(QLatin1String(count), 0);
    mail->stdStates.insert(uuidText(id).toUpper(), stdState);
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EventDetailView *detail = module.detailView();
    ASSERT_NE(detail->stdSection(), nullptr) << "a planning event shows the save-the-date band";
    ASSERT_TRUE(waitUntil([&] { return detail->stdSection()->findChild<CollapsibleEventFrame *>() != nullptr; },
                          kStandInFinishes));
    const auto title = [&] {
        CollapsibleEventFrame *panel = detail->statusPanel();
        auto *label = panel ? panel->findChild<QLabel *>(QStringLiteral("frameTitle")) : nullptr;
        return label ? label->text() : QString();
    };
    const auto agrees = [&](bool expanded) {
        EXPECT_EQ(title(), QStringLiteral("// EVENT STATUS"));
        ASSERT_NE(detail->statusPanel(), nullptr);
        EXPECT_EQ(detail->statusPanel()->isExpanded(), expanded);
        EXPECT_EQ(detail->statusPanelExpanded(), expanded);
    };
    {
        SCOPED_TRACE("opened");
        agrees(true);
    }

    // Unfolded by default; the store moves the event on, the redraw comes later.
    store->selectedEvent->status = QStringLiteral("active");
    {
        SCOPED_TRACE("before the redraw");
        agrees(true);
    }
    store->selectedEvent->status = QStringLiteral("planning");

    detail->statusPanel()->header()->click();
    {
        SCOPED_TRACE("folded by hand");
        agrees(false);
    }
    await(store->refreshEvent(id, true), kStandInFinishes);
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("after a refresh");
        agrees(false);
    }
    detail->statusPanel()->header()->click();
    {
        SCOPED_TRACE("unfolded by hand");
        agrees(true);
    }
    await(store->refreshEvent(id, true), kStandInFinishes);
    {
        SCOPED_TRACE("after a second refresh");
        agrees(true);
    }
}

// A colleague activates the event the operator has open: the status panel
// keeps the fold it shows, and the save-the-date band, which an active
// event no longer shows, stays while its sheet is open, going once that
// sheet is closed.
TEST_F(EventsModuleViewTest, AColleaguesActivationKeepsWhatTheOperatorHasOpen)
{
    const QUuid id = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                              {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                               {QStringLiteral("status"), QStringLiteral("planning")}});
    QJsonObject stdState{{QStringLiteral("std_enabled"), true}, {QStringLiteral("std_status"), QStringLiteral("draft")}};
    for (const char *count : {"legacy_total", "legacy_sent", "legacy_saved", "legacy_dismissed", "member_total",
                              "member_sent", "member_saved", "member_dismissed"})
        stdState.insert(QLatin1String(count), 0);
    mail->stdStates.insert(uuidText(id).toUpper(), stdState);
    EventsModuleView module(*store, TenantContext{});
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EventDetailView *detail = module.detailView();
    ASSERT_NE(detail->stdSection(), nullptr);
    ASSERT_TRUE(detail->statusPanelExpanded()) << "a planning event opens its status panel";
    QPointer<EventStdSection> band = dynamic_cast<EventStdSection *>(detail->stdSection());
    ASSERT_TRUE(band);
    band->heroSheet()->setRequested(true);
    ASSERT_TRUE(waitUntil([&] { return band && band->heroSheet()->isShown(); }, kStandInFinishes));

    for (QJsonObject &row : events->events) {
        if (QUuid(row.value(QStringLiteral("id")).toString()) == id)
            row.insert(QStringLiteral("status"), QStringLiteral("active"));
    }
    events->publishEvents();
    await(store->refreshEvent(id, true), kStandInFinishes);
    QCoreApplication::processEvents();
    ASSERT_EQ(store->selectedEvent->status, QStringLiteral("active"));
    EXPECT_TRUE(detail->statusPanelExpanded()) << "the panel the operator sees open stays open";
    ASSERT_NE(detail->statusPanel(), nullptr);
    EXPECT_TRUE(detail->statusPanel()->isExpanded());
    ASSERT_TRUE(band) << "the band with an open sheet stays";
    EXPECT_EQ(detail->stdSection(), static_cast<QWidget *>(band.data()));
    EXPECT_TRUE(band->heroSheet()->isShown());

    band->heroSheet()->setRequested(false);
    ASSERT_TRUE(waitUntil([&] { return !band || !band->heroSheet()->isShown(); }, kStandInFinishes));
    store->publish();
    EXPECT_TRUE(waitUntil([&] { return detail->stdSection() == nullptr; }, kStandInFinishes))
        << "an active event shows no band once nothing is open in it";

    module.backButton()->click();
    ASSERT_TRUE(open(module, QStringLiteral("Harbour Dinner")));
    EXPECT_FALSE(module.detailView()->statusPanelExpanded()) << "a live event's panel starts folded";
}

// A read-only workspace cannot start a new event nor change one.
TEST_F(EventsModuleViewTest, ReadOnlyWorkspaceTurnsWritesOff)
{
    addEvent(QStringLiteral("Quiet Dinner"), QStringLiteral("dinner"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(4)}, {QStringLiteral("status"), QStringLiteral("planning")}});
    EventsModuleView module(*store, eventsReadOnlyContext());
    module.resize(1100, 760);
    module.show();
    ASSERT_TRUE(waitUntil([&] { return store->events.size() == 1; }, kStandInFinishes));
    EXPECT_FALSE(module.newEventButton()->isEnabled());
    ASSERT_TRUE(open(module, QStringLiteral("Quiet Dinner")));
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("activateEvent"))->isEnabledTo(module.detailView()));
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("editDetails"))->isEnabled());
    EXPECT_FALSE(module.detailView()->button(QStringLiteral("walletToggle"))->isEnabled());
}

// In both themes: the list, an upcoming dinner, a past show and a
// cancelled event.
TEST_F(EventsModuleViewTest, Screenshots)
{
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
    addEvent(QStringLiteral("Editors' Breakfast"), QStringLiteral("meeting"),
             {{QStringLiteral("starts_at"), eventsDaysFromNow(3)}, {QStringLiteral("location"), QStringLiteral("Roof Terrace")}});
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        store->selectedEventId.reset();
        store->selectedEvent.reset();
        store->publish();
        EventsModuleView module(*store, TenantContext{});
        module.resize(1180, 780);
        module.show();
        ASSERT_TRUE(waitUntil([&] { return store->events.size() == 4 && module.area() == EventsModuleView::Area::list; },
                              kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(module, QStringLiteral("events-list-") + mode));
        const std::pair<const char *, const char *> details[] = {{"Autumn Collection Dinner", "detail-upcoming-dinner"},
                                                                 {"Spring Runway Show", "detail-past-show"},
                                                                 {"Gallery Opening", "detail-cancelled"}};
        for (const auto &[title, name] : details) {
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
    DemoEventsTest() { ownEventsArea = false; }
};

// Every demo event's invitation is hosted by the studio: the name the card
// says after "Hosted by" is the workspace's, no stored code.
TEST_F(DemoEventsTest, EveryInvitationIsHostedByTheStudio)
{
    await(store->loadEvents(true), kStandInFinishes);
    ASSERT_FALSE(store->events.isEmpty());
    const QString studio = QString::fromLatin1(localbackend::demo::kTenantName);
    for (const EventRow &event : std::as_const(store->events)) {
        SCOPED_TRACE(event.title.toStdString());
        EXPECT_EQ(invitation_texts::hostName(event, studio), studio);
    }
}

} // namespace
} // namespace orvo::test
