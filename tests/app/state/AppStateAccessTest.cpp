#include "appstate/AppStateTestSupport.h"

#include "backend/BackendFailureText.h"
#include "backend/TovelAccessError.h"
#include "cache/CacheStore.h"
#include "localbackend/Jwt.h"
#include "platform/backend/auth/AuthSession.h"
#include "platform/paths/AppPaths.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <functional>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using Access = AppStateTest;

TEST_F(Access, ColdStartWithoutSavedSignInShowsSignIn)
{
    AppState &s = newState();
    await(s.bootstrap(), kAuthFinishes);
    EXPECT_EQ(phases, (QList<Kind>{Kind::launching, Kind::unauthenticated}));
    // An open gate does not mean somebody is signed in: here it is open on the sign-in screen,
    // while the guard reports no session.
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_TRUE(s.observing());
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
}

TEST_F(Access, SignInResolvesAndOpensTheWorkspace)
{
    AppState &s = newState();
    await(s.bootstrap(), kAuthFinishes);
    signInAndOpen();

    // Ready again once the demo workspace's logo is read (it is not waited for).
    EXPECT_EQ(phases, (QList<Kind>{Kind::launching, Kind::unauthenticated, Kind::resolvingTenant, Kind::ready,
                                   Kind::ready}));
    const TenantContext *context = s.phase().readyContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->tenantId, tenantId());
    EXPECT_EQ(context->tenantName, QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(context->operatorName, QStringLiteral("Dena Okoro"));
    // The identity joins user and tenant, in that order, so it differs when either one does.
    EXPECT_EQ(s.workspaceIdentity(), uuidText(userId()) + QStringLiteral("-") + uuidText(tenantId()));
    // Two UUID texts of 36 characters and the hyphen between them: 36 + 1 + 36 = 73.
    EXPECT_EQ(s.workspaceIdentity().size(), 73);
    EXPECT_EQ(s.workspaceUserId(), userId());
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
    EXPECT_EQ(s.cache().tenantId(), tenantId());
    EXPECT_NE(s.moduleAvailability(), std::nullopt);
    // One opening counts as one change of availability; the second ready phase, for the logo, does
    // not raise the revision again.
    EXPECT_EQ(s.moduleAvailabilityRevision(), 1);

    // The running client's version and build go with every resolution.
    const QJsonObject params = rest().rpcCalls(QString::fromLatin1(kResolve)).last().params;
    EXPECT_EQ(params.value(QStringLiteral("p_client_version")).toString(), QStringLiteral("1.0.0"));
    EXPECT_EQ(params.value(QStringLiteral("p_client_build")).toInteger(), 100);
}

TEST_F(Access, ColdStartWithSavedSignInOpensTheWorkspace)
{
    // This state serves just to get a sign-in saved; the state under test is the second one, which
    // has to find that sign-in at start-up.
    newState();
    signIn(auth());
    AppState &second = newState();
    // Cleared after the second state exists, so the launching entry expected below is announced by
    // bootstrap itself and is not left over from the first state.
    phases.clear();
    await(second.bootstrap(), kAuthFinishes);
    EXPECT_EQ(phases, (QList<Kind>{Kind::launching, Kind::resolvingTenant, Kind::ready, Kind::ready}));
}

