#include "backend/AuthService.h"
#include "backend/AuthServiceTestSupport.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvo {
namespace {

using test::await;
using test::kAuthFinishes;

class AuthServiceSignInTest : public test::AuthServiceTest
{
};

TEST(EligibilityAnswerTest, FirstRowDecidesAndAWrongShapeFails)
{
    struct Row {
        const char *name;
        QJsonValue answer;
        bool eligible;
    };
    const std::vector<Row> rows{
        {"noRows", QJsonArray{}, false},
        {"refused", QJsonArray{QJsonObject{{"eligible", false}}}, false},
        {"firstRowWins", QJsonArray{QJsonObject{{"eligible", true}}, QJsonObject{{"eligible", false}}}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(eligibleFromAnswer(row.answer), row.eligible);
    }
    EXPECT_THROW(eligibleFromAnswer(QJsonObject{{"eligible", true}}), JsonError);
    EXPECT_THROW(eligibleFromAnswer(QJsonArray{QJsonObject{}}), JsonError);
    EXPECT_THROW(eligibleFromAnswer(QJsonArray{QJsonObject{{"eligible", "yes"}}}), JsonError);
}

TEST_F(AuthServiceSignInTest, EligibleDemoAddressSignsInWithTheTypedCodeAndIsRestoredByTheNextRun)
{
    AuthService &first = start();

    EXPECT_TRUE(await(first.isEligibleForLogin(email()), kAuthFinishes));
    EXPECT_TRUE(await(first.isEligibleForLogin(QStringLiteral("  Demo@ORVO-tovel.test")), kAuthFinishes));
    EXPECT_FALSE(await(first.isEligibleForLogin(QStringLiteral("someone@example.org")), kAuthFinishes));
    const QList<localbackend::RpcCall> calls =
        standIn.rest().rpcCalls(QString::fromLatin1(kEligibilityProcedure));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].params, (QJsonObject{{"p_email", email()}}));
    EXPECT_FALSE(calls[0].claims.has_value()) << "the check runs before anyone is signed in";

