#pragma once

// The Samples desk's walk in the console's shell: the workspace open on the
// demo, its screens, and the store the walk presses (the seeded walks in
// SamplesWalkTest.cpp, the traces that found faults in SamplesWalkFoundTest.cpp).

#include "support/DemoWorkspaceTest.h"
#include "samples/walk/SamplesWalkStore.h"

#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {

class SamplesWalkTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.samples";
        DemoWorkspaceTest::SetUp();
        screens = std::make_unique<SamplesWalkScreens>(*session, session->samplesState(), standIn,
                                                       runs.manager().client().network());
    }

    void TearDown() override
    {
        screens.reset();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        DemoWorkspaceTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    SamplesWalkStore walkStore(SamplesWalkFocus focus = SamplesWalkFocus::all)
    {
        return SamplesWalkStore(session->samplesState(), standIn, session->appState(), *screens, focus);
    }

    std::unique_ptr<SamplesWalkScreens> screens;
};

} // namespace orvo::test
