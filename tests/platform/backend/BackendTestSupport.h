#pragma once

#include "localbackend/LocalBackend.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/RequestGuard.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

namespace orvo::test {

using namespace std::chrono_literals;

// Generous: only for "it finishes", never a speed check.
constexpr auto kBackendFinishes = kStandInFinishes;

// A guard whose decision the test supplies.
class TestRequestGuard : public RequestGuard
{
public:
    using Decide = std::function<std::optional<GuardRefusal>(const GuardedRequest &, const QByteArray &)>;
    explicit TestRequestGuard(Decide decide)
        : m_decide(std::move(decide))
    {
    }
    std::optional<GuardRefusal> check(const GuardedRequest &request, const QByteArray &verb) const override
    {
        return m_decide(request, verb);
    }

private:
    Decide m_decide;
};

// The stand-in and the HTTP core pointed at it through a guarded manager,
// trusting the stand-in's CA for this client only.
class BackendClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        network = StandIn::guardedManager();
        http = std::make_unique<BackendHttp>(standIn.http(network.get()));
    }

    // An access token the stand-in accepts, as the auth service would sign it.
    QString userToken(std::chrono::seconds lifetime = 1h, const QString &userId = QString::fromLatin1(StandIn::kUserId)) const
    {
        return standIn.userToken(lifetime, userId);
    }

    // Every request now carries this token, as a signed-in session would.
    void signIn(const QString &token)
    {
        http->setBearerProvider([token]() -> QCoro::Task<QString> { co_return token; });
    }

    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return orvo::test::await(std::move(task), kBackendFinishes);
    }

    // Runs the task and answers the error it threw, failing the test when it
    // threw nothing or something else.
    template <typename E, typename T>
    std::optional<E> runExpecting(QCoro::Task<T> task)
    {
        try {
            orvo::test::await(std::move(task), kBackendFinishes);
            ADD_FAILURE() << "expected " << typeid(E).name() << ", nothing was thrown";
        } catch (const E &e) {
            return e;
        } catch (const BackendError &e) {
            ADD_FAILURE() << "expected " << typeid(E).name() << ", got " << typeid(e).name() << ": " << e.what();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "expected " << typeid(E).name() << ", got " << typeid(e).name() << ": " << e.what();
        }
        return std::nullopt;
    }

    // Destroyed in reverse order: the client first, the stand-in last.
    StandIn standIn;
    localbackend::LocalBackend *backend = &standIn.backend();
    std::unique_ptr<GuardedNetworkAccessManager> network;
    std::unique_ptr<BackendHttp> http;
};

} // namespace orvo::test
