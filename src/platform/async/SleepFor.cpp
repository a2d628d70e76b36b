#include "platform/async/SleepFor.h"

#include <QTimer>

#include <coroutine>
#include <memory>

namespace orvo {

namespace {

// Suspends until the timer fires or the token is cancelled, whichever comes
// first. Lives in the sleeping coroutine's frame.
class SleepAwaiter
{
public:
    SleepAwaiter(std::chrono::milliseconds duration, CancelToken token)
        : m_duration(duration)
        , m_token(std::move(token))
    {
    }

    bool await_ready() const noexcept
    {
        return m_token.isCancelled() || m_duration <= std::chrono::milliseconds::zero();
    }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Set up only now: the awaiter is not moved once suspended, so the
        // callbacks may refer to it.
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this, waiting] { wake(waiting); });
        m_cancelConnection = m_token.onCancel(m_timer.get(), [this, waiting] { wake(waiting); });
        m_timer->start(m_duration);
    }

    void await_resume() const { m_token.throwIfCancelled(); }

private:
    void wake(std::coroutine_handle<> waiting)
    {
        // Only one of the two paths may resume the frame.
        QObject::disconnect(m_cancelConnection);
        m_timer->disconnect();
        m_timer->stop();
        // Resuming may finish the coroutine and destroy this awaiter with its
        // timer; nothing here is touched afterwards.
        waiting.resume();
    }

    std::chrono::milliseconds m_duration;
    CancelToken m_token;
    std::unique_ptr<QTimer> m_timer;
    QMetaObject::Connection m_cancelConnection;
};

} // namespace

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancelToken token)
{
    co_await SleepAwaiter(duration, std::move(token));
}

} // namespace orvo
