// The event detail's status actions: the confirmation and its press's
// answer, the wallet switch, the status panel's fold through a refresh and
// a colleague's activation.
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
    // The band then shows its own fold, folded.
    const QUuid id = addPlanningEventWithDraftBand(QStringLiteral("Harbour Dinner"));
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
    const QUuid id = addPlanningEventWithDraftBand(QStringLiteral("Harbour Dinner"));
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

} // namespace
} // namespace orvo::test
