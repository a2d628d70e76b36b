#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QSocketNotifier;

namespace orvo {

// Keeps one running instance per user and key. The first process to claim()
// becomes the primary and listens on a local socket only its user may open;
// later ones become secondaries that forward() their messages to it and exit.
//
// Wire format: each message is a 4-byte big-endian length and that many bytes
// of UTF-8; the primary answers every accepted message with one ack byte.
// Lives on the thread that created it (the GUI thread in the console). Plain
// Unix-domain sockets, not Qt Network: the console claims before its first
// paint, which then needs none of Qt Network's pages.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role { Primary, Secondary, Failed };

    static constexpr qsizetype MaxMessageBytes = 8 * 1024;

    // The socket is named after the key and the user (key + "-" + uid) and
    // lives in the user's private runtime folder when there is one.
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Connects to a running primary, else becomes the primary. Calling it
    // again returns the first answer.
    Role claim();

    // Secondary only: sends the messages and waits up to timeoutMs for the
    // primary to acknowledge each one. Blocks (meant for a process that has
    // not started its event loop and exits right after). Closes the
    // connection, so it works once per claim. False when not a secondary, a
    // message is larger than MaxMessageBytes (nothing is sent then), the
    // connection fails or the time runs out.
    bool forward(const QStringList &messages, int timeoutMs);

    // Primary: a connection that completes no message within this time is
    // dropped (default 5 s). Applies to connections accepted afterwards.
    void setIdleTimeout(std::chrono::milliseconds timeout);

    // The local socket's full path.
    QString serverName() const;

signals:
    // Primary: one message forwarded by a secondary.
    void messageReceived(const QString &message);

private:
    class Connection;

    Role claimWithLockHeld();
    bool connectToPrimary();
    bool listen();
    void acceptConnections();
    void readMessages(Connection *connection);
    void refuse(Connection *connection, QStringView reason);
    bool sendAll(const QByteArray &bytes, int timeoutMs);
    void closeClient();

    QString m_serverName;
    std::optional<Role> m_role;
    int m_listener = -1;
    // The socket file this primary put in place (device, inode), removed at
    // its end only if nobody replaced it meanwhile.
    quint64 m_listenerDevice = 0;
    quint64 m_listenerInode = 0;
    QSocketNotifier *m_accepting = nullptr;
    int m_client = -1;
    std::chrono::milliseconds m_idleTimeout{5000};
};

} // namespace orvo
