#pragma once

#include "overview/OverviewFixture.h"

#include "overview/OverviewState.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewFieldHost.h"
#include "overview/views/OverviewModuleView.h"

#include <QAbstractButton>
#include <QLabel>

#include <memory>

namespace orvo::test {

// The session's own Overview screen, made by its module entry and shown
// offscreen with the Overview selected, once its start-up load has ended.
inline std::unique_ptr<OverviewModuleView> openOverviewScreen(WorkspaceSession &session, OverviewState &state,
                                                              QSize size = QSize(1600, 900))
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    EXPECT_TRUE(session.appState().selectModule(TovelDestination::moduleOnly(TovelModule::settings)));
    std::unique_ptr<OverviewModuleView> view(
        qobject_cast<OverviewModuleView *>(session.modules().makeView(TovelModule::overview, nullptr)));
    if (!view) {
        ADD_FAILURE() << "the Overview's module entry makes its screen";
        return view;
    }
    view->resize(size);
    view->show();
    EXPECT_TRUE(session.appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    EXPECT_TRUE(state.isShown());
    EXPECT_TRUE(waitUntil([&] { return !state.isLoading() && state.layout()->hasLayout(); }, kStandInFinishes));
    view->refresh();
    return view;
}

// The demo workspace's own Overview screen, made by its module entry, shown
// offscreen with the Overview selected and its start-up load ended.
class OverviewScreenTest : public OverviewLayoutTest
{
protected:
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        state = session->findChild<OverviewState *>();
        ASSERT_TRUE(state);
    }

    void TearDown() override
    {
        view.reset();
        OverviewLayoutTest::TearDown();
    }

    // Builds the screen (after the test set the server's layout) and waits
    // for its load.
    void openScreen(QSize size = QSize(1600, 900))
    {
        view = openOverviewScreen(*session, *state, size);
        ASSERT_TRUE(view);
    }

    OverviewConsoleView *console() const { return view->console(); }

    template <typename W = QWidget>
    W *find(const QString &name, QWidget *in = nullptr) const
    {
        return (in ? in : static_cast<QWidget *>(view.get()))->findChild<W *>(name);
    }
    QString textOf(const QString &name, QWidget *in = nullptr) const
    {
        auto *label = find<QLabel>(name, in);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The message a desk slot's body shows.
    QString slotMessage(int slot) const
    {
        QWidget *card = find(QStringLiteral("deskSlot%1").arg(slot), console());
        return card ? textOf(QStringLiteral("message"), card) : QStringLiteral("<no slot>");
    }

    OverviewState *state = nullptr;
    std::unique_ptr<OverviewModuleView> view;
};

} // namespace orvo::test
