#include "appstate/AppStateTestSupport.h"

#include "backend/TovelRequestDisposition.h"

namespace orvo::test {
namespace {

using namespace std::chrono_literals;
using Kind = AppPhase::Kind;
using Session = AppStateTest;

constexpr auto kShortPause = 50ms;

// Lets the event loop run for a while (for "nothing further happens").
void settle(std::chrono::milliseconds time)
{
    pauseFor(time);
}

QCoro::Task<void> countCheck(int *checks)
{
    ++*checks;
    co_return;
}

// The first check waits a whole pause: a watch started with a workspace
// that just opened does not check it again at once; stopping it ends it.
TEST(StandingWatchTest, FirstCheckWaitsAFullPause)
{
    int checks = 0;
    StandingWatch watch;
    watch.setInterval(30ms);
    watch.start([&checks] { return countCheck(&checks); });
    EXPECT_EQ(checks, 0);
    ASSERT_TRUE(waitUntil([&] { return checks == 1; }, 5s));
    watch.stop();
    EXPECT_FALSE(watch.isRunning());
    const int stoppedAt = checks;
    settle(100ms);
    EXPECT_EQ(checks, stoppedAt);
}

TEST_F(Session, StandingWatchRepeatsAfterEachCheckEnds)
{
    AppState &s = newState();
    signInAndOpen();
    s.setStandingWatchInterval(kShortPause);
    const qsizetype before = callsOf(kResolve);
    s.startStandingWatch();
    s.startStandingWatch(); // still one watch
    ASSERT_TRUE(s.hasStandingWatch());
    ASSERT_TRUE(waitUntil([&] { return callsOf(kResolve) >= before + 2; }, kAuthFinishes));

    // While a check waits for its answer, no further check starts.
    suspendNext(kResolve);
    ASSERT_TRUE(waitForSuspended());
    const qsizetype during = callsOf(kResolve);
    settle(kShortPause * 8);
    EXPECT_EQ(callsOf(kResolve), during);
    EXPECT_EQ(backend->suspendedRequests().size(), 1);
    backend->releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return callsOf(kResolve) >= during + 2; }, kAuthFinishes));

    // The watch stops as soon as the gate leaves open, and a new one starts afresh.
    s.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(s.hasStandingWatch());
    settle(kShortPause * 2);
    const qsizetype stopped = callsOf(kResolve);
    settle(kShortPause * 6);
    EXPECT_EQ(callsOf(kResolve), stopped);
    s.setSessionGate(TovelSessionGate::open);
    EXPECT_FALSE(s.hasStandingWatch());
    s.startStandingWatch();
    EXPECT_TRUE(s.hasStandingWatch());
    EXPECT_TRUE(waitUntil([&] { return callsOf(kResolve) > stopped; }, kAuthFinishes));
}

// A listener of the gate that reads at once (a read begun on the session's
// return) finds everything the gate decides already holding.
TEST_F(Session, TheGateIsAnnouncedOnceItsStateHolds)
{
    AppState &s = newState();
    signInAndOpen();
    struct Seen
    {
        TovelSessionGate policy;
        bool refreshesAhead;
        bool watching;
    };
    std::optional<Seen> seen;
    QObject::connect(&s, &AppState::sessionGateChanged, &s, [&] {
        seen = Seen{s.auth().gateForPolicy(), s.auth().manager().client().auth().refreshesAhead(),
                    s.hasStandingWatch()};
    });
    const struct
    {
        TovelSessionGate gate;
        Seen expected;
    } steps[] = {
        {TovelSessionGate::recovering, {TovelSessionGate::recovering, true, false}},
        {TovelSessionGate::open, {TovelSessionGate::open, false, false}},
        {TovelSessionGate::signInRequired, {TovelSessionGate::signInRequired, false, false}},
    };
    s.startStandingWatch();
    ASSERT_TRUE(s.hasStandingWatch());
    for (const auto &step : steps) {
        SCOPED_TRACE(int(step.gate));
        seen.reset();
        s.setSessionGate(step.gate);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->policy, step.expected.policy);
        EXPECT_EQ(seen->refreshesAhead, step.expected.refreshesAhead);
        EXPECT_EQ(seen->watching, step.expected.watching);
    }
}

