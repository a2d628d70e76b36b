#include "platform/async/CancelToken.h"

#include "platform/async/CancelledError.h"

#include <QObject>

namespace orvo::detail {

// The shared part of a token: the flag and the signal that carries the
// registered callbacks.
class CancelState : public QObject
{
    Q_OBJECT
public:
    bool cancelled = false;

Q_SIGNALS:
    void triggered();
};

} // namespace orvo::detail

namespace orvo {

CancelToken::CancelToken()
    : m_state(std::make_shared<detail::CancelState>())
{
}

void CancelToken::cancel() const
{
    // A callback may drop the last other copy of this token; keep the state
    // alive until the signal has been delivered.
    const std::shared_ptr<detail::CancelState> state = m_state;
    if (state->cancelled)
        return;
    state->cancelled = true;
    Q_EMIT state->triggered();
    // Nothing can fire again: release the callbacks and what they captured.
    QObject::disconnect(state.get(), nullptr, nullptr, nullptr);
}

bool CancelToken::isCancelled() const noexcept
{
    return m_state->cancelled;
}

void CancelToken::throwIfCancelled() const
{
    if (m_state->cancelled)
        throw CancelledError();
}

QMetaObject::Connection CancelToken::onCancel(QObject *context, std::function<void()> callback) const
{
    if (!context || !callback)
        return {};
    if (m_state->cancelled) {
        callback();
        return {};
    }
    return QObject::connect(m_state.get(), &detail::CancelState::triggered, context, std::move(callback));
}

} // namespace orvo

#include "CancelToken.moc"
