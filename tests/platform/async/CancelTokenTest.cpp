#include "platform/async/CancelToken.h"
#include "platform/async/CancelledError.h"
#include "platform/async/PendingHttpServer.h"
#include "platform/net/ReplyAwait.h"
#include "support/Await.h"

#include <QNetworkReply>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

TEST(CancelToken, CopiesShareOneCancellation)
{
    const CancelToken token;
    const CancelToken copy = token;
    const CancelToken unrelated;
    EXPECT_FALSE(copy.isCancelled());
    EXPECT_NO_THROW(copy.throwIfCancelled());

    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.throwIfCancelled(), CancelledError);
    EXPECT_FALSE(unrelated.isCancelled());
}

TEST(CancelToken, CallbacksRunOnceAndOnlyWhileTheirContextLives)
{
    const CancelToken token;
    QObject kept;
    QObject disconnected;
    auto dying = std::make_unique<QObject>();
    int keptRuns = 0;
    int dyingRuns = 0;
    int disconnectedRuns = 0;
    token.onCancel(&kept, [&keptRuns] { ++keptRuns; });
    token.onCancel(dying.get(), [&dyingRuns] { ++dyingRuns; });
    QObject::disconnect(token.onCancel(&disconnected, [&disconnectedRuns] { ++disconnectedRuns; }));
    dying.reset();

    token.cancel();
    token.cancel();
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(dyingRuns, 0);
    EXPECT_EQ(disconnectedRuns, 0);
}

TEST(CancelToken, RegisteringOnACancelledTokenActsAtOnce)
{
    const CancelToken token;
    token.cancel();
    QObject context;
    int runs = 0;
    const QMetaObject::Connection connection = token.onCancel(&context, [&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(connection);
}

// Callbacks often hold what they clean up; once the token has fired they must
// be released, or a callback holding its own token would never be freed.
TEST(CancelToken, CancelReleasesItsCallbacks)
{
    const CancelToken token;
    QObject context;
    auto captured = std::make_shared<int>(0);
    token.onCancel(&context, [captured, token] { ++*captured; });
    EXPECT_EQ(captured.use_count(), 2);

    token.cancel();
    EXPECT_EQ(*captured, 1);
    EXPECT_EQ(captured.use_count(), 1);
}

// An owner torn down by its own cancellation (a store deleted from a
// callback) takes the token it was cancelling with it.
TEST(CancelToken, ACallbackMayDestroyTheTokenBeingCancelled)
{
    auto owned = std::make_unique<CancelToken>();
    const CancelToken observer = *owned;
    QObject context;
    int laterRuns = 0;
    owned->onCancel(&context, [&owned] { owned.reset(); });
    owned->onCancel(&context, [&laterRuns] { ++laterRuns; });

    owned->cancel();
    EXPECT_FALSE(owned);
    EXPECT_TRUE(observer.isCancelled());
    EXPECT_EQ(laterRuns, 1);
}

class AbortOnCancel : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()); }

    // A reply the server has received and will never answer.
    QNetworkReply *inFlightReply()
    {
        QNetworkReply *reply = network.get(server.url());
        const int before = server.receivedRequests();
        EXPECT_TRUE(test::waitUntil([&] { return server.receivedRequests() > before; }));
        EXPECT_FALSE(reply->isFinished());
        return reply;
    }

    test::PendingHttpServer server;
    test::LoopbackNetwork network;
};

TEST_F(AbortOnCancel, AbortsTheReplyWhenCancelledBeforeOrAfterRegistering)
{
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst ? "cancelled before registering" : "cancelled while in flight");
        const CancelToken token;
        QNetworkReply *reply = inFlightReply();
        if (cancelFirst)
            token.cancel();
        abortOnCancel(token, reply);
        if (!cancelFirst) {
            EXPECT_FALSE(reply->isFinished());
            token.cancel();
        }
        // The server never answers and the transfer time-out is minutes away,
        // so only the abort can have finished the reply.
        EXPECT_TRUE(test::waitUntil([reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        delete reply;
    }
}

TEST_F(AbortOnCancel, ForgetsAReplyThatIsDestroyed)
{
    const CancelToken token;
    QNetworkReply *gone = inFlightReply();
    QNetworkReply *kept = inFlightReply();
    abortOnCancel(token, gone);
    abortOnCancel(token, kept);
    delete gone;

    token.cancel();
    EXPECT_TRUE(test::waitUntil([kept] { return kept->isFinished(); }));
    EXPECT_EQ(kept->error(), QNetworkReply::OperationCanceledError);
    delete kept;
}

} // namespace
} // namespace orvo
