#pragma once

#include <QNetworkAccessManager>

namespace orvo {

// A network access manager that installs trust prepared for first use (see
// TrustedCertificates::trustPemFileOnFirstUse) before its first request reads
// the default TLS configuration. Every manager of the console is one.
class TrustingNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit TrustingNetworkAccessManager(QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

} // namespace orvo
