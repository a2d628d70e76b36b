/*
 * Sends remote procedure calls as POST requests and turns the answers into JSON, raw bytes or
 * exceptions. The public calls build a request, hand it to the HTTP core and pass the pending
 * response to a small coroutine that checks the status before using the body. Table queries are
 * handed on to PostgrestQuery.
 */
#include "platform/backend/rest/PostgrestClient.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"

#include <QJsonDocument>

namespace orvo {

namespace {

// Text of a nullable member; JSON details are kept as compact JSON text.
std::optional<QString> optionalText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // Seventeen significant digits keep a double exact when read back; a whole number such as
        // 42 still prints as "42".
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        // Null and absent members both end here, so callers cannot tell them apart.
        return std::nullopt;
    }
}

QCoro::Task<QJsonValue> decodeRpc(QCoro::Task<BackendResponse> pending)
{
    const BackendResponse response = co_await std::move(pending);
    co_return PostgrestClient::decodeRpcResponse(response);
}

// Hands over the body unparsed for callers that decode it themselves; a failed status still throws
// as in decodeRpc().
QCoro::Task<QByteArray> rpcBodyOf(QCoro::Task<BackendResponse> pending)
{
    const BackendResponse response = co_await std::move(pending);
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    co_return response.body;
}

} // namespace

PostgrestClient::PostgrestClient(BackendHttp http)
    : m_http(std::move(http))
{
}

// The name goes into the path as given, and the body must already be JSON text, as the content
// type declares.
BackendRequest PostgrestClient::rpcRequest(const QString &name, QByteArray body) const
{
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + name;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = std::move(body);
    return request;
}

QCoro::Task<QJsonValue> PostgrestClient::rpc(const QString &name, const QJsonObject &params, CancelToken token) const
{
    return decodeRpc(m_http.send(rpcRequest(name, QJsonDocument(params).toJson(QJsonDocument::Compact)), std::move(token)));
}

QCoro::Task<QByteArray> PostgrestClient::rpcBody(const QString &name, const QJsonObject &params,
                                                 CancelToken token) const
{
    return rpcBodyOf(m_http.send(rpcRequest(name, QJsonDocument(params).toJson(QJsonDocument::Compact)), std::move(token)));
}

QCoro::Task<QByteArray> PostgrestClient::rpcEncodedBody(const QString &name, QByteArray encodedParams,
                                                        CancelToken token) const
{
    // The parameters are sent byte for byte, without a pass through QJsonDocument.
    return rpcBodyOf(m_http.send(rpcRequest(name, std::move(encodedParams)), std::move(token)));
}

PostgrestQuery PostgrestClient::from(const QString &table) const
{
    return PostgrestQuery(m_http, table);
}

QJsonValue PostgrestClient::decodeRpcResponse(const BackendResponse &response)
{
    if (!response.isSuccess())
        throwFailure(response);
    // An empty success body is no valid JSON, so it is answered as Undefined instead of being
    // parsed.
    if (response.body.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    return parseJson(response.body);
}

// Throws on every path, so callers need no return after it.
void PostgrestClient::throwFailure(const BackendResponse &response)
{
    QJsonValue body;
    try {
        body = parseJson(response.body);
    } catch (const JsonError &) {
    }
    const QJsonObject error = body.toObject();
    // A text "message" decides the type. For {"message": "denied", "code": null} the result is a
    // PostgrestError with an empty code and no details or hint.
    if (error.value(QStringLiteral("message")).isString()) {
        throw PostgrestError(response.status, optionalText(error.value(QStringLiteral("code"))).value_or(QString()),
                             error.value(QStringLiteral("message")).toString(),
                             optionalText(error.value(QStringLiteral("details"))),
                             optionalText(error.value(QStringLiteral("hint"))));
    }
    throw HttpError(response.status, response.headers, response.body);
}

} // namespace orvo
