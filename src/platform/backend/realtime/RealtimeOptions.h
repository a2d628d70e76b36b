#pragma once

#include "platform/net/TlsConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

namespace orvo {

// Timing of the realtime client. The defaults are the production values;
// tests shorten them.
struct RealtimeOptions
{
    // A heartbeat goes out this often; one still unanswered when the next is
    // due means the socket is dead.
    std::chrono::milliseconds heartbeatInterval = std::chrono::seconds(25);
    // Socket reconnects wait this long, doubling per failed attempt up to the cap.
    std::chrono::milliseconds reconnectDelay = std::chrono::seconds(7);
    std::chrono::milliseconds maxReconnectDelay = std::chrono::seconds(30);
    // An opening handshake not finished within this time counts as failed.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(10);
    // A join answered neither way within this time has timed out.
    std::chrono::milliseconds joinTimeout = std::chrono::seconds(10);
    // Timed-out or failed joins are retried after this delay, doubling up to
    // the cap, each with a random spread of +/- joinRetryJitter.
    std::chrono::milliseconds joinRetryDelay = std::chrono::seconds(1);
    std::chrono::milliseconds maxJoinRetryDelay = std::chrono::seconds(30);
    double joinRetryJitter = 0.25;
    int maxJoinRetries = 5;
    // The socket closes this long after the last channel has left.
    std::chrono::milliseconds disconnectDelay = std::chrono::seconds(50);
    // TLS settings for the socket; unset: Qt's default configuration.
    std::optional<TlsConfiguration> sslConfiguration;
    // The socket's path below the base URL, and headers sent with its opening
    // request (a local realtime service reached under a virtual host).
    QString socketPath = QStringLiteral("/realtime/v1/websocket");
    QList<QPair<QByteArray, QByteArray>> socketHeaders;
};

} // namespace orvo
