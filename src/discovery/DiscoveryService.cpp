/*
 * Turns each member-network operation into one procedure call and decodes the answer. The public
 * methods build the JSON parameters, pick the client and hand both to a helper coroutine, which
 * awaits the raw body and reads it as a list, a required first row or a boolean. Exceptions from
 * the call or the decoding pass straight through to whoever awaits the task.
 */
#include "discovery/DiscoveryService.h"

#include "backend/SupabaseManager.h"
#include "directory/DirectoryRpc.h"
#include "platform/backend/BackendClient.h"

#include <QJsonObject>

#include <algorithm>

namespace orvo {

namespace discovery_service_detail {

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

QCoro::Task<QByteArray> callProcedure(BackendHttp http, const char *procedure, QJsonObject params, CancelToken token)
{
    return directory_rpc::call(std::move(http), QString::fromLatin1(procedure), std::move(params), std::move(token));
}

// Takes its arguments by value, as the other helpers do: they live in the coroutine's own frame,
// so nothing dangles while the request is in flight.
QCoro::Task<QList<DiscoveryMember>> memberList(BackendHttp http, const char *procedure, QJsonObject params,
                                               CancelToken token)
{
    QCoro::Task<QByteArray> pending = callProcedure(std::move(http), procedure, std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    co_return directory_rpc::allRows<DiscoveryMember>(body);
}

QCoro::Task<ConnectionRequestResult> firstRequestResult(BackendHttp http, QJsonObject params, CancelToken token)
{
    QCoro::Task<QByteArray> pending = callProcedure(std::move(http), DiscoveryService::kRequestConnectionProcedure,
                                                    std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    co_return directory_rpc::firstRowRequired<ConnectionRequestResult>(body);
}

QCoro::Task<bool> booleanAnswer(BackendHttp http, QJsonObject params, CancelToken token)
{
    QCoro::Task<QByteArray> pending = callProcedure(std::move(http), DiscoveryService::kWithdrawConnectionProcedure,
                                                    std::move(params), std::move(token));
    const QByteArray body = co_await std::move(pending);
    // A record that says no is a refusal with the code it names; a bare
    // false is the answer itself.
    if (body.trimmed() != "false")
        directory_rpc::refuseIfSaysNo(body, QString::fromLatin1(DiscoveryService::kWithdrawConnectionProcedure));
    co_return directory_rpc::boolean(body);
}

} // namespace discovery_service_detail

using namespace discovery_service_detail;

DiscoveryService::DiscoveryService(std::optional<BackendHttp> injectedClient)
    : m_injectedClient(std::move(injectedClient))
{
}

BackendHttp DiscoveryService::client() const
{
    if (m_injectedClient)
        return *m_injectedClient;
    return SupabaseManager::shared().client().http();
}

SearchMembersParams DiscoveryService::searchParams(const std::optional<QString> &query,
                                                   const std::optional<QString> &city,
                                                   const std::optional<QString> &talentSignal, qint64 limit)
{
    SearchMembersParams params;
    params.query = nonEmpty(query);
    params.city = nonEmpty(city);
    params.talentSignal = nonEmpty(talentSignal);
    // Only the upper end is bounded: 200 becomes 50, 25 stays 25, and zero or a negative number
    // passes through as given.
    params.limit = std::min(limit, kSearchLimitCap);
    return params;
}

// Not a coroutine itself: the parameters are built and the client is chosen before memberList()
// starts, so the returned task holds no reference to this object. Callers may therefore invoke it
// on a temporary service and await the task later. The other operations work the same way.
QCoro::Task<QList<DiscoveryMember>> DiscoveryService::searchMembers(std::optional<QString> query,
                                                                    std::optional<QString> city,
                                                                    std::optional<QString> talentSignal, qint64 limit,
                                                                    CancelToken token) const
{
    const QJsonObject params = searchParams(query, city, talentSignal, limit).toJson();
    return memberList(client(), kSearchMembersProcedure, params, std::move(token));
}

QCoro::Task<QList<DiscoveryMember>> DiscoveryService::newestMembers(qint64 limit, CancelToken token) const
{
    // A request for 20 is sent as 12, while 6 is sent unchanged.
    const QJsonObject params{{QStringLiteral("p_limit"), std::min(limit, kNewestLimitCap)}};
    return memberList(client(), kNewestMembersProcedure, params, std::move(token));
}

QCoro::Task<ConnectionRequestResult> DiscoveryService::requestConnection(QString memberId,
                                                                         std::optional<QString> note,
                                                                         CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_member_id"), memberId}};
    // The key is present only when a note was given. Unlike the search texts, an empty note is not
    // treated as absent and is still sent.
    if (note)
        params.insert(QStringLiteral("p_note"), *note);
    return firstRequestResult(client(), params, std::move(token));
}

QCoro::Task<bool> DiscoveryService::withdrawConnectionRequest(QString memberId, CancelToken token) const
{
    const QJsonObject params{{QStringLiteral("p_member_id"), memberId}};
    return booleanAnswer(client(), params, std::move(token));
}

} // namespace orvo
