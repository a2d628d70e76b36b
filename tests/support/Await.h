#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace orvo::test {

namespace detail {

template <typename T>
struct AwaitState {
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    QPointer<QEventLoop> loop;
};

// A free coroutine with by-value parameters: if the test gives up waiting, the
// frame may still finish later and touches nothing but the shared state.
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            T value = co_await std::move(task);
            state->result.emplace(std::move(value));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// Runs the event loop until the task finishes and returns its result; throws
// instead of hanging when it does not finish in time.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto state = std::make_shared<detail::AwaitState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state->loop = nullptr;
    if (!state->done)
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// How many waits of the running test ran out of time (the test runner sets
// it back to 0 as each test starts). A screenshot taken after one shows
// something else than its name promises: savers refuse then.
inline int &timedOutWaits()
{
    static int count = 0;
    return count;
}

// Runs the event loop until the condition holds or the time runs out. The
// loop sleeps between events instead of spinning, so a waiting test leaves
// the core to the other tests; a short tick wakes it to look again when the
// condition changes without an event (another thread's flag).
inline bool waitUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(timeout);
    QTimer tick;
    tick.setInterval(5);
    tick.start();
    while (!condition()) {
        if (deadline.hasExpired()) {
            ++timedOutWaits();
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the event loop for a while, to see that nothing happens meanwhile; its
// end is no wait that ran out.
inline void pauseFor(std::chrono::milliseconds time)
{
    const int before = timedOutWaits();
    waitUntil([] { return false; }, time);
    timedOutWaits() = before;
}

} // namespace orvo::test
