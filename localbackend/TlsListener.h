#pragma once

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

#include <chrono>
#include <deque>
#include <map>

class QSocketNotifier;
class QSslSocket;
class QTimer;

namespace orvo::localbackend {

// Accepts TCP connections and runs their TLS handshakes apart from the
// accept queue: a socket still in its handshake is not a pending connection,
// so peers that connect and never finish (or never start) the handshake do
// not stop the listener from accepting anyone else.
//
// A connection goes through two pools of `maxHandshakes` each, so that
// peers that hold connections open (and open a new one as soon as one is
// dropped) only push out their own kind:
//  - waiting for its hello: a connection whose first TLS record has not come
//    whole (silent, or one byte at a time) holds only its descriptor; past
//    the limit the oldest goes;
//  - in its handshake, once the hello came: past the limit the one that has
//    waited longest since it last moved (its hello taken, its answer sent)
//    goes, but never one that moved within a tenth of a second, time for a
//    client to answer; while every one did, hellos wait their turn. So a
//    client that answers at once is never the one dropped for peers that
//    send a hello and then nothing.
// Accepted connections are looked at in the order they came, a few per turn
// of the event loop, so the hellos taken are answered between them; the
// kernel's queue is emptied as connections come (up to four pools' worth
// waiting here), so that none waits there for the peers ahead of it.
// A connection gets `handshakeTimeout` from its arrival to finish its
// handshake. A socket whose handshake completes is handed on by secured()
// (unparented, the receiver owns it).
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

    int handshakesUnderWay() const;
    // Drops every connection still before or in its handshake.
    void dropHandshakes();

signals:
    void secured(QSslSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Waiting {
        qintptr descriptor = -1;
        QSocketNotifier *notifier = nullptr;
        Clock::time_point since;
    };
    struct Handshake {
        Clock::time_point since;
        Clock::time_point moved; // the hello came, or an answer went out
    };
    enum class Hello { Whole, NotYet, Gone };

    // Takes what came, in order, while handshakes have room.
    void takeAccepted();
    void scheduleTake();
    static Hello helloOf(qintptr descriptor);
    void waitForHello(qintptr descriptor, Clock::time_point since);
    // Looks at a waiting connection again: on to the queue once its hello
    // is whole, still waiting, or closed. Answers whether it still waits.
    bool recheck(quint64 key);
    // Room for one more handshake, made by dropping the stalest if need be.
    bool makeRoom();
    void startHandshake(qintptr descriptor, Clock::time_point since);
    void dropWaiting(quint64 key);
    void drop(QSslSocket *socket);
    void finish(QSslSocket *socket);
    void sweep();
    void armSweep();

    QSslConfiguration m_configuration;
    Limits m_limits;
    // Accepted, or through with waiting for their hello, in that order.
    struct Queued {
        qintptr descriptor = -1;
        Clock::time_point since;
    };
    std::deque<Queued> m_accepted;
    bool m_takeScheduled = false;
    bool m_paused = false;
    std::map<quint64, Waiting> m_waiting; // by arrival, oldest first
    quint64 m_arrivals = 0;
    QHash<QSslSocket *, Handshake> m_handshaking;
    QTimer *m_sweep = nullptr;
};

} // namespace orvo::localbackend
