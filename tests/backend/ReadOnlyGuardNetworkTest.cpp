#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo {
namespace {

using namespace std::chrono_literals;
using State = TovelBackendSessionState;

// The guard installed in a real guarded manager, against the stand-in over TLS.
class ReadOnlyGuardNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(State::none);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        network.setGuard(std::make_shared<ReadOnlyGuardURLProtocol>(standIn.anonKey()));
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setSessionState(State::none);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    }

    // Sends with the project key and the user's token, waits until the reply
    // finishes, and answers the guard's refusal, if it refused.
    std::optional<GuardRefusal> send(const QByteArray &verb, const QString &path)
    {
        // The request carries a valid key and user token, so a refusal here follows from the
        // session state or the read-only flag, not from absent credentials.
        QNetworkRequest request(standIn.backend().url(path));
        request.setSslConfiguration(standIn.trustingConfiguration());
        request.setRawHeader("apikey", standIn.anonKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + userToken.toUtf8());
        request.setTransferTimeout(20000);
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, QByteArray("{}")));
        EXPECT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, 20s)) << "the request did not finish";
        // The refusal is read while the reply still exists; the unique_ptr deletes it on return.
        return GuardedNetworkAccessManager::refusalOf(reply.get());
    }

    qsizetype received(const QString &path) const { return standIn.requestsTo(path).size(); }

    // The declaration order matters: userToken is initialised from standIn, and members are built
    // from top to bottom.
    test::StandIn standIn;
    GuardedNetworkAccessManager network;
    const QString userToken = standIn.userToken();
};

TEST_F(ReadOnlyGuardNetworkTest, RefusedRequestsNeverReachTheBackend)
{
    const QString table = QStringLiteral("/rest/v1/contacts");

    const auto paused = send("GET", table);
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->domain, QStringLiteral("ZazaZidor.Session"));
    EXPECT_FALSE(send("POST", QStringLiteral("/auth/v1/otp"))) << "signing in needs no session";

    ReadOnlyGuardURLProtocol::setSessionState(State::active);
    EXPECT_FALSE(send("GET", table));
    // The same path reached the backend once: only after the session became active.
    EXPECT_EQ(received(table), 1);
    EXPECT_EQ(received(QStringLiteral("/auth/v1/otp")), 1);

    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    const auto readOnly = send("POST", table);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->domain, QStringLiteral("ZazaZidor.ReadOnly"));
    EXPECT_FALSE(send("GET", table)) << "reads still pass in a read-only workspace";
    // Two GETs have arrived by now, one before and one after the switch to read-only. The refused
    // POST adds nothing.
    EXPECT_EQ(received(table), 2);
    for (const auto &r : standIn.requestsTo(table))
        EXPECT_EQ(r.method, QStringLiteral("GET"));
}

} // namespace
} // namespace orvo
