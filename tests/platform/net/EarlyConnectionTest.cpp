#include "platform/net/EarlyConnection.h"

#include "support/Await.h"
#include "support/StandIn.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

// The connection opened early is the one the first request uses: one
// handshake in all, not one for the early connection and one for the
// request. Opened with the requests' configuration alone (no protocols
// offered), the manager kept it apart and the request made its own.
TEST(EarlyConnection, TheFirstRequestTakesItOver)
{
    test::StandIn standIn(test::StandIn::Instance::Fresh);
    const QSslConfiguration ssl = standIn.trustingConfiguration();
    QNetworkAccessManager network;
    int handshakes = 0;
    QObject::connect(&network, &QNetworkAccessManager::encrypted, &network, [&handshakes] { ++handshakes; });

    openConnectionEarly(network, standIn.baseUrl(), ssl);
    ASSERT_TRUE(test::waitUntil([&] { return handshakes == 1; }, test::kStandInFinishes));

    QNetworkRequest request(standIn.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/settings"))));
    request.setRawHeader("apikey", standIn.anonKey().toUtf8());
    request.setSslConfiguration(ssl);
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, test::kStandInFinishes));
    // Any HTTP answer: the request went through.
    EXPECT_TRUE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        << reply->errorString().toStdString();
    EXPECT_EQ(handshakes, 1);
}

} // namespace
} // namespace orvo