TEST_F(Session, StandingCheckRefreshesInPlace)
{
    AppState &s = newState();
    signInAndOpen();
    int republished = 0;
    QObject::connect(&s, &AppState::phaseChanged, &s, [&] { ++republished; });

    // Unchanged: the guard's flag is still written, the phase is not republished.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    await(s.checkStandingAccess(), kAuthFinishes);
    EXPECT_EQ(republished, 0);
    EXPECT_FALSE(ReadOnlyGuardURLProtocol::workspaceReadOnly());

    // The read-only flag and the operator's name change (renamed elsewhere): one republish.
    const QString identity = s.workspaceIdentity();
    answerAccess({{QStringLiteral("is_read_only"), true}, {QStringLiteral("operator_name"), QStringLiteral("Renamed")}});
    await(s.checkStandingAccess(), kAuthFinishes);
    EXPECT_EQ(republished, 1);
    EXPECT_TRUE(s.phase().readyContext()->isReadOnly);
    EXPECT_EQ(s.phase().readyContext()->operatorName, QStringLiteral("Renamed"));
    EXPECT_TRUE(ReadOnlyGuardURLProtocol::workspaceReadOnly());
    EXPECT_EQ(s.workspaceIdentity(), identity);

    // A network failure changes nothing.
    const AppPhase ready = s.phase();
    backend->addFault(rpcMatch(kResolve), localbackend::Fault::drop().persistent());
    await(s.checkStandingAccess(), kAuthFinishes);
    backend->clearFaults();
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
}

TEST_F(Session, StandingCheckHandsDeniedOrForeignAnswersToTheFullDecision)
{
    AppState &s = newState();
    signInAndOpen();
    answerAccess({{QStringLiteral("tovel_access_granted"), false}});
    await(s.checkStandingAccess(), kAuthFinishes);
    EXPECT_EQ(s.phase(), AppPhase::noTovelAccess(AppState::operatorWithoutAccessText()));

    // An answer naming another workspace never changes this one in place.
    answerAccess({});
    await(s.completeSignIn(), kAuthFinishes);
    ASSERT_TRUE(s.phase().isReady());
    answerAccess({{QStringLiteral("tenant_id"), uuidText(otherTenantId())}, {QStringLiteral("is_read_only"), true}});
    QObject::connect(&s, &AppState::phaseChanged, &s, [&] {
        if (const TenantContext *context = s.phase().readyContext()) {
            EXPECT_TRUE(context->tenantId == otherTenantId() || !context->isReadOnly);
        }
    });
    await(s.checkStandingAccess(), kAuthFinishes);
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.phase().readyContext()->tenantId, otherTenantId());
    EXPECT_TRUE(s.workspaceIdentity().endsWith(uuidText(otherTenantId())));
}

TEST_F(Session, StandingCheckDropsItsAnswerAfterSignOut)
{
    AppState &s = newState();
    signInAndOpen();
    answerAccess({{QStringLiteral("is_read_only"), true}});
    suspendNext(kResolve);
    auto check = s.checkStandingAccess();
    ASSERT_TRUE(waitForSuspended());
    await(s.signOut(), kAuthFinishes);
    backend->releaseSuspended();
    await(std::move(check), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);
    EXPECT_FALSE(ReadOnlyGuardURLProtocol::workspaceReadOnly());
}

