/*
 * Checks that a coroutine resumed after a network wait can tell whether its owner still exists and
 * has kept its generation before it writes to it. Each case sends a request to a loopback server
 * that withholds the answer, changes or destroys the owner meanwhile, then lets the answer
 * through. A shared counter held outside the owner tells the test that the coroutine resumed, even
 * when the owner is gone.
 */
#include "platform/async/LifetimeGuard.h"
#include "platform/async/PendingHttpServer.h"
#include "support/Await.h"

#include <QNetworkReply>
#include <QObject>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

// The stamp lives in a base class, as it often does.
class VersionedObject : public QObject
{
public:
    quint64 generation = 0;
};

// Applies an answer only while it is alive and its generation is unchanged.
class Profile : public VersionedObject
{
public:
    QCoro::Task<void> load(QNetworkReply *reply, std::shared_ptr<int> resumptions);

    QByteArray name;
};

QCoro::Task<void> Profile::load(QNetworkReply *reply, std::shared_ptr<int> resumptions)
{
    // Taken before the await, while this is still alive. The member pointer has the type quint64
    // VersionedObject::*, not Profile::*, because generation is declared in the base, and the
    // guard has to accept that.
    auto guard = LifetimeGuard(this, &Profile::generation);
    co_await reply;
    // Counted before the guard is asked and through the frame's own pointer, so no member is
    // touched and the test sees the resumption in all three cases.
    ++*resumptions;
    if (!guard.current())
        co_return;
    name = reply->readAll();
}

TEST(LifetimeGuard, TellsWhetherTheObjectLives)
{
    auto object = std::make_unique<QObject>();
    const auto guard = LifetimeGuard(object.get());
    EXPECT_TRUE(guard);
    EXPECT_EQ(guard.get(), object.get());
    object.reset();
    EXPECT_FALSE(guard);
    EXPECT_EQ(guard.get(), nullptr);
}

TEST(LifetimeGuard, ResultIsDroppedWhenTheOwnerIsGoneOrTheGenerationMoved)
{
    enum class Change { None, GenerationBumped, OwnerDestroyed };
    struct Case
    {
        const char *name;
        Change change;
        bool applied;
    };
    const Case cases[] = {
        {"unchanged", Change::None, true},
        {"generation bumped", Change::GenerationBumped, false},
        {"owner destroyed", Change::OwnerDestroyed, false},
    };

    test::PendingHttpServer server;
    ASSERT_TRUE(server.isListening());
    test::LoopbackNetwork network;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = std::make_unique<Profile>();
        auto resumptions = std::make_shared<int>(0);
        // The server keeps its count from case to case, so each case waits for one more than it
        // found: 0 to 1, 1 to 2, 2 to 3.
        const int before = server.receivedRequests();
        QNetworkReply *reply = network.get(server.url());
        profile->load(reply, resumptions);
        ASSERT_TRUE(test::waitUntil([&] { return server.receivedRequests() == before + 1; }));

        if (c.change == Change::GenerationBumped)
            ++profile->generation;
        if (c.change == Change::OwnerDestroyed)
            profile.reset();
        server.answerAll("Ada");
        ASSERT_TRUE(test::waitUntil([resumptions] { return *resumptions == 1; }));
        if (profile) {
            EXPECT_EQ(profile->name, c.applied ? QByteArray("Ada") : QByteArray());
        }
        delete reply;
    }
}

} // namespace
} // namespace orvo
