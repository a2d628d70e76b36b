#include "app/launch/OnboardingView.h"

#include "appstate/AppState.h"
#include "design/theme/Fonts.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendClient.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

// The demo's second workspace, new and not set up yet, as its operator meets
// it: signed in with the mailed code over the stand-in's demo answers.
class OnboardingDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerBundledFonts();
        standIn.installDemo();
    }
    void TearDown() override
    {
        view.reset();
        states.clear();
        runs.clear();
    }

    AppState &signInAsSecondOperator()
    {
        AppState &state = states.newState();
        state.startedBootstrap = true;
        const QString email = QString::fromLatin1(localbackend::demo::kSecondEmail);
        await(states.auth().sendSignInCode(email), kStandInFinishes);
        await(states.auth().verifySignInCode(email, standIn.auth().lastCode(email).value_or(QString())),
              kStandInFinishes);
        await(state.completeSignIn(), kStandInFinishes);
        return state;
    }

    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    std::unique_ptr<OnboardingView> view;
};

// The organisation's name is the service's and locked: a new workspace has
// one, so its operator types their own name and goes on into the console.
TEST_F(OnboardingDemoTest, SecondWorkspaceOperatorGetsThroughSetup)
{
    AppState &state = signInAsSecondOperator();
    ASSERT_EQ(state.phase().kind, AppPhase::Kind::onboarding);
    EXPECT_EQ(state.phase().id, localbackend::demo::secondTenantId());

    view = std::make_unique<OnboardingView>(state, state.phase().id, runs.manager().client().http());
    view->resize(900, 860);
    view->show();
    auto *organisation = view->findChild<QLineEdit *>(QStringLiteral("displayName"));
    auto *name = view->findChild<QLineEdit *>(QStringLiteral("operatorName"));
    auto *next = view->findChild<QAbstractButton *>(QStringLiteral("continue"));
    ASSERT_TRUE(organisation && name && next);
    EXPECT_TRUE(waitUntil([&] { return !organisation->text().isEmpty(); }, kStandInFinishes))
        << "the workspace's own name, from the access answer";
    EXPECT_EQ(organisation->text(), QString::fromLatin1(localbackend::demo::kSecondTenantName));
    EXPECT_FALSE(next->isEnabled()) << "no name of the operator's yet";

    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Noor Haddad"));
    ASSERT_TRUE(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_EQ(view->model().step(), OnboardingModel::Step::mark);

    auto *enter = view->findChild<QAbstractButton *>(QStringLiteral("enter"));
    ASSERT_TRUE(enter && enter->isEnabled());
    QTest::mouseClick(enter, Qt::LeftButton);
    // Set up, the workspace opens (its new operator is asked for a photo first).
    EXPECT_TRUE(waitUntil([&] { return state.phase().kind == AppPhase::Kind::welcomePhoto || state.phase().isReady(); },
                          kStandInFinishes))
        << "phase " << int(state.phase().kind) << " " << state.phase().text.toStdString();
    EXPECT_EQ(view->model().errorMessage(), std::nullopt);
}

} // namespace
} // namespace orvo::test
