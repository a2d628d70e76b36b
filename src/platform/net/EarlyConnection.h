#pragma once

#include "platform/net/TlsConfiguration.h"

#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvo {

// Opens the TLS connection to an https `base` before a request needs it, with
// the requests' own configuration, so the first request takes it over instead
// of making a handshake of its own. Nothing is sent on it. The connection
// offers the protocols a request offers (HTTP/2, then HTTP/1.1): the manager
// keeps an HTTP/2-capable connection apart from one opened without them, so a
// connection opened with the configuration alone was never used.
void openConnectionEarly(QNetworkAccessManager &network, const QUrl &base,
                         const std::optional<TlsConfiguration> &ssl);

// The early connection's opening on `network` while it is under way, else
// null. A request made meanwhile waits for it to end: the manager would not
// give the request that connection but open another, and shake hands twice.
QNetworkReply *earlyConnectionUnderWay(const QNetworkAccessManager &network);

} // namespace orvo