TEST_F(Access, GatesOfTheAccessDecision)
{
    // A row patches the access answer, which by default grants an owner a finished workspace, so
    // it names just the fields that matter to its gate.
    struct Case
    {
        const char *name;
        QJsonObject patch;
        bool welcome;
        // Compared as a whole, so the sentence, the minimum version or the tenant id carried by
        // the phase must match as well as its kind.
        AppPhase expected;
    };
    // An explicit JSON null, as opposed to a missing key. A null minimum version and build must
    // come out as 0.0.0 and 0.
    const QJsonValue none = QJsonValue::Null;
    // The rows also fix precedence and spelling. With the tenant's console disabled, the tenant
    // sentence is shown even though the operator flag is true. The role is compared exactly: the
    // default owner gets the onboarding screen, while "Owner" with a capital is told to wait, the
    // same as admin.
    const Case cases[] = {
        {"upgrade with minimum",
         {{QStringLiteral("upgrade_required"), true}, {QStringLiteral("min_supported_version"), QStringLiteral("3.0")},
          {QStringLiteral("min_supported_build"), 7}},
         false,
         AppPhase::upgradeRequired(QStringLiteral("3.0"), 7)},
        {"upgrade naming no minimum",
         {{QStringLiteral("upgrade_required"), true}, {QStringLiteral("min_supported_version"), none},
          {QStringLiteral("min_supported_build"), none}},
         false,
         AppPhase::upgradeRequired(QStringLiteral("0.0.0"), 0)},
        {"operator without access",
         {{QStringLiteral("tovel_access_granted"), false}, {QStringLiteral("tovel_operator_access"), false}},
         false,
         AppPhase::noTovelAccess(AppState::operatorWithoutAccessText())},
        {"console not enabled (operator flag not consulted)",
         {{QStringLiteral("tovel_access_granted"), false}, {QStringLiteral("tovel_tenant_enabled"), false},
          {QStringLiteral("tovel_operator_access"), true}},
         false,
         AppPhase::noTovelAccess(AppState::tenantWithoutAccessText())},
        {"onboarding by the owner", {{QStringLiteral("onboarding_completed"), false}}, false,
         AppPhase::onboarding(tenantId())},
        {"onboarding, role Owner is not owner",
         {{QStringLiteral("onboarding_completed"), false}, {QStringLiteral("operator_role"), QStringLiteral("Owner")}},
         false,
         AppPhase::noTovelAccess(AppState::ownerStillSettingUpText())},
        {"onboarding, admin",
         {{QStringLiteral("onboarding_completed"), false}, {QStringLiteral("operator_role"), QStringLiteral("admin")}},
         false,
         AppPhase::noTovelAccess(AppState::ownerStillSettingUpText())},
    };
    // One state runs through all the rows, so a decision must replace whatever phase the row
    // before it left.
    AppState &s = newState();
    signIn(auth());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerAccess(c.patch);
        answer(kWelcome, c.welcome);
        // Moved off open on purpose, so that finding it open afterwards proves the decision itself
        // reopened it, even when the answer was a refusal.
        s.setSessionGate(TovelSessionGate::recovering);
        await(s.completeSignIn(), kAuthFinishes);
        EXPECT_EQ(s.phase(), c.expected);
        EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
        // None of these phases opens a workspace, so no identity may be published for them.
        EXPECT_TRUE(s.workspaceIdentity().isEmpty());
    }
}

TEST_F(Access, WelcomePhotoStepKeepsTheWorkspaceIdentity)
{
    AppState &s = newState();
    // The workspace is opened first, because the test is about what survives when the photo step
    // takes the place of a workspace already open.
    signInAndOpen();
    const QString identity = s.workspaceIdentity();
    // Set by hand before the new decision, so the check below shows that entering the photo step
    // leaves the read-only flag alone.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    answer(kWelcome, true);
    await(s.completeSignIn(), kAuthFinishes);

    ASSERT_EQ(s.phase().kind, Kind::welcomePhoto);
    EXPECT_EQ(s.phase().id, userId());
    EXPECT_EQ(s.phase().context->tenantId, tenantId());
    EXPECT_EQ(s.workspaceIdentity(), identity);
    EXPECT_EQ(s.workspaceUserId(), userId());
    EXPECT_TRUE(ReadOnlyGuardURLProtocol::workspaceReadOnly());
    // The identity stays but the rights shrink: the guard narrows to the photo step and the module
    // availability is withdrawn until the workspace opens again.
    EXPECT_EQ(guardState(), TovelBackendSessionState::welcomePhotoOnly);
    EXPECT_EQ(s.moduleAvailability(), std::nullopt);

    // Completing it for another tenant or user does nothing; for this one it opens.
    await(s.completeWelcomePhoto(otherTenantId(), userId()), kAuthFinishes);
    await(s.completeWelcomePhoto(tenantId(), QUuid::createUuid()), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::welcomePhoto);
    // Changed before the step is completed, so an access decision made from here on finds no photo
    // outstanding.
    answer(kWelcome, false);
    await(s.completeWelcomePhoto(tenantId(), userId()), kAuthFinishes);
    EXPECT_TRUE(s.phase().isReady());
}

