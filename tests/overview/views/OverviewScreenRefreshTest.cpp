// The Overview screen in the console's shell through the refresh table: a
// read that brings nothing new rebuilds nothing, and a changed count and
// the operator's own saved desk show in place with the field's scroll kept.
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewModuleView.h"
#include "overview/views/calendar/WorkCalendarAgendaView.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "publishing/callsheets/CallSheetState.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/ScreenRefresh.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

QString directoryCount(QWidget &screen)
{
    auto *view = qobject_cast<OverviewModuleView *>(&screen);
    QWidget *tile = view && view->console() ? view->console()->findChild<QWidget *>(QStringLiteral("tile-DIRECTORY")) : nullptr;
    auto *count = tile ? tile->findChild<QLabel *>(QStringLiteral("count")) : nullptr;
    return count ? count->text() : QString();
}

TEST(OverviewScreenRefreshTest, ReadsRebuildNothingAndChangesShowInPlace)
{
    StandIn standIn;
    standIn.installDemo();
    // This screen's reads include the events card's: a desk that shows it.
    localbackend::demo::demoOverviewStandIn()->starterCards = {QStringLiteral("events"), QStringLiteral("work_calendar")};
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    ShellSheetStage stage(session, TovelModule::overview);
    auto *state = session.findChild<OverviewState *>();
    std::shared_ptr<localbackend::OverviewStandIn> data = localbackend::demo::demoOverviewStandIn();
    ASSERT_TRUE(state && data);
    QString before;

    const ScreenRefreshRow row{
        "Overview console",
        [&]() -> QWidget * {
            auto *view = stage.moduleView<OverviewModuleView>();
            if (!view || !waitUntil([&] { return !state->isLoading() && state->planningResult(); }, kStandInFinishes))
                return nullptr;
            view->refresh();
            before = directoryCount(*view);
            return view;
        },
        [&](QWidget &screen) {
            ScreenWork work;
            auto *scroll = screen.findChild<QScrollArea *>(QStringLiteral("overviewScroll"));
            scroll->setFocus();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 1);
            work.scroll = scroll;
            return work;
        },
        // The layout read again: the same arrangement.
        [&] {
            EXPECT_TRUE(await(state->layout()->loadLayout(), kStandInFinishes));
            QCoreApplication::processEvents();
        },
        // One linked contact fewer: the Directory tile counts one more.
        [&] {
            data->linkedContacts -= 1;
            await(state->load(false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        // The operator's own desk choice, saved.
        [&] {
            state->beginEditing();
            state->editSession().setDeskCard(OverviewMainCard::recentCallSheets, 1);
            ASSERT_TRUE(await(state->saveEdits(), kStandInFinishes));
            QCoreApplication::processEvents();
        },
        [&](QWidget &screen) {
            bool ok = false;
            return directoryCount(screen).toLongLong(&ok) == before.toLongLong() + 1 && ok;
        },
        [&](QWidget &screen) {
            auto *view = qobject_cast<OverviewModuleView *>(&screen);
            QWidget *slot = view->console()->findChild<QWidget *>(QStringLiteral("deskSlot1"));
            auto *title = slot ? slot->findChild<QLabel *>(QStringLiteral("cardTitle")) : nullptr;
            return title && title->text() == QStringLiteral("RECENT CALL SHEETS");
        },
    };
    runScreenRefreshRow(row);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
}

// The console's work-calendar card as a row: the operator turned to next
// week and switched a source off. A
// call-sheet reload that changes nothing the desk shows rebuilds nothing; a
// changed count and the operator's own top card saved leave the card's week,
// sources and focus as they were.
TEST(OverviewScreenRefreshTest, TheWorkCalendarCardKeepsItsWeekAndSources)
{
    StandIn standIn;
    standIn.installDemo();
    localbackend::demo::demoOverviewStandIn()->starterCards = {QStringLiteral("events"), QStringLiteral("work_calendar")};
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    ShellSheetStage stage(session, TovelModule::overview);
    auto *state = session.findChild<OverviewState *>();
    auto *sheets = session.findChild<CallSheetState *>();
    std::shared_ptr<localbackend::OverviewStandIn> data = localbackend::demo::demoOverviewStandIn();
    ASSERT_TRUE(state && sheets && data);
    QString before;
    const auto calendarOf = [](QWidget &screen) {
        auto *view = qobject_cast<OverviewModuleView *>(&screen);
        return view && view->console() ? view->console()->findChild<WorkCalendarView *>() : nullptr;
    };

    const ScreenRefreshRow row{
        "Overview work calendar card",
        [&]() -> QWidget * {
            auto *view = stage.moduleView<OverviewModuleView>();
            if (!view || !waitUntil([&] { return !state->isLoading() && state->planningResult() && sheets->hasLoaded(); },
                                    kStandInFinishes))
                return nullptr;
            view->refresh();
            before = directoryCount(*view);
            return view;
        },
        [&](QWidget &screen) {
            ScreenWork work;
            WorkCalendarView *calendar = calendarOf(screen);
            if (!calendar)
                return work;
            auto *next = calendar->findChild<QAbstractButton *>(QStringLiteral("nextWeek"));
            next->click();
            calendar->setSourceEnabled(WorkCalendarSource::sheets, false);
            // Edit mode, which the own write passes through, disables the
            // card's controls: the focus rests on the field.
            screen.findChild<QScrollArea *>(QStringLiteral("overviewScroll"))->setFocus();
            work.kept = [&screen, calendarOf] {
                WorkCalendarView *shown = calendarOf(screen);
                if (!shown)
                    return QStringLiteral("no calendar");
                QStringList on;
                for (WorkCalendarSource source : kWorkCalendarSources)
                    if (shown->enabled().contains(source))
                        on.append(sourceWireName(source));
                return weekRangeCaption(shown->week()) + QStringLiteral(" | ") + on.join(QLatin1Char(','));
            };
            return work;
        },
        // The call sheets read again: the same list, which the desk does not show.
        [&] {
            await(sheets->reload(), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            data->linkedContacts -= 1;
            await(state->load(false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            state->beginEditing();
            state->editSession().setDeskCard(OverviewMainCard::recentCallSheets, 0);
            ASSERT_TRUE(await(state->saveEdits(), kStandInFinishes));
            QCoreApplication::processEvents();
        },
        [&](QWidget &screen) {
            bool ok = false;
            return directoryCount(screen).toLongLong(&ok) == before.toLongLong() + 1 && ok;
        },
        [&](QWidget &screen) {
            auto *view = qobject_cast<OverviewModuleView *>(&screen);
            QWidget *slot = view->console()->findChild<QWidget *>(QStringLiteral("deskSlot0"));
            auto *title = slot ? slot->findChild<QLabel *>(QStringLiteral("cardTitle")) : nullptr;
            return title && title->text() == QStringLiteral("RECENT CALL SHEETS");
        },
    };
    runScreenRefreshRow(row);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
}

// The demo workspace's Overview screen in the console's shell, its session
// lost for a moment (recovering) and found again on demand.
class OverviewRecoveryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        stage.reset();
        workspace.reset();
        states.reset();
        console.reset();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    OverviewModuleView *open(const QJsonArray &starterCards = {})
    {
        standIn.installDemo();
        if (!starterCards.isEmpty())
            localbackend::demo::demoOverviewStandIn()->starterCards = starterCards;
        console = std::make_unique<ConsoleRuns>(standIn);
        states = std::make_unique<ConsoleStates>(standIn, *console);
        workspace = std::make_unique<ReadyWorkspace>(*states);
        session = &workspace->open();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::overview);
        return stage->moduleView<OverviewModuleView>();
    }

    // A lost answer: the session recovers.
    bool lose()
    {
        AppState &app = session->appState();
        await(app.handle(TovelRequestDisposition::retryWhenConnected()), kStandInFinishes);
        return app.sessionGate() == TovelSessionGate::recovering;
    }

    void recover()
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        await(session->appState().handleRecovered(), kStandInFinishes);
    }

    StandIn standIn;
    std::unique_ptr<ConsoleRuns> console;
    std::unique_ptr<ConsoleStates> states;
    std::unique_ptr<ReadyWorkspace> workspace;
    WorkspaceSession *session = nullptr;
    std::unique_ptr<ShellSheetStage> stage;
};

// A lost answer pauses the session for a moment: the console's work-calendar
// card stays as it was (the same calendar, its week and the selected line),
// not "unavailable" and built anew, and reads again once the session is back.
TEST_F(OverviewRecoveryTest, TheWorkCalendarCardKeepsItsPlaceThroughARecovery)
{
    OverviewModuleView *view = open({QStringLiteral("events"), QStringLiteral("work_calendar")});
    ASSERT_TRUE(view);
    WorkCalendarView *calendar = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            view->refresh();
            calendar = view->console() ? view->console()->findChild<WorkCalendarView *>() : nullptr;
            return calendar && calendar->agendaView();
        },
        kStandInFinishes));
    QPointer<WorkCalendarView> before(calendar);
    QPointer<WorkCalendarAgendaView> agenda(calendar->agendaView());
    calendar->findChild<QAbstractButton *>(QStringLiteral("nextWeek"))->click();
    const WorkCalendarWeek week = calendar->week();
    agenda = calendar->agendaView();

    ASSERT_TRUE(lose());
    QCoreApplication::processEvents();
    view->refresh();
    QCoreApplication::processEvents();
    ASSERT_TRUE(before) << "the card is not built again";
    EXPECT_EQ(view->console()->findChild<WorkCalendarView *>(), before.data());
    EXPECT_EQ(before->agendaView(), agenda.data()) << "nor its agenda";
    EXPECT_FALSE(view->console()->findChild<QWidget *>(QStringLiteral("calendarUnavailable"))->isVisible());

    recover();
    QCoreApplication::processEvents();
    view->refresh();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->week(), week);
    EXPECT_EQ(before->agendaView(), agenda.data());
}

