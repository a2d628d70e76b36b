#pragma once

#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <QUuid>

#include <memory>

namespace orvo::test {

// The stand-in with the documents of one workspace, a signed-in user, and
// the documents service over them, its renderer on the stand-in too.
class DocumentsServiceTest : public BackendClientTest
{
protected:
    static QUuid tenant() { return QUuid::fromString(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61")); }

    void SetUp() override
    {
        BackendClientTest::SetUp();
        // The renderer's manager lives for the process; the connections it
        // kept to the stand-in of the last test were closed by its reset, and
        // a request that changes something is never sent again on a new one.
        publishing_calls::documentsNetwork()->clearConnectionCache();
        signIn(userToken());
        documents = std::make_shared<localbackend::DocumentsStandIn>(tenant());
        localbackend::DocumentsStandIn::install(*backend, documents);
        service = std::make_unique<PublishingService>(connection(standIn.baseUrl()));
    }

    void TearDown() override
    {
        // A reply this test left out on the renderer's manager would keep one
        // of its few connections to the stand-in for good: later tests'
        // renders would queue behind it until their waits ran out.
        for (QNetworkReply *reply : publishing_calls::documentsNetwork()->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                reply->abort();
        }
        BackendClientTest::TearDown();
    }

    static QCoro::Task<QString> fixedToken(QString token)
    {
        co_return token;
    }

    PublishingService::Connection connection(const QUrl &rendererBase) const
    {
        PublishingSettings settings;
        settings.rendererBase = rendererBase;
        settings.verificationBase = QUrl(QStringLiteral("https://verify.example.org/l/"));
        settings.defaultSender = QStringLiteral("letters@default.test");
        const QString token = userToken();
        return PublishingService::Connection{*http, [token] { return fixedToken(token); }, settings};
    }

    // Publishes the rows the test changed.
    void publish() const { documents->publish(); }

    std::shared_ptr<localbackend::DocumentsStandIn> documents;
    std::unique_ptr<PublishingService> service;
};

} // namespace orvo::test