TEST_F(Access, FailuresOfTheResolution)
{
    struct Case
    {
        const char *name;
        localbackend::Fault fault;
        AppPhase expected;
        // Tells the two families of failure apart. No connection or a 503 may pass, so phase and
        // gate both go to recovering; a definite refusal such as 403 or 400 is a finished answer
        // and leaves the gate open.
        TovelSessionGate gate;
    };
    // The server's message is not what picks the sentence. P0001 with "Workspace suspended" yields
    // the general text, PGRST202 yields the text looked up for that code, and a 400 with an empty
    // body falls back to a fixed sentence.
    const Case cases[] = {
        {"unreachable", localbackend::Fault::drop().persistent(), AppPhase::of(Kind::recovering),
         TovelSessionGate::recovering},
        {"service away", localbackend::Fault::status(503).persistent(), AppPhase::of(Kind::recovering),
         TovelSessionGate::recovering},
        {"permission denied",
         localbackend::Fault::status(403, R"({"code":"42501","message":"permission denied for function x"})")
             .persistent(),
         AppPhase::noTovelAccess(AppState::accessDeniedText()), TovelSessionGate::open},
        {"an unknown refusal shows the general sentence, never the server's text",
         localbackend::Fault::status(400, R"({"code":"P0001","message":"Workspace suspended"})").persistent(),
         AppPhase::error(QString::fromUtf8(backend_failure_text::kGeneral)), TovelSessionGate::open},
        {"a known code shows its sentence",
         localbackend::Fault::status(404, R"({"code":"PGRST202","message":"Could not find the function public.orvo_tovel_resolve_access"})")
             .persistent(),
         AppPhase::error(*backend_failure_text::forCode(QStringLiteral("PGRST202"))), TovelSessionGate::open},
        {"empty answer", localbackend::Fault::status(400, "").persistent(),
         AppPhase::error(QStringLiteral("The workspace could not be opened.")), TovelSessionGate::open},
    };
    AppState &s = newState();
    signIn(auth());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Put back to open so that a recovering gate after the run comes from this row's failure
        // and not from the row before.
        s.setSessionGate(TovelSessionGate::open);
        const quint64 fault = backend->addFault(rpcMatch(kResolve), c.fault);
        await(s.completeSignIn(), kAuthFinishes);
        // The faults are persistent and would go on matching the resolve call, so this one is
        // taken away by its handle before the next row adds its own.
        backend->removeFault(fault);
        EXPECT_EQ(s.phase(), c.expected);
        EXPECT_EQ(s.sessionGate(), c.gate);
    }

    // No row: the operator is in no workspace.
    answer(kResolve, QJsonArray{});
    // An empty array is a successful reply with zero rows, so this outcome comes from reading the
    // answer and not from the failure handling above.
    await(s.completeSignIn(), kAuthFinishes);
    EXPECT_EQ(s.phase(),
              AppPhase::noTovelAccess(TovelAccessError::descriptionFor(TovelAccessError::Kind::noWorkspaceMembership)));
}

