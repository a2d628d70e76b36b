#pragma once

#include <QNetworkAccessManager>

namespace orvo {

// A network access manager that also accepts servers whose chain leads to one
// of the console's extra CAs (TrustedCertificates::trustPemFileWhenNeeded),
// checking the chain itself, while the system's CAs stay loaded on demand.
// Every manager of the console is one.
class TrustingNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit TrustingNetworkAccessManager(QObject *parent = nullptr);
};

} // namespace orvo
