/*
 * Checks that calls made while a run is out share that run with its result or exception, and that
 * a call made after its end starts another, for a single flight and for one flight per key. The
 * run functions count their starts, so a shared run can be told from a repeated one. Most of them
 * sleep for 20 ms, and a started run gets no further until test::await lets the event loop turn,
 * so calls made back to back find the first run still out.
 */
#include "platform/async/KeyedSingleFlight.h"
#include "platform/async/SingleFlight.h"
#include "support/Await.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

using namespace std::chrono_literals;

namespace orvo {
namespace {

QCoro::Task<int> valueLater(int value)
{
    co_await QCoro::sleepFor(20ms);
    co_return value;
}

// Never suspends, so the task is already finished when the caller receives it.
QCoro::Task<int> valueAtOnce(int value)
{
    co_return value;
}

// The message is taken by value so that the frame owns it across the sleep; a reference could
// dangle by the time it is thrown.
QCoro::Task<int> failLater(std::string message)
{
    co_await QCoro::sleepFor(20ms);
    throw std::runtime_error(message);
}

QCoro::Task<void> pauseLater()
{
    co_await QCoro::sleepFor(20ms);
}

// A run() that counts how often the flight really starts; run n yields n.
struct CountedRun
{
    std::shared_ptr<int> starts = std::make_shared<int>(0);

    std::function<QCoro::Task<int>()> later() const
    {
        // Captures the shared pointer and not this, so the function may outlive the CountedRun,
        // and functions made from one object count together. The increment happens as the run
        // starts, before the sleep.
        return [starts = starts] { return valueLater(++*starts); };
    }
};

TEST(SingleFlight, ConcurrentCallersShareOneRunAndTheNextCallStartsAnew)
{
    SingleFlight<int> flight;
    const CountedRun counted;
    auto first = flight.run(counted.later());
    auto second = flight.run(counted.later());
    auto third = flight.run(counted.later());
    EXPECT_TRUE(flight.isRunning());
    EXPECT_EQ(*counted.starts, 1);

    // Each caller gets 1, the value of the only start; separate runs would have given 1, 2 and 3.
    EXPECT_EQ(test::await(std::move(first)), 1);
    EXPECT_EQ(test::await(std::move(second)), 1);
    EXPECT_EQ(test::await(std::move(third)), 1);
    EXPECT_FALSE(flight.isRunning());

    EXPECT_EQ(test::await(flight.run(counted.later())), 2);
    EXPECT_EQ(*counted.starts, 2);
}

// Per key: the same key joins the run that is out, another key runs beside it,
// and a key whose run ended starts anew, also once the owner is gone mid-run.
TEST(KeyedSingleFlight, OneRunPerKeyAtATime)
{
    auto flights = std::make_unique<KeyedSingleFlight<int>>();
    const CountedRun a;
    const CountedRun b;
    auto first = flights->run(QStringLiteral("a"), a.later());
    auto again = flights->run(QStringLiteral("a"), a.later());
    auto other = flights->run(QStringLiteral("b"), b.later());
    EXPECT_EQ(*a.starts, 1);
    EXPECT_EQ(*b.starts, 1);
    EXPECT_EQ(test::await(std::move(first)), 1);
    EXPECT_EQ(test::await(std::move(again)), 1);
    EXPECT_EQ(test::await(std::move(other)), 1);

    EXPECT_EQ(test::await(flights->run(QStringLiteral("a"), a.later())), 2);
    // The third start for this key, still asleep when its owner is destroyed on the next line.
    auto orphan = flights->run(QStringLiteral("a"), a.later());
    flights.reset();
    EXPECT_EQ(test::await(std::move(orphan)), 3);
}

QCoro::Task<QString> textLater(QString text)
{
    co_await QCoro::sleepFor(20ms);
    co_return text;
}

// A result that owns memory must reach every caller whole: handing it to the
// first by move would leave the others an empty value.
TEST(SingleFlight, EveryCallerGetsTheWholeResultOfAnOwningType)
{
    SingleFlight<QString> flight;
    const auto run = [] { return textLater(QStringLiteral("access-token")); };
    auto first = flight.run(run);
    auto second = flight.run(run);
    auto third = flight.run(run);
    EXPECT_EQ(test::await(std::move(first)), QStringLiteral("access-token"));
    EXPECT_EQ(test::await(std::move(second)), QStringLiteral("access-token"));
    EXPECT_EQ(test::await(std::move(third)), QStringLiteral("access-token"));
}

TEST(SingleFlight, AFailureReachesEveryCallerAndIsNotKept)
{
    SingleFlight<int> flight;
    int starts = 0;
    auto failing = [&starts] {
        ++starts;
        return failLater("refresh rejected");
    };
    auto first = flight.run(failing);
    auto second = flight.run(failing);
    // Tasks can be moved but not copied, so the loop goes over pointers and moves out of each task
    // in turn.
    for (auto *task : {&first, &second}) {
        try {
            test::await(std::move(*task));
            // Not FAIL, which would return from the test before the second caller is checked.
            ADD_FAILURE() << "the failure did not reach this caller";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "refresh rejected");
        }
    }
    EXPECT_EQ(starts, 1);

