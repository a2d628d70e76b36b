#include "localbackend/TlsListener.h"

#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvo::localbackend {

TlsListener::TlsListener(QSslConfiguration configuration, Limits limits, QObject *parent)
    : QTcpServer(parent)
    , m_configuration(std::move(configuration))
    , m_limits(limits)
{
    // A burst of connections waits in the kernel's queue rather than being refused.
    setListenBacklogSize(1024);
}

TlsListener::~TlsListener()
{
    // The sockets are children; they go with this object, unsignalled.
    for (auto it = m_handshaking.cbegin(); it != m_handshaking.cend(); ++it)
        it.key()->disconnect(this);
    m_handshaking.clear();
}

void TlsListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_limits.maxHandshakes > 0 && m_handshaking.size() >= m_limits.maxHandshakes) {
        const auto oldest = std::min_element(m_handshaking.cbegin(), m_handshaking.cend(),
                                             [](const Handshake &a, const Handshake &b) { return a.arrival < b.arrival; });
        drop(oldest.key());
    }
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    m_handshaking.insert(socket, Handshake{++m_arrivals, timer});
    socket->setSslConfiguration(m_configuration);

    connect(timer, &QTimer::timeout, this, [this, socket] { drop(socket); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { finish(socket); });
    // A failed handshake or a peer that went away.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        if (!socket->isEncrypted())
            drop(socket);
    });
    if (m_limits.handshakeTimeout.count() > 0)
        timer->start(m_limits.handshakeTimeout);
    socket->startServerEncryption();
}

void TlsListener::dropHandshakes()
{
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
    const auto it = m_handshaking.find(socket);
    if (it == m_handshaking.end())
        return;
    delete it->timer;
    m_handshaking.erase(it);
    socket->disconnect(this);
    socket->setParent(nullptr);
    emit secured(socket);
}

} // namespace orvo::localbackend
