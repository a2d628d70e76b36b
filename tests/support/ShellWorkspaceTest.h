#pragma once

#include "app/session/WorkspaceSession.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// The demo workspace open over the stand-in, for tests that show it in the
// console's shell: a test builds `stage` once it has picked the module, and
// the stage goes before the session it shows.
class ShellWorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standIn.installDemo();
        session = &workspace.open();
    }
    void TearDown() override
    {
        stage.reset();
        workspace.clear();
        states.clear();
        runs.clear();
    }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    std::unique_ptr<ShellSheetStage> stage;
};

} // namespace orvo::test
