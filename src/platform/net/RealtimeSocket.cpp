#include "platform/net/RealtimeSocket.h"

#include "platform/net/QtNetworkEntries.h"

#include "platform/net/QtNetworkError.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"

#include <QNetworkRequest>
#include <QSslError>
#include <QWebSocket>

namespace orvo {

namespace {

class QtRealtimeSocket final : public RealtimeSocket
{
public:
    QtRealtimeSocket(const std::optional<TlsConfiguration> &tls, Handlers handlers, QObject *parent)
        : RealtimeSocket(parent)
        , m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
        , m_handlers(std::move(handlers))
    {
        // The extra CAs checked in the handshake itself: a chain that ends in
        // one is not verified a second time in sslErrors, on the GUI thread.
        m_socket->setSslConfiguration(TrustedCertificates::listingExtraCas(qtConfigurationOr(tls)));
        QWebSocket *socket = m_socket;
        // The socket's configuration holds the peer's chain by now.
        connect(socket, &QWebSocket::sslErrors, this, [socket](const QList<QSslError> &errors) {
            if (TrustedCertificates::extraCasVouchFor(socket->sslConfiguration(), errors))
                socket->ignoreSslErrors(errors);
        });
        // Each handler is called from a copy: it may release this socket.
        connect(socket, &QWebSocket::connected, this, [this] {
            if (const auto connected = m_handlers.connected)
                connected();
        });
        connect(socket, &QWebSocket::disconnected, this, [this] { gone(Ending::Closed); });
        connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
            // Errors of an open socket end in disconnected(); these are failed opens.
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                gone(Ending::Failed);
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            if (const auto received = m_handlers.text)
                received(text);
        });
    }

    void open(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers) override
    {
        QNetworkRequest opening(url);
        for (const auto &[name, value] : headers)
            opening.setRawHeader(name, value);
        m_socket->open(opening);
    }

    void sendText(const QString &text) override { m_socket->sendTextMessage(text); }

    void release(bool graceful) override
    {
        m_handlers = {};
        m_socket->disconnect(this);
        if (graceful && m_socket->state() == QAbstractSocket::ConnectedState) {
            connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
            m_socket->close(QWebSocketProtocol::CloseCodeNormal);
        } else {
            m_socket->abort();
            deleteLater();
        }
    }

private:
    void gone(Ending ending)
    {
        if (const auto ended = m_handlers.gone)
            ended(ending, networkErrorOf(m_socket->error()), m_socket->errorString());
    }

    QWebSocket *m_socket;
    Handlers m_handlers;
};

} // namespace

RealtimeSocket *qtRealtimeSocket(const std::optional<TlsConfiguration> &tls, RealtimeSocket::Handlers handlers,
                                 QObject *parent)
{
    return new QtRealtimeSocket(tls, std::move(handlers), parent);
}

} // namespace orvo
