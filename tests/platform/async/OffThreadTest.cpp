/*
 * Checks that work handed to runOffThread runs on another thread, that its result or exception
 * comes back to the awaiting coroutine on the thread it started from, and that this thread's event
 * loop keeps turning meanwhile. Each small coroutine starts one piece of work and awaits it, and
 * the tests drive these coroutines with test::await.
 */
#include "platform/async/OffThread.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

using namespace std::chrono_literals;

namespace orvo {
namespace {

struct ThreadsSeen
{
    QThread *worker = nullptr;
    QThread *resumedOn = nullptr;
    int value = 0;
};

QCoro::Task<ThreadsSeen> computeAndNoteThreads()
{
    ThreadsSeen seen;
    QThread *worker = nullptr;
    // Writes to a local of this coroutine by reference. That holds because the frame stays
    // suspended in the co_await below until the work has ended, so worker is set before it is
    // read.
    auto work = [&worker] {
        worker = QThread::currentThread();
        return 6 * 7;
    };
    QCoro::Task<int> running = runOffThread(std::move(work));
    seen.value = co_await std::move(running);
    seen.worker = worker;
    seen.resumedOn = QThread::currentThread();
    co_return seen;
}

TEST(OffThread, RunsOnAPoolThreadAndResumesTheCallerOnItsOwnThread)
{
    const ThreadsSeen seen = test::await(computeAndNoteThreads());
    EXPECT_EQ(seen.value, 42);
    ASSERT_NE(seen.worker, nullptr);
    EXPECT_NE(seen.worker, QCoreApplication::instance()->thread());
    EXPECT_EQ(seen.resumedOn, QCoreApplication::instance()->thread());
}

QCoro::Task<std::string> failOffThread()
{
    // The return type has to be spelled out: a body that only throws would be deduced as void, and
    // the task would not carry a string.
    auto work = []() -> std::string { throw std::runtime_error("disk gone"); };
    QCoro::Task<std::string> running = runOffThread(std::move(work));
    std::string value = co_await std::move(running);
    co_return value;
}

QCoro::Task<void> voidOffThread(std::shared_ptr<std::atomic<int>> counter)
{
    QCoro::Task<void> work = runOffThread([counter] { counter->fetch_add(1); }, OffThreadPriority::userInitiated);
    co_await std::move(work);
}

TEST(OffThread, PassesExceptionsAndRunsVoidWork)
{
    try {
        test::await(failOffThread());
        FAIL() << "the worker's exception did not reach the caller";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "disk gone");
    }

    auto counter = std::make_shared<std::atomic<int>>(0);
    test::await(voidOffThread(counter));
    EXPECT_EQ(counter->load(), 1);
}

// The work waits for the GUI thread's timer: it can only finish while the
// caller's event loop keeps running, i.e. when nothing blocks on the work.
QCoro::Task<bool> workThatNeedsTheEventLoop(std::shared_ptr<QSemaphore> released)
{
    // Gives up after 5000 ms and yields false, so a blocked event loop shows as a failed
    // expectation instead of a test that hangs.
    QCoro::Task<bool> work = runOffThread([released] { return released->tryAcquire(1, 5000); });
    auto awaited = co_await std::move(work);
    co_return awaited;
}

TEST(OffThread, DoesNotBlockTheCallersEventLoop)
{
    auto released = std::make_shared<QSemaphore>(0);
    QTimer::singleShot(20ms, [released] { released->release(); });
    EXPECT_TRUE(test::await(workThatNeedsTheEventLoop(released)));
}

} // namespace
} // namespace orvo
