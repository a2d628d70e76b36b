#include "localbackend/TlsListener.h"

#include <QSocketNotifier>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvo::localbackend {

namespace {

// Handshakes started per turn of the event loop: the hellos of those
// started are read and answered before the next ones are taken.
constexpr int kStartedPerTurn = 64;
// A handshake that moved this recently is not dropped to make room: a
// client on this machine answers the server's part well within it.
constexpr std::chrono::milliseconds kAnswerTime{100};
// How often connections whose hello came in part are looked at again, and
// deadlines checked.
constexpr std::chrono::milliseconds kSweepEvery{50};
// A TLS record: its type (22 for a handshake), version and length.
constexpr int kRecordHeader = 5;

} // namespace

TlsListener::TlsListener(QSslConfiguration configuration, Limits limits, QObject *parent)
    : QTcpServer(parent)
    , m_configuration(std::move(configuration))
    , m_limits(limits)
    , m_sweep(new QTimer(this))
{
    // A burst of connections waits in the kernel's queue rather than being refused.
    setListenBacklogSize(1024);
    connect(m_sweep, &QTimer::timeout, this, &TlsListener::sweep);
}

TlsListener::~TlsListener()
{
    // The sockets are children; they go with this object, unsignalled.
    for (auto it = m_handshaking.cbegin(); it != m_handshaking.cend(); ++it)
        it.key()->disconnect(this);
    m_handshaking.clear();
    for (const Queued &queued : m_accepted)
        ::close(int(queued.descriptor));
    for (const auto &[key, waiting] : m_waiting)
        ::close(int(waiting.descriptor));
}

int TlsListener::handshakesUnderWay() const
{
    return int(m_accepted.size() + m_waiting.size()) + int(m_handshaking.size());
}

void TlsListener::incomingConnection(qintptr descriptor)
{
    m_accepted.push_back(Queued{descriptor, Clock::now()});
    // Past four pools' worth, the rest waits in the kernel's queue.
    if (m_limits.maxHandshakes > 0 && qsizetype(m_accepted.size()) >= 4 * qsizetype(m_limits.maxHandshakes)
        && !std::exchange(m_paused, true))
        pauseAccepting();
    scheduleTake();
}

void TlsListener::scheduleTake()
{
    if (std::exchange(m_takeScheduled, true))
        return;
    QTimer::singleShot(0, this, &TlsListener::takeAccepted);
}

void TlsListener::takeAccepted()
{
    m_takeScheduled = false;
    int started = 0;
    while (!m_accepted.empty() && started < kStartedPerTurn) {
        const Queued queued = m_accepted.front();
        const Hello hello = helloOf(queued.descriptor);
        if (hello == Hello::Whole && !makeRoom())
            break; // every handshake may still be answered: the sweep tries again
        m_accepted.pop_front();
        if (hello == Hello::Gone) {
            ::close(int(queued.descriptor));
        } else if (hello == Hello::NotYet) {
            waitForHello(queued.descriptor, queued.since);
        } else {
            startHandshake(queued.descriptor, queued.since);
            ++started;
        }
    }
    if (!m_accepted.empty() && started == kStartedPerTurn)
        scheduleTake();
    if (m_paused && qsizetype(m_accepted.size()) < 2 * qsizetype(m_limits.maxHandshakes)) {
        m_paused = false;
        resumeAccepting();
    }
    armSweep();
}