// The header's calendar button cannot open the calendar while the session
// recovers: it stays where it was, off, saying why, and comes back on with
// the session.
TEST_F(OverviewRecoveryTest, TheCalendarButtonStaysOffWhileTheSessionRecovers)
{
    OverviewModuleView *view = open();
    ASSERT_TRUE(view);
    const auto button = [&] {
        return view->console() ? view->console()->findChild<QAbstractButton *>(QStringLiteral("openWorkCalendar"))
                               : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { view->refresh(); return button() != nullptr; }, kStandInFinishes));
    ASSERT_TRUE(button()->isEnabled());

    ASSERT_TRUE(lose());
    view->refresh();
    QAbstractButton *paused = button();
    ASSERT_TRUE(paused) << "the button stays while the session recovers";
    EXPECT_TRUE(paused->isVisibleTo(view->console()));
    EXPECT_FALSE(paused->isEnabled());
    EXPECT_EQ(paused->toolTip(), QStringLiteral("Orvo can't be reached. The Work Calendar opens once it reconnects."));
    EXPECT_EQ(paused->accessibleName(), QStringLiteral("Open Work Calendar"));

    recover();
    view->refresh();
    ASSERT_TRUE(button());
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(button()->toolTip(), QStringLiteral("Open Work Calendar"));
}

