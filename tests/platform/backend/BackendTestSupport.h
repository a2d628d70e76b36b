#pragma once

#include "localbackend/LocalBackend.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/backend/RequestGuard.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QUuid>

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
constexpr auto kBackendFinishes = std::chrono::milliseconds(20s);

// A guard whose decision the test supplies.
class TestRequestGuard : public RequestGuard
{
public:
    using Decide = std::function<std::optional<GuardRefusal>(const QNetworkRequest &, const QByteArray &)>;
    explicit TestRequestGuard(Decide decide)
        : m_decide(std::move(decide))
    {
    }
    std::optional<GuardRefusal> check(const QNetworkRequest &request, const QByteArray &verb) const override
    {
        return m_decide(request, verb);
    }

private:
    Decide m_decide;
};

// A started stand-in and the HTTP core pointed at it through a guarded
// manager, trusting the stand-in's CA for this client only.
class BackendClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend = std::make_unique<localbackend::LocalBackend>();
        ASSERT_TRUE(backend->start()) << backend->errorString().toStdString();
        network = std::make_unique<GuardedNetworkAccessManager>();
        http = std::make_unique<BackendHttp>(backend->baseUrl(), backend->anonKey(), network.get());
        http->setSslConfiguration(trustingConfiguration(*backend));
    }

    static QSslConfiguration trustingConfiguration(const localbackend::LocalBackend &server)
    {
        return TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(server.caFilePath()));
    }

    // An access token the stand-in accepts, as the auth service would sign it.
    QString userToken(std::chrono::seconds lifetime = 1h, const QString &userId = QStringLiteral(
                                                              "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30")) const
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return backend->jwt().sign(QJsonObject{{"sub", userId},
                                               {"aud", "authenticated"},
                                               {"role", "authenticated"},
                                               {"iat", now},
                                               {"exp", now + lifetime.count()}});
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
    std::unique_ptr<localbackend::LocalBackend> backend;
    std::unique_ptr<GuardedNetworkAccessManager> network;
    std::unique_ptr<BackendHttp> http;
};

} // namespace orvo::test
