#include "platform/ipc/SingleInstance.h"

#include "platform/diagnostics/Diagnostics.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvo {

namespace {

constexpr QStringView kSingleInstanceArea = u"Single instance";
constexpr qsizetype kHeaderBytes = 4;
constexpr char kAck = '\x06';
constexpr int kConnectWaitMs = 1000;
constexpr int kClaimLockWaitMs = 3000;
constexpr int kListenBacklog = 16;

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

// False when the path does not fit an address.
bool fillAddress(sockaddr_un &address, const QByteArray &path)
{
    address = sockaddr_un{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Connects a local socket to `path` within `waitMs`: the descriptor
// (non-blocking), or -1 when nothing listens there or the path does not fit.
int connectedDescriptor(const QString &path, int waitMs)
{
    sockaddr_un address;
    if (!fillAddress(address, QFile::encodeName(path)))
        return -1;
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

// Waits for `events` on `fd` until the deadline: false on time-out or error.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A listening socket at `path` that only this user may open: the descriptor,
// or -1. It is bound in a fresh private folder beside `path`, given its rights
// there and renamed into place, so no other user can reach it in between, and
// a leftover at the path (a stale socket, a file) is replaced.
int listeningDescriptor(const QString &path, quint64 &device, quint64 &inode)
{
    const QByteArray finalPath = QFile::encodeName(path);
    sockaddr_un address;
    if (!fillAddress(address, finalPath))
        return -1;
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath()) + "/.orvo-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) // 0700
        return -1;
    const QByteArray bound = folder + "/s";
    int fd = -1;
    if (fillAddress(address, bound))
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct stat placed{};
    const bool ready = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && ::chmod(bound.constData(), S_IRWXU) == 0 && ::listen(fd, kListenBacklog) == 0
                       && ::rename(bound.constData(), finalPath.constData()) == 0
                       && ::stat(finalPath.constData(), &placed) == 0;
    ::unlink(bound.constData());
    ::rmdir(folder.constData());
    if (!ready) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    device = quint64(placed.st_dev);
    inode = quint64(placed.st_ino);
    return fd;
}

} // namespace

// One accepted connection of a primary: its descriptor, what it has sent that
// is not read yet, and what the primary still has to send on it.
class SingleInstance::Connection : public QObject
{
public:
    Connection(int descriptor, std::chrono::milliseconds idleTimeout, QObject *parent)
        : QObject(parent)
        , fd(descriptor)
        , reading(descriptor, QSocketNotifier::Read, this)
        , writing(descriptor, QSocketNotifier::Write, this)
    {
        writing.setEnabled(false);
        idle.setSingleShot(true);
        idle.setInterval(idleTimeout);
        idle.start();
    }

    ~Connection() override { ::close(fd); }

    // Stops serving it at once (the other end reads its end) and deletes it
    // once back in the event loop.
    void drop()
    {
        reading.setEnabled(false);
        writing.setEnabled(false);
        idle.stop();
        ::shutdown(fd, SHUT_RDWR);
        deleteLater();
    }

    // Reads all that is there: false once the other end has closed or failed.
    bool receive()
    {
        char chunk[4096];
        for (;;) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                input.append(chunk, qsizetype(got));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // Sends what it can now, the rest when the socket takes more: false on error.
    bool send(const QByteArray &bytes)
    {
        output.append(bytes);
        while (!output.isEmpty()) {
            const ssize_t sent = ::send(fd, output.constData(), size_t(output.size()), MSG_NOSIGNAL);
            if (sent > 0) {
                output.remove(0, qsizetype(sent));
                continue;
            }
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            return false;
        }
        writing.setEnabled(!output.isEmpty());
        return true;
    }

    const int fd;
    QSocketNotifier reading;
    QSocketNotifier writing;
    QTimer idle;
    QByteArray input;
    QByteArray output;
};

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_serverName(socketPath(key))
{
}

SingleInstance::~SingleInstance()
{
    closeClient();
    if (m_listener < 0)
        return;
    delete m_accepting;
    ::close(m_listener);
    // Another primary may have taken the path over since (after a claim
    // without the lock): its socket stays.
    const QByteArray path = QFile::encodeName(m_serverName);
    struct stat placed{};
    if (::stat(path.constData(), &placed) == 0 && quint64(placed.st_dev) == m_listenerDevice
        && quint64(placed.st_ino) == m_listenerInode)
        ::unlink(path.constData());
}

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
    // listen() renames its socket into place, so it succeeds even over a live
    // primary's socket. Two processes starting together would both become
    // primary; the lock makes their connect-or-listen steps take turns. A lock
    // left by a process that died is taken over by QLockFile.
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
    QFile::remove(m_serverName);
    if (listen())
        return Role::Primary;
    if (connectToPrimary())
        return Role::Secondary;
    diagnostic(kSingleInstanceArea, u"neither a running instance nor a new server could be reached; running alone");
    return Role::Failed;
}

bool SingleInstance::connectToPrimary()
{
    m_client = connectedDescriptor(m_serverName, kConnectWaitMs);
    return m_client >= 0;
}

bool SingleInstance::listen()
{
    m_listener = listeningDescriptor(m_serverName, m_listenerDevice, m_listenerInode);
    if (m_listener < 0)
        return false;
    m_accepting = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: all taken; anything else comes back at the next turn
        }
        auto *connection = new Connection(fd, m_idleTimeout, this);
        connect(&connection->idle, &QTimer::timeout, connection, [connection] {
            diagnostic(kSingleInstanceArea, u"dropped a connection that sent no complete message in time");
            connection->drop();
        });
        connect(&connection->reading, &QSocketNotifier::activated, this,
                [this, connection] { readMessages(connection); });
        connect(&connection->writing, &QSocketNotifier::activated, connection, [connection] {
            if (!connection->send({}))
                connection->drop();
        });
        readMessages(connection);
    }
}

