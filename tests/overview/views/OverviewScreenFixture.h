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
        ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::settings)));
        view.reset(qobject_cast<OverviewModuleView *>(session->modules().makeView(TovelModule::overview, nullptr)));
        ASSERT_TRUE(view) << "the Overview's module entry makes its screen";
        view->resize(size);
        view->show();
        ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
        ASSERT_TRUE(state->isShown());
        ASSERT_TRUE(waitUntil([this] { return !state->isLoading() && state->layout()->hasLayout(); }, kStandInFinishes));
        view->refresh();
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
