#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvo {

namespace detail {

template <typename T>
struct FlightState
{
    bool done = false;
    std::conditional_t<std::is_void_v<T>, std::monostate, std::optional<T>> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
};

template <typename T>
class FlightAwaiter
{
public:
    explicit FlightAwaiter(std::shared_ptr<FlightState<T>> state)
        : m_state(std::move(state))
    {
    }
    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiting) { m_state->waiters.push_back(waiting); }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<FlightState<T>> m_state;
};

// Runs one flight to its end and wakes everyone waiting for it. It holds the
// state itself, so the SingleFlight may be destroyed meanwhile.
template <typename T>
QCoro::Task<void> driveFlight(std::function<QCoro::Task<T>()> fn, std::shared_ptr<FlightState<T>> state)
{
    try {
        // The task and its value in named locals, never an awaited value
        // straight into a call: the forms GCC 12 compiles reliably
        // (scripts/check-coroutine-forms).
        QCoro::Task<T> running = fn();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
        } else {
            T result = co_await std::move(running);
            state->value.emplace(std::move(result));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    // Marked done before anyone wakes, so a waiter that calls run() again
    // starts a new flight instead of joining this finished one.
    state->done = true;
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(state->waiters, {});
    for (const std::coroutine_handle<> waiting : waiters)
        waiting.resume();
}

template <typename T>
QCoro::Task<T> joinFlight(std::shared_ptr<FlightState<T>> state)
{
    co_await FlightAwaiter<T>(state);
    if (state->error)
        std::rethrow_exception(state->error);
    // Through a const reference: QCoro 0.8 moves from a non-const lvalue
    // given to co_return, which would leave later waiters an empty value.
    if constexpr (!std::is_void_v<T>) {
        const T &result = *state->value;
        co_return result;
    }
}

} // namespace detail

// One shared run of an operation (token refresh, activation): while a run is
// in flight, later callers wait for that same run and get its result (a copy)
// or its exception; the first call after it ends starts a new run. GUI thread
// only.
template <typename T = void>
class SingleFlight
{
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight &) = delete;
    SingleFlight &operator=(const SingleFlight &) = delete;

    // fn is called only when no run is in flight; it returns the run's task.
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> fn)
    {
        if (!isRunning()) {
            auto state = std::make_shared<detail::FlightState<T>>();
            m_current = state;
            // Dropped on purpose: the frame frees itself when the run ends.
            detail::driveFlight<T>(std::move(fn), std::move(state));
        }
        return detail::joinFlight<T>(m_current);
    }

    bool isRunning() const noexcept { return m_current && !m_current->done; }

private:
    std::shared_ptr<detail::FlightState<T>> m_current;
};

} // namespace orvo
