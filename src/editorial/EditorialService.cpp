#include "editorial/EditorialService.h"

#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/rest/PostgrestClient.h"

namespace orvo {

namespace {

QCoro::Task<QByteArray> editorialBodyOf(QCoro::Task<BackendResponse> pending)
{
    const BackendResponse response = co_await std::move(pending);
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    co_return response.body;
}

} // namespace

EditorialService::EditorialService(std::optional<BackendHttp> injectedClient, std::chrono::milliseconds timeout)
    : m_injectedClient(std::move(injectedClient))
    , m_timeout(timeout)
{
}

QCoro::Task<QByteArray> EditorialService::rpcData(QString name, EditorialJSON::Object params, CancelToken token)
{
    // Encoding first: a value JSON cannot hold fails before anything is sent.
    QByteArray body = EditorialJSON::toJson(params);
    const BackendHttp http = m_injectedClient ? *m_injectedClient : SupabaseManager::shared().client().http();

    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + name;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = std::move(body);
    request.timeout = m_timeout;
    return editorialBodyOf(http.send(std::move(request), std::move(token)));
}

QCoro::Task<QByteArray> EditorialService::rpcDataPage(QString name, EditorialJSON::Object params, qint64 offset,
                                                      qint64 limit, CancelToken token)
{
    QByteArray body = EditorialJSON::toJson(params);
    const BackendHttp http = m_injectedClient ? *m_injectedClient : SupabaseManager::shared().client().http();

    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + name;
    request.query = {{QStringLiteral("offset"), QString::number(offset)}, {QStringLiteral("limit"), QString::number(limit)}};
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = std::move(body);
    request.timeout = m_timeout;
    return editorialBodyOf(http.send(std::move(request), std::move(token)));
}

QCoro::Task<QByteArray> EditorialClient::rpcDataPage(QString name, EditorialJSON::Object params, qint64 offset,
                                                     qint64, CancelToken token)
{
    if (offset > 0)
        co_return QByteArrayLiteral("[]");
    QCoro::Task<QByteArray> whole = rpcData(std::move(name), std::move(params), std::move(token));
    QByteArray body = co_await std::move(whole);
    co_return body;
}

} // namespace orvo
