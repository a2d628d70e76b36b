#pragma once

#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace orvo {

// Opens the TLS connection to an https `base` before a request needs it, with
// the requests' own configuration, so the first request takes it over instead
// of making a handshake of its own. Nothing is sent on it. The connection
// offers the protocols a request offers (HTTP/2, then HTTP/1.1): the manager
// keeps an HTTP/2-capable connection apart from one opened without them, so a
// connection opened with the configuration alone was never used.
void openConnectionEarly(QNetworkAccessManager &network, const QUrl &base,
                         const std::optional<QSslConfiguration> &ssl);

} // namespace orvo
