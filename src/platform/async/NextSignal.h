#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace orvo {

// co_await NextSignal(sender, &Sender::signal): resumes the waiting frame
// exactly once, from the event loop, after the sender's next emission of the
// signal (or its destruction; at once when it is already gone). The signal's
// arguments are not kept: wait in a loop on a condition read again after
// each resumption.
//
// The connection is direct and cut by the first emission, so a second
// emission, however soon after the first, never reaches the frame: a queued
// connection would already hold one call per emission, and the second would
// resume a frame that may have finished meanwhile.
template <typename Sender, typename Signal>
class NextSignal
{
public:
    NextSignal(Sender *sender, Signal signal)
        : m_sender(sender)
        , m_signal(signal)
    {
    }

    bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto state = std::make_shared<State>();
        const auto wake = [state, waiting] {
            if (std::exchange(state->woken, true))
                return;
            QObject::disconnect(state->emitted);
            QObject::disconnect(state->destroyed);
            // Never inside the emission: the emitter finishes first.
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
        };
        Sender *sender = m_sender.data();
        state->emitted = QObject::connect(sender, m_signal, sender, wake, Qt::DirectConnection);
        state->destroyed = QObject::connect(sender, &QObject::destroyed, wake);
    }

    void await_resume() const noexcept {}

private:
    struct State
    {
        bool woken = false;
        QMetaObject::Connection emitted;
        QMetaObject::Connection destroyed;
    };

    QPointer<Sender> m_sender;
    Signal m_signal;
};

} // namespace orvo
