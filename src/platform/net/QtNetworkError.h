/*
 * Turns Qt's reply and socket errors into NetworkError. Reply errors are cast by number, backed by
 * compile-time checks that compare sample names in both enums; socket errors are numbered
 * differently and go through a switch.
 */
#pragma once

#include "platform/net/NetworkError.h"

#include <QAbstractSocket>
#include <QNetworkReply>

namespace orvo {

// A listed name whose number differs between the enums stops the build, before the cast below
// could mistranslate it.
#define ORVO_SAME_NETWORK_ERROR(name)                                                                                  \
    static_assert(static_cast<int>(NetworkError::name) == static_cast<int>(QNetworkReply::name))
ORVO_SAME_NETWORK_ERROR(NoError);
ORVO_SAME_NETWORK_ERROR(InsecureRedirectError);
ORVO_SAME_NETWORK_ERROR(UnknownNetworkError);
ORVO_SAME_NETWORK_ERROR(UnknownProxyError);
ORVO_SAME_NETWORK_ERROR(ProxyAuthenticationRequiredError);
ORVO_SAME_NETWORK_ERROR(ContentGoneError);
ORVO_SAME_NETWORK_ERROR(UnknownContentError);
ORVO_SAME_NETWORK_ERROR(ProtocolInvalidOperationError);
ORVO_SAME_NETWORK_ERROR(ProtocolFailure);
ORVO_SAME_NETWORK_ERROR(UnknownServerError);
#undef ORVO_SAME_NETWORK_ERROR

inline NetworkError networkErrorOf(QNetworkReply::NetworkError error)
{
    return static_cast<NetworkError>(error);
}

// A refused connection is 0 as a socket error but 1 as a reply error, so a cast would turn it into
// NoError.
inline NetworkError networkErrorOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return NetworkError::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return NetworkError::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return NetworkError::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return NetworkError::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return NetworkError::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return NetworkError::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyNotFoundError:
        return NetworkError::ProxyNotFoundError;
    case QAbstractSocket::NetworkError:
        return NetworkError::NetworkSessionFailedError;
    // Also takes UnknownSocketError, which a socket holds before anything has failed, so the
    // result is never NoError.
    default:
        return NetworkError::UnknownNetworkError;
    }
}

} // namespace orvo