    await(first.sendSignInCode(email()), kAuthFinishes);
    const QList<localbackend::HttpRequest> sent = backend->requests(QStringLiteral("/auth/v1/otp"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].queryItem(QStringLiteral("redirect_to")), QStringLiteral("zazazidor://auth-callback"));
    EXPECT_TRUE(keychain.item(location().service, location().codeVerifierAccount()).has_value())
        << "the link's verifier is kept so the link completes later";
    EXPECT_EQ(first.currentSession(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    const QString code = standInAuth->lastCode(email()).value_or(QString());
    await(first.verifySignInCode(email(), code), kAuthFinishes);
    ASSERT_TRUE(first.currentSession().has_value());
    EXPECT_EQ(first.currentSession()->user.email, email());
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
    ASSERT_TRUE(storedSession().has_value());
    EXPECT_EQ(location().service, QStringLiteral("orvo-tovel.auth"));
    EXPECT_EQ(location().account, QStringLiteral("sb-localhost-%1-auth-token").arg(backend->port()));

    // A data call now passes the guard with the user's token.
    EXPECT_TRUE(await(first.isEligibleForLogin(email()), kAuthFinishes));

    const QUuid userId = first.currentSession()->user.id;
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    AuthService &next = start();
    EXPECT_EQ(await(next.restoreSession(), kAuthFinishes), SessionRestoreOutcome::restored);
    ASSERT_TRUE(next.currentSession().has_value());
    EXPECT_EQ(next.currentSession()->user.id, userId);
    EXPECT_EQ(next.storageFailure(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
}

TEST_F(AuthServiceSignInTest, WrongCodeThrowsAndPublishesNothing)
{
    AuthService &service = start();
    await(service.sendSignInCode(email()), kAuthFinishes);
    EXPECT_THROW(await(service.verifySignInCode(email(), QStringLiteral("000000")), kAuthFinishes), AuthApiError);
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
    EXPECT_FALSE(storedSession().has_value());
}

class AuthServiceRestoreTest : public test::AuthServiceTest
{
protected:
    // A signed-in first run; the guard is reset as at a new start.
    void signedInBefore()
    {
        signIn(start());
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }
};

TEST_F(AuthServiceRestoreTest, NoSavedSessionIsSignedOutWithoutAskingTheBackend)
{
    AuthService &service = start();
    backend->clearRequests();
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::signedOut);
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_EQ(service.storageFailure(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
}

TEST_F(AuthServiceRestoreTest, UnavailableKeychainIsAStorageFailureUntilItCanBeReadAgain)
{
    signedInBefore();
    AuthService &service = start();
    keychain.setUnavailable();
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::storageFailure);
    EXPECT_EQ(service.storageFailure(), keychainFailureText());
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    keychain.setAvailable();
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::restored);
    EXPECT_EQ(service.storageFailure(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
}

TEST_F(AuthServiceRestoreTest, UnreachableBackendKeepsTheSavedSessionUntilRevalidationSucceeds)
{
    signedInBefore();
    const QByteArray saved = storedSession().value_or(QByteArray());
    expireSavedSession();
    const quint64 fault = backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/auth/v1")),
                                            localbackend::Fault::status(503).persistent());

    AuthService &service = start();
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::recovering);
    ASSERT_TRUE(service.currentSession().has_value());
    EXPECT_EQ(service.currentSession()->refreshToken, AuthSession::fromStoredJson(saved).refreshToken);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
    EXPECT_TRUE(storedSession().has_value()) << "the saved session is kept";

    EXPECT_EQ(await(service.revalidate(), kAuthFinishes), SessionRestoreOutcome::recovering);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    backend->removeFault(fault);
    EXPECT_EQ(await(service.revalidate(), kAuthFinishes), SessionRestoreOutcome::restored);
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
    EXPECT_NE(service.currentSession()->refreshToken, AuthSession::fromStoredJson(saved).refreshToken)
        << "confirmed by a refresh";
}

TEST_F(AuthServiceRestoreTest, SessionEndedOnTheServerIsSignedOut)
{
    signedInBefore();
    expireSavedSession();
    standInAuth->revokeSessions(email());

    AuthService &service = start();
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::signedOut);
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(await(service.revalidate(), kAuthFinishes), SessionRestoreOutcome::signedOut);
}

TEST_F(AuthServiceRestoreTest, LegacyItemIsDeletedAtEveryRestoreAndSignOut)
{
    const QString service = QString::fromLatin1(kAppKeychainService);
    const QString account = QString::fromLatin1(kLegacySessionAccount);
    signedInBefore();
    AuthService &auth = start();

    keychain.setItem(service, account, "old");
    EXPECT_EQ(await(auth.restoreSession(), kAuthFinishes), SessionRestoreOutcome::restored);
    EXPECT_FALSE(keychain.item(service, account).has_value());

    keychain.setItem(service, account, "old");
    await(auth.signOut(), kAuthFinishes);
    EXPECT_FALSE(keychain.item(service, account).has_value());
    EXPECT_EQ(auth.currentSession(), std::nullopt);
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);

    EXPECT_EQ(await(auth.restoreSession(), kAuthFinishes), SessionRestoreOutcome::signedOut);
}

// The legacy removal and the saved item's read answer together; a failed
// removal still ends the restore before the saved session is held or used.
TEST_F(AuthServiceRestoreTest, FailedLegacyRemovalIsAStorageFailureThatHoldsNothingUntilTheNextRestore)
{
    signedInBefore();
    const QByteArray saved = storedSession().value_or(QByteArray());
    AuthService &service = start();
    backend->clearRequests();
    keychain.failNextRemovals(1);
    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::storageFailure);
    EXPECT_EQ(service.storageFailure(), keychainFailureText());
    EXPECT_EQ(service.currentSession(), std::nullopt);
    EXPECT_TRUE(authClient().accessToken().isEmpty()) << "the saved session is not held yet";
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_EQ(storedSession(), saved);

    EXPECT_EQ(await(service.restoreSession(), kAuthFinishes), SessionRestoreOutcome::restored);
    EXPECT_EQ(service.storageFailure(), std::nullopt);
    EXPECT_EQ(service.currentSession()->accessToken, authClient().accessToken());
    EXPECT_EQ(guardState(), TovelBackendSessionState::active);
}

TEST_F(AuthServiceRestoreTest, SignOutClearsTheSessionEvenWhenTheBackendIsAway)
{
    signedInBefore();
    AuthService &auth = start();
    ASSERT_EQ(await(auth.restoreSession(), kAuthFinishes), SessionRestoreOutcome::restored);
    backend->addFault(localbackend::RequestMatch::prefix(QStringLiteral("/auth/v1")),
                      localbackend::Fault::status(503).persistent());
    await(auth.signOut(), kAuthFinishes);
    EXPECT_EQ(auth.currentSession(), std::nullopt);
    EXPECT_FALSE(storedSession().has_value());
    EXPECT_EQ(guardState(), TovelBackendSessionState::none);
}

} // namespace
} // namespace orvo
