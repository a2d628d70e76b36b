/*
 * Runs one repeating check as a cancellable coroutine held in m_run. start launches the loop,
 * which sleeps, checks for cancellation, awaits the check to its end and sleeps again, so checks
 * never overlap.
 */
#include "appstate/StandingWatch.h"

#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"

#include <memory>

namespace orvo {

void StandingWatch::start(Check check)
{
    if (m_run.isRunning())
        return;
    // Shared with the coroutine, so setInterval reaches a running loop through the same object and
    // the value outlives the watch.
    std::shared_ptr<std::chrono::milliseconds> interval = m_interval;
    m_run.start([interval, check = std::move(check)](CancelToken token) { return run(interval, check, std::move(token)); });
}

void StandingWatch::setInterval(std::chrono::milliseconds interval)
{
    *m_interval = interval;
}

QCoro::Task<void> StandingWatch::run(std::shared_ptr<std::chrono::milliseconds> interval, Check check,
                                     CancelToken token)
{
    // The pause counts from the end of the previous check.
    while (!token.isCancelled()) {
        try {
            co_await sleepFor(*interval, token);
        } catch (const CancelledError &) {
            co_return;
        }
        // Catches a cancellation that did not surface as an exception from the sleep, before
        // another check begins.
        if (token.isCancelled())
            co_return;
        QCoro::Task<void> pass = check();
        co_await std::move(pass);
    }
}

} // namespace orvo
