#include "platform/ipc/SingleInstance.h"

#include "platform/diagnostics/Diagnostics.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <QFile>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvo {

namespace {

constexpr QStringView kSingleInstanceArea = u"Single instance";
constexpr qsizetype kHeaderBytes = 4;
constexpr char kAck = '\x06';
constexpr int kConnectWaitMs = 1000;
constexpr int kClaimLockWaitMs = 3000;

QString socketPath(const QString &key)
{
    const QString name = key + u'-' + QString::number(::getuid());
    // The runtime folder is private to the user, so no other user can put a
    // socket of theirs where a secondary would send its links.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(name);
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(deadline.remainingTime()); // -1 for a deadline that never expires
}

} // namespace

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_serverName(socketPath(key))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const
{
    return m_serverName;
}

void SingleInstance::setIdleTimeout(std::chrono::milliseconds timeout)
{
    m_idleTimeout = timeout;
}

SingleInstance::Role SingleInstance::claim()
{
    if (m_role)
        return *m_role;
    // listen() with an access option binds elsewhere and renames the socket
    // into place, so it succeeds even over a live primary's socket. Two
    // processes starting together would both become primary; the lock makes
    // their connect-or-listen steps take turns. A lock left by a process that
    // died is taken over by QLockFile.
    QLockFile lock(m_serverName + QStringLiteral(".lock"));
    if (!lock.tryLock(kClaimLockWaitMs))
        diagnostic(kSingleInstanceArea, u"could not take the claim lock; claiming without it");
    m_role = claimWithLockHeld();
    return *m_role;
}

SingleInstance::Role SingleInstance::claimWithLockHeld()
{
    if (connectToPrimary())
        return Role::Secondary;
    if (listen())
        return Role::Primary;
    // Another instance may have started listening meanwhile.
    if (connectToPrimary())
        return Role::Secondary;
    // Nobody answers: whatever is at the path was left by an instance that
    // ended without cleaning up.
    QLocalServer::removeServer(m_serverName);
    if (listen())
        return Role::Primary;
    if (connectToPrimary())
        return Role::Secondary;
    diagnostic(kSingleInstanceArea, u"neither a running instance nor a new server could be reached; running alone");
    return Role::Failed;
}

namespace {

// Connects a plain local socket to `path` within `waitMs`: the descriptor, or
// -1 when nothing listens there (or the path is too long for the address).
// A start that finds no primary then never runs Qt's socket classes, whose
// first use reads some 240 kB of Qt Network in.
int connectedDescriptor(const QString &path, int waitMs)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A full backlog answers EAGAIN (a local socket never connects in the
    // background): try again until the primary accepts or the time is up.
    const QDeadlineTimer deadline(waitMs);
    int result = -1;
    for (;;) {
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        if (result == 0 || errno == EISCONN) {
            result = 0;
            break;
        }
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EINPROGRESS) || deadline.hasExpired())
            break;
        ::poll(nullptr, 0, 10);
    }
    if (result < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool SingleInstance::connectToPrimary()
{
    const QByteArray name = QFile::encodeName(m_serverName);
    if (name.size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
        const int fd = connectedDescriptor(m_serverName, kConnectWaitMs);
        if (fd < 0)
            return false;
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            delete socket;
            return false;
        }
        m_client = socket;
        return true;
    }
    // A path too long for an address: Qt's socket says why it fails.
    auto *socket = new QLocalSocket(this);
    socket->connectToServer(m_serverName);
    if (!socket->waitForConnected(kConnectWaitMs)) {
        delete socket;
        return false;
    }
    m_client = socket;
    return true;
}

bool SingleInstance::listen()
{
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(m_idleTimeout);
        connect(idle, &QTimer::timeout, socket, [socket] {
            diagnostic(kSingleInstanceArea, u"dropped a connection that sent no complete message in time");
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] { readMessages(socket, idle); });
        idle->start();
        readMessages(socket, idle);
    }
}

void SingleInstance::readMessages(QLocalSocket *socket, QTimer *idle)
{
    const QPointer<SingleInstance> self(this);
    const QPointer<QLocalSocket> connection(socket);
    while (connection && socket->isOpen() && socket->bytesAvailable() >= kHeaderBytes) {
        const QByteArray header = socket->peek(kHeaderBytes);
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        // Refused as soon as the header shows it, without waiting for the body.
        if (length > quint32(MaxMessageBytes))
            return refuse(socket, u"larger than 8 KiB");
        if (socket->bytesAvailable() < kHeaderBytes + qsizetype(length))
            return;
        socket->skip(kHeaderBytes);
        const QByteArray body = socket->read(length);
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString message = decoder.decode(body);
        if (decoder.hasError())
            return refuse(socket, u"not valid UTF-8");
        idle->start();
        // The message itself is never logged: links carry one-time sign-in codes.
        emit messageReceived(message);
        if (!self || !connection)
            return;
        socket->write(QByteArray(1, kAck));
    }
}

void SingleInstance::refuse(QLocalSocket *socket, QStringView reason)
{
    diagnostic(kSingleInstanceArea, QStringLiteral("refused a forwarded message (%1); closed its connection").arg(reason));
    socket->abort();
    socket->deleteLater();
}

bool SingleInstance::forward(const QStringList &messages, int timeoutMs)
{
    if (m_role != Role::Secondary || !m_client || m_client->state() != QLocalSocket::ConnectedState)
        return false;

    QByteArray frames;
    for (const QString &message : messages) {
        const QByteArray body = message.toUtf8();
        if (body.size() > MaxMessageBytes) {
            diagnostic(kSingleInstanceArea, u"refused to forward a message larger than 8 KiB");
            m_client->abort();
            return false;
        }
        char header[kHeaderBytes];
        qToBigEndian<quint32>(quint32(body.size()), header);
        frames.append(header, kHeaderBytes);
        frames.append(body);
    }

    const QDeadlineTimer deadline(timeoutMs);
    const auto fail = [this] {
        m_client->abort();
        return false;
    };
    m_client->write(frames);
    while (m_client->bytesToWrite() > 0) {
        if (!m_client->waitForBytesWritten(remainingMs(deadline)))
            return fail();
    }
    qsizetype acknowledged = 0;
    while (acknowledged < messages.size()) {
        if (m_client->bytesAvailable() == 0 && !m_client->waitForReadyRead(remainingMs(deadline)))
            return fail();
        for (const char byte : m_client->readAll()) {
            if (byte != kAck)
                return fail();
            ++acknowledged;
        }
    }
    // Everything was acknowledged, so nothing is left to flush.
    m_client->abort();
    return true;
}

} // namespace orvo
