#include "platform/async/CancelToken.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "support/Await.h"

#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace orvo {
namespace {

// Records how a sleep ended: false = elapsed, true = cancelled.
QCoro::Task<void> sleepAndRecord(std::chrono::milliseconds duration, CancelToken token,
                                 std::shared_ptr<std::optional<bool>> cancelled)
{
    try {
        co_await sleepFor(duration, std::move(token));
        *cancelled = false;
    } catch (const CancelledError &) {
        *cancelled = true;
    }
}

TEST(SleepFor, ElapsesWhenNotCancelledAndIgnoresALaterCancel)
{
    const CancelToken token;
    EXPECT_NO_THROW(test::await(sleepFor(20ms, token)));
    // The finished sleep left nothing registered on the token.
    token.cancel();
    EXPECT_NO_THROW(test::await(sleepFor(0ms, CancelToken())));
}

TEST(SleepFor, CancellingEndsItPromptlyWithCancelledError)
{
    const CancelToken token;
    QTimer::singleShot(20ms, [token] { token.cancel(); });
    // A minute-long sleep must end on the cancel; the await gives up (with a
    // different error) long before the minute is over.
    EXPECT_THROW(test::await(sleepFor(1min, token), 10s), CancelledError);
}

TEST(SleepFor, AnAlreadyCancelledTokenThrowsWithoutWaiting)
{
    const CancelToken token;
    token.cancel();
    auto task = sleepFor(1min, token);
    EXPECT_TRUE(task.isReady());
    EXPECT_THROW(test::await(std::move(task), 10s), CancelledError);
}

// Sleeps whose callers are gone and whose tokens nobody else holds still end
// and free themselves, whether they elapse or one cancel wakes them all.
TEST(SleepFor, DetachedSleepsEndOnTheirOwn)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "elapsed");
        std::vector<std::shared_ptr<std::optional<bool>>> outcomes;
        {
            const CancelToken token;
            for (int i = 0; i < 3; ++i) {
                outcomes.push_back(std::make_shared<std::optional<bool>>());
                sleepAndRecord(cancel ? 1min : 20ms, token, outcomes.back());
            }
            if (cancel)
                token.cancel();
        }
        for (const auto &outcome : outcomes) {
            ASSERT_TRUE(test::waitUntil([outcome] { return outcome->has_value(); }));
            EXPECT_EQ(**outcome, cancel);
        }
    }
}

} // namespace
} // namespace orvo
