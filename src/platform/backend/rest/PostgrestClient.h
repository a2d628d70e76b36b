#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/rest/PostgrestQuery.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

namespace orvo {

// The REST (PostgREST) service under /rest/v1: procedure calls and table reads.
class PostgrestClient
{
public:
    explicit PostgrestClient(BackendHttp http);

    // POST /rest/v1/rpc/<name> with the arguments as a JSON object. Answers
    // the body as sent: a bare scalar or null, an object or null, an array;
    // an undefined value for a void function (204, no body). Throws
    // PostgrestError for the service's error body, HttpError for any other
    // non-2xx answer, JsonError when a 2xx body is not JSON, and whatever
    // BackendHttp throws.
    QCoro::Task<QJsonValue> rpc(const QString &name, const QJsonObject &params = {},
                                CancelToken token = CancelToken()) const;

    // The same call, answering the bytes of a 2xx body undecoded, for
    // callers that read large answers with a reader of their own. Throws as
    // rpc() does for an unsuccessful answer.
    QCoro::Task<QByteArray> rpcBody(const QString &name, const QJsonObject &params = {},
                                    CancelToken token = CancelToken()) const;
    // The same with the arguments already written as a JSON object's bytes
    // (a large argument list written away from the calling thread).
    QCoro::Task<QByteArray> rpcEncodedBody(const QString &name, QByteArray encodedParams,
                                    CancelToken token = CancelToken()) const;

    PostgrestQuery from(const QString &table) const;

    // The decoding rpc() applies to an answer (exposed for measuring it).
    static QJsonValue decodeRpcResponse(const BackendResponse &response);
    // The error an unsuccessful answer stands for: PostgrestError when the
    // body has the service's error shape (a "message" text), else HttpError.
    [[noreturn]] static void throwFailure(const BackendResponse &response);

private:
    BackendRequest rpcRequest(const QString &name, QByteArray body) const;

    BackendHttp m_http;
};

} // namespace orvo
