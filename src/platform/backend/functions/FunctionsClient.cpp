/*
 * Calls backend functions over HTTP: a FunctionInvocation becomes a request under /functions/v1/,
 * and the answer becomes a FunctionResponse or an exception. invoke() prepares the request and
 * passes the pending send to decodeInvoke(), which sorts relay failures from the function's own
 * error statuses.
 */
#include "platform/backend/functions/FunctionsClient.h"

#include "platform/json/JsonParse.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvo {

namespace {

// A 200 answer with x-relay-error: true still throws FunctionsRelayError.
QCoro::Task<FunctionResponse> decodeInvoke(QCoro::Task<BackendResponse> pending)
{
    const BackendResponse response = co_await std::move(pending);
    // The relay's verdict comes before the status: its failures may be any status.
    if (response.header("x-relay-error").trimmed().toLower() == "true")
        throw FunctionsRelayError(response.status, response.body);
    if (!response.isSuccess())
        throw FunctionsHttpError(response.status, response.body);
    co_return FunctionResponse{response.status, response.headers, response.body};
}

} // namespace

FunctionInvocation FunctionInvocation::json(const QJsonValue &value)
{
    FunctionInvocation invocation;
    // QJsonDocument takes only an array or object at the top, so the value is wrapped in an array
    // and the brackets are cut off: ["hi"] becomes "hi", quotes included.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    invocation.body = text.mid(1, text.size() - 2);
    invocation.contentType = "application/json";
    return invocation;
}

FunctionInvocation FunctionInvocation::text(const QString &text)
{
    return bytes(text.toUtf8(), "text/plain;charset=UTF-8");
}

FunctionInvocation FunctionInvocation::bytes(QByteArray body, QByteArray contentType)
{
    FunctionInvocation invocation;
    invocation.body = std::move(body);
    invocation.contentType = std::move(contentType);
    return invocation;
}

// The first match wins; an absent header and an empty one both give an empty result.
QByteArray FunctionResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonValue FunctionResponse::json() const
{
    return parseJson(body);
}

FunctionsClient::FunctionsClient(BackendHttp http)
    : m_http(std::move(http))
{
}

// Not a coroutine itself: the name is copied into the request before the call returns, so the
// reference need not outlive it.
QCoro::Task<FunctionResponse> FunctionsClient::invoke(const QString &name, FunctionInvocation invocation,
                                                      CancelToken token) const
{
    BackendRequest request;
    request.method = invocation.method;
    request.path = QStringLiteral("/functions/v1/") + name;
    request.query = invocation.query;
    request.timeout = invocation.timeout;
    // An unset body sends no content type, whereas a body that is set but empty still does.
    if (invocation.body) {
        request.body = invocation.body;
        if (!invocation.contentType.isEmpty())
            request.headers.append({"Content-Type", invocation.contentType});
    }
    if (invocation.region) {
        request.headers.append({"x-region", invocation.region->toUtf8()});
        request.query.append({QStringLiteral("forceFunctionRegion"), *invocation.region});
    }
    request.headers += invocation.headers;
    return decodeInvoke(m_http.send(std::move(request), std::move(token)));
}

} // namespace orvo
