#include "app/root/RootTestSupport.h"
#include "app/root/RootView.h"
#include "app/shell/ModuleContentView.h"
#include "app/shell/SidebarView.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/SessionSheet.h"
#include "app/shell/TovelShellView.h"
#include "support/CalendarLines.h"
#include "support/ScreenshotGuard.h"
#include "localbackend/demo/DemoAreas.h"
#include "design/theme/ThemeManager.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryStateTypes.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "app/topbar/StatusBadge.h"
#include "design/theme/Palette.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QLayout>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QString shellScreenshotDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/shell"));
    QDir().mkpath(dir);
    return dir;
}

// The module host somewhere in the shell's workspace column.
ModuleContentView *hostIn(TovelShellView &shell)
{
    QWidget *column = shell.workspaceColumn();
    if (auto *host = qobject_cast<ModuleContentView *>(column))
        return host;
    return column ? column->findChild<ModuleContentView *>() : nullptr;
}

// Waits until the sidebar shows, on screen, the rows its current values give.
bool sidebarShows(AppState &state, TovelShellView &shell)
{
    const SidebarStores stores{&shell.settingsState(), &shell.outcomesState(), &shell.publishingState(),
                               &shell.samplesState(), &shell.session().connectionMonitor(), &shell.session().modules()};
    const QList<SidebarRow> rows = sidebarRows(state, stores);
    QStringList expected;
    for (const SidebarRow &row : rows)
        expected << row.label;
    return waitUntil(
        [&] {
            // The same labels can belong to another selection: the rows
            // (with their highlight) must have been rebuilt too.
            if (shell.sidebar()->rows() != rows)
                return false;
            QStringList shown;
            for (const QToolButton *row : shell.sidebar()->findChildren<QToolButton *>()) {
                // A replaced row stays visible until it is deleted, but it
                // has left its column's layout.
                const QWidget *column = row->parentWidget();
                const bool laidOut = column && column->layout() && column->layout()->indexOf(row) >= 0;
                if (row->isVisible() && laidOut)
                    shown << row->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
            }
            return shown == expected;
        },
        kAuthFinishes);
}

class ShellDemoTest : public RootViewTest
{
};

