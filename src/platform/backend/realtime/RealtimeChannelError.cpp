/*
 * Builds the message a channel error carries: the server's own text when there is one, else a
 * fixed sentence chosen by kind.
 */
#include "platform/backend/realtime/RealtimeChannelError.h"

namespace orvo {

namespace {

QString describe(RealtimeChannelError::Kind kind, const QString &reason)
{
    if (!reason.isEmpty())
        return reason;
    switch (kind) {
    case RealtimeChannelError::Kind::JoinRefused:
        return QStringLiteral("The realtime channel refused the subscription.");
    case RealtimeChannelError::Kind::JoinTimedOut:
        return QStringLiteral("The realtime channel did not answer in time.");
    case RealtimeChannelError::Kind::BindingMismatch:
        return QStringLiteral("mismatch between server and client bindings for postgres changes");
    case RealtimeChannelError::Kind::ChannelFailed:
        break;
    }
    return QStringLiteral("The realtime channel failed.");
}

} // namespace

// The base class is initialised before the members, so describe() reads the reason before m_reason
// moves it away.
RealtimeChannelError::RealtimeChannelError(Kind kind, QString reason)
    : BackendError(describe(kind, reason))
    , m_kind(kind)
    , m_reason(std::move(reason))
{
}

} // namespace orvo
