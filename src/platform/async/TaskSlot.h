#pragma once

#include "platform/async/CancelToken.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orvo {

namespace detail {
struct TaskSlotRun;
}

// The task a store keeps in a field for one long operation. start() cancels
// the task that runs (if any) and runs a new one with a fresh token; cancel()
// and destroying the slot cancel the current task.
//
// A task is never destroyed mid-flight: once replaced or cancelled it winds
// down on its own and then frees itself, so it must not touch the slot and
// must check its owner (LifetimeGuard) after every co_await. Cancellation
// resumes waiting tasks synchronously, so declare the slot after the members
// its tasks touch: it is then destroyed first, while they still exist.
//
// CancelledError ending a task is silent; any other exception is logged and
// dropped.
class TaskSlot
{
public:
    using TaskFunction = std::function<QCoro::Task<void>(CancelToken)>;

    TaskSlot();
    ~TaskSlot();
    TaskSlot(const TaskSlot &) = delete;
    TaskSlot &operator=(const TaskSlot &) = delete;

    void start(TaskFunction fn);
    void cancel();
    // True from start() until the task ends, is cancelled or is replaced.
    bool isRunning() const noexcept;
    // The token handed to the latest task (or, before any, the one the next
    // cancel() would cancel).
    CancelToken token() const { return m_token; }

private:
    CancelToken m_token;
    std::shared_ptr<detail::TaskSlotRun> m_run;
};

} // namespace orvo
