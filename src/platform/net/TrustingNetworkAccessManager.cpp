#include "platform/net/TrustingNetworkAccessManager.h"

#include "platform/net/TrustedCertificates.h"

#include <QNetworkReply>
#include <QSslConfiguration>

namespace orvo {

TrustingNetworkAccessManager::TrustingNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    // The reply's configuration already holds the peer's chain here, and the
    // handshake waits for this slot's answer.
    connect(this, &QNetworkAccessManager::sslErrors, this, [](QNetworkReply *reply, const QList<QSslError> &errors) {
        if (TrustedCertificates::extraCasVouchFor(reply->sslConfiguration(), errors))
            reply->ignoreSslErrors(errors);
    });
}

} // namespace orvo