TEST_F(Access, FailureWithTheWorkspaceShowingKeepsIt)
{
    AppState &s = newState();
    signInAndOpen();
    const AppPhase ready = s.phase();
    backend->addFault(rpcMatch(kResolve), localbackend::Fault::status(400, R"({"message":"nope"})").persistent());
    // Passing the context on screen marks this as a re-check of an open workspace. The same kind
    // of refusal without one ends on the error screen, as the table of failures shows.
    await(s.resolveAccess(*ready.readyContext(), false), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);

    // The persistent 400 is removed first, otherwise it could still answer in place of the dropped
    // connection.
    backend->clearFaults();
    backend->addFault(rpcMatch(kResolve), localbackend::Fault::drop().persistent());
    await(s.resolveAccess(*ready.readyContext(), false), kAuthFinishes);
    EXPECT_EQ(s.phase(), ready);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::recovering);
    // The phase is still ready while the guard has no active session, so the phase alone does not
    // tell whether the backend can be used.
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
}

TEST_F(Access, UnreadableLogoOpensWithoutOne)
{
    AppState &s = newState();
    // Just the tenants table fails, and it keeps failing; the resolve call itself is answered, so
    // the logo is the one thing missing.
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants")),
                      localbackend::Fault::status(500).persistent());
    signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.phase().readyContext()->tenantLogoUrl, std::nullopt);
}

// The workspace opens before its logo's address is answered and shows the logo
// when it arrives; a new decision meanwhile keeps that answer off it, and the
// same workspace opened again keeps the logo it showed until the new one.
TEST_F(Access, LogoArrivesAfterTheWorkspaceOpens)
{
    // Replaces the whole table with a single row for this tenant, so a later call changes the
    // address that the next read returns.
    const auto setLogo = [this](const QString &address) {
        standIn.rest().setTable("orvo_tenants",
                                QJsonArray{QJsonObject{{"id", uuidText(tenantId())}, {"logo_url", address}}},
                                localbackend::RestService::TableSpec{
                                    {{"id", localbackend::ColumnType::Uuid}, {"logo_url"}}, std::nullopt});
    };
    // The fault is not persistent, so it is added again before the second opening.
    const auto holdLogo = [this] {
        backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants")),
                          localbackend::Fault::suspend());
    };
    const QString first = QStringLiteral("https://cdn.example.com/first.png");
    AppState &s = newState();
    setLogo(first);
    signIn(auth());

    holdLogo();
    // Kept as a running task and not awaited yet: the phase turns ready while the logo read is
    // still held, but the task finishes after that read.
    auto opening = s.resolveAccess(std::nullopt, false);
    ASSERT_TRUE(waitForSuspended());
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.phase().readyContext()->tenantLogoUrl, std::nullopt);
    backend->releaseSuspended();
    await(std::move(opening), kAuthFinishes);
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.phase().readyContext()->tenantLogoUrl, first);

    setLogo(QStringLiteral("https://cdn.example.com/second.png"));
    holdLogo();
    // Resolved with the context on screen, which carries the first logo; that is where the address
    // shown during the wait comes from.
    auto again = s.resolveAccess(*s.phase().readyContext(), false);
    ASSERT_TRUE(waitForSuspended());
    EXPECT_EQ(s.phase().readyContext()->tenantLogoUrl, first);
    // Stands for a newer access decision. When the held read is released with second.png, its
    // generation is out of date and the result is dropped, so first.png stays.
    AppStateTestAccess::advanceGeneration(s);
    backend->releaseSuspended();
    await(std::move(again), kAuthFinishes);
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.phase().readyContext()->tenantLogoUrl, first) << "a logo read for an older decision";
}

TEST_F(Access, StaleResolutionChangesNothing)
{
    AppState &s = newState();
    signIn(auth());
    // A resolution waits on the backend at two points, the access call and then the photo
    // question. Holding each in turn checks that staleness is tested after both.
    for (const char *procedure : {kResolve, kWelcome}) {
        SCOPED_TRACE(procedure);
        // The answers are chosen so that applying them would show. A late access answer would
        // refuse entry, and a late photo answer would open the photo step. The comparison is of
        // pointers, which works because the loop's list holds kResolve itself.
        answerAccess(procedure == kResolve ? QJsonObject{{QStringLiteral("tovel_access_granted"), false}}
                                           : QJsonObject{});
        answer(kWelcome, true);
        suspendNext(procedure);
        auto run = s.resolveAccess(std::nullopt, false);
        ASSERT_TRUE(waitForSuspended());
        // Taken while the request is held, so it is the resolving phase; the abandoned run must
        // leave even that in place, as cleaning up belongs to the newer decision.
        const AppPhase before = s.phase();
        const TovelSessionGate gate = s.sessionGate();
        AppStateTestAccess::advanceGeneration(s);
        backend->releaseSuspended();
        await(std::move(run), kAuthFinishes);
        EXPECT_EQ(s.phase(), before);
        EXPECT_EQ(before.kind, Kind::resolvingTenant);
        EXPECT_EQ(s.sessionGate(), gate);
        EXPECT_TRUE(s.workspaceIdentity().isEmpty());
    }
}

