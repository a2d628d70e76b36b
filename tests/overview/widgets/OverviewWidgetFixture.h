#pragma once

#include "overview/OverviewFixture.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "overview/OverviewState.h"

namespace orvo::test {

// A shell that vetoes every route, as one holding unsaved work does.
class VetoingHooks final : public WorkspaceHooks
{
public:
    bool allowsRoute(const TovelDestination &, std::optional<TovelModule>) const override { return false; }
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute, WorkCalendarEntry) override
    {
        co_return std::nullopt;
    }
    QWidget *mainWindow() const override { return nullptr; }
};

// The demo workspace ready and its session active, with its Overview state;
// the widget faces are built by the test over the session's stores.
class OverviewWidgetTest : public OverviewLayoutTest
{
protected:
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        overview = session->findChild<OverviewState *>();
        ASSERT_TRUE(overview);
        ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    }

    OverviewState *overview = nullptr;
};

} // namespace orvo::test
