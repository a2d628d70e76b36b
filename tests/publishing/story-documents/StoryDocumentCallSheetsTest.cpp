#include "publishing/DocumentsServiceTestSupport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/json/UuidText.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// A Story's call sheets over a call-sheet store of their own.
class StoryDocumentCallSheetsTest : public DocumentsServiceTest
{
protected:
    void SetUp() override
    {
        DocumentsServiceTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    }
    void TearDown() override
    {
        // The session state is set through a static call, so it outlives the fixture object;
        // putting it back to none keeps a later test in this process from starting as active.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        DocumentsServiceTest::TearDown();
    }
};

TEST_F(StoryDocumentCallSheetsTest, AStoredSheetOpensWithItsCrew)
{
    QJsonObject row = documents->sheetRow({{"status", "draft"},
                                           {"production_title", "Linen"},
                                           {"production_date", "2030-05-14"},
                                           {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}}}}});
    documents->callSheets.append(row);
    const QUuid sheet = QUuid::fromString(row.value("id").toString());
    documents->recipients.append(documents->recipientRow({{"call_sheet_id", uuidText(sheet).toLower()},
                                                          {"role_key", "photographer"},
                                                          {"slot_index", 1},
                                                          {"department", "photo"},
                                                          {"full_name", "Ana"},
                                                          {"email", "ana@example.test"}}));
    publish();
    StoryDocumentCallSheets sheets(*service);
    run(sheets.load(tenant()));
    ASSERT_TRUE(sheets.listRead());
    // The stored sheet enables a single role, yet a new one has nine team entries, so its team is
    // not taken from the stored row.
    EXPECT_EQ(sheets.newSheet().team.size(), 9);
    const std::optional<CallSheetDraft> opened = run(sheets.openStored(sheet, tenant()));
    ASSERT_TRUE(opened);
    ASSERT_FALSE(opened->team.isEmpty());
    EXPECT_EQ(opened->team.at(0).name, QStringLiteral("Ana"));
    // The id shows that the entry came from the recipient row.
    EXPECT_TRUE(opened->team.at(0).sheetRecipientId);
}

} // namespace
} // namespace orvo::test
