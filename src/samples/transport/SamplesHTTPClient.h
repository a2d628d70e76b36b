#pragma once

#include "platform/backend/BackendHttp.h"
#include "samples/transport/SamplesTransport.h"

#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace orvo {

// The Samples transport of a local review launch: the console against a
// backend on this machine, with a token the launch hands over (no session
// check, no refresh, no retry; every thrown error is "unreachable"). Nothing
// in the console creates it; the desk works with it as with the shipping one.
class SamplesHTTPClient final : public SamplesTransport
{
public:
    struct Launch
    {
        QUuid tenantId;
        QNetworkAccessManager *network = nullptr; // must outlive the transport
        QUrl authBase;                            // only its host and port are read
        QUrl restBase;                            // where "rpc/" starts
        QUrl edgeBase;                            // where the files function's name starts
        QString anonKey;
        QString accessToken;
        std::optional<QUuid> actorId;
        // The local development setup's ports and the realtime service's virtual host.
        int authPort = 56423;
        int realtimePort = 56428;
        QByteArray realtimeHost = "realtime-dev.localhost";
        std::optional<TlsConfiguration> ssl;
    };

    explicit SamplesHTTPClient(Launch launch);

    QUuid tenantId() const override { return m_launch.tenantId; }
    std::optional<QUuid> actorId() const override { return m_launch.actorId; }
    // A new client for the local realtime socket on every call; the caller owns it.
    QCoro::Task<std::shared_ptr<RealtimeClient>> realtimeClient() override;
    QCoro::Task<void> verifySession() override;
    QCoro::Task<void> refreshSession() override;
    QCoro::Task<QByteArray> rpc(QString procedure, QByteArray body) override;
    QCoro::Task<QByteArray> downloadFile(QUuid fileId) override;
    QCoro::Task<QByteArray> uploadFile(QUuid fileId, QByteArray data, QString contentType) override;

    // Whoever made the transport puts a new token in place; clients made
    // earlier read it at their next join.
    void setAccessToken(const QString &token) { *m_token = token; }

private:
    BackendRequest request(QByteArray method, QString path, QByteArray contentType = {}) const;

    Launch m_launch;
    std::shared_ptr<QString> m_token;
    BackendHttp m_rest;
    BackendHttp m_edge;
};

} // namespace orvo
