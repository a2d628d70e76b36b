#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace orvo::test {

// A loopback HTTP server that holds every request until the test answers, so
// a reply stays in flight for as long as a test needs.
class PendingHttpServer
{
public:
    PendingHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { m_received[socket] += socket->readAll(); });
            }
        });
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_listening; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(m_server.serverPort())); }

    // Requests whose head has arrived completely.
    int receivedRequests() const
    {
        int count = 0;
        for (const QByteArray &bytes : m_received)
            count += bytes.contains("\r\n\r\n") ? 1 : 0;
        return count;
    }

    // Answers every request that has not been answered yet.
    void answerAll(const QByteArray &body)
    {
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_sockets)) {
            if (socket && !m_answered.contains(socket.data())) {
                socket->write(response);
                m_answered.insert(socket.data());
            }
        }
    }

private:
    bool m_listening = false;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_received;
    QSet<QTcpSocket *> m_answered;
    // Last, so it goes first and takes its sockets with it while the rest is intact.
    QTcpServer m_server;
};

// A direct (never proxied) manager whose requests outlive any test wait.
class LoopbackNetwork
{
public:
    LoopbackNetwork() { m_manager.setProxy(QNetworkProxy::NoProxy); }

    QNetworkAccessManager *manager() { return &m_manager; }

    QNetworkReply *get(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(120 * 1000);
        return m_manager.get(request);
    }

private:
    QNetworkAccessManager m_manager;
};

} // namespace orvo::test
