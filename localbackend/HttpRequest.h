#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

class QByteArrayView;
class QJsonValue;

namespace orvo::localbackend {

using HttpHeader = std::pair<QByteArray, QByteArray>;

// One request as the stand-in received it. Also the entry of the request log,
// so tests can check exactly what a client sent.
struct HttpRequest {
    quint64 id = 0;            // increasing per backend instance, from 1
    quint64 connectionId = 0;  // the TCP connection it came on (keep-alive reuses one)
    QDateTime receivedAt;      // UTC
    QString method;            // as sent, e.g. "POST"
    QByteArray target;         // the raw request target, e.g. "/rest/v1/t?select=a"
    QString path;              // percent-decoded path without the query
    QUrlQuery query;
    QList<HttpHeader> headers; // in order, names as sent
    QByteArray body;           // after removing any chunked framing (only a prefix in the request log)
    qint64 bodySize = 0;       // the whole body's size
    bool webSocketUpgrade = false;

    // First value of a header, matched case-insensitively; null when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // A fully decoded query item; null when absent.
    QString queryItem(const QString &key) const;
    // The body as JSON, bare top-level values included; undefined when it is not JSON.
    QJsonValue jsonBody() const;
};

} // namespace orvo::localbackend
