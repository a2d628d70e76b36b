// The Overview stand-in with a state folder: a saved layout outlives a
// restart, and the demo's starter does not replace it.
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/LocalBackendTestSupport.h"
#include "localbackend/auth/AuthService.h"
#include "platform/net/TrustedCertificates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::localbackend::test {
namespace {

struct LayoutClient
{
    explicit LayoutClient(const LocalBackend &backend)
        : trusted(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath())))
        , base(backend.baseUrl().toString())
        , anonKey(backend.anonKey())
    {
    }

    ClientReply call(const QString &path, const QJsonObject &body, const QString &bearer = {})
    {
        QNetworkRequest request(QUrl(base + path));
        request.setSslConfiguration(trusted);
        request.setTransferTimeout(int(kFinishes.count()));
        request.setRawHeader("apikey", anonKey.toUtf8());
        request.setRawHeader("Authorization", "Bearer " + (bearer.isEmpty() ? anonKey : bearer).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return orvo::test::await(finish(network.post(request, QJsonDocument(body).toJson())), kFinishes);
    }

    QString signIn(const LocalBackend &backend)
    {
        const QString email = QString::fromLatin1(DemoWorkspace::kDemoEmail);
        call("/auth/v1/otp", {{"email", email}});
        const ClientReply verified = call("/auth/v1/verify", {{"type", "email"},
                                                              {"email", email},
                                                              {"token", backend.service<AuthService>()->lastCode(email).value_or(QString())}});
        return QJsonDocument::fromJson(verified.body).object().value("access_token").toString();
    }

    QSslConfiguration trusted;
    QString base;
    QString anonKey;
    QNetworkAccessManager network;
};

TEST(OverviewStandInRestart, SavedLayoutIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    const QJsonObject layout{{"version", 1},
                             {"widgets", QJsonArray{QJsonObject{{"instance", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                                                                {"type", "utility.worldClocks"},
                                                                {"size", "m"},
                                                                {"order", 0},
                                                                {"config", QJsonObject{}}}}}};
    QString token;
    {
        LocalBackend first(options);
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
        DemoWorkspace().install(first);
        LayoutClient client(first);
        token = client.signIn(first);
        ASSERT_FALSE(token.isEmpty());
        const ClientReply saved = client.call("/rest/v1/rpc/orvo_tovel_set_overview_desk", {{"p_layout", layout}}, token);
        ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(saved.body).object(), layout);
    }
    LocalBackend second(options);
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    DemoWorkspace().install(second);
    LayoutClient again(second);
    const ClientReply read = again.call("/rest/v1/rpc/orvo_tovel_get_overview_desk", {}, token);
    ASSERT_EQ(read.status, 200) << read.body.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(read.body).object(), layout);
    // Anonymous callers are refused.
    const ClientReply anonymous = again.call("/rest/v1/rpc/orvo_tovel_get_overview_desk", {});
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_TRUE(anonymous.body.contains(R"("code":"42501")")) << anonymous.body.toStdString();
}

} // namespace
} // namespace orvo::localbackend::test
