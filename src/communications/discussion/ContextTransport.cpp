/*
 * Builds the functions through which discussion procedures are called, either over a backend
 * client or over the editorial service. Both factories return a ContextTransport that starts a
 * coroutine for each call and hands back the body as received, so callers need not know which
 * route is behind it. contextOperationState sits on top of either and decodes the receipt. A small
 * helper gives a realtime channel back to its client.
 */
#include "communications/discussion/ContextTransport.h"

#include "communications/discussion/ContextRecords.h"
#include "editorial/EditorialJSON.h"
#include "editorial/EditorialService.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/backend/rest/PostgrestClient.h"

#include <QJsonDocument>

namespace orvo {

namespace {

QCoro::Task<QByteArray> directCall(BackendHttp http, QString name, ContextValue::Object params)
{
    const PostgrestClient client(std::move(http));
    auto awaited = co_await client.rpcBody(name, ContextValue::toJson(params));
    co_return awaited;
}

QCoro::Task<QByteArray> editorialCall(std::shared_ptr<EditorialClient> service, QString name, ContextValue::Object params)
{
    // The same object on the wire: written as JSON and read back as the
    // editorial family's values.
    const QJsonObject json = ContextValue::toJson(params);
    // Goes through QJsonObject because the two value types are converted only by way of JSON;
    // nested arrays and objects are left to fromJsonValue.
    EditorialJSON::Object converted;
    for (auto it = json.begin(); it != json.end(); ++it)
        converted.insert(it.key(), EditorialJSON::fromJsonValue(it.value()));
    auto awaited = co_await service->rpcData(std::move(name), std::move(converted));
    co_return awaited;
}

} // namespace

ContextTransport directContextTransport(BackendHttp http)
{
    // The lambda is no coroutine itself: it copies `http` into directCall's by-value parameters,
    // so a call still out does not depend on this function object staying alive.
    return [http = std::move(http)](QString name, ContextValue::Object params) {
        return directCall(http, std::move(name), std::move(params));
    };
}

ContextTransport editorialContextTransport(std::shared_ptr<EditorialClient> service)
{
    return [service = std::move(service)](QString name, ContextValue::Object params) {
        return editorialCall(service, std::move(name), std::move(params));
    };
}

QCoro::Task<QString> contextOperationState(QString name, ContextValue::Object params, ContextTransport transport)
{
    const QByteArray body = co_await transport(std::move(name), std::move(params));
    co_return ContextOperationReceipt::fromBody(body).state;
}

void unsubscribeRealtimeChannel(RealtimeClient *client, RealtimeChannel *channel)
{
    // Either pointer may be null, and then nothing happens.
    if (client && channel)
        client->removeChannel(channel);
}

} // namespace orvo
