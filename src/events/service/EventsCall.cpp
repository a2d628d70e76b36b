#include "events/service/EventsCall.h"

#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QJsonDocument>

namespace orvo::events_call {

QCoro::Task<QByteArray> procedure(BackendHttp http, EventsName name, QJsonObject params, CancelToken token)
{
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QByteArray> pending = rest.rpcBody(name.toString(), params, std::move(token));
    co_return co_await std::move(pending);
}

QCoro::Task<void> procedureIgnoringAnswer(BackendHttp http, EventsName name, QJsonObject params, CancelToken token)
{
    QCoro::Task<QByteArray> pending = procedure(std::move(http), name, std::move(params), std::move(token));
    co_await std::move(pending);
}

QCoro::Task<QByteArray> function(BackendHttp http, EventsName name, QJsonObject body, CancelToken token)
{
    const FunctionsClient functions(std::move(http));
    FunctionInvocation invocation = FunctionInvocation::json(body);
    QCoro::Task<FunctionResponse> pending = functions.invoke(name.toString(), std::move(invocation), std::move(token));
    const FunctionResponse response = co_await std::move(pending);
    co_return response.body;
}

PostgrestQuery table(const BackendHttp &http, EventsName name)
{
    return PostgrestQuery(http, name.toString());
}

void throwIfSenderBlocked(const std::optional<QString> &code, const std::optional<QString> &error)
{
    if (code && *code == QLatin1String("sender_domain_unverified"))
        throw SendBlockedError(error);
}

bool boolean(const QByteArray &body)
{
    return JsonNode(parseJson(body), QString()).toBool();
}

QUuid uuid(const QByteArray &body)
{
    return JsonNode(parseJson(body), QString()).toUuid();
}

} // namespace orvo::events_call
