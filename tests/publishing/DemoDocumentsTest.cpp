// The demo workspace answers the documents service with letters in every
// segment, its letterhead and call sheets in every segment; the letters of its Stories
// are letters of that service too.
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/records/CallSheetDietary.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h"
#include "platform/json/DayDate.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/CallSheetWriteParams.h"
#include "publishing/services/PublishingService.h"
#include "publishing/records/StationeryRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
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
    ASSERT_EQ(sheets.size(), 4);
    QSet<CallSheetsSegment> sheetSegments;
    for (const CallSheetRead &sheet : sheets)
        sheetSegments.insert(callSheetSegment(sheet));
    EXPECT_EQ(sheetSegments.size(), 3) << "a current, a past and a cancelled sheet";
    qsizetype crew = 0;
    for (const CallSheetRead &sheet : sheets)
        crew += run(service->loadCallSheetRecipients(sheet.id)).size();
    EXPECT_GT(crew, 0);
    EXPECT_TRUE(run(service->renderCallSheet(sheets.first().id)).startsWith("%PDF-"));
}

// What the demo stores opens as an editable draft and, unchanged, writes back
// the lists it was read from.
TEST_F(DemoDocumentsTest, CallSheetsOpenAsDraftsThatWriteBackWhatWasRead)
{
    const QList<CallSheetRead> sheets = run(service->loadCallSheets(localbackend::demo::tenantId()));
    ASSERT_EQ(sheets.size(), 4);
    for (const CallSheetRead &sheet : sheets) {
        SCOPED_TRACE(sheet.productionTitle.value_or(QString()).toStdString());
        const QList<CallSheetRecipientRead> crew = run(service->loadCallSheetRecipients(sheet.id));
        const CallSheetDraft draft = callSheetDraftFromRead(sheet, crew);
        EXPECT_TRUE(draft.canEdit());
        ASSERT_TRUE(draft.productionDate);
        EXPECT_EQ(formatDayDate(*draft.productionDate), sheet.productionDate.value_or(QString()));
        const QJsonObject params = CallSheetWriteParams(draft, sheet.id).toJson();
        EXPECT_EQ(params.value("p_general_call"), QJsonValue(sheet.generalCall.value_or(QString())));
        for (const auto &[param, stored] : {std::pair{"p_schedule", &CallSheetRead::schedule},
                                            std::pair{"p_enabled_roles", &CallSheetRead::enabledRoles},
                                            std::pair{"p_locations", &CallSheetRead::locations}}) {
            const QJsonValue read = (sheet.*stored).value_or(EditorialJSON::array({})).toJsonValue();
            EXPECT_EQ(QJsonDocument(params.value(QLatin1String(param)).toArray()).toJson(QJsonDocument::Compact),
                      QJsonDocument(read.toArray()).toJson(QJsonDocument::Compact))
                << param;
        }
        QJsonArray contacts = params.value("p_contacts").toArray();
        EXPECT_EQ(QJsonDocument(contacts).toJson(QJsonDocument::Compact),
                  QJsonDocument(sheet.contacts->toJsonValue().toArray()).toJson(QJsonDocument::Compact));
        for (const CallSheetTeamRow &row : draft.team) {
            EXPECT_GE(row.slot, 1);
            EXPECT_EQ(row.sheetRecipientId.has_value(), !row.name.isEmpty()) << row.key.toStdString();
        }
    }
}

// Every sheet that went out has a crew counted from slot 1 and dietary answers.
TEST_F(DemoDocumentsTest, LiveSheetsHaveCrewsWithDietaryAnswers)
{
    for (const CallSheetRead &sheet : run(service->loadCallSheets(localbackend::demo::tenantId()))) {
        if (sheet.status != QLatin1String("active"))
            continue;
        SCOPED_TRACE(sheet.productionTitle.value_or(QString()).toStdString());
        const QList<CallSheetRecipientRead> crew = run(service->loadCallSheetRecipients(sheet.id));
        ASSERT_FALSE(crew.isEmpty());
        for (const CallSheetRecipientRead &row : crew)
            EXPECT_GE(row.slotIndex, 1);
        int recorded = 0;
        for (const CallSheetDietaryRecord &record : run(service->listCallSheetDietary(sheet.id)))
            recorded += record.state && *record.state != QLatin1String("not_provided");
        EXPECT_GT(recorded, 0);
    }
}

TEST_F(DemoDocumentsTest, StoryLettersAreLettersOfTheLettersService)
{
    const QUuid tenant = localbackend::demo::tenantId();
    const auto listed = [&](const QUuid &id) -> std::optional<VerifyCredential> {
        for (const VerifyCredential &letter : run(service->loadCredentials(tenant)))
            if (letter.id == id)
                return letter;
        return std::nullopt;
    };
    // The letter the Ateliers Story links is listed, its PDF rendered.
    const std::optional<VerifyCredential> ateliers =
        listed(localbackend::demo::demo_directory_detail::stableId(QStringLiteral("storydocs/letter/ateliers")));
    ASSERT_TRUE(ateliers);
    EXPECT_EQ(ateliers->projectTitle, QStringLiteral("Inside the Ateliers"));
    ASSERT_TRUE(ateliers->pdfPath);
    EXPECT_TRUE(run(service->documentData(*ateliers->pdfPath)).startsWith("%PDF-"));

    // A letter saved through the coast Story renders as any other letter.
    const QString story = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/coast")).toString(QUuid::WithoutBraces);
    const QJsonObject fields{{"p_project_title", "The Northern Coast"}, {"p_body_text", "Body"},
                             {"p_signatory_name", "Demo Owner"}, {"p_addressee_mode", "named"},
                             {"p_valid_until", "2027-04-30"}};
    const QJsonObject bearer{{"p_full_name", "Ines Marchetti"}, {"p_email", "ines@marchetti.example"},
                             {"p_role", "stylist"}, {"p_keep_in_directory", false}};
    const auto save = [&](const QJsonObject &who) {
        BackendRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");
        request.headers = {{"Content-Type", "application/json"}};
        request.body = QJsonDocument(QJsonObject{{"p_operation_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                 {"p_origin", QJsonObject{{"story_id", story}}},
                                                 {"p_kind", "lor"},
                                                 {"p_payload", QJsonObject{{"fields", fields}, {"bearer", who}}}})
                           .toJson(QJsonDocument::Compact);
        return run(http->send(request));
    };
    // A letter needs a bearer: a save without one is refused and lists no letter.
    const qsizetype before = run(service->loadCredentials(tenant)).size();
    EXPECT_EQ(save(QJsonObject{{"p_role", "stylist"}, {"p_keep_in_directory", false}}).status, 400);
    EXPECT_EQ(run(service->loadCredentials(tenant)).size(), before);

    const BackendResponse saved = save(bearer);
    ASSERT_TRUE(saved.isSuccess()) << saved.body.toStdString();
    const QUuid letterId(QJsonDocument::fromJson(saved.body).object().value("document_id").toString());
    ASSERT_FALSE(letterId.isNull());
    ASSERT_NO_THROW(run(service->renderCredential(letterId)));
    const std::optional<VerifyCredential> rendered = listed(letterId);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->tenantId, tenant);
    EXPECT_EQ(rendered->projectTitle, QStringLiteral("The Northern Coast"));
    EXPECT_EQ(rendered->bearerFullName, QStringLiteral("Ines Marchetti"));
    EXPECT_TRUE(rendered->pdfPath);
}

} // namespace
} // namespace orvo::test
