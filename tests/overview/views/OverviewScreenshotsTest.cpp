// Screenshots, dark and light, of the Overview screen over the demo
// workspace: the default console, the events card with its artwork, edit
// mode, a full field, the add and reset sheets, and the welcome prompt over
// the blurred console.
#include "overview/views/OverviewScreenFixture.h"

#include "app/shell/TovelShellView.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/events/EventsStandIn.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "events/EventsState.h"
#include "overview/OverviewArtworkStore.h"
#include "support/ThemeScreenshots.h"

#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QScrollArea>

namespace orvo::test {
namespace {

class OverviewScreenshotsTest : public OverviewScreenTest
{
protected:
    std::function<QWidget *(QWidget &)> screen()
    {
        return [this](QWidget &window) -> QWidget * {
            auto *made = qobject_cast<OverviewModuleView *>(session->modules().makeView(TovelModule::overview, &window));
            made->setMinimumSize(1600, 900);
            // The new screen reads again; the shot shows what it read.
            waitUntil([this] { return !state->isLoading() && state->planningResult().has_value(); }, kStandInFinishes);
            made->refresh();
            // The events card's artwork, when the desk shows one.
            waitUntil([made] { return !made->artwork()->isLoading(); }, kStandInFinishes);
            made->refresh();
            shown = made;
            return made;
        };
    }
    // The work calendar card reads its week once it is shown: the picture
    // waits for the week, as the card draws it.
    static void weekDrawn(QWidget &window)
    {
        EXPECT_TRUE(waitUntil(
            [&window] {
                const auto *loading = window.findChild<QWidget *>(QStringLiteral("loadingDates"));
                return !loading || loading->isHidden();
            },
            kStandInFinishes));
        QApplication::processEvents();
    }
    static std::function<QWidget *(QWidget &)> drawn()
    {
        return [](QWidget &window) -> QWidget * {
            weekDrawn(window);
            return &window;
        };
    }
    std::function<QWidget *(QWidget &)> sheetShown()
    {
        return [this](QWidget &window) -> QWidget * {
            weekDrawn(window);
            shown->refresh();
            waitUntil([&] { return shown->sheet()->isShown(); }, kStandInFinishes);
            QApplication::processEvents();
            return shown->sheet()->isShown() ? static_cast<QWidget *>(shown->sheet()->dialog()) : &window;
        };
    }

    QPointer<OverviewModuleView> shown;
};

TEST_F(OverviewScreenshotsTest, Screenshots)
{
    openScreen();
    view.reset();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    saveThemeScreenshots(dir, QStringLiteral("overview-default"), screen(), QSize(1600, 900), drawn());

    OverviewEditSession &session = state->editSession();
    state->beginEditing();
    saveThemeScreenshots(dir, QStringLiteral("overview-edit-mode"), screen(), QSize(1600, 900), drawn());

    const QList<OverviewWidgetDefinition> available = state->availableWidgetDefinitions();
    for (const OverviewWidgetDefinition &definition : available) {
        if (session.canAdd())
            session.addWidget(definition, available);
    }
    EXPECT_FALSE(session.canAdd());
    saveThemeScreenshots(dir, QStringLiteral("overview-full-field"), screen(), QSize(1600, 1300), drawn());

    session.cancel();
    state->beginEditing();
    saveThemeScreenshots(dir, QStringLiteral("overview-add-sheet"),
                         [&](QWidget &window) {
                             QWidget *made = screen()(window);
                             session.presentAdd(std::nullopt, std::nullopt);
                             return made;
                         },
                         QSize(1600, 900), sheetShown());
    session.setSheet(std::nullopt);
    saveThemeScreenshots(dir, QStringLiteral("overview-reset-sheet"),
                         [&](QWidget &window) {
                             QWidget *made = screen()(window);
                             shown->presentReset();
                             return made;
                         },
                         QSize(1600, 900), sheetShown());
    session.setSheet(std::nullopt);
    session.cancel();
}

TEST_F(OverviewScreenshotsTest, EventsCardWithItsArtwork)
{
    // The stand-in's own starter desk: events and the work calendar.
    data->layouts.insert(userKey(), localbackend::OverviewStandIn::starterLayout());
    // The image cache fetches the picture as the console would, over the stand-in's TLS.
    standIn.trustProcessWide();
    openScreen();
    // The demo's lead event has a video invitation (no still): show its hero picture instead.
    ASSERT_TRUE(view->artwork()->eventID());
    const auto demoEvents = localbackend::demo::demoEventsStandIn();
    for (QJsonObject &row : demoEvents->events) {
        if (QUuid(row.value(QStringLiteral("id")).toString()) == *view->artwork()->eventID()) {
            row.insert(QStringLiteral("invitation_media_kind"), QStringLiteral("image"));
            row.insert(QStringLiteral("invitation_media_path"), row.value(QStringLiteral("hero_image_path")));
        }
    }
    demoEvents->publishEvents();
    // The console reads the list again, as it does once its copy is stale: the
    // list and this computer's cache of it hold the picture invitation too.
    await(session->eventsState().loadEvents(true), kStandInFinishes);
    view.reset();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    saveThemeScreenshots(dir, QStringLiteral("overview-events-artwork"),
                         [&](QWidget &window) {
                             QWidget *made = screen()(window);
                             // Its name promises the card with the picture drawn in it.
                             EXPECT_TRUE(waitUntil(
                                 [&] {
                                     OverviewConsoleView *console = shown->console();
                                     return console && console->findChild<QWidget *>(QStringLiteral("eventArtwork"));
                                 },
                                 kStandInFinishes));
                             return made;
                         },
                         QSize(1600, 900), drawn());
}

TEST_F(OverviewScreenshotsTest, WelcomeBackdropIsTheConsole)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/overview"));
    saveThemeScreenshots(dir, QStringLiteral("overview-welcome-backdrop"),
                         [&](QWidget &window) -> QWidget * {
                             auto *shell = new TovelShellView(session->appState(), session->context(), user, &window);
                             // The blurred workspace behind the prompt is the Overview's own screen.
                             auto *backdrop = shell->findChild<OverviewModuleView *>();
                             EXPECT_TRUE(backdrop);
                             if (backdrop) {
                                 EXPECT_FALSE(backdrop->isEnabled()) << "the backdrop is out of reach";
                                 EXPECT_TRUE(backdrop->console());
                             }
                             return shell;
                         },
                         QSize(1600, 900), [](QWidget &window) -> QWidget * {
                             // The console is laid out for the pane it was given once shown.
                             auto *backdrop = window.findChild<OverviewModuleView *>();
                             auto *scroll = backdrop ? backdrop->findChild<QScrollArea *>() : nullptr;
                             if (scroll) {
                                 EXPECT_GT(scroll->viewport()->width(), 1000);
                                 EXPECT_EQ(backdrop->field()->fieldLayout().paneWidth, scroll->viewport()->width());
                             }
                             return &window;
                         });
}

} // namespace
} // namespace orvo::test
