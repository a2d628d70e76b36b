#pragma once

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

#include <chrono>

class QSslSocket;
class QTimer;

namespace orvo::localbackend {

// Accepts TCP connections and runs their TLS handshakes apart from the
// accept queue: a socket still in its handshake is not a pending connection,
// so peers that connect and never finish (or never start) the handshake do
// not stop the listener from accepting anyone else. A handshake gets
// `handshakeTimeout`; past `maxHandshakes` at once the oldest is dropped.
// A socket whose handshake completes is handed on by secured() (unparented,
// the receiver owns it).
class TlsListener : public QTcpServer
{
    Q_OBJECT

public:
    struct Limits {
        std::chrono::milliseconds handshakeTimeout{5000};
        int maxHandshakes = 512;
    };

    TlsListener(QSslConfiguration configuration, Limits limits, QObject *parent = nullptr);
    ~TlsListener() override;

    int handshakesUnderWay() const { return int(m_handshaking.size()); }
    // Drops every socket still in its handshake.
    void dropHandshakes();

signals:
    void secured(QSslSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void drop(QSslSocket *socket);
    void finish(QSslSocket *socket);

    QSslConfiguration m_configuration;
    Limits m_limits;
    struct Handshake {
        quint64 arrival = 0; // the oldest goes first past the limit
        QTimer *timer = nullptr;
    };
    QHash<QSslSocket *, Handshake> m_handshaking;
    quint64 m_arrivals = 0;
};

} // namespace orvo::localbackend
