// The shell's sidebar with the world's text in the one data field it shows,
// the operator's name: the rows and the foot keep to the column, the name is
// cut with "…" and starts right-to-left at the leading edge.
#include "app/session/WorkspaceSession.h"
#include "app/shell/SidebarView.h"
#include "app/shell/TovelShellView.h"
#include "outcomes/OutcomesState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "settings/SettingsState.h"
#include "support/HostileTextTable.h"
#include "support/KeyboardTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(ShellHostileTextTest, TheSidebarHoldsTheWorldsText)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::samples);
    const SidebarStores stores{&shell.settingsState(), &shell.outcomesState(), &shell.publishingState(),
                               &shell.samplesState(), &shell.session().connectionMonitor(), &shell.session().modules()};
    // The column at its narrowest and widest, under the window's menu bar.
    const HostileTextRow row = hostileRow(
        "ShellSidebar", QSize(180, 580), QSize(250, 780), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            TenantContext context = shell.session().context();
            context.operatorName = hostileText(set, 0);
            return hostileFill(window, new SidebarView(shell.session().appState(), context, stores, &window));
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

} // namespace
} // namespace orvo::test
