// The demo workspace answers the documents service with letters in every
// segment, its letterhead and two call sheets.
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/callsheets/CallSheetRead.h"
#include "publishing/documents/LetterRecords.h"
#include "publishing/documents/PublishingService.h"
#include "publishing/documents/StationeryRecords.h"

#include <QSet>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class DemoDocumentsTest : public BackendClientTest
{
protected:
    static QCoro::Task<QString> demoToken(QString token)
    {
        co_return token;
    }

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

    std::unique_ptr<PublishingService> service;
};

TEST_F(DemoDocumentsTest, LettersInEverySegmentAndTwoCallSheets)
{
    const QUuid tenant = localbackend::demo::tenantId();
    const QList<VerifyCredential> letters = run(service->loadCredentials(tenant));
    QSet<LettersSegment> segments;
    const VerifyCredential *sendable = nullptr;
    for (const VerifyCredential &letter : letters) {
        segments.insert(letter.segment());
        if (letter.isSendable)
            sendable = &letter;
    }
    EXPECT_EQ(segments, (QSet<LettersSegment>{LettersSegment::active, LettersSegment::past, LettersSegment::archived}));
    ASSERT_NE(sendable, nullptr);
    EXPECT_FALSE(run(service->sendCredential(sendable->id, QUuid::createUuid())).email.isEmpty());
    EXPECT_TRUE(run(service->documentData(*sendable->pdfPath)).startsWith("%PDF-"));

    const LORStationery stationery = run(service->loadStationery(tenant));
    EXPECT_TRUE(stationery.isSendingDomainVerified());
    EXPECT_EQ(stationery.senderAddress(QStringLiteral("fallback@x.test")), stationery.lorSenderEmail.value_or(QString()));

    const QList<CallSheetRead> sheets = run(service->loadCallSheets(tenant));
    ASSERT_EQ(sheets.size(), 2);
    qsizetype crew = 0;
    for (const CallSheetRead &sheet : sheets)
        crew += run(service->loadCallSheetRecipients(sheet.id)).size();
    EXPECT_GT(crew, 0);
    EXPECT_TRUE(run(service->renderCallSheet(sheets.first().id)).startsWith("%PDF-"));
}

} // namespace
} // namespace orvo::test
