// The Overview screen in the console's shell under a read-only workspace
// and a paused session: [ NEW EVENT ] refuses and says why, the edit
// button is not offered, and reading and opening modules still work.
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "design/images/OperatorPortrait.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "overview/OverviewState.h"
#include "overview/layout/OverviewLayoutState.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewModuleView.h"
#include "overview/views/widgets/focused/OverviewLiveFocusedCard.h"
#include "settings/OperatorPortraitStore.h"
#include "support/ReadOnlyTable.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The operator's desk set to show `cards` (the demo's shows call sheets and
// letters), loaded, and the Overview's screen; none when it could not be.
OverviewModuleView *showDesk(ReadOnlyShell &console, const QJsonArray &cards)
{
    WorkspaceSession &session = console.shell().session();
    auto *state = session.findChild<OverviewState *>();
    const auto data = localbackend::demo::demoOverviewStandIn();
    if (!state || !state->layout() || !data || !session.appState().auth().currentSession())
        return nullptr;
    data->layouts.insert(localbackend::procedure_kit::lowerUuid(session.appState().auth().currentSession()->user.id),
                         localbackend::OverviewStandIn::starterLayout(true, cards));
    if (!await(state->layout()->loadLayout(), kStandInFinishes))
        return nullptr;
    return console.stage().moduleView<OverviewModuleView>();
}

class OverviewReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &OverviewReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Console", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 // This row presses the events card's [ NEW EVENT ], so the operator's desk shows events.
                 auto *view = showDesk(console, {QStringLiteral("events"), QStringLiteral("work_calendar")});
                 if (!view || !waitUntil([&] { return view->console() && view->console()->findChild<QWidget *>(QStringLiteral("newEvent")); },
                                         kStandInFinishes))
                     return nullptr;
                 // While writes may be sent the edit bar offers its control once the modules' availability is read.
                 if (!workspaceWritesRefused(&console.app())
                     && !waitUntil([&] { return view->findChild<QWidget *>(QStringLiteral("editWidgets")) != nullptr; },
                                   kStandInFinishes))
                     return nullptr;
                 return view;
             };
             // The events card's title bar offers a new event.
             row.writeControls = {QStringLiteral("newEvent")};
             row.stillWorks = [&console](QWidget &screen) {
                 auto *view = qobject_cast<OverviewModuleView *>(&screen);
                 ASSERT_NE(view, nullptr);
                 view->refresh();
                 EXPECT_FALSE(view->canEdit());
                 EXPECT_EQ(view->console()->findChild<QWidget *>(QStringLiteral("editWidgets")), nullptr)
                     << "no edit button while nothing may be changed";
                 QWidget *tile = view->console()->findChild<QWidget *>(QStringLiteral("tile-DIRECTORY"));
                 ASSERT_NE(tile, nullptr);
                 QTest::mouseClick(tile, Qt::LeftButton);
                 EXPECT_EQ(console.app().selectedModule(), TovelModule::directory) << "opening a module is reading";
             };
             return row;
         }},
        {"FocusedCard", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 // The desk's top card is the focused card with team timings.
                 auto *view = showDesk(console, {QStringLiteral("automatic"), QStringLiteral("events")});
                 const auto counter = [view] {
                     auto *label = view && view->console() ? view->console()->findChild<QLabel *>(QStringLiteral("focusedCounter"))
                                                           : nullptr;
                     return label ? label->text() : QString();
                 };
                 if (!waitUntil([&] { return counter() == QLatin1String("1 / 3"); }, kStandInFinishes)) {
                     ADD_FAILURE() << "the focused card shows no items: " << counter().toStdString();
                     return nullptr;
                 }
                 return view;
             };
             // The card only reads: every source, the personal note included, is read (the console
             // builds its cards again under the block) and its pages turn.
             row.stillWorks = [&console](QWidget &screen) {
                 auto *view = qobject_cast<OverviewModuleView *>(&screen);
                 ASSERT_NE(view, nullptr);
                 const auto card = [view] { return view->console() ? view->console()->findChild<OverviewLiveFocusedCard *>() : nullptr; };
                 if (console.block() == WriteBlock::sessionPaused) {
                     // A paused session has no calendar route: the card waits for it to come back.
                     EXPECT_FALSE(console.app().calendarRoute());
                     EXPECT_EQ(card(), nullptr);
                     return;
                 }
                 const auto text = [&card](const char *name) {
                     auto *label = card() ? card()->findChild<QLabel *>(QLatin1String(name)) : nullptr;
                     return label ? label->text() : QString();
                 };
                 ASSERT_TRUE(waitUntil([&] { return text("focusedCounter") == QLatin1String("1 / 3"); }, kStandInFinishes))
                     << "issue: " << text("focusedIssue").toStdString();
                 EXPECT_EQ(text("focusedIssue"), QString());
                 EXPECT_EQ(operatorPortraitSourceOf(card()),
                           static_cast<OperatorPortraitSource *>(&console.shell().session().operatorPortraits()))
                     << "a signed note's portrait reads the workspace's photos";
                 auto *next = card()->findChild<QToolButton *>(QStringLiteral("focusedNext"));
                 ASSERT_NE(next, nullptr);
                 next->click();
                 EXPECT_EQ(text("focusedCounter"), "2 / 3");
             };
             return row;
         }},
    };
    return table;
}

TEST_P(OverviewReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewReadOnlyTest, readOnlyCases(OverviewReadOnlyTest::rows()),
                         readOnlyCaseName(OverviewReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