// Whether the console's parts are shown, each as wide as the console and
// 16 points under the one before, from its top: the way the screen draws
// them, with no blank band where a part was built again.
::testing::AssertionResult stackedInPlace(OverviewConsoleView &console)
{
    int top = 0;
    for (const char *name : {"header", "deskSlot0", "deskSlot1", "moduleTiles"}) {
        const auto *part = console.findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        if (!part)
            return ::testing::AssertionFailure() << "no " << name;
        if (!part->isVisibleTo(&console) || part->geometry() != QRect(0, top, console.width(), part->height()))
            return ::testing::AssertionFailure()
                   << name << (part->isVisibleTo(&console) ? " shown" : " hidden") << " at " << part->x() << ","
                   << part->y() << ", " << part->width() << " wide; expected at 0," << top << ", "
                   << console.width() << " wide";
        top = part->geometry().bottom() + 1 + 16;
    }
    return ::testing::AssertionSuccess();
}

// The session lost and found again builds the header and the desk cards
// anew (the edit control and the cards' workspace follow the gate): each
// stands in its place as soon as it is built, without a turn of the loop in
// which the console shows the module tiles under an empty band.
TEST_F(OverviewRecoveryTest, PartsBuiltAgainThroughARecoveryStandInPlaceAtOnce)
{
    OverviewModuleView *view = open();
    ASSERT_TRUE(view);
    auto *state = session->findChild<OverviewState *>();
    ASSERT_TRUE(state);
    ASSERT_TRUE(waitUntil(
        [&] {
            view->refresh();
            return !state->isLoading() && state->layout()->hasLayout() && view->console()
                   && stackedInPlace(*view->console());
        },
        kStandInFinishes));
    const auto header = [&] { return view->console()->findChild<QWidget *>(QStringLiteral("header")); };
    QPointer<QWidget> before = header();

    ASSERT_TRUE(lose());
    // The refresh the gate asks for, run before anything else.
    view->refresh();
    ASSERT_NE(header(), before.data()) << "the recovery builds the header again";
    EXPECT_TRUE(stackedInPlace(*view->console())) << "recovering";

    before = header();
    recover();
    view->refresh();
    ASSERT_NE(header(), before.data());
    EXPECT_TRUE(stackedInPlace(*view->console())) << "recovered";
}

} // namespace
} // namespace orvo::test
