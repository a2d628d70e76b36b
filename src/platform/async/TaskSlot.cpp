#include "platform/async/TaskSlot.h"

#include "platform/async/CancelledError.h"

#include <QtGlobal>

#include <exception>
#include <utility>

namespace orvo {

namespace detail {

struct TaskSlotRun
{
    bool done = false;
};

} // namespace detail

namespace {

// Owns the task from start to end; shares nothing with the slot but the run
// record, so the slot may go away at any time.
QCoro::Task<void> runTask(TaskSlot::TaskFunction fn, CancelToken token, std::shared_ptr<detail::TaskSlotRun> run)
{
    try {
        co_await fn(token);
    } catch (const CancelledError &) {
    } catch (const std::exception &error) {
        qWarning("Background task failed: %s", error.what());
    } catch (...) {
        qWarning("Background task failed with an unknown exception");
    }
    run->done = true;
}

} // namespace

TaskSlot::TaskSlot() = default;

TaskSlot::~TaskSlot()
{
    m_token.cancel();
}

void TaskSlot::start(TaskFunction fn)
{
    CancelToken token;
    auto run = std::make_shared<detail::TaskSlotRun>();
    const CancelToken previous = std::exchange(m_token, token);
    m_run = run;
    // Cancelling resumes the previous task synchronously, and that may even
    // destroy this slot: no member is touched from here on.
    previous.cancel();
    // The returned task is dropped on purpose: the frame then frees itself
    // when the coroutine ends.
    runTask(std::move(fn), std::move(token), std::move(run));
}

void TaskSlot::cancel()
{
    m_run.reset();
    const CancelToken current = m_token;
    current.cancel();
}

bool TaskSlot::isRunning() const noexcept
{
    return m_run && !m_run->done;
}

} // namespace orvo
