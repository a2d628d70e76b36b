/*
 * Runs the tenant service against the demo workspace and checks both what it answers and what it
 * lets a caller change. The fixture installs the demo and signs its user in before a test starts,
 * so tests about other callers replace or remove the bearer themselves. Changes are confirmed by
 * reading back through the service, not by looking into the stored tables. The last two tests
 * follow a missing and a wrongly signed sign-in to the errors that the client reports.
 */
#include "backend/TenantService.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "backend/TenantServiceTestSupport.h"
#include "localbackend/Jwt.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace orvo {
namespace {

// The demo workspace's answers, read through the real client by the demo
// user, signed in with the mailed code.
class TenantServiceDemoTest : public test::TenantServiceTest
{
protected:
    void SetUp() override
    {
        // The order counts: the base set-up comes first, then the demo data, and only then the
        // sign-in, so that the session obtained belongs to the demo user.
        TenantServiceTest::SetUp();
        standIn.installDemo();
        signIn(standIn.signedIn().accessToken);
    }
};

// The first answer supplies the tenant id for the later calls, so if access cannot be resolved the
// rest has nothing to work on.
TEST_F(TenantServiceDemoTest, SignedInDemoUserOwnsAnOpenWorkspaceWithAllModules)
{
    const TovelAccessContext access = run(service().resolveAccess("unknown", 0));
    EXPECT_EQ(access.tenantName, QStringLiteral("Orvo Demo Studio"));
    EXPECT_EQ(access.operatorRole, "owner");
    EXPECT_FALSE(access.operatorName.isEmpty());
    EXPECT_TRUE(access.tovelTenantEnabled);
    EXPECT_TRUE(access.tovelAccessGranted);
    EXPECT_TRUE(access.onboardingCompleted);
    EXPECT_FALSE(access.isReadOnly);
    EXPECT_NE(access.upgradeRequired, true);

    EXPECT_FALSE(run(service().needsWelcomePhoto(access.tenantId)));

    const TovelModuleAvailability modules = run(service().workspaceModules());
    // A set, so the order in which modules are listed is free, while a missing or an extra module
    // fails the comparison.
    const QSet<QString> all{"overview", "directory", "discovery", "events", "assets", "communications",
                            "outcomes", "publishing", "samples", "settings"};
    EXPECT_EQ(modules.operatorModules, all);
    EXPECT_EQ(modules.tenantModules, all);
    EXPECT_TRUE(modules.eventsEffective);
    EXPECT_TRUE(modules.samplesEnabled);
    EXPECT_FALSE(modules.samplesCompletionRequired);
    EXPECT_TRUE(modules.publishingStanding);

    // The demo's mark, signed from the logo bucket.
    const std::optional<QString> logo = run(service().tenantLogoURL(access.tenantId));
    // Must stop the test when there is no address, because the next lines dereference it.
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->startsWith(QLatin1String("https://"))) << logo->toStdString();
    // Only the bucket and folder are compared: the demo's logo is stored as an object, and a
    // signed address carries a token that is not fixed.
    EXPECT_TRUE(logo->contains(QLatin1String("/orvo-tenant-logos/tenants/"))) << logo->toStdString();
}

TEST_F(TenantServiceDemoTest, DemoOperatorCallsChangeTheWorkspace)
{
    run(service().updateOperatorName("Ana Demo"));
    EXPECT_EQ(run(service().resolveAccess("1.0", 1)).operatorName, "Ana Demo");
    // A name made of blanks is refused with an error, and the refusal must leave the stored name
    // alone: "Ana Demo" is still there further down.
    EXPECT_THROW(run(service().updateOperatorName("  ")), BackendError);

    // No operator name is passed, which means "leave it", not "clear it"; the access read
    // afterwards still has the earlier name. The logo is an https address, so it comes back
    // unchanged instead of being signed.
    run(service().completeOnboarding("Demo Studio Two", std::nullopt, "https://cdn.example.com/demo.png"));
    const TovelAccessContext access = run(service().resolveAccess("1.0", 1));
    EXPECT_EQ(access.tenantName, QStringLiteral("Demo Studio Two"));
    EXPECT_EQ(access.operatorName, "Ana Demo");
    EXPECT_EQ(run(service().tenantLogoURL(access.tenantId)), QStringLiteral("https://cdn.example.com/demo.png"));
}

