#pragma once

#include "platform/async/TaskSlot.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace orvo {

// The workspace's standing access watch: runs a check, pauses a full
// interval first and again after each check ends, until stopped. The pause
// is a cancellable sleep, never a timer object. GUI thread.
class StandingWatch
{
public:
    using Check = std::function<QCoro::Task<void>()>;

    static constexpr std::chrono::milliseconds kDefaultInterval{30'000};

    StandingWatch() = default;
    StandingWatch(const StandingWatch &) = delete;
    StandingWatch &operator=(const StandingWatch &) = delete;

    // Starts the watch unless it runs already.
    void start(Check check);
    void stop() { m_run.cancel(); }
    bool isRunning() const noexcept { return m_run.isRunning(); }
    // Tests shorten the pause; a running watch takes it from its next pause.
    void setInterval(std::chrono::milliseconds interval);

private:
    static QCoro::Task<void> run(std::shared_ptr<std::chrono::milliseconds> interval, Check check, CancelToken token);

    std::shared_ptr<std::chrono::milliseconds> m_interval = std::make_shared<std::chrono::milliseconds>(kDefaultInterval);
    // Last: its task is cancelled first when the watch goes away.
    TaskSlot m_run;
};

} // namespace orvo
