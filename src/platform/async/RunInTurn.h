#pragma once

#include <any>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace orvo {

// One run of work that later runs of the same kind wait behind (a write of
// one key, a press of one control): `finish()` marks it ended and wakes, in
// order, every run waiting for it. GUI thread only.
struct RunTurn
{
    bool done = false;
    // What the run came to, for those that waited for it (its owner's type).
    std::any result;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        done = true;
        const std::vector<std::coroutine_handle<>> waiting = std::exchange(waiters, {});
        for (const std::coroutine_handle<> waiter : waiting)
            waiter.resume();
    }
};

// `co_await RunTurnAwaiter(before)` waits until `before` (none: no wait) ends.
class RunTurnAwaiter
{
public:
    explicit RunTurnAwaiter(std::shared_ptr<RunTurn> run)
        : m_run(std::move(run))
    {
    }
    bool await_ready() const noexcept { return !m_run || m_run->done; }
    void await_suspend(std::coroutine_handle<> waiting) { m_run->waiters.push_back(waiting); }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RunTurn> m_run;
};

// Takes the next turn after `last`: answers the run to wait for (none when
// `last` has ended) and makes `last` the new run.
inline std::shared_ptr<RunTurn> takeTurn(std::shared_ptr<RunTurn> &last)
{
    std::shared_ptr<RunTurn> before = last && !last->done ? last : nullptr;
    last = std::make_shared<RunTurn>();
    return before;
}

} // namespace orvo