TlsListener::Hello TlsListener::helloOf(qintptr descriptor)
{
    unsigned char header[kRecordHeader];
    const ssize_t peeked = ::recv(int(descriptor), header, sizeof header, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0)
        return Hello::Gone;
    if (peeked < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Hello::NotYet : Hello::Gone;
    // What is no TLS handshake goes on, to be refused by the handshake.
    if (header[0] != 22)
        return Hello::Whole;
    if (peeked < kRecordHeader)
        return Hello::NotYet;
    int available = 0;
    if (::ioctl(int(descriptor), FIONREAD, &available) != 0)
        return Hello::Gone;
    const int length = (header[3] << 8) | header[4];
    return available >= kRecordHeader + length ? Hello::Whole : Hello::NotYet;
}

void TlsListener::waitForHello(qintptr descriptor, Clock::time_point since)
{
    // Past the limit the oldest waiting goes, unless its hello has come meanwhile.
    while (m_limits.maxHandshakes > 0 && qsizetype(m_waiting.size()) >= m_limits.maxHandshakes) {
        const quint64 oldest = m_waiting.begin()->first;
        if (recheck(oldest))
            dropWaiting(oldest);
    }
    const quint64 key = ++m_arrivals;
    auto *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    m_waiting.emplace(key, Waiting{descriptor, notifier, since});
    connect(notifier, &QSocketNotifier::activated, this, [this, key, notifier] {
        // Bytes that do not make a whole hello are looked at again by the
        // sweep rather than each time the socket is readable.
        if (recheck(key))
            notifier->setEnabled(false);
    });
}

bool TlsListener::recheck(quint64 key)
{
    const auto it = m_waiting.find(key);
    if (it == m_waiting.end())
        return false;
    const Hello hello = helloOf(it->second.descriptor);
    if (hello == Hello::NotYet)
        return true;
    const Waiting waiting = it->second;
    // It may be the one signalling now; its descriptor is the handshake's from here.
    waiting.notifier->setEnabled(false);
    waiting.notifier->deleteLater();
    m_waiting.erase(it);
    if (hello == Hello::Gone) {
        ::close(int(waiting.descriptor));
    } else {
        m_accepted.push_back(Queued{waiting.descriptor, waiting.since});
        scheduleTake();
    }
    return false;
}

bool TlsListener::makeRoom()
{
    if (m_limits.maxHandshakes <= 0 || m_handshaking.size() < m_limits.maxHandshakes)
        return true;
    const auto stalest = std::min_element(m_handshaking.cbegin(), m_handshaking.cend(),
                                          [](const Handshake &a, const Handshake &b) { return a.moved < b.moved; });
    if (Clock::now() - stalest->moved < kAnswerTime)
        return false;
    drop(stalest.key());
    return true;
}

void TlsListener::dropWaiting(quint64 key)
{
    const auto it = m_waiting.find(key);
    if (it == m_waiting.end())
        return;
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(int(it->second.descriptor));
    m_waiting.erase(it);
}

void TlsListener::startHandshake(qintptr descriptor, Clock::time_point since)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        return;
    }
    // As a hosted service's server does: an answer written in several pieces
    // (one TLS record each) never waits on the client's delayed acknowledgement.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_handshaking.insert(socket, Handshake{since, Clock::now()});
    socket->setSslConfiguration(m_configuration);

    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket] {
        if (const auto it = m_handshaking.find(socket); it != m_handshaking.end())
            it->moved = Clock::now();
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { finish(socket); });
    // A failed handshake or a peer that went away.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        if (!socket->isEncrypted())
            drop(socket);
    });
    socket->startServerEncryption();
    armSweep();
}

void TlsListener::dropHandshakes()
{
    for (const Queued &queued : std::exchange(m_accepted, {}))
        ::close(int(queued.descriptor));
    while (!m_waiting.empty())
        dropWaiting(m_waiting.begin()->first);
    const QList<QSslSocket *> sockets = m_handshaking.keys();
    for (QSslSocket *socket : sockets)
        drop(socket);
}

void TlsListener::drop(QSslSocket *socket)
{
    if (!m_handshaking.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TlsListener::finish(QSslSocket *socket)
{
    if (!m_handshaking.remove(socket))
        return;
    socket->disconnect(this);
    socket->setParent(nullptr);
    emit secured(socket);
}

void TlsListener::sweep()
{
    const bool timed = m_limits.handshakeTimeout.count() > 0;
    const Clock::time_point late = Clock::now() - m_limits.handshakeTimeout;
    QList<quint64> keys;
    keys.reserve(qsizetype(m_waiting.size()));
    for (const auto &[key, waiting] : m_waiting)
        keys.append(key);
    for (const quint64 key : keys) {
        const auto it = m_waiting.find(key);
        if (it == m_waiting.end())
            continue;
        if (timed && it->second.since < late)
            dropWaiting(key);
        else if (!it->second.notifier->isEnabled())
            recheck(key);
    }
    while (timed && !m_accepted.empty() && m_accepted.front().since < late) {
        ::close(int(m_accepted.front().descriptor));
        m_accepted.pop_front();
    }
    if (timed) {
        const QList<QSslSocket *> sockets = m_handshaking.keys();
        for (QSslSocket *socket : sockets) {
            if (const auto it = m_handshaking.constFind(socket); it != m_handshaking.cend() && it->since < late)
                drop(socket);
        }
    }
    if (!m_accepted.empty())
        scheduleTake();
    armSweep();
}

void TlsListener::armSweep()
{
    if (m_waiting.empty() && m_handshaking.isEmpty() && m_accepted.empty()) {
        m_sweep->stop();
        return;
    }
    if (m_sweep->isActive())
        return;
    const std::chrono::milliseconds every =
        m_limits.handshakeTimeout.count() > 0 ? std::min(kSweepEvery, m_limits.handshakeTimeout / 4) : kSweepEvery;
    m_sweep->start(std::max(every, std::chrono::milliseconds(1)));
}

} // namespace orvo::localbackend
