// The desk on screen while the session recovers or must sign in again: once
// the gate is open again the desk reads at once, and its controls are back
// before its next periodic read.
#include "DeskShellFixture.h"
#include "DeskViewFixture.h"

#include "appstate/AppState.h"
#include "backend/TovelRequestDisposition.h"
#include "publishing/desk/EditorialDeskLifecycle.h"

#include <QCoreApplication>

#include <functional>

namespace orvo::test {
namespace {

struct GateLeg
{
    const char *name;
    std::function<QCoro::Task<void>(AppState &)> close;
    std::function<QCoro::Task<void>(AppState &)> reopen;
};

TEST_F(DeskShellTest, TheGateComingBackReadsTheDeskAtOnce)
{
    // The loop on a clock that stands still: only the gate's return may read.
    DeskTestSleeps sleeps;
    EditorialDeskLifecycle &loop = view().lifecycle();
    loop.hide();
    loop.setSleep(sleeps.sleep());
    loop.show(session->context());
    ASSERT_TRUE(waitUntil([&] { return desk().canWrite() && sleeps.sleeping() == 1; }, kStandInFinishes));

    const GateLeg legs[] = {
        {"recovery", [](AppState &app) { return app.handle(TovelRequestDisposition::retryWhenConnected()); },
         [](AppState &app) { return app.handleRecovered(); }},
        {"signing in again", [](AppState &app) { return app.handleTerminalLoss(); },
         [](AppState &app) { return app.completeSignIn(); }},
    };
    AppState &app = stage->app();
    for (const GateLeg &leg : legs) {
        SCOPED_TRACE(leg.name);
        await(leg.close(app), kStandInFinishes);
        ASSERT_NE(app.sessionGate(), TovelSessionGate::open);
        QCoreApplication::processEvents();
        EXPECT_FALSE(desk().canWrite()) << "nothing is written while the gate is shut";
        const int periodic = loop.periodicRefreshes();
        const int gateReads = loop.gateReads();

        await(leg.reopen(app), kStandInFinishes);
        ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
        EXPECT_TRUE(waitUntil([&] { return desk().canWrite() && desk().selectedIssue(); }, kStandInFinishes))
            << "the controls are back once the gate is open";
        EXPECT_EQ(loop.periodicRefreshes(), periodic) << "without waiting for the next periodic read";
        EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
        EXPECT_EQ(loop.gateReads(), gateReads + 1) << "one read for the gate's one move";
    }
}

} // namespace
} // namespace orvo::test