TEST_F(Access, LastStartedResolutionWins)
{
    AppState &s = newState();
    signIn(auth());
    answerAccess({{QStringLiteral("tovel_access_granted"), false}});
    // Holds one call, so the first resolution stops here while the second, started below, passes
    // through to the end.
    suspendNext(kResolve);
    auto first = s.resolveAccess(std::nullopt, false);
    ASSERT_TRUE(waitForSuspended());
    answerAccess({});
    await(s.resolveAccess(std::nullopt, false), kAuthFinishes);
    ASSERT_TRUE(s.phase().isReady());
    // The count is noted because a late result could change the phase and change it back; checking
    // for ready alone would miss that.
    const qsizetype changes = phases.size();
    backend->releaseSuspended();
    await(std::move(first), kAuthFinishes);
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(phases.size(), changes);
}

TEST_F(Access, SignInOverTheShellKeepsItForTheSamePerson)
{
    AppState &s = newState();
    signInAndOpen();
    const QString identity = s.workspaceIdentity();
    const std::optional<TovelModuleAvailability> availability = s.moduleAvailability();
    // With the shell open, the loss raises the sign-in over it: the phase stays ready and the gate
    // alone asks for the sign-in.
    await(s.handleTerminalLoss(), kAuthFinishes);
    ASSERT_EQ(s.sessionGate(), TovelSessionGate::signInRequired);
    ASSERT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.workspaceIdentity(), identity);

    // Connected after the loss, so it counts changes made by the new sign-in. A brief clearing
    // would escape a check of the final value.
    int availabilityCleared = 0;
    QObject::connect(&s, &AppState::moduleAvailabilityChanged, &s, [&] {
        if (!s.moduleAvailability())
            ++availabilityCleared;
    });
    // Passing through the resolving phase would take the shell off the screen, so every phase
    // change is checked, not just the last.
    QObject::connect(&s, &AppState::phaseChanged, &s, [&] { EXPECT_NE(s.phase().kind, Kind::resolvingTenant); });
    await(s.completeSignIn(), kAuthFinishes);
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(s.workspaceIdentity(), identity);
    EXPECT_EQ(availabilityCleared, 0);
}

