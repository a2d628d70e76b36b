#include "platform/net/EarlyConnection.h"
#include "platform/net/QtTls.h"

#include "platform/net/TrustedCertificates.h"
#include "platform/net/TrustingNetworkAccessManager.h"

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

    openConnectionEarly(network, standIn.baseUrl(), tlsConfiguration(ssl));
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

// The console's own trust: the default configuration and a CA file. The early
// handshake checks the file's CA itself, on the manager's network thread,
// instead of asking the GUI thread through sslErrors (which a start's window
// build and paint kept waiting), and still refuses a CA neither the system
// nor the file trusts. The request after it, with the default configuration,
// takes the connection over.
TEST(EarlyConnection, ChecksTheExtraCasInTheHandshakeItself)
{
    struct Case {
        const char *name;
        bool caInTheFile;
    };
    for (const Case &c : {Case{"the file's CA", true}, Case{"a CA no one trusts", false}}) {
        SCOPED_TRACE(c.name);
        // A stand-in of its own: its CA is new to this process.
        test::StandIn standIn(test::StandIn::Instance::Fresh);
        if (c.caInTheFile) {
            TrustedCertificates::trustPemFileWhenNeeded(standIn.backend().caFilePath());
            TrustedCertificates::startPendingTrust();
        }
        TrustingNetworkAccessManager network;
        int handshakes = 0;
        int asked = 0;
        QObject::connect(&network, &QNetworkAccessManager::encrypted, &network, [&handshakes] { ++handshakes; });
        QObject::connect(&network, &QNetworkAccessManager::sslErrors, &network, [&asked] { ++asked; });

        openConnectionEarly(network, standIn.baseUrl(), std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return earlyConnectionUnderWay(network) == nullptr; },
                                    test::kStandInFinishes));
        EXPECT_EQ(asked, c.caInTheFile ? 0 : 1);

        QNetworkRequest request(standIn.baseUrl().resolved(QUrl(QStringLiteral("/auth/v1/settings"))));
        request.setRawHeader("apikey", standIn.anonKey().toUtf8());
        const std::unique_ptr<QNetworkReply> reply(network.get(request));
        ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }, test::kStandInFinishes));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(), c.caInTheFile)
            << reply->errorString().toStdString();
        EXPECT_EQ(handshakes, c.caInTheFile ? 1 : 0);
    }
}

} // namespace
} // namespace orvo
