/*
 * Builds answers as plain values and edits or reads their headers. The factories fill in the
 * status, body and content type, and setHeader() returns the answer itself so that calls can be
 * chained onto them. standardReason() is a fixed table that needs no answer at hand.
 */
#include "localbackend/HttpResponse.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace orvo::localbackend {

HttpResponse HttpResponse::json(int status, const QJsonValue &value)
{
    // Serialised inside a one-element array so bare values work too.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    HttpResponse response;
    response.status = status;
    // Cuts the wrapper's brackets off again: 42 is serialised as [42], four bytes, and mid(1, 2)
    // leaves 42.
    response.body = text.mid(1, text.size() - 2);
    response.headers.append(HttpHeader{"Content-Type", "application/json; charset=utf-8"});
    return response;
}

HttpResponse HttpResponse::text(int status, QByteArray body, QByteArray contentType)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.append(HttpHeader{"Content-Type", std::move(contentType)});
    return response;
}

// Sets no Content-Type, as there is no body to describe.
HttpResponse HttpResponse::empty(int status)
{
    HttpResponse response;
    response.status = status;
    return response;
}

HttpResponse &HttpResponse::setHeader(QByteArray name, QByteArray value)
{
    // The old entries go before the new one is appended, so one header of that name is left, at
    // the end of the list. The lambda reads name by reference, so name may be moved from only
    // after this.
    headers.removeIf([&name](const HttpHeader &h) { return name.compare(h.first, Qt::CaseInsensitive) == 0; });
    headers.append(HttpHeader{std::move(name), std::move(value)});
    return *this;
}

QByteArray HttpResponse::header(QByteArrayView name) const
{
    // The first match wins, as in HttpRequest::header(), but a stored null value is returned as
    // null here, just like an absent header.
    for (const HttpHeader &h : headers) {
        if (name.compare(h.first, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QByteArray HttpResponse::standardReason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A code outside the table still gets a non-empty phrase: 418 gives "Status".
    default: return "Status";
    }
}

} // namespace orvo::localbackend
