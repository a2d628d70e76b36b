#pragma once

#include "communications/discussion/ContextValue.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace orvo {

class BackendHttp;
class EditorialClient;
class RealtimeChannel;
class RealtimeClient;

// Calls one discussion procedure (POST /rest/v1/rpc/<name> with the
// parameters as one JSON object) and answers the body as received; every
// failure of the request passes through unchanged (PostgrestError,
// HttpError, TransportError, GuardRefusalError, CancelledError).
using ContextTransport = std::function<QCoro::Task<QByteArray>(QString name, ContextValue::Object params)>;

// Over the workspace's backend client.
ContextTransport directContextTransport(BackendHttp http);
// Over the editorial procedure service, for discussions of editorial records.
ContextTransport editorialContextTransport(std::shared_ptr<EditorialClient> service);

// Asks `name` about a saved operation and answers the state text of its
// receipt; a failed call or an unreadable answer throws.
QCoro::Task<QString> contextOperationState(QString name, ContextValue::Object params, ContextTransport transport);

// Leaves the channel and forgets it; nothing is reported.
void unsubscribeRealtimeChannel(RealtimeClient *client, RealtimeChannel *channel);

} // namespace orvo
