#include "platform/net/EarlyConnection.h"

#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace orvo {

namespace {

const QString kEarlyConnection = QStringLiteral("orvo-early-connection");

} // namespace

void openConnectionEarly(QNetworkAccessManager &network, const QUrl &base,
                         const std::optional<TlsConfiguration> &ssl)
{
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty())
        return;
    // The extra CAs are checked in the handshake, on the manager's network
    // thread: left to its sslErrors, the chain waited for the GUI thread's
    // answer, which the window's build and paint held.
    QSslConfiguration configuration =
        TrustedCertificates::listingExtraCas(qtConfigurationOr(ssl));
    configuration.setAllowedNextProtocols(
        {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    network.connectToHostEncrypted(base.host(), quint16(base.port(443)), configuration);
    // The opening is a reply of the manager's own (Qt's pre-connection
    // scheme), finished once the connection is open or has failed.
    for (QNetworkReply *reply : network.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        if (reply->isFinished() || !reply->objectName().isEmpty()
            || !reply->url().scheme().startsWith(QLatin1String("preconnect")))
            continue;
        reply->setObjectName(kEarlyConnection);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
}

QNetworkReply *earlyConnectionUnderWay(const QNetworkAccessManager &network)
{
    QNetworkReply *opening = network.findChild<QNetworkReply *>(kEarlyConnection, Qt::FindDirectChildrenOnly);
    return opening && !opening->isFinished() ? opening : nullptr;
}

} // namespace orvo
