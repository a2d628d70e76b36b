#pragma once

#include "localbackend/LocalBackend.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/net/QtTls.h"
#include "localbackend/realtime/RealtimeService.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/RequestGuard.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

namespace orvo::test {

using namespace std::chrono_literals;
using localbackend::RealtimeService;

constexpr auto kRealtimeFinishes = kStandInFinishes;

// A guard that refuses everything while told to, and notes what it was asked.
class SwitchableGuard : public RequestGuard
{
public:
    std::optional<GuardRefusal> check(const GuardedRequest &request, const QByteArray &verb) const override
    {
        {
            QMutexLocker lock(&m_mutex);
            m_checks.append({request.url(), verb});
        }
        if (refuse)
            return GuardRefusal{QStringLiteral("ZazaZidor.Session"), 1, QStringLiteral("Sign in again to continue.")};
        return std::nullopt;
    }

    QList<QPair<QUrl, QByteArray>> checks() const
    {
        QMutexLocker lock(&m_mutex);
        return m_checks;
    }

    std::atomic<bool> refuse = false;

private:
    mutable QMutex m_mutex;
    mutable QList<QPair<QUrl, QByteArray>> m_checks;
};

// The error held by the pointer, which must be of type E.
template <typename E>
E errorOf(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (const std::exception &e) {
        ADD_FAILURE() << "unexpected error type: " << e.what();
        throw;
    }
    ADD_FAILURE() << "no error";
    throw std::logic_error("no error");
}

inline QCoro::Task<QString> readyToken(QString token)
{
    co_return token;
}

// The stand-in, a guarded network manager and the HTTP core the realtime
// client is built over.
class RealtimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        network.setGuard(guard);
        http = std::make_unique<BackendHttp>(backend->baseUrl(), backend->anonKey(), qtHttpTransport(&network));
    }

    // Short intervals, except those whose expiry would disturb a test that
    // is not about them on a slow machine.
    RealtimeOptions options() const
    {
        RealtimeOptions o;
        o.heartbeatInterval = 2s;
        o.reconnectDelay = 50ms;
        o.maxReconnectDelay = 200ms;
        o.connectTimeout = 10s;
        o.joinTimeout = 10s;
        o.joinRetryDelay = 50ms;
        o.maxJoinRetryDelay = 200ms;
        o.disconnectDelay = 60s;
        o.sslConfiguration = tlsConfiguration(trusted);
        return o;
    }

    std::unique_ptr<RealtimeClient> makeClient(RealtimeOptions o)
    {
        return std::make_unique<RealtimeClient>(*http, std::move(o));
    }
    std::unique_ptr<RealtimeClient> makeClient() { return makeClient(options()); }

    // An access token the stand-in accepts (or, with a past expiry, refuses).
    QString userToken(qint64 expiresInSeconds = 3600, const QString &subject = QStringLiteral("user-1")) const
    {
        return standIn.userToken(std::chrono::seconds(expiresInSeconds), subject);
    }

    static bool waitForStatus(const RealtimeChannel *channel, RealtimeChannel::Status status)
    {
        return waitUntil([channel, status] { return channel->status() == status; }, kRealtimeFinishes);
    }
    static bool waitForStatus(const RealtimeClient *client, RealtimeClient::Status status)
    {
        return waitUntil([client, status] { return client->status() == status; }, kRealtimeFinishes);
    }

    // The frames a socket sent with this event.
    QList<RealtimeService::Frame> sent(int socket, const QString &event) const
    {
        QList<RealtimeService::Frame> frames;
        for (const RealtimeService::Frame &frame : service->received(socket)) {
            if (frame.event == event)
                frames.append(frame);
        }
        return frames;
    }

    // The stand-in's record of a joined channel on the socket.
    std::optional<RealtimeService::Joined> joinedOn(int socket, const QString &topic) const
    {
        for (const RealtimeService::Joined &joined : service->joined(socket)) {
            if (joined.topic == topic)
                return joined;
        }
        return std::nullopt;
    }

    StandIn standIn;
    std::shared_ptr<SwitchableGuard> guard = std::make_shared<SwitchableGuard>();
    localbackend::LocalBackend *backend = &standIn.backend();
    RealtimeService *service = &standIn.realtime();
    QSslConfiguration trusted = standIn.trustingConfiguration();
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
};

} // namespace orvo::test
