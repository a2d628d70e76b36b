#include "platform/net/TrustingNetworkAccessManager.h"

#include "platform/net/TrustedCertificates.h"

namespace orvo {

TrustingNetworkAccessManager::TrustingNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply *TrustingNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                           QIODevice *outgoingData)
{
    TrustedCertificates::applyPendingTrust();
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}

} // namespace orvo
