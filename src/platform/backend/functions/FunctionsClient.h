#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

// How to call an edge function: method, body, extra headers and query.
struct FunctionInvocation
{
    QByteArray method = "POST";
    std::optional<QByteArray> body;
    QByteArray contentType; // sent when a body is
    RawHeaders headers;     // extra headers
    QList<QPair<QString, QString>> query;
    std::optional<QString> region; // x-region and forceFunctionRegion
    std::chrono::milliseconds timeout = std::chrono::seconds(150);

    static FunctionInvocation json(const QJsonValue &value);
    static FunctionInvocation text(const QString &text);
    static FunctionInvocation bytes(QByteArray body, QByteArray contentType = "application/octet-stream");
};

// What a function answered with a 2xx status.
struct FunctionResponse
{
    int status = 0;
    RawHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    // The body as JSON (bare values included); throws JsonError.
    QJsonValue json() const;
};

// The edge functions under /functions/v1.
class FunctionsClient
{
public:
    explicit FunctionsClient(BackendHttp http);

    // `name` may carry a sub-path ("orvo-maps/autocomplete"). Throws
    // FunctionsRelayError when the answer has "x-relay-error: true",
    // FunctionsHttpError(status, body) for another non-2xx answer, and
    // whatever BackendHttp throws.
    QCoro::Task<FunctionResponse> invoke(const QString &name, FunctionInvocation invocation = {},
                                         CancelToken token = CancelToken()) const;

private:
    BackendHttp m_http;
};

} // namespace orvo
