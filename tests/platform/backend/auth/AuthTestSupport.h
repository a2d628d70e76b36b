#pragma once

#include "localbackend/LocalBackend.h"
#include "platform/net/QtHttpTransport.h"
#include "localbackend/auth/AuthService.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace orvo::test {

using namespace std::chrono_literals;

constexpr auto kAuthFinishes = kStandInFinishes;

// Names parameterised cases after their `name` field.
struct CaseName
{
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param> &caseInfo) const
    {
        return caseInfo.param.name;
    }
};

// One event as a listener saw it, with what the keychain item and the
// stand-in's request log held at that moment.
struct SeenEvent
{
    AuthEvent event;
    QString accessToken; // of the event's session; empty when none
    std::optional<QByteArray> storedItem;
    qsizetype requestsSoFar = 0;
};

inline QCoro::Task<QUrl> followOnce(QNetworkAccessManager *network, QUrl link)
{
    QNetworkRequest request(link);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(kAuthFinishes.count()));
    QNetworkReply *reply = network->get(request);
    if (!reply->isFinished())
        co_await reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = reply->rawHeader("Location");
    reply->deleteLater();
    if (status != 303)
        throw std::runtime_error("the link did not answer 303 but " + std::to_string(status));
    co_return QUrl::fromEncoded(location);
}

// The stand-in, trusted process-wide for this test (links are opened by a
// plain manager, as a browser would), an HTTP core and an in-memory keychain;
// clients are made with client() and share that keychain, like runs of the
// console on one machine.
class AuthClientTest : public ::testing::Test
{
public:
    static constexpr const char *kEmail = "ada@example.org";

    void SetUp() override
    {
        standIn.trustProcessWide();
        network = std::make_unique<QNetworkAccessManager>();
        http = std::make_unique<BackendHttp>(backend->baseUrl(), backend->anonKey(), qtHttpTransport(network.get()));
    }

    void TearDown() override
    {
        clients.clear();
        http.reset();
        network.reset();
    }

    AuthStorageLocation location() const
    {
        AuthStorageLocation where;
        where.account = QStringLiteral("sb-localhost-%1-auth-token").arg(backend->port());
        return where;
    }

    AuthClientOptions options(bool autoRefresh = false) const
    {
        AuthClientOptions o;
        o.storage = location();
        o.autoRefresh = autoRefresh;
        o.retryDelay = 200ms;
        return o;
    }

    AuthClient &client(AuthClientOptions o)
    {
        clients.push_back(std::make_unique<AuthClient>(*http, keychain, std::move(o)));
        return *clients.back();
    }
    AuthClient &client() { return client(options()); }

    // Records every event with the keychain item and the request count of
    // that moment.
    void record(AuthClient &c, QList<SeenEvent> *into)
    {
        QObject::connect(&c, &AuthClient::authStateChanged, &c, [this, into](const AuthStateChange &change) {
            into->append(SeenEvent{change.event, change.session ? change.session->accessToken : QString(),
                                   storedItem(), backend->requests().size()});
        });
    }

    std::optional<QByteArray> storedItem() const
    {
        return keychain.item(location().service, location().account);
    }

    QString sentCode(const QString &email = QString::fromLatin1(kEmail)) const
    {
        return auth->lastCode(email).value_or(QString());
    }

    // The code request and the typed code.
    AuthSession signIn(AuthClient &c, const QString &email = QString::fromLatin1(kEmail))
    {
        await(c.requestOtp(email), kAuthFinishes);
        return await(c.verifyOtp(email, sentCode(email)), kAuthFinishes);
    }

    // Opens a link as a browser would and answers where it redirects to.
    QUrl click(const QUrl &link) { return await(followOnce(network.get(), link), kAuthFinishes); }

    qsizetype requestCount(const QString &path) const { return backend->requests(path).size(); }

    StandIn standIn;
    localbackend::LocalBackend *backend = &standIn.backend();
    localbackend::AuthService *auth = &standIn.auth();
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<BackendHttp> http;
    InMemoryKeychainStore keychain;
    std::vector<std::unique_ptr<AuthClient>> clients;
};

} // namespace orvo::test
