#pragma once

#include "platform/net/NetworkError.h"
#include "platform/net/TlsConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvo {

// The realtime client's websocket, as the client needs it: opened once, text
// frames both ways. Every callback comes on the thread it was made on. A
// chain ending in one of the extra CAs is accepted (TrustedCertificates).
class RealtimeSocket : public QObject
{
public:
    // How the socket ended: closed after it opened, or its opening failed.
    enum class Ending { Closed, Failed };
    struct Handlers
    {
        std::function<void()> connected;
        std::function<void(const QString &text)> text;
        // With the socket's error and its text (empty when there is none).
        std::function<void(Ending ending, NetworkError error, const QString &detail)> gone;
    };

    using QObject::QObject;

    virtual void open(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers) = 0;
    virtual void sendText(const QString &text) = 0;
    // Its handlers are dropped and it deletes itself: once closed when
    // `graceful` and it is open, else at once (aborted).
    virtual void release(bool graceful) = 0;
};

// A socket with the given TLS settings (Qt's default configuration when
// unset), a child of `parent`.
RealtimeSocket *makeRealtimeSocket(const std::optional<TlsConfiguration> &tls, RealtimeSocket::Handlers handlers,
                                   QObject *parent);

} // namespace orvo