TEST_F(Session, HandlingDispositions)
{
    AppState &s = newState();
    signInAndOpen();
    const AppPhase ready = s.phase();
    for (const TovelRequestDisposition &d : {TovelRequestDisposition::show(QStringLiteral("x")),
                                             TovelRequestDisposition::accessDenied(QStringLiteral("y")),
                                             TovelRequestDisposition::ignore()}) {
        await(s.handle(d), kAuthFinishes);
        EXPECT_EQ(s.phase(), ready);
        EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    }

    // Connection trouble with the shell on screen: the shell stays, the gate closes.
    await(s.handle(TovelRequestDisposition::retryWhenConnected()), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::recovering);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    // Already closed: nothing more.
    AppStateTestAccess::setPhase(s, AppPhase::of(Kind::resolvingTenant));
    await(s.handle(TovelRequestDisposition::retryWhenConnected()), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::resolvingTenant);

    // Before a workspace is open the recovery screen shows.
    s.setSessionGate(TovelSessionGate::open);
    await(s.handle(TovelRequestDisposition::retryWhenConnected()), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::recovering);

    // While signing out, even a lost sign-in is left to the sign-out.
    AppStateTestAccess::setPhase(s, AppPhase::of(Kind::signingOut));
    const qint64 generation = s.accessGeneration();
    await(s.handle(TovelRequestDisposition::signInRequired()), kAuthFinishes);
    EXPECT_EQ(s.accessGeneration(), generation);
    EXPECT_EQ(s.phase().kind, Kind::signingOut);
}

TEST_F(Session, ActivationRunsOneRevalidationForConcurrentCallers)
{
    AppState &s = newState();
    signInAndOpen();
    const qsizetype before = callsOf(kResolve);
    suspendNext(kResolve);
    auto first = s.activate();
    auto second = s.activate();
    ASSERT_TRUE(waitForSuspended());
    EXPECT_TRUE(s.hasActivation());
    backend->releaseSuspended();
    await(std::move(first), kAuthFinishes);
    await(std::move(second), kAuthFinishes);
    EXPECT_EQ(callsOf(kResolve), before + 1); // one re-validation, one standing check
    EXPECT_FALSE(s.hasActivation());
}

TEST_F(Session, RetryRestartsOrRevalidates)
{
    AppState &s = newState();
    signIn(auth());
    AppStateTestAccess::setPhase(s, AppPhase::error(QStringLiteral("boom")));
    phases.clear();
    await(s.retryConnection(), kAuthFinishes);
    // Ready again once the demo workspace's logo is read (it is not waited for).
    EXPECT_EQ(phases, (QList<Kind>{Kind::launching, Kind::resolvingTenant, Kind::ready, Kind::ready}));

    phases.clear();
    const qsizetype before = callsOf(kResolve);
    await(s.retryConnection(), kAuthFinishes);
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_EQ(callsOf(kResolve), before + 1);
}

TEST_F(Session, RefreshRebuildsTheContext)
{
    AppState &s = newState();
    signInAndOpen();
    answerAccess({{QStringLiteral("operator_name"), QStringLiteral("  New Name ")},
                  {QStringLiteral("tenant_name"), QStringLiteral("Renamed Studio")}});
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants")),
                      localbackend::Fault::status(500).persistent());
    await(s.refreshWorkspaceContext(), kAuthFinishes);
    const TenantContext *context = s.phase().readyContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->operatorName, QStringLiteral("New Name"));
    EXPECT_EQ(context->tenantName, QStringLiteral("Renamed Studio"));
    EXPECT_EQ(context->tenantLogoUrl, std::nullopt);
}

TEST_F(Session, RefreshForAnEarlierWorkspaceIsDropped)
{
    AppState &s = newState();
    signInAndOpen();
    suspendNext(kResolve);
    auto refresh = s.refreshWorkspaceContext();
    ASSERT_TRUE(waitForSuspended());
    answerAccess({{QStringLiteral("tenant_id"), uuidText(otherTenantId())},
                  {QStringLiteral("tenant_name"), QStringLiteral("Other")}});
    await(s.completeSignIn(), kAuthFinishes);
    ASSERT_EQ(s.phase().readyContext()->tenantId, otherTenantId());
    const AppPhase switched = s.phase();
    answerAccess({{QStringLiteral("tenant_name"), QStringLiteral("Late")}});
    backend->releaseSuspended();
    await(std::move(refresh), kAuthFinishes);
    EXPECT_EQ(s.phase(), switched);
}