// The demo operator, signed in against the stand-in, sees the shell: the
// sidebar, each module's placeholder (or the notice for the modules no record
// admits) and the lost-connection banner; PNGs in both looks are for people
// to look at.
TEST_F(ShellDemoTest, SignedInOperatorSeesTheShellInBothLooks)
{
    ScopedReduceMotion still;
    AppState &s = newState();
    s.startedBootstrap = true;
    signInAndOpen();
    ASSERT_EQ(s.phase().kind, AppPhase::Kind::ready);
    ASSERT_TRUE(s.moduleAvailability().has_value());

    RootView root(s);
    root.resize(1280, 800);
    root.show();
    auto *shell = qobject_cast<TovelShellView *>(root.currentScreen());
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->sidebar()->isVisible());
    EXPECT_FALSE(shell->sidebar()->rows().isEmpty());
    EXPECT_NE(shell->sidebar()->statusBadge(), nullptr);
    EXPECT_TRUE(shell->toolbar()->isVisible());
    // The demo answers the shell's editorial desk access.
    ASSERT_TRUE(waitUntil([&] { return shell->publishingState().editorialAccess().has_value(); }, kAuthFinishes));
    EXPECT_TRUE(shell->publishingState().editorialAccess()->canRead);

    const QString lost = QStringLiteral("Orvo can't be reached. Your work is still here and will reconnect.");
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ScopedAppearance look(appearance);
        const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (int i = 0; i < 10; ++i) {
            const auto module = static_cast<TovelModule>(i);
            SCOPED_TRACE(rawValue(module).toStdString());
            AppStateTestAccess::setSelectedModule(s, module);
            // Rows added to a shown window appear on a later turn of the loop.
            ASSERT_TRUE(sidebarShows(s, *shell));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ModuleContentView *host = hostIn(*shell);
            ASSERT_NE(host, nullptr);
            const bool admitted = s.canOpen(TovelDestination::moduleOnly(module));
            EXPECT_EQ(host->shows(),
                      admitted ? ModuleContentView::Shows::module : ModuleContentView::Shows::unavailable);
            if (admitted) {
                // The Overview, Discovery, the Directory, Events, Publishing, Samples and Settings have
                // their own screens; the others still show their placeholder.
                const QString view = module == TovelModule::overview ? QStringLiteral("overviewModule")
                    : module == TovelModule::discovery                 ? QStringLiteral("discoveryModule")
                    : module == TovelModule::directory                 ? QStringLiteral("directoryModule")
                    : module == TovelModule::events                    ? QStringLiteral("eventsModule")
                    : module == TovelModule::publishing                ? QStringLiteral("editorialDesk")
                    : module == TovelModule::samples                   ? QStringLiteral("samplesFrame")
                    : module == TovelModule::settings                  ? QStringLiteral("settingsModule")
                                                                       : QStringLiteral("module:") + rawValue(module);
                EXPECT_NE(host->findChild<QWidget *>(view), nullptr);
            }
            const QImage shot = grabImage(&root);
            // Left of the scroll bar Discovery's gallery keeps at the window's edge.
            EXPECT_TRUE(colorNear(pixel(shot, shot.width() - 24, shot.height() - 4), palette::canvas(appearance)));
            EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(shellScreenshotDir())
                                      .filePath(QStringLiteral("shell-%1-%2.png").arg(rawValue(module), suffix))));
        }

        AppStateTestAccess::setSelectedModule(s, TovelModule::overview);
        EXPECT_FALSE(visibleTexts(shell).contains(lost));
        s.setSessionGate(TovelSessionGate::recovering);
        EXPECT_TRUE(visibleTexts(shell).contains(lost));
        ASSERT_TRUE(sidebarShows(s, *shell));
        EXPECT_TRUE(orvo::test::saveScreenshot(grabImage(&root),
            QDir(shellScreenshotDir()).filePath(QStringLiteral("shell-recovering-%1.png").arg(suffix))));
        s.setSessionGate(TovelSessionGate::open);
        EXPECT_FALSE(visibleTexts(shell).contains(lost));
    }
}

// A demo shoot day opened from the work calendar shows its detail in the
// shell's shoot-day sheet, over the main window, in both looks.
TEST_F(ShellDemoTest, ADemoShootDayOpensItsDetail)
{
    ScopedReduceMotion still;
    AppState &s = newState();
    s.startedBootstrap = true;
    signInAndOpen();
    ASSERT_EQ(s.phase().kind, AppPhase::Kind::ready);
    RootView root(s);
    root.resize(1280, 800);
    root.show();
    auto *shell = qobject_cast<TovelShellView *>(root.currentScreen());
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(waitUntil([&] { return s.calendarRoute().has_value() && s.moduleAvailability().has_value(); },
                          kAuthFinishes));
    WorkCalendarEntry cliffs = calendarLine(QStringLiteral("shoot"),
                                            localbackend::demo::demo_directory_detail::stableId(
                                                QStringLiteral("storydocs/day/coast-1")),
                                            QStringLiteral("2027-03-14"));
    cliffs.row.title = QStringLiteral("Northern Coast \u00b7 Cliffs & Caves");
    ASSERT_EQ(await(shell->openCalendarRecord(*s.calendarRoute(), cliffs)), std::nullopt);
    ASSERT_TRUE(shell->shootSheet().isShown());
    QDialog *sheet = shell->shootSheet().dialog();
    const auto title = [&] {
        auto *label = sheet->findChild<QLabel *>(QStringLiteral("shootDayTitle"));
        return label ? label->text() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return title() == QStringLiteral("Northern Coast \u00b7 Cliffs & Caves"); },
                          kAuthFinishes));
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        QCoreApplication::processEvents();
        const QString suffix = appearance == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark");
        EXPECT_TRUE(orvo::test::saveScreenshot(grabImage(sheet),
            QDir(shellScreenshotDir()).filePath(QStringLiteral("shell-shoot-day-%1.png").arg(suffix))));
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    sheet->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"))->click();
    EXPECT_FALSE(shell->shootSheet().isShown());
    EXPECT_FALSE(shell->calendarShoot().has_value());
}

} // namespace
} // namespace orvo::test
