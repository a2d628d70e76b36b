#pragma once

#include "app/root/MainWindow.h"
#include "app/root/TovelGoCommands.h"
#include "app/root/ZazaZidorApp.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "backend/TovelModule.h"
#include "support/Await.h"
#include "support/SheetGateFlip.h"
#include "support/StandIn.h"

#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// The gate-flip table in the console's own shell: the session shown in a
// shell window with one module selected, its module view built by the shell
// from the session's registry, as the operator has it. The table's module
// switch leaves for `leavesFor` (Settings unless told; a Settings sheet's
// table leaves for another module).
// With `ShellWindow::main` the shell is the central widget of a window as
// the console's own: at least the console's smallest size, under the menu
// bar with the console's menus, so it has the bar's height less than the
// window.
enum class ShellWindow { alone, main };

class ShellSheetStage
{
public:
    ShellSheetStage(WorkspaceSession &session, TovelModule module, TovelModule leavesFor = TovelModule::settings,
                    ShellWindow window = ShellWindow::alone)
        : m_window(window == ShellWindow::main ? std::make_unique<QMainWindow>() : nullptr)
        , m_alone(m_window ? nullptr : std::make_unique<TovelShellView>(session))
        , m_shell(m_window ? *new TovelShellView(session) : *m_alone)
        , m_module(module)
        , m_leavesFor(leavesFor)
    {
        if (m_window) {
            m_window->setMinimumSize(MainWindow::minimumWindowSize);
            m_window->menuBar()->addMenu(ZazaZidorApp::applicationMenuTitle());
            m_window->menuBar()->addMenu(TovelGoCommands::menuTitle());
            m_window->setCentralWidget(&m_shell);
        }
        QWidget &top = m_window ? static_cast<QWidget &>(*m_window) : m_shell;
        top.resize(1280, 820);
        top.show();
        select(module);
    }

    TovelShellView &shell() { return m_shell; }
    // The console's window round the shell, with `ShellWindow::main`.
    QMainWindow *mainWindow() const { return m_window.get(); }
    AppState &app() const { return m_shell.session().appState(); }

    // The module's view of type View in the shell's column, once it is built
    // (the module host waits for the module availability).
    template <typename View>
    View *moduleView()
    {
        View *view = nullptr;
        waitUntil(
            [&] {
                QWidget *column = m_shell.workspaceColumn();
                view = column ? column->findChild<View *>() : nullptr;
                return view != nullptr;
            },
            kStandInFinishes);
        return view;
    }

    // Leaves for the other module through the shell's route and comes back.
    SheetGateFlipStage stage()
    {
        return {app(), [this] { select(m_leavesFor); }, [this] { select(m_module); }};
    }

    void select(TovelModule module)
    {
        EXPECT_TRUE(m_shell.switchToModule(module)) << rawValue(module).toStdString();
    }

private:
    std::unique_ptr<QMainWindow> m_window; // owns the shell when there is one
    std::unique_ptr<TovelShellView> m_alone;
    TovelShellView &m_shell;
    TovelModule m_module;
    TovelModule m_leavesFor;
};

} // namespace orvo::test
