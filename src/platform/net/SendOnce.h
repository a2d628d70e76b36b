#pragma once

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvo {

// Sends a request whose body Qt can never send a second time: when the
// connection closes before an answer the reply ends with ContentReSendError
// instead of the request going out again. For every request that changes
// something.
QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
                        QByteArray body);

} // namespace orvo
