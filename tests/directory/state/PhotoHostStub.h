#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace orvo::test {

// A PNG large enough for the photo download and the uploads to take it.
inline QByteArray smallPhotoPng()
{
    QImage image(64, 64, QImage::Format_RGB888);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain-HTTP host on loopback that serves what a test puts at a path: the
// photo host an imported file names (not the backend). It records each
// request's path and headers so tests can see what a download sent.
class PhotoHostStub : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // a redirect target, with status 3xx
    };
    struct Seen
    {
        QString path;
        QByteArray head;
    };

    PhotoHostStub()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    const QList<QByteArray> words = head.split(' ');
                    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
                    seen.append({path, head});
                    const Answer answer = answers.value(path, Answer{404, QByteArray("missing"), {}});
                    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
                    if (!answer.location.isEmpty())
                        response += "Location: " + answer.location + "\r\n";
                    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
                    socket->write(response);
                    socket->write(answer.body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    QHash<QString, Answer> answers;
    QList<Seen> seen;

private:
    QTcpServer m_server;
};

} // namespace orvo::test
