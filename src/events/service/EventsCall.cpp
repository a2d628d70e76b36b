/*
 * Sends procedure and mail-function calls and tells the outcomes of their answers apart. A non-2xx
 * status throws while the call is awaited; a 2xx body may still say no, which the refusal checks
 * find through answerRefusal before anyone decodes it. Paged calls put the page in the query and
 * leave the procedure's own parameters in the body.
 */
#include "events/service/EventsCall.h"
#include "backend/BackendFailureText.h"

#include "events/service/EventsServiceErrors.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvo::events_call {

QCoro::Task<QByteArray> procedure(BackendHttp http, EventsName name, QJsonObject params, CancelToken token)
{
    // The client lives in this coroutine's frame and so outlasts the wait below. Returning the
    // pending task from a plain function would destroy the client while the call may still be
    // running.
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QByteArray> pending = rest.rpcBody(name.toString(), params, std::move(token));
    auto awaited = co_await std::move(pending);
    co_return awaited;
}

QCoro::Task<QByteArray> procedurePage(BackendHttp http, EventsName name, QJsonObject params, qint64 offset,
                                      qint64 limit, CancelToken token)
{
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + name.toString();
    // An offset of 1000 with a limit of 1000 asks for the rows 1000 to 1999, counted from zero.
    request.query = {{QStringLiteral("offset"), QString::number(offset)}, {QStringLiteral("limit"), QString::number(limit)}};
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = QJsonDocument(params).toJson(QJsonDocument::Compact);
    QCoro::Task<BackendResponse> pending = http.send(std::move(request), std::move(token));
    const BackendResponse response = co_await std::move(pending);
    // This request goes straight through BackendHttp, so the status is checked here; without that
    // an error body would be handed on as a page.
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    co_return response.body;
}

QCoro::Task<QJsonArray> procedurePageRows(BackendHttp http, EventsName name, QJsonObject params, qint64 offset,
                                          qint64 limit, CancelToken token)
{
    QCoro::Task<QByteArray> page = procedurePage(std::move(http), name, std::move(params), offset, limit, std::move(token));
    const QByteArray body = co_await std::move(page);
    const QJsonValue rows = parseJson(body);
    // toArray turns any other value into an empty array, so without this test an object or null
    // would pass for a page without rows.
    if (!rows.isArray())
        throw JsonError(QString(), QStringLiteral("expected an array of rows"));
    co_return rows.toArray();
}

QCoro::Task<void> procedureIgnoringAnswer(BackendHttp http, EventsName name, QJsonObject params, CancelToken token)
{
    QCoro::Task<QByteArray> pending = procedure(std::move(http), name, std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    // The body is looked at only for a refusal; whatever else it holds is dropped.
    throwIfChangeRefused(body, name);
}

bool saysChangeRefused(const QByteArray &body)
{
    return answerRefusal(body).has_value();
}

void throwIfProcedureRefused(const QByteArray &body, const QString &procedure)
{
    const std::optional<AnswerRefusal> refusal = answerRefusal(body);
    if (!refusal)
        return;
    // The code of the no, beside it or inside its error object, says why
    // when it is a known one; the server's own words are never shown.
    if (const std::optional<QString> known = backend_failure_text::forCode(refusal->code))
        throw EventsChangeRefusedError(procedure, *known);
    // Reached when forCode has no text for the code; the error then carries the procedure's name
    // alone.
    throw EventsChangeRefusedError(procedure);
}

void throwIfChangeRefused(const QByteArray &body, EventsName name)
{
    // Latin-1 loses nothing here, since EventsName admits only ASCII characters.
    throwIfProcedureRefused(body, QString::fromLatin1(name.data()));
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
    // A missing code or any other code returns quietly, even when an error text is present; that
    // text only travels along in the exception.
    if (code && *code == QLatin1String("sender_domain_unverified"))
        throw SendBlockedError(error);
}

bool boolean(const QByteArray &body)
{
    // JsonNode throws for a wrong shape, where QJsonValue's own toBool would quietly give false.
    return JsonNode(parseJson(body), QString()).toBool();
}

QUuid uuid(const QByteArray &body)
{
    return JsonNode(parseJson(body), QString()).toUuid();
}

} // namespace orvo::events_call
