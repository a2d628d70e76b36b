#include "appstate/AppStateTestSupport.h"

#include "appstate/ConnectionMonitor.h"
#include "cache/CacheStore.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QFile>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using SignOut = AppStateTest;

localbackend::RequestMatch logoutMatch()
{
    return localbackend::RequestMatch::prefix(QStringLiteral("/auth/v1/logout"));
}

TEST_F(SignOut, TearsTheWorkspaceDownBeforeTellingTheBackend)
{
    AppState &s = newState();
    signInAndOpen();
    s.setStandingWatchInterval(std::chrono::hours(1));
    s.startStandingWatch();
    s.selectModule(TovelDestination::moduleOnly(TovelModule::events));
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    const qint64 generation = s.accessGeneration();

    backend->addFault(logoutMatch(), localbackend::Fault::suspend());
    auto signOut = s.signOut();
    ASSERT_TRUE(waitForSuspended());
    // While the backend is being told: nothing of the workspace is live.
    EXPECT_EQ(s.phase().kind, Kind::signingOut);
    EXPECT_EQ(s.accessGeneration(), generation + 1);
    EXPECT_EQ(s.moduleAvailability(), std::nullopt);
    EXPECT_FALSE(s.hasStandingWatch());
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
    EXPECT_EQ(s.cache().store(), nullptr);
    // ...while the identity and the module wait for the backend's answer.
    EXPECT_FALSE(s.workspaceIdentity().isEmpty());
    EXPECT_EQ(s.selectedModule(), TovelModule::events);
    EXPECT_TRUE(ReadOnlyGuardURLProtocol::workspaceReadOnly());

    // A second sign-out meanwhile does nothing.
    await(s.signOut(), kAuthFinishes);
    backend->releaseSuspended();
    await(std::move(signOut), kAuthFinishes);

    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);
    EXPECT_EQ(s.selectedModule(), TovelModule::overview);
    EXPECT_TRUE(s.workspaceIdentity().isEmpty());
    EXPECT_EQ(s.workspaceUserId(), std::nullopt);
    EXPECT_FALSE(ReadOnlyGuardURLProtocol::workspaceReadOnly());
    EXPECT_EQ(auth().currentSession(), std::nullopt);
    qsizetype logouts = 0;
    for (const auto &request : backend->requests())
        logouts += request.path.startsWith(QStringLiteral("/auth/v1/logout"));
    EXPECT_EQ(logouts, 1);

    // The next sign-in opens the Overview and no terminal loss followed the sign-out.
    signInAndOpen();
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.selectedModule(), TovelModule::overview);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
}

TEST_F(SignOut, WorksWithoutAWorkspaceAndWhenTheCleanUpFails)
{
    AppState &s = newState();
    signIn(auth());
    AppStateTestAccess::setPhase(s, AppPhase::error(QStringLiteral("boom")));
    await(s.signOut(), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);

    signInAndOpen();
    s.cache().store()->database().exec(QStringLiteral("DROP TABLE editorial_desks"));
    DiagnosticCapture capture;
    await(s.signOut(), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);
    EXPECT_TRUE(capture.contains(u"[Editorial Desk] Could not invalidate saved issues: "))
        << capture.lines().join(QLatin1Char('\n')).toStdString();
    // Later tests open the same cache file again.
    const QString file = s.cache().folderFor(tenantId()) + QStringLiteral("/cache.sqlite");
    ASSERT_TRUE(QFile::remove(file));
}

TEST_F(SignOut, SignInLinks)
{
    AppState &s = newState();
    await(s.bootstrap(), kAuthFinishes);
    phases.clear();
    for (const char *ignored : {"https://auth-callback?code=1", "auth-callback", ""}) {
        await(s.handleOpenURL(QUrl(QString::fromLatin1(ignored))), kAuthFinishes);
        EXPECT_TRUE(phases.isEmpty()) << ignored;
    }

    await(s.handleOpenURL(QUrl(QStringLiteral("zazazidor://auth-callback?code=not-a-code"))), kAuthFinishes);
    EXPECT_EQ(phases.value(0), Kind::authenticating);
    EXPECT_EQ(s.phase().kind, Kind::error);
    EXPECT_TRUE(s.phase().text.startsWith(QStringLiteral("Authentication failed: "))) << s.phase().text.toStdString();

    const QUrl link = signInLink();
    ASSERT_EQ(link.host(), QStringLiteral("auth-callback"));
    await(s.handleOpenURL(link), kAuthFinishes);
    EXPECT_TRUE(s.phase().isReady()) << s.phase().text.toStdString();
}

TEST_F(SignOut, SignInLinkOverTheShellKeepsIt)
{
    AppState &s = newState();
    signInAndOpen();
    const QString identity = s.workspaceIdentity();
    await(s.handleTerminalLoss(), kAuthFinishes);
    const AppPhase ready = s.phase();

    await(s.handleOpenURL(QUrl(QStringLiteral("zazazidor://auth-callback?code=stale"))), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::signInRequired);

    await(s.handleOpenURL(signInLink()), kAuthFinishes);
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(s.workspaceIdentity(), identity);
}

TEST_F(SignOut, InvitesAndOnboarding)
{
    AppState &s = newState();
    signIn(auth());
    answerAccess({{QStringLiteral("tovel_access_granted"), false}});
    await(s.completeSignIn(), kAuthFinishes);
    const AppPhase noAccess = s.phase();
    for (const char *blank : {"", "   "})
        EXPECT_EQ(await(s.redeemInvite(QString::fromLatin1(blank)), kAuthFinishes), QStringLiteral("Enter your invite code."));
    EXPECT_EQ(s.phase(), noAccess);

    // Onboarding sends only what was given, then decides again.
    answerAccess({{QStringLiteral("onboarding_completed"), false}});
    await(s.completeSignIn(), kAuthFinishes);
    ASSERT_EQ(s.phase().kind, Kind::onboarding);
    const qsizetype resolves = callsOf(kResolve);
    await(s.completeOnboarding(QStringLiteral("Studio"), QString(), std::nullopt), kAuthFinishes);
    const QJsonObject params = rest().rpcCalls(QStringLiteral("orvo_console_complete_onboarding")).last().params;
    EXPECT_EQ(params.keys(), QStringList{QStringLiteral("p_display_name")});
    EXPECT_EQ(callsOf(kResolve), resolves + 1);

    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/rpc/orvo_console_complete_onboarding")),
                      localbackend::Fault::status(400, R"({"message":"Display name taken"})"));
    await(s.completeOnboarding(QStringLiteral("Studio"), std::nullopt, std::nullopt), kAuthFinishes);
    EXPECT_EQ(s.phase(), AppPhase::error(QStringLiteral("Onboarding failed: Display name taken")));
}

} // namespace
} // namespace orvo::test