    // A kept failure would be thrown again here; instead the new function runs and yields 7.
    EXPECT_EQ(test::await(flight.run([] { return valueLater(7); })), 7);
}

TEST(SingleFlight, VoidRunsAreSharedToo)
{
    SingleFlight<> flight;
    int starts = 0;
    auto pause = [&starts] {
        ++starts;
        return pauseLater();
    };
    auto first = flight.run(pause);
    auto second = flight.run(pause);
    EXPECT_NO_THROW(test::await(std::move(first)));
    EXPECT_NO_THROW(test::await(std::move(second)));
    EXPECT_EQ(starts, 1);
    EXPECT_NO_THROW(test::await(flight.run(pause)));
    EXPECT_EQ(starts, 2);
}

TEST(SingleFlight, ARunThatEndsAtOnceIsNotSharedWithLaterCalls)
{
    SingleFlight<int> flight;
    int starts = 0;
    // The run is over before run() returns, so the second call has nothing to join and gets 2, not
    // 1 again.
    auto atOnce = [&starts] { return valueAtOnce(++starts); };
    EXPECT_EQ(test::await(flight.run(atOnce)), 1);
    EXPECT_EQ(test::await(flight.run(atOnce)), 2);
    EXPECT_FALSE(flight.isRunning());
}

// Callers woken by the end of a run that call again join one new run, not the
// finished one.
QCoro::Task<std::pair<int, int>> runTwice(SingleFlight<int> *flight, std::function<QCoro::Task<int>()> fn)
{
    const int first = co_await flight->run(fn);
    // Reached as soon as the first run wakes this caller. The finished run must have left the
    // flight by then, or this call would join it and get 1 again. The flight is used after a wait
    // here, so it must still exist at this point.
    const int second = co_await flight->run(fn);
    co_return std::make_pair(first, second);
}

TEST(SingleFlight, CallersWokenByARunStartOneNewRun)
{
    SingleFlight<int> flight;
    const CountedRun counted;
    // Both callers share run 1. Whichever is woken first starts run 2 and the other joins it, so
    // both pairs are (1, 2); a second run for each would put a 3 into one pair.
    auto a = runTwice(&flight, counted.later());
    auto b = runTwice(&flight, counted.later());
    EXPECT_EQ(test::await(std::move(a)), std::make_pair(1, 2));
    EXPECT_EQ(test::await(std::move(b)), std::make_pair(1, 2));
    EXPECT_EQ(*counted.starts, 2);
}

TEST(SingleFlight, CallersGetTheResultAfterTheFlightObjectIsGone)
{
    auto flight = std::make_unique<SingleFlight<int>>();
    const CountedRun counted;
    auto first = flight->run(counted.later());
    auto second = flight->run(counted.later());
    // Both callers are still waiting, so the run and its result must not depend on the flight
    // object staying alive.
    flight.reset();
    EXPECT_EQ(test::await(std::move(first)), 1);
    EXPECT_EQ(test::await(std::move(second)), 1);
}

} // namespace
} // namespace orvo
