#pragma once

#include <QMetaObject>

#include <functional>
#include <memory>

class QObject;

namespace orvo {

namespace detail {
class CancelState;
}

// A copyable handle to one shared cancellation flag; every copy sees and can
// trigger the same cancellation. Cancellation happens once, and whatever is
// registered runs synchronously inside cancel(). GUI thread only.
//
// A callback must not hold a copy of the token it is registered on unless the
// token is cancelled eventually: the pair would keep each other alive.
class CancelToken
{
public:
    // A fresh, not yet cancelled token.
    CancelToken();

    void cancel() const;
    bool isCancelled() const noexcept;
    // Throws CancelledError once the token is cancelled.
    void throwIfCancelled() const;

    // Runs callback once when the token is cancelled, unless context has been
    // destroyed by then. On an already cancelled token it runs at once and the
    // returned connection is empty.
    QMetaObject::Connection onCancel(QObject *context, std::function<void()> callback) const;

private:
    std::shared_ptr<detail::CancelState> m_state;
};

} // namespace orvo
