#pragma once

// The one way the Samples desk reaches its backend: procedure calls, files,
// the session checks and the realtime client of its live feed. Every failure
// it throws is a SamplesFailure.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class RealtimeClient;

class SamplesTransport
{
public:
    virtual ~SamplesTransport() = default;

    virtual QUuid tenantId() const = 0;
    // The signed-in operator's user id, as last seen in a session.
    virtual std::optional<QUuid> actorId() const = 0;
    // The client the live feed opens its channel on; shared or the caller's own.
    virtual QCoro::Task<std::shared_ptr<RealtimeClient>> realtimeClient() = 0;
    virtual QCoro::Task<void> verifySession() = 0;
    virtual QCoro::Task<void> refreshSession() = 0;
    // The body (a JSON object of "p_" parameters) posted to the procedure;
    // the answer's bytes as received, possibly empty.
    virtual QCoro::Task<QByteArray> rpc(QString procedure, QByteArray body) = 0;
    virtual QCoro::Task<QByteArray> downloadFile(QUuid fileId) = 0;
    // The answer's bytes (a record of the stored file, or its "no").
    virtual QCoro::Task<QByteArray> uploadFile(QUuid fileId, QByteArray data, QString contentType) = 0;
};

} // namespace orvo
