#include "platform/net/EarlyConnection.h"

#include <QNetworkAccessManager>

namespace orvo {

void openConnectionEarly(QNetworkAccessManager &network, const QUrl &base,
                         const std::optional<QSslConfiguration> &ssl)
{
    if (base.scheme() != QLatin1String("https") || base.host().isEmpty())
        return;
    QSslConfiguration configuration = ssl.value_or(QSslConfiguration::defaultConfiguration());
    configuration.setAllowedNextProtocols(
        {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    network.connectToHostEncrypted(base.host(), quint16(base.port(443)), configuration);
}

} // namespace orvo
