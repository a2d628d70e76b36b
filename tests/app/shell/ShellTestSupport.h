#pragma once

#include "app/root/RootTestSupport.h"
#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"
#include "app/root/MainWindow.h"
#include "app/shell/TovelShellView.h"

#include <QMainWindow>
#include <QMenuBar>

#include <optional>

namespace orvo::test {

// Every sidebar module granted and switched on.
inline TovelModuleAvailability allModulesAvailability()
{
    TovelModuleAvailability a;
    a.eventsEffective = a.samplesEnabled = a.publishingStanding = true;
    for (TovelModule m : sidebarModules())
        a.operatorModules.insert(rawValue(m));
    return a;
}

// Shell tests start from a ready workspace with the modules they grant.
class ShellViewTest : public RootViewTest
{
protected:
    AppState &readyState(const TenantContext &context = sampleContext(),
                         std::optional<TovelModuleAvailability> availability = allModulesAvailability())
    {
        return states.readyState(context, std::move(availability));
    }
};

// The shell as the console's window holds it: under the window's own menu
// bar ("Orvo Tovel", "Go"), the window at the size asked for and no smaller
// than the console's. A shell sized alone to the window's size has the
// menu bar's height more than the real one.
class ShellInWindow
{
public:
    ShellInWindow(AppState &state, const TenantContext &context, QSize size)
        : m_shell(new TovelShellView(state, context))
    {
        m_window.setMinimumSize(MainWindow::minimumWindowSize);
        m_window.menuBar()->addMenu(QStringLiteral("Orvo Tovel"));
        m_window.menuBar()->addMenu(QStringLiteral("Go"));
        m_window.setCentralWidget(m_shell);
        m_window.resize(size);
        m_window.show();
    }

    QMainWindow &window() { return m_window; }
    TovelShellView &shell() { return *m_shell; }

private:
    QMainWindow m_window;
    TovelShellView *m_shell;
};

} // namespace orvo::test
