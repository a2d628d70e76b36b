#pragma once

// The demo workspace signed in against the stand-in, and the publishing
// service on its renderer, for the tests that print its documents.

#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/services/PublishingService.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orvo::test {

class DemoDocumentsServiceTest : public BackendClientTest
{
protected:
    static QCoro::Task<QString> demoToken(QString token) { co_return token; }

    void SetUp() override
    {
        BackendClientTest::SetUp();
        standIn.installDemo();
        const QString token = standIn.signedIn().accessToken;
        signIn(token);
        PublishingSettings settings;
        settings.rendererBase = standIn.baseUrl();
        service = std::make_unique<PublishingService>(
            PublishingService::Connection{*http, [token] { return demoToken(token); }, settings});
    }

    localbackend::DocumentsStandIn &documents() { return *standIn.demoLetters(); }

    std::unique_ptr<PublishingService> service;
};

} // namespace orvo::test
