/*
 * Checks a procedure's name, posts the call through a PostgrestClient and hands back the raw body,
 * which the remaining functions read as a boolean, a text or a refusal. A caller that must tell a
 * refusal from other answers runs refuseIfSaysNo on the body before decoding it.
 */
#include "directory/DirectoryRpc.h"

#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/rest/PostgrestClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvo::directory_rpc {

bool isSafeName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

QCoro::Task<QByteArray> call(BackendHttp http, QString name, QJsonObject params, CancelToken token)
{
    // Thrown inside the coroutine, so the caller meets it at co_await and not at the call itself.
    if (!isSafeName(name))
        throw UnsafeNameError();
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QByteArray> pending = rest.rpcBody(name, params, std::move(token));
    auto awaited = co_await std::move(pending);
    co_return awaited;
}

QCoro::Task<QByteArray> callEncoded(BackendHttp http, QString name, QByteArray encodedParams, CancelToken token)
{
    if (!isSafeName(name))
        throw UnsafeNameError();
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QByteArray> pending = rest.rpcEncodedBody(name, std::move(encodedParams), std::move(token));
    auto awaited = co_await std::move(pending);
    co_return awaited;
}

bool boolean(const QByteArray &body)
{
    // {"success": false} gives false here. A record without a boolean `success` goes on to the
    // plain reader below, like a bare true or false.
    const QJsonValue value = parseJson(body);
    // The shared "no" of a procedure: a record whose success is false.
    if (value.isObject() && value.toObject().value(QStringLiteral("success")).isBool())
        return value.toObject().value(QStringLiteral("success")).toBool();
    return JsonNode(value, QString()).toBool();
}

QString text(const QByteArray &body)
{
    return JsonNode(parseJson(body), QString()).toString();
}

void refuseIfSaysNo(const QByteArray &body, const QString &procedure)
{
    // Returns quietly when the body holds no refusal, leaving the caller to decode it.
    if (const std::optional<AnswerRefusal> refusal = answerRefusal(body))
        throw DirectoryWriteRefusedError(procedure, refusal->code);
}

} // namespace orvo::directory_rpc