void SingleInstance::readMessages(Connection *connection)
{
    // Whatever arrived before the other end closed is still served.
    bool open = connection->receive();
    const QPointer<SingleInstance> self(this);
    const QPointer<Connection> alive(connection);
    QByteArray &input = connection->input;
    while (input.size() >= kHeaderBytes) {
        const quint32 length = qFromBigEndian<quint32>(input.constData());
        // Refused as soon as the header shows it, without waiting for the body.
        if (length > quint32(MaxMessageBytes))
            return refuse(connection, u"larger than 8 KiB");
        if (input.size() < kHeaderBytes + qsizetype(length))
            break;
        const QByteArray body = input.mid(kHeaderBytes, qsizetype(length));
        input.remove(0, kHeaderBytes + qsizetype(length));
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString message = decoder.decode(body);
        if (decoder.hasError())
            return refuse(connection, u"not valid UTF-8");
        connection->idle.start();
        // The message itself is never logged: links carry one-time sign-in codes.
        emit messageReceived(message);
        if (!self || !alive)
            return;
        // A sender that closed without waiting for its acks still has the
        // rest of what it sent read.
        if (!connection->send(QByteArray(1, kAck)))
            open = false;
    }
    if (!open)
        connection->drop();
}

void SingleInstance::refuse(Connection *connection, QStringView reason)
{
    diagnostic(kSingleInstanceArea, QStringLiteral("refused a forwarded message (%1); closed its connection").arg(reason));
    connection->drop();
}

void SingleInstance::closeClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
}

bool SingleInstance::sendAll(const QByteArray &bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(m_client, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += qsizetype(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_client, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool SingleInstance::forward(const QStringList &messages, int timeoutMs)
{
    if (m_role != Role::Secondary || m_client < 0)
        return false;

    QByteArray frames;
    for (const QString &message : messages) {
        const QByteArray body = message.toUtf8();
        if (body.size() > MaxMessageBytes) {
            diagnostic(kSingleInstanceArea, u"refused to forward a message larger than 8 KiB");
            closeClient();
            return false;
        }
        char header[kHeaderBytes];
        qToBigEndian<quint32>(quint32(body.size()), header);
        frames.append(header, kHeaderBytes);
        frames.append(body);
    }

    const QDeadlineTimer deadline(timeoutMs);
    if (!sendAll(frames, remainingMs(deadline))) {
        closeClient();
        return false;
    }
    qsizetype acknowledged = 0;
    while (acknowledged < messages.size()) {
        char acks[64];
        const ssize_t got = ::recv(m_client, acks, sizeof acks, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_client, POLLIN, deadline))
            continue;
        if (got <= 0) {
            closeClient();
            return false;
        }
        for (ssize_t i = 0; i < got; ++i) {
            if (acks[i] != kAck) {
                closeClient();
                return false;
            }
            ++acknowledged;
        }
    }
    // Everything was acknowledged, so nothing is left to flush.
    closeClient();
    return true;
}

} // namespace orvo
