#pragma once

#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"
#include "app/session/WorkspaceSession.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "editorial/EditorialJournal.h"

#include <gtest/gtest.h>

namespace orvo::test {

// The demo workspace open and ready, as the stand-in's demo answers it.
class DemoWorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
        session = &workspace.open();
    }

    void TearDown() override
    {
        workspace.clear();
        // Protected input still being written when the views closed ends
        // before the keychain under it goes.
        waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes);
        states.clear();
        runs.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
};

} // namespace orvo::test
