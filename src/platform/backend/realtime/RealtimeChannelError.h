#pragma once

#include "platform/backend/BackendError.h"

#include <QString>

namespace orvo {

// Why a realtime channel is not (or no longer) joined. The connection's own
// failures stay TransportError and GuardRefusalError.
class RealtimeChannelError : public BackendError
{
public:
    enum class Kind {
        JoinRefused,     // the server answered the join with an error (reason as sent)
        JoinTimedOut,    // the join was not answered in time
        BindingMismatch, // the join reply's bindings do not match ours
        ChannelFailed,   // the server reported the channel failed or stopped it
    };

    RealtimeChannelError(Kind kind, QString reason);
    Kind kind() const noexcept { return m_kind; }
    // The server's text (e.g. "InvalidJWTToken: Token has expired 12 seconds ago"); may be empty.
    const QString &reason() const noexcept { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};

} // namespace orvo