TEST_F(Access, TerminalLossWithoutTheShellReturnsToSignIn)
{
    AppState &s = newState();
    signIn(auth());
    // Leads to the photo step, a signed-in phase without a shell. The same loss that keeps the
    // shell in the test above must fall back to the sign-in screen here.
    answer(kWelcome, true);
    await(s.completeSignIn(), kAuthFinishes);
    ASSERT_EQ(s.phase().kind, Kind::welcomePhoto);
    const qint64 generation = s.accessGeneration();
    await(s.handleTerminalLoss(), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::unauthenticated);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
    // The step forward makes any resolution still under way stale, so its late answer cannot bring
    // the lost session back on screen.
    EXPECT_EQ(s.accessGeneration(), generation + 1);
    EXPECT_EQ(s.workspaceUserId(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
}

TEST_F(Access, SignOutNotStartedHereIsATerminalLoss)
{
    AppState &s = newState();
    // Bootstrap leaves the state observing the client, as the first test checks; nothing below
    // tells the state about the sign-out directly.
    await(s.bootstrap(), kAuthFinishes);
    signInAndOpen();
    // Another part of the program signs out through the client itself.
    await(authClient().signOut(), kAuthFinishes);
    // Waited for separately, since the end of the client's sign-out does not promise that the
    // state has already reacted to it.
    ASSERT_TRUE(waitUntil([&] { return s.sessionGate() == TovelSessionGate::signInRequired; }, kAuthFinishes));
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_FALSE(s.workspaceIdentity().isEmpty());
}

TEST_F(Access, RecoveryAfterAnUnreachableStart)
{
    newState();
    signIn(auth());
    // An expired session cannot be used as saved, so bootstrap has to ask the token endpoint,
    // which is the one made unreachable below.
    expireSavedSession();
    AppState &s = newState();
    const quint64 down = backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/auth/v1/token")),
                                           localbackend::Fault::drop().persistent());
    await(s.bootstrap(), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::recovering);
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::recovering);

    // The backend comes back and the token refresh arrives.
    backend->removeFault(down);
    // Neither bootstrap nor completeSignIn is called again: the refreshed session alone must carry
    // the state from recovering to ready.
    await(authClient().refreshSession(), kAuthFinishes);
    ASSERT_TRUE(waitUntil([&] { return s.phase().isReady(); }, kAuthFinishes));
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
}

