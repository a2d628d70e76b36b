#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "editorial/EditorialMutation.h"
#include "editorial/EditorialReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace orvo {
namespace {

const QUuid kMutationId(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
const QUuid kTenantId(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
const QUuid kActorId(QStringLiteral("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"));

EditorialMutation sampleMutation()
{
    return EditorialMutation{kMutationId, kTenantId, kActorId, QStringLiteral("add_entry"),
                             {{QStringLiteral("name"), EditorialJSON::string(QStringLiteral("Ana"))},
                              {QStringLiteral("city_slug"), EditorialJSON::null()}}};
}

TEST(EditorialCamelKey, ConvertsSnakeCaseAndKeepsTheRest)
{
    const std::pair<const char *, const char *> cases[] = {
        {"tenant_id", "tenantId"},
        {"tenantId", "tenantId"},
        {"id", "id"},
        {"story_revision", "storyRevision"},
        {"STORY_ID", "storyId"},
        {"story_ID", "storyId"},
        {"a__b", "aB"},
        {"_private_key_", "_privateKey_"},
        {"__", "__"},
        {"_id", "_id"},
        {"", ""},
    };
    for (const auto &[key, expected] : cases) {
        EXPECT_EQ(editorialCamelKey(QString::fromLatin1(key)), QString::fromLatin1(expected)) << key;
        QByteArray bytes;
        appendEditorialCamelKey(QByteArrayView(key), bytes);
        EXPECT_EQ(bytes, QByteArray(expected)) << "the bytes' rule agrees: " << key;
    }
}

TEST(EditorialMutationStoredForm, HasExactlyFiveKeysWithUpperCaseIds)
{
    const QByteArray bytes = EditorialMutation::encode(sampleMutation());
    const QJsonObject stored = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("action"), QStringLiteral("actorId"), QStringLiteral("id"),
                                          QStringLiteral("payload"), QStringLiteral("tenantId")}));
    const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const char *key : {"id", "tenantId", "actorId"})
        EXPECT_TRUE(upperUuid.match(stored.value(QLatin1String(key)).toString()).hasMatch()) << key;
    EXPECT_TRUE(stored.value(QStringLiteral("payload")).toObject().value(QStringLiteral("city_slug")).isNull());
    EXPECT_TRUE(stored.value(QStringLiteral("payload")).toObject().contains(QStringLiteral("city_slug")));

    EXPECT_EQ(EditorialMutation::fromJson(parseJson(bytes)), sampleMutation());
}

TEST(EditorialMutationStoredForm, EveryKeyIsRequiredAndNotConverted)
{
    const QJsonObject full = sampleMutation().toJson();
    for (const char *key : {"id", "tenantId", "actorId", "action", "payload"}) {
        QJsonObject missing = full;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(EditorialMutation::fromJson(missing), JsonError) << "without " << key;
    }
    QJsonObject snake = full;
    snake.insert(QStringLiteral("tenant_id"), snake.take(QStringLiteral("tenantId")));
    EXPECT_THROW(EditorialMutation::fromJson(snake), JsonError);
    QJsonObject wrongType = full;
    wrongType.insert(QStringLiteral("payload"), QJsonArray());
    EXPECT_THROW(EditorialMutation::fromJson(wrongType), JsonError);
}

struct ReceiptCase {
    const char *name;
    const char *json;
    std::optional<EditorialReceipt> expected; // none: the receipt is unreadable
};

TEST(EditorialReceiptDecode, RequiredAndOptionalKeys)
{
    const QUuid entity(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
    const QUuid story(QStringLiteral("a8098c1a-f86e-11da-bd1a-00112444be1e"));
    const EditorialReceipt bare{kMutationId, entity, std::nullopt, 4, std::nullopt, std::nullopt, std::nullopt};
    const EditorialReceipt full{kMutationId, entity, kTenantId, 4, kActorId, story, 9};
    const ReceiptCase cases[] = {
        {"only required keys",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4})",
         bare},
        {"optional keys null",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4,
             "issue_id":null,"contact_id":null,"story_id":null,"story_revision":null,"extra":1})",
         bare},
        {"every key",
         R"({"operation_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4,
             "issue_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","contact_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30",
             "story_id":"a8098c1a-f86e-11da-bd1a-00112444be1e","story_revision":9})",
         full},
        {"camelCase keys read the same",
         R"({"operationId":"0f8fad5b-d9cb-469f-a165-70867728950e","entityId":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4})",
         bare},
        {"no revision",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427"})",
         std::nullopt},
        {"revision null",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":null})",
         std::nullopt},
        {"fractional revision",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4.5})",
         std::nullopt},
        {"story id not a UUID",
         R"({"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","revision":4,"story_id":"x"})",
         std::nullopt},
        {"an array", "[]", std::nullopt},
    };
    for (const ReceiptCase &c : cases) {
        if (c.expected) {
            EXPECT_EQ(EditorialReceipt::decode(QByteArray(c.json)), *c.expected) << c.name;
        } else {
            EXPECT_THROW(EditorialReceipt::decode(QByteArray(c.json)), JsonError) << c.name;
        }
    }
}

TEST(EditorialOperationStatusDecode, FoundIsRequiredReceiptOptional)
{
    const EditorialOperationStatus notFound = EditorialOperationStatus::decode(QByteArray(R"({"found":false})"));
    EXPECT_FALSE(notFound.found);
    EXPECT_FALSE(notFound.receipt);
    EXPECT_FALSE(EditorialOperationStatus::decode(QByteArray(R"({"found":true,"receipt":null})")).receipt);

    const EditorialOperationStatus applied = EditorialOperationStatus::decode(QByteArray(
        R"({"found":true,"receipt":{"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e","revision":1}})"));
    ASSERT_TRUE(applied.receipt);
    EXPECT_EQ(applied.receipt->operationId, kMutationId);

    EXPECT_THROW(EditorialOperationStatus::decode(QByteArray(R"({"receipt":null})")), JsonError);
    EXPECT_THROW(EditorialOperationStatus::decode(QByteArray(R"({"found":"yes"})")), JsonError);
    // A receipt without its revision makes the status unreadable too.
    EXPECT_THROW(EditorialOperationStatus::decode(QByteArray(
                     R"({"found":true,"receipt":{"operation_id":"0f8fad5b-d9cb-469f-a165-70867728950e","entity_id":"0f8fad5b-d9cb-469f-a165-70867728950e"}})")),
                 JsonError);
}

} // namespace
} // namespace orvo
