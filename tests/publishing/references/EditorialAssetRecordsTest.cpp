#include "publishing/references/EditorialAssetJournal.h"
#include "publishing/references/EditorialAssetRecords.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

QStringList assetKeysOf(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

JsonReader assetReader(const char *json)
{
    return JsonReader(QJsonDocument::fromJson(json).object());
}

const QUuid kAssetStory = QUuid::fromString(QStringLiteral("75000000-0000-4000-8000-000000000001"));

// What the console writes: only the keys a change sets, never null.
TEST(EditorialAssetRecords, WritesOnlyTheKeysAChangeSets)
{
    EditorialAssetAction detach;
    detach.storyId = kAssetStory;
    detach.referenceId = kAssetStory;
    detach.expectedRevision = 3;
    EditorialAssetAction cancel;
    cancel.action = EditorialAssetActionKind::cancelUpload;
    cancel.storyId = kAssetStory;
    cancel.uploadOperationId = kAssetStory;
    EditorialAssetOrganisation create;
    create.storyId = kAssetStory;
    create.name = QStringLiteral(" Mood ");
    const std::vector<std::pair<QJsonObject, QStringList>> cases{
        {detach.toJson(), {"action", "expected_revision", "reference_id", "story_id"}},
        {cancel.toJson(), {"action", "story_id", "upload_operation_id"}},
        {create.toJson(), {"action", "name", "story_id"}},
    };
    for (const auto &[json, keys] : cases)
        EXPECT_EQ(assetKeysOf(json), keys) << QJsonDocument(json).toJson().toStdString();
    EXPECT_EQ(cancel.toJson().value(QStringLiteral("action")).toString(), QStringLiteral("cancel_upload"));
    EXPECT_EQ(create.toJson().value(QStringLiteral("name")).toString(), QStringLiteral(" Mood ")) << "sent as typed";
    EXPECT_EQ(detach.toJson().value(QStringLiteral("story_id")).toString(), kAssetStory.toString(QUuid::WithoutBraces).toUpper());
}

// What the console reads: each answer whole or not at all.
TEST(EditorialAssetRecords, ReadsAnswersWholeOrNotAtAll)
{
    const char *version = R"({"id":"75000000-0000-4000-8000-000000000002","sequence":1,"sha256":"ab","asset_id":"75000000-0000-4000-8000-000000000003","original_name":"a.png","content_type":"image/png","byte_size":3,"created_at":"2026-12-01T09:00:00.123Z"})";
    const QByteArray reference = QByteArray(R"({"id":"75000000-0000-4000-8000-00000000000a","revision":2,"story_id":"75000000-0000-4000-8000-000000000001","asset_id":"75000000-0000-4000-8000-000000000003",)");
    struct Case
    {
        const char *what;
        QByteArray json;
        std::function<void(const JsonReader &)> read;
        bool reads;
    };
    const auto asReference = [](const JsonReader &r) { EditorialAssetReference::fromJson(r); };
    const auto asList = [](const JsonReader &r) { EditorialAssetList::fromJson(r); };
    const auto asOperation = [](const JsonReader &r) { EditorialAssetOperation::fromJson(r); };
    const auto asReceipt = [](const JsonReader &r) { EditorialAssetReceipt::fromJson(r); };
    const auto asAction = [](const JsonReader &r) { EditorialAssetAction::fromJson(r); };
    const auto asOrganisation = [](const JsonReader &r) { EditorialAssetOrganisation::fromJson(r); };
    const std::vector<Case> cases{
        {"a null selected version", reference + R"("selected_version":null,"previous_versions":[]})", asReference, true},
        {"a selected version", reference + R"("selected_version":)" + version + R"(,"previous_versions":[]})", asReference, true},
        {"no previous versions", reference + "\"x\":1}", asReference, false},
        {"a list without folders or time", R"({"loaded":true,"references":[],"tenant_id":"75000000-0000-4000-8000-000000000001","story_id":"75000000-0000-4000-8000-000000000001","access_revision":"1"})", asList, true},
        {"an operation without its expiry", R"({"state":"prepared","operation_id":"75000000-0000-4000-8000-000000000001","reference_id":"75000000-0000-4000-8000-000000000001","asset_id":"75000000-0000-4000-8000-000000000001","version_id":"75000000-0000-4000-8000-000000000001"})", asOperation, false},
        {"a receipt of only its id", R"({"operation_id":"75000000-0000-4000-8000-000000000001","extra":true})", asReceipt, true},
        {"an action word", R"({"action":"restore_access","story_id":"75000000-0000-4000-8000-000000000001"})", asAction, true},
        {"an unknown action word", R"({"action":"erase","story_id":"75000000-0000-4000-8000-000000000001"})", asAction, false},
        {"an action word in another case", R"({"action":"Detach","story_id":"75000000-0000-4000-8000-000000000001"})", asAction, false},
        {"an unknown folder word", R"({"action":"folder_move","story_id":"75000000-0000-4000-8000-000000000001"})", asOrganisation, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const JsonReader reader(QJsonDocument::fromJson(c.json).object());
        if (c.reads) {
            EXPECT_NO_THROW(c.read(reader));
        } else {
            EXPECT_THROW(c.read(reader), JsonError);
        }
    }
    const EditorialAssetVersion read = EditorialAssetVersion::fromJson(assetReader(version));
    EXPECT_EQ(read.createdAt, QStringLiteral("2026-12-01T09:00:00.123Z")) << "timestamps kept as sent";
    const EditorialAssetReceipt lower = EditorialAssetReceipt::fromJson(
        assetReader(R"({"operation_id":"75000000-0000-4000-8000-00000000000a"})"));
    EXPECT_EQ(lower.operationId, QUuid::fromString(QStringLiteral("75000000-0000-4000-8000-00000000000A")));
}

// The journal's record: a required key missing fails it, an unknown one is
// ignored, the bookmark comes back byte for byte.
TEST(EditorialAssetRecords, PendingChangesReadBackAsJournalled)
{
    EditorialAssetPending pending;
    pending.context = {kAssetStory, kAssetStory, kAssetStory};
    pending.operationId = QUuid::createUuid();
    pending.cancelId = QUuid::createUuid();
    pending.upload = EditorialAssetUpload{pending.operationId, {}};
    pending.bookmark = EditorialFileBookmark{QByteArray("\x00\xff path", 7)};
    pending.remaining = QList<EditorialQueuedReference>{};
    pending.reports = QList<QString>{};
    pending.problems = QList<QString>{};
    QJsonObject json = pending.toJson();
    EXPECT_TRUE(json.value(QStringLiteral("remaining")).isArray()) << "an attach of one file journals an empty queue";
    EXPECT_FALSE(json.contains(QStringLiteral("organisation")));
    json.insert(QStringLiteral("unknown"), 1);
    EXPECT_EQ(EditorialAssetPending::fromJson(JsonReader(json)), pending);
    for (const char *required : {"cancelling", "cancelId"}) {
        QJsonObject missing = json;
        missing.remove(QLatin1String(required));
        EXPECT_THROW(EditorialAssetPending::fromJson(JsonReader(missing)), JsonError) << required;
    }
}

// One text per code, exact; a code every service shares its own sentence;
// every other code the general text.
TEST(EditorialAssetRecords, MessagesByExactCode)
{
    const QString general = QStringLiteral("The reference could not be opened or saved. Please try again.");
    EXPECT_EQ(assetErrorMessage(QStringLiteral("asset_pdf_limits")), assetErrorMessage(QStringLiteral("file_limits")));
    EXPECT_EQ(assetErrorMessage(QStringLiteral("asset_folder_name")), QStringLiteral("Choose a folder name of 1\u201380 characters."));
    EXPECT_EQ(assetErrorMessage(QStringLiteral("22023")),
              QStringLiteral("Check the required fields and choices, then save again."));
    for (const char *other : {"request_failed", "", "Journal", "journal ", "invalid_response"})
        EXPECT_EQ(assetErrorMessage(QLatin1String(other)), general) << other;
}

} // namespace
} // namespace orvo::test
