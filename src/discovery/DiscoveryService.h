#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/records/MemberRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The stateless client of the member network's procedures: search, newest
// members, connection requests and their withdrawal. Each operation picks its
// client when it starts (the injected one, else the process-wide one).
//
// Operations throw the backend client's errors unchanged, JsonError for an
// answer of the wrong shape and DirectoryError for a connection request
// answered by no row. Nothing is retried.
class DiscoveryService final
{
public:
    static constexpr char kSearchMembersProcedure[] = "orvo_console_search_members";
    static constexpr char kNewestMembersProcedure[] = "orvo_console_discovery_newest";
    static constexpr char kRequestConnectionProcedure[] = "orvo_console_request_connection";
    static constexpr char kWithdrawConnectionProcedure[] = "orvo_console_withdraw_connection_request";
    static constexpr qint64 kSearchLimitCap = 50;
    static constexpr qint64 kNewestLimitCap = 12;

    explicit DiscoveryService(std::optional<BackendHttp> injectedClient = std::nullopt);

    // The search's parameters: empty texts are left out like absent ones (not
    // trimmed: a text of spaces is sent), the limit is capped at 50.
    static SearchMembersParams searchParams(const std::optional<QString> &query, const std::optional<QString> &city,
                                            const std::optional<QString> &talentSignal, qint64 limit);

    QCoro::Task<QList<DiscoveryMember>> searchMembers(std::optional<QString> query, std::optional<QString> city,
                                                      std::optional<QString> talentSignal, qint64 limit,
                                                      CancelToken token = CancelToken()) const;
    // The limit is capped at 12.
    QCoro::Task<QList<DiscoveryMember>> newestMembers(qint64 limit, CancelToken token = CancelToken()) const;
    // The first row of the answer; a "cooldown" status is an answer, not a failure.
    QCoro::Task<ConnectionRequestResult> requestConnection(QString memberId, std::optional<QString> note,
                                                           CancelToken token = CancelToken()) const;
    // The boolean the procedure answers; the caller decides what false means.
    QCoro::Task<bool> withdrawConnectionRequest(QString memberId, CancelToken token = CancelToken()) const;

private:
    BackendHttp client() const;

    std::optional<BackendHttp> m_injectedClient;
};

} // namespace orvo
