#pragma once

#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "backend/TovelModule.h"
#include "support/Await.h"
#include "support/SheetGateFlip.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

namespace orvo::test {

// The gate-flip table in the console's own shell: the session shown in a
// shell window with one module selected, its module view built by the shell
// from the session's registry, as the operator has it. The table's module
// switch leaves for `leavesFor` (Settings unless told; a Settings sheet's
// table leaves for another module).
class ShellSheetStage
{
public:
    ShellSheetStage(WorkspaceSession &session, TovelModule module, TovelModule leavesFor = TovelModule::settings)
        : m_shell(session)
        , m_module(module)
        , m_leavesFor(leavesFor)
    {
        m_shell.resize(1280, 820);
        m_shell.show();
        select(module);
    }

    TovelShellView &shell() { return m_shell; }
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
    TovelShellView m_shell;
    TovelModule m_module;
    TovelModule m_leavesFor;
};

} // namespace orvo::test
