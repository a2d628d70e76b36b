#pragma once

#include "platform/backend/BackendHttp.h"
#include "samples/transport/SamplesTransport.h"

#include <QPointer>
#include <QString>

namespace orvo {

class BackendClient;
class RealtimeClient;

// The Samples transport of a signed-in workspace: requests carry the
// project's key and the session's bearer, go out only while the backend
// session is active (through the client's guarded network), and an answer
// that says the session expired is tried once more after a refresh.
class SamplesShippingTransport final : public SamplesTransport
{
public:
    // Downloads stop past this while they arrive ("file_too_large").
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // `client` must outlive the transport.
    SamplesShippingTransport(QUuid tenantId, BackendClient &client);

    QUuid tenantId() const override { return m_tenantId; }
    std::optional<QUuid> actorId() const override { return m_actorId; }
    QCoro::Task<std::shared_ptr<RealtimeClient>> realtimeClient() override;
    QCoro::Task<void> verifySession() override;
    QCoro::Task<void> refreshSession() override;
    QCoro::Task<QByteArray> rpc(QString procedure, QByteArray body) override;
    QCoro::Task<QByteArray> downloadFile(QUuid fileId) override;
    QCoro::Task<QByteArray> uploadFile(QUuid fileId, QByteArray data, QString contentType) override;

    // The path's pieces, each one path segment (a "/" inside a procedure
    // name makes two).
    static QString endpointPath(const QString &relative);

private:
    QCoro::Task<QString> currentAccessToken(bool refreshed);
    // Sends the request `build` makes from a token; one more try after a
    // refresh when the first answer says the session expired.
    QCoro::Task<QByteArray> sendAuthorized(std::function<BackendRequest(const QString &token)> build);

    QUuid m_tenantId;
    std::optional<QUuid> m_actorId;
    BackendClient &m_client;
    BackendHttp m_http;
};

// One request's outcome as a Samples failure: the body of a 2xx, else the
// failure the answer or the error means (shared with the review transport).
QCoro::Task<QByteArray> samplesSend(const BackendHttp &http, BackendRequest request, bool guardAware);

} // namespace orvo