// An access read sent earlier never undoes one sent later, whichever answers
// last: a refresh whose logo read answers after a standing check (its
// workspace name still shows: the check does not read names), a standing
// check whose answer is slow while a refresh begun after it lands, and two
// refreshes. Each both ways round: the workspace turned writable, and
// turned read-only.
TEST_F(Session, AnEarlierAccessReadNeverUndoesALaterOne)
{
    enum class Read { refresh, check };
    struct Order
    {
        Read earlier;
        Read later;
        const char *name;
    };
    const Order orders[] = {{Read::refresh, Read::check, "a refresh, then a check"},
                            {Read::check, Read::refresh, "a check, then a refresh"},
                            {Read::refresh, Read::refresh, "two refreshes"}};
    AppState &s = newState();
    signInAndOpen();
    const auto logo = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"));
    const auto read = [&s](Read which) { return which == Read::refresh ? s.refreshWorkspaceContext() : s.checkStandingAccess(); };
    for (const Order &order : orders) {
        for (const bool nowReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(order.name) + ", the workspace now " + (nowReadOnly ? "read-only" : "writable"));
            answerAccess({{QStringLiteral("is_read_only"), !nowReadOnly}});
            await(s.checkStandingAccess(), kAuthFinishes);
            ASSERT_EQ(s.phase().readyContext()->isReadOnly, !nowReadOnly);
            // The earlier read is answered with the access as it was; its
            // answer (a refresh: its logo's after it) is held.
            answerAccess({{QStringLiteral("is_read_only"), !nowReadOnly},
                          {QStringLiteral("tenant_name"), QStringLiteral("Earlier")}});
            const quint64 held = order.earlier == Read::refresh
                                     ? backend->addFault(logo, localbackend::Fault::suspend())
                                     : backend->addFault(rpcMatch(kResolve), localbackend::Fault::holdAnswer());
            auto earlier = read(order.earlier);
            ASSERT_TRUE(waitForSuspended());
            backend->removeFault(held);
            answerAccess({{QStringLiteral("is_read_only"), nowReadOnly}, {QStringLiteral("tenant_name"), QStringLiteral("Later")}});
            await(read(order.later), kAuthFinishes);
            ASSERT_EQ(s.phase().readyContext()->isReadOnly, nowReadOnly);
            backend->releaseSuspended();
            await(std::move(earlier), kAuthFinishes);
            EXPECT_EQ(s.phase().readyContext()->isReadOnly, nowReadOnly);
            EXPECT_EQ(ReadOnlyGuardURLProtocol::workspaceReadOnly(), nowReadOnly);
            // The name shown is the latest a refresh read.
            EXPECT_EQ(s.phase().readyContext()->tenantName,
                      order.later == Read::refresh ? QStringLiteral("Later") : QStringLiteral("Earlier"));
        }
    }
}

TEST_F(Session, RefreshClassifiesItsFailures)
{
    AppState &s = newState();
    signInAndOpen();
    const AppPhase ready = s.phase();
    backend->addFault(rpcMatch(kResolve), localbackend::Fault::status(400, R"({"message":"nope"})"));
    await(s.refreshWorkspaceContext(), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);

    backend->addFault(rpcMatch(kResolve), localbackend::Fault::drop().persistent());
    await(s.refreshWorkspaceContext(), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::recovering);
}

TEST_F(Session, StampsGoStaleWithTheWorkspace)
{
    AppState &s = newState();
    EXPECT_FALSE(s.isCurrentStamp(s.currentStamp())); // nothing open yet
    signInAndOpen();
    const TovelWorkspaceStamp stamp = s.currentStamp();
    EXPECT_TRUE(s.isCurrentStamp(stamp));
    await(s.completeSignIn(), kAuthFinishes); // a new access decision
    EXPECT_FALSE(s.isCurrentStamp(stamp));
}

} // namespace
} // namespace orvo::test
