#pragma once

#include "localbackend/HttpRequest.h"

#include <QByteArray>
#include <QList>

class QByteArrayView;
class QJsonValue;

namespace orvo::localbackend {

// An answer to write. Content-Length and Connection are set by the server;
// 1xx, 204 and 304 answers and answers to HEAD go out without a body.
struct HttpResponse {
    int status = 200;
    QByteArray reason;          // empty: the standard phrase for the status
    QList<HttpHeader> headers;
    QByteArray body;

    // The value serialised compactly, bare top-level values (null, 42, "x") included.
    static HttpResponse json(int status, const QJsonValue &value);
    static HttpResponse text(int status, QByteArray body,
                             QByteArray contentType = "text/plain; charset=utf-8");
    static HttpResponse empty(int status = 204);

    // Replaces every header of that name (case-insensitive).
    HttpResponse &setHeader(QByteArray name, QByteArray value);
    QByteArray header(QByteArrayView name) const;

    static QByteArray standardReason(int status);
};

} // namespace orvo::localbackend