// A saved sign-in whose token the backend never signed (garbage, signed with
// another secret, or unsigned) is refused with 401 PGRST301: the console asks
// for a sign-in again rather than showing the server's text.
TEST_F(Access, ASavedTokenTheBackendNeverSignedAsksForASignIn)
{
    // JWT parts use the URL alphabet without padding; ordinary Base64 would make the token
    // malformed and the unsigned case would repeat the garbage one.
    const auto base64Url = [](const QByteArray &bytes) {
        return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    using Forge = std::function<QString(const QJsonObject &claims)>;
    const struct
    {
        const char *name;
        Forge token;
    } cases[] = {
        {"garbage", [](const QJsonObject &) { return QStringLiteral("not-a-token"); }},
        {"signed with another secret",
         [](const QJsonObject &claims) { return localbackend::JwtSigner::random().sign(claims); }},
        {"unsigned (alg none)",
         [&](const QJsonObject &claims) {
             // An unsigned token is still three parts, header.payload.signature, with the last one
             // empty, hence the closing dot.
             return QString::fromLatin1(base64Url(R"({"alg":"none","typ":"JWT"})") + '.'
                                        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + '.');
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newState();
        signIn(auth());
        // The claims are otherwise good, with the real user, the expected role and an hour left to
        // run, so the signature is what gets the forged tokens refused.
        const QJsonObject claims{{"sub", userId().toString(QUuid::WithoutBraces)}, {"aud", "authenticated"},
                                 {"role", "authenticated"}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
        // Starts from a session that was really stored and swaps the access token alone, so it
        // loads normally and is not turned away as unreadable.
        AuthSession saved = AuthSession::fromStoredJson(storedSession().value_or(QByteArray()));
        saved.accessToken = c.token(claims);
        // Written before the next state is created, because that state's bootstrap is what reads
        // it.
        console.keychain.setItem(location().service, location().account, saved.toStoredJson());

        AppState &s = newState();
        phases.clear();
        await(s.bootstrap(), kAuthFinishes);
        // Stops the test if nothing was recorded, since last() must not be called on an empty
        // list.
        ASSERT_FALSE(phases.isEmpty());
        EXPECT_EQ(phases.last(), Kind::unauthenticated);
        EXPECT_FALSE(phases.contains(Kind::error)) << s.phase().text.toStdString();
        EXPECT_EQ(s.sessionGate(), TovelSessionGate::open);
        EXPECT_EQ(guardState(), TovelBackendSessionState::none);
    }
}

TEST_F(Access, UnreadableKeychainShowsTheErrorScreen)
{
    keychain.setUnavailable();
    AppState &s = newState();
    await(s.bootstrap(), kAuthFinishes);
    EXPECT_EQ(s.phase().kind, Kind::error);
    EXPECT_FALSE(s.phase().text.isEmpty());
    // Unlike a refused resolution, which shows an error with the gate open, storage that cannot be
    // read has a gate value of its own.
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::storageUnavailable);
}

TEST_F(Access, EditorialDeskCopiesGoWhenTheWorkspaceChanges)
{
    AppState &s = newState();
    signInAndOpen();
    CacheStore *store = s.cache().store();
    ASSERT_TRUE(store);
    // The data folder is the test process's: an earlier test's desk may have
    // saved its copies there (whether it did before that test ended is a
    // matter of timing), and a first opening keeps them, its cache not open
    // yet as it decides. The count starts from none.
    store->database().exec(QStringLiteral("DELETE FROM editorial_desks"));
    store->database().exec(
        QStringLiteral("INSERT INTO editorial_desks (key, tenant, actor, permissions, updated_ms, payload)"
                       " VALUES ('%1/%2/default/active/issue', '%1', '%2', x'00', 0, x'00')")
            .arg(uuidText(tenantId()), uuidText(userId())));
    // Asks for the store again on every call, so the pointer taken above is not relied on after
    // the workspace has been opened afresh.
    const auto count = [&] {
        SqliteStatement query =
            s.cache().store()->database().prepare(QStringLiteral("SELECT count(*) FROM editorial_desks"));
        query.step();
        return query.columnInt64(0);
    };
    // Checks that the row went in; without it the final count of zero would prove nothing.
    ASSERT_EQ(count(), 1);
    // Re-resolving the workspace on screen keeps them; opening afresh removes them.
    await(s.resolveAccess(*s.phase().readyContext(), false), kAuthFinishes);
    EXPECT_EQ(count(), 1);
    // The gate is open at this point, so this is a fresh opening, not a sign-in over a shell that
    // lost its session.
    await(s.completeSignIn(), kAuthFinishes);
    EXPECT_EQ(count(), 0);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// A cache folder that cannot hold the read cache ends start-up on the error
// screen naming the folder, not on the launch spinner.
TEST_F(AppStateTest, UnusableCacheFolderShowsAnErrorNamingIt)
{
    const QString cacheFolder = QDir(AppPaths::caches().root()).filePath(QString::fromLatin1(AppPaths::kReadCacheFolder));
    QDir(cacheFolder).removeRecursively();
    // An ordinary file under the folder's name keeps the directory from being created there. The
    // real folder has to go first, or the file could not be opened for writing.
    QFile blocker(cacheFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    AppState &s = newState();
    signInAndOpen();
    // Removed before the checks, as the data folder belongs to the whole test process and the file
    // would block the cache of later tests.
    QFile::remove(cacheFolder);
    EXPECT_EQ(s.phase().kind, AppPhase::Kind::error);
    // The message shows the path in the platform's form, so it is converted before the search; on
    // Windows the separators would otherwise differ.
    EXPECT_TRUE(s.phase().text.contains(QDir::toNativeSeparators(cacheFolder))) << s.phase().text.toStdString();
}

// A task nobody awaits that fails unexpectedly ends on the error screen.
TEST_F(AppStateTest, DetachedFailureEndsOnTheErrorScreen)
{
    AppState &s = newState();
    // The co_return is never reached, but it makes the lambda a coroutine, so the exception is
    // stored in the task and comes out where the task is awaited, not at this call.
    s.runDetached([]() -> QCoro::Task<void> {
        throw std::runtime_error("boom");
        co_return;
    }());
    // Checked without waiting: the task has nothing to wait for, so the failure has already been
    // reported when runDetached returns.
    EXPECT_EQ(s.phase().kind, AppPhase::Kind::error);
    // Looks at the end of the text, which leaves room for a lead-in before the exception's own
    // message.
    EXPECT_TRUE(s.phase().text.endsWith(QStringLiteral("boom")));
}

} // namespace
} // namespace orvo::test