// A membership made read-only is its own operator's: another member's
// changes nothing of theirs, and it is writable again once made so.
TEST_F(TenantServiceDemoTest, AccessAnswersTheOperatorsOwnReadOnlyMembership)
{
    // The session is kept here, unlike in the set-up, because its user id is needed to address the
    // operator's own membership.
    const AuthSession signedIn = standIn.signedIn();
    signIn(signedIn.accessToken);
    const QUuid workspace = localbackend::demo::tenantId();
    const QUuid self = signedIn.user.id;
    // A random id stands for some other member. The flag must stay off for the caller, which shows
    // that the lookup goes by operator and not by workspace alone.
    localbackend::demo::setOperatorReadOnly(standIn.rest(), workspace, QUuid::createUuid(), true);
    EXPECT_FALSE(run(service().resolveAccess("1.0", 1)).isReadOnly);
    localbackend::demo::setOperatorReadOnly(standIn.rest(), workspace, self, true);
    EXPECT_TRUE(run(service().resolveAccess("1.0", 1)).isReadOnly);
    localbackend::demo::setOperatorReadOnly(standIn.rest(), workspace, self, false);
    EXPECT_FALSE(run(service().resolveAccess("1.0", 1)).isReadOnly);
}

// The prefix picks the path: "ten_demo" goes to the organisation claim and "team_demo" to the team
// invite. Both end in a refusal returned as a value, not as an exception.
TEST_F(TenantServiceDemoTest, DemoOwnerCannotRedeemInvites)
{
    EXPECT_EQ(run(service().redeemInvite("ten_demo", std::nullopt)),
              (TenantService::InviteRedemption{false, "This account already belongs to an organization."}));
    EXPECT_EQ(run(service().redeemInvite("team_demo", "owner@demo.example")),
              (TenantService::InviteRedemption{false, "You are already a member of this organization."}));
}

TEST_F(TenantServiceDemoTest, DemoRefusesCallersWithoutASignIn)
{
    // Stores a logo address while still signed in. Without it, the empty answer at the end could
    // mean that there was no logo rather than that the row was hidden.
    run(service().completeOnboarding("Demo Studio Two", std::nullopt, "https://cdn.example.com/demo.png"));
    // An empty provider leaves the client without a bearer, so the requests that follow are made
    // without a user.
    http->setBearerProvider({});
    const auto error = runExpecting<PostgrestError>(service().resolveAccess("1.0", 1));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 401);
    // The workspace's own row reads as no row without a sign-in.
    EXPECT_EQ(run(service().tenantLogoURL(localbackend::demo::tenantId())), std::nullopt);
}

// A bearer the backend did not sign on a table read is refused (401
// PGRST301), never read as the anonymous caller; the console takes the code
// and status as a sign-in that has ended.
TEST_F(TenantServiceDemoTest, ForgedTokenOnATableReadIsRefusedAndClassified)
{
    const QJsonObject claims{{"sub", test::StandIn::kUserId}, {"role", "authenticated"},
                             {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
    // A signer with a fresh random key, which the backend does not share.
    signIn(localbackend::JwtSigner::random().sign(claims));

    const auto error = runExpecting<PostgrestError>(service().tenantLogoURL(localbackend::demo::tenantId()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 401);
    EXPECT_EQ(error->code(), "PGRST301");
    // Exactly one request: the refusal is reported at once, without a second attempt at the read.
    EXPECT_EQ(standIn.backend().requests(QStringLiteral("/rest/v1/orvo_tenants")).size(), 1);

    // fromError takes an exception pointer, so the error already caught is wrapped again. This
    // ties the client's error to the later decision: status and code must survive the conversion
    // for the result to be signInRequired.
    const TovelRequestFacts facts = TovelRequestFacts::fromError(std::make_exception_ptr(*error), true);
    EXPECT_EQ(facts.httpStatus, 401);
    EXPECT_EQ(facts.code, "PGRST301");
    EXPECT_EQ(TovelRequestDisposition(facts), TovelRequestDisposition::signInRequired());
}

} // namespace
} // namespace orvo
