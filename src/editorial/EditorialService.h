#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"
#include "editorial/EditorialJSON.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

// Calls an editorial procedure and answers the raw body; the caller decodes.
class EditorialClient
{
public:
    virtual ~EditorialClient() = default;
    EditorialClient(const EditorialClient &) = delete;
    EditorialClient &operator=(const EditorialClient &) = delete;

    virtual QCoro::Task<QByteArray> rpcData(QString name, EditorialJSON::Object params,
                                            CancelToken token = CancelToken()) = 0;
    // One page of a set a procedure answers (`offset` and `limit` as the
    // service pages a set). A caller without paging answers the whole set as
    // the first page and nothing after it.
    virtual QCoro::Task<QByteArray> rpcDataPage(QString name, EditorialJSON::Object params, qint64 offset,
                                                qint64 limit, CancelToken token = CancelToken());

protected:
    EditorialClient() = default;
};

// The editorial procedure caller: POST /rest/v1/rpc/<name> with the parameters
// as one JSON object (a null value is sent as a key with null). It decodes
// nothing and maps no error: a parameter that cannot be written (a decimal
// that is not finite) throws JsonError before anything is sent, and every
// failure of the request reaches the caller as the backend client raised it
// (PostgrestError with the server's code and message, HttpError, TransportError,
// GuardRefusalError, CancelledError). No retry, no extra parameter or header.
class EditorialService final : public EditorialClient
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{std::chrono::seconds(60)};

    // Without a client each call uses the process-wide one (created on first
    // use). `timeout` bounds each request.
    explicit EditorialService(std::optional<BackendHttp> injectedClient = std::nullopt,
                              std::chrono::milliseconds timeout = kDefaultTimeout);

    const std::optional<BackendHttp> &injectedClient() const noexcept { return m_injectedClient; }

    QCoro::Task<QByteArray> rpcData(QString name, EditorialJSON::Object params,
                                    CancelToken token = CancelToken()) override;
    QCoro::Task<QByteArray> rpcDataPage(QString name, EditorialJSON::Object params, qint64 offset, qint64 limit,
                                        CancelToken token = CancelToken()) override;

private:
    const std::optional<BackendHttp> m_injectedClient;
    const std::chrono::milliseconds m_timeout;
};

} // namespace orvo
