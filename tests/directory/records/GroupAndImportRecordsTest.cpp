/*
 * Checks how group, invite, import and dietary records are read from JSON and written back.
 * decodeRecord() gives the decoded record, while decodeFailure() gives the path of the key that
 * stopped decoding; most tests take a valid object, change one key and look at that path. The same
 * rules recur: an optional key may be missing or null, a required one may be neither, and nothing
 * is converted between types. Writing leaves an absent value out but keeps an empty text, so the
 * two stay distinct. The expected key lists are alphabetical because QJsonObject keeps its keys
 * sorted.
 */
#include "directory/DirectoryTestSupport.h"
#include "directory/records/GroupRecords.h"
#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContactDietary.h"

namespace orvo::test {
namespace {

// Holds no description, which is optional. Values such as "g" and "u" decode, so this row takes
// its id and times as plain text without checking their form.
QJsonObject group()
{
    return jsonObject(R"({"group_id":"g","name":"Press","member_count":3,"updated_at":"u","created_at":"c"})");
}

TEST(GroupRecords, GroupRowKeyRules)
{
    QJsonObject nullDescription = group();
    nullDescription.insert(QStringLiteral("description"), QJsonValue::Null);
    const GroupRow row = decodeRecord<GroupRow>(nullDescription);
    EXPECT_FALSE(row.description.has_value());
    // A null that was read is not written back as null: the key disappears.
    EXPECT_FALSE(row.toJson().contains(QStringLiteral("description")));
    // The text "3" is not turned into the number 3.
    QJsonObject textCount = group();
    textCount.insert(QStringLiteral("member_count"), QStringLiteral("3"));
    EXPECT_EQ(decodeFailure<GroupRow>(textCount), QStringLiteral("member_count"));
    QJsonObject noUpdate = group();
    noUpdate.remove(QStringLiteral("updated_at"));
    EXPECT_EQ(decodeFailure<GroupRow>(noUpdate), QStringLiteral("updated_at"));
}

TEST(GroupRecords, GroupMemberRowIdentity)
{
    const auto both = decodeRecord<GroupMemberRow>(
        jsonObject(R"({"member_id":"m","legacy_contact_id":"l","display_name":"A","added_at":"t"})"));
    // With both ids present the legacy contact's id wins; the member's id is used only when there
    // is no other.
    EXPECT_EQ(both.identity(), QStringLiteral("l"));
    const auto member = decodeRecord<GroupMemberRow>(jsonObject(R"({"member_id":"m","display_name":"A","added_at":"t"})"));
    EXPECT_EQ(member.identity(), QStringLiteral("m"));
    const auto neither = decodeRecord<GroupMemberRow>(jsonObject(R"({"display_name":"A","added_at":"t"})"));
    // A row with neither id gets a new upper-case value on every call, so code that needs a stable
    // identity must keep the first result, as this test does.
    const QString first = neither.identity();
    EXPECT_NE(first, neither.identity());
    EXPECT_EQ(first, first.toUpper());
}

TEST(GroupRecords, InviteAndActionResults)
{
    const QJsonObject invite = jsonObject(R"({"invite_id":"i","email":"a@b.test","created_at":"c","expires_at":"e",
        "delivery_status":"sent","is_expired":false,"full_name":null})");
    EXPECT_FALSE(decodeRecord<MemberInvite>(invite).fullName.has_value());
    QJsonObject noExpired = invite;
    noExpired.remove(QStringLiteral("is_expired"));
    EXPECT_EQ(decodeFailure<MemberInvite>(noExpired), QStringLiteral("is_expired"));
    // The key was removed above and now returns as null; a missing flag and a null one fail in the
    // same way, and neither is read as false.
    noExpired.insert(QStringLiteral("is_expired"), QJsonValue::Null);
    EXPECT_EQ(decodeFailure<MemberInvite>(noExpired), QStringLiteral("is_expired"));

    EXPECT_TRUE(decodeRecord<RelationshipActionResult>(jsonObject(R"({"success":true})")).success);
    EXPECT_EQ(decodeFailure<ConnectionRequestResult>(
                  jsonObject(R"({"connection_id":"c","connection_status":"pending","requested_at":"t"})")),
              QStringLiteral("message"));
    // Each key is removed from a fresh copy, so the reported path can only come from that one gap.
    for (const char *key : {"out_tenant_id", "out_member_id", "out_is_vip", "out_updated_at"}) {
        QJsonObject meta = jsonObject(R"({"out_tenant_id":"t","out_member_id":"m","out_is_vip":true,"out_updated_at":"u"})");
        meta.remove(QLatin1String(key));
        EXPECT_EQ(decodeFailure<TenantMemberMeta>(meta), QString::fromLatin1(key));
    }
}

TEST(GroupRecords, ListParametersLeaveAbsentValuesOut)
{
    // An offset of 0 is still written: a value is left out for being absent, not for being zero.
    EXPECT_EQ(keysOf(ListInvitesParams{std::nullopt, std::nullopt, 50, 0}.toJson()),
              (QStringList{QStringLiteral("p_limit"), QStringLiteral("p_offset")}));
    EXPECT_EQ(keysOf(DirectoryListParams{std::nullopt, std::nullopt, 100}.toJson()), QStringList{QStringLiteral("p_limit")});
    // The query is given but empty, so it is sent as empty text instead of being dropped.
    const QJsonObject search = SearchMembersParams{QString(), std::nullopt, QStringLiteral("model"), 50}.toJson();
    EXPECT_EQ(search.value(QStringLiteral("p_query")), QJsonValue(QString()));
    EXPECT_EQ(search.value(QStringLiteral("p_talent_signal")), QJsonValue(QStringLiteral("model")));
}

TEST(ImportRecords, BulkRowFromAnImportRow)
{
    CSVImportRow row;
    row.id = QUuid::createUuid();
    row.firstName = QStringLiteral("Ana");
    row.lastName = QStringLiteral("Sol");
    // Set here to show that it stays behind: neither the image address nor the row's id is among
    // the keys below.
    row.avatarImportUrl = QStringLiteral("https://img.test/a.png");
    // is_vip is written although the row never set it, while unset optional fields such as phone
    // are left out.
    EXPECT_EQ(keysOf(BulkCreateRow::fromImportRow(row).toJson()),
              (QStringList{QStringLiteral("first_name"), QStringLiteral("is_vip"), QStringLiteral("last_name"),
                           QStringLiteral("source")}));
    EXPECT_EQ(BulkCreateRow::fromImportRow(row).toJson().value(QStringLiteral("source")),
              QJsonValue(QStringLiteral("csv_import")));
    // The same field that was missing from the keys above is sent once it holds a text, even an
    // empty one.
    row.fields.phone = QString();
    EXPECT_EQ(BulkCreateRow::fromImportRow(row).toJson().value(QStringLiteral("phone")), QJsonValue(QString()));
    BulkCreateRow emptySource = BulkCreateRow::fromImportRow(row);
    emptySource.source = QString();
    EXPECT_EQ(emptySource.toJson().value(QStringLiteral("source")), QJsonValue(QString()));
}

TEST(ImportRecords, FullNameJoinsTheNonEmptyNames)
{
    // The joining space appears only between two non-empty names, so "Ana" and "" give "Ana".
    // Names are not trimmed: " " counts as non-empty, and its own space plus the joining one give
    // "  Sol" with two spaces.
    const struct
    {
        const char *first;
        const char *last;
        const char *full;
    } cases[] = {{"Ana", "Sol", "Ana Sol"}, {"Ana", "", "Ana"}, {"", "Sol", "Sol"}, {"", "", ""}, {" ", "Sol", "  Sol"}};
    for (const auto &c : cases) {
        CSVImportRow row;
        row.firstName = QString::fromLatin1(c.first);
        row.lastName = QString::fromLatin1(c.last);
        EXPECT_EQ(row.fullName(), QString::fromLatin1(c.full));
    }
}

TEST(ImportRecords, ResultsDecodeStrictly)
{
    // imported_ids is null and the audit id is missing altogether; both read as absent.
    const auto bulk = decodeRecord<BulkCreateResult>(jsonObject(
        R"({"imported_count":1,"skipped_count":0,"failed_count":0,"total_rows":1,"imported_ids":null})"));
    EXPECT_FALSE(bulk.importedIds || bulk.auditId);
    EXPECT_EQ(decodeFailure<BulkCreateResult>(jsonObject(R"({"imported_count":1,"skipped_count":0,"failed_count":0})")),
              QStringLiteral("total_rows"));
    // A bad list element fails the whole result, and the path names its position, counted from 0.
    EXPECT_EQ(decodeFailure<BulkCreateResult>(jsonObject(
                  R"({"imported_count":1,"skipped_count":0,"failed_count":0,"total_rows":1,"imported_ids":["nope"]})")),
              QStringLiteral("imported_ids[0]"));
    EXPECT_EQ(decodeFailure<OpportunityResult>(jsonObject(R"({"email":"a","display_name":"A","already_linked":false})")),
              QStringLiteral("member_id"));
    EXPECT_FALSE(decodeRecord<SovereignEmailCheck>(jsonObject(R"({"is_blocked":false})")).memberId.has_value());
    EnrichMemberParams enrich;
    enrich.memberId = QStringLiteral("m");
    // Only the member id was set, yet is_vip goes along: this request always carries the flag,
    // unlike a legacy contact update.
    EXPECT_EQ(keysOf(enrich.toJson()),
              (QStringList{QStringLiteral("p_is_vip"), QStringLiteral("p_member_id")}));
}

TEST(ImportRecords, ClassificationRawValuesAndTalentTypes)
{
    EXPECT_EQ(ImportRowClassification::fromRawValue(QStringLiteral("New Legacy")),
              ImportRowClassification(ImportRowClassification::newLegacy));
    // Raw values match by exact case; anything else gives no classification rather than falling
    // back to Invalid.
    EXPECT_EQ(ImportRowClassification::fromRawValue(QStringLiteral("new legacy")), std::nullopt);
    QStringList raws;
    // The comparison is of an ordered list, so moving a case fails here just as renaming one does.
    for (const ImportRowClassification &c : ImportRowClassification::allCases())
        raws.append(c.rawValue());
    EXPECT_EQ(raws, (QStringList{QStringLiteral("New Legacy"), QStringLiteral("Duplicate Legacy"),
                                 QStringLiteral("Connect Opportunity"), QStringLiteral("Link Opportunity"),
                                 QStringLiteral("Already Linked"), QStringLiteral("Invalid")}));
    // A known type gives its place in the list, from 0 for "model" to 24 for "other". Unmatched
    // text, including "Model" with a capital and the empty text, gives 25, which puts it after
    // every place checked here.
    EXPECT_EQ(knownTalentTypeIndex(QStringLiteral("model")), 0);
    EXPECT_EQ(knownTalentTypeIndex(QStringLiteral("buyer")), 14);
    EXPECT_EQ(knownTalentTypeIndex(QStringLiteral("other")), 24);
    EXPECT_EQ(knownTalentTypeIndex(QStringLiteral("Model")), 25);
    EXPECT_EQ(knownTalentTypeIndex(QString()), 25);
}

// The contact's note is null, the member's note is missing and "extra" is an unknown key; none of
// the three may stop decoding.
QJsonObject dietary()
{
    return jsonObject(R"({"out_source":"contact","out_contact_state":"recorded","out_contact_selections":["vegan","halal"],
        "out_member_access":"denied","out_member_selections":[],"out_contact_note":null,"extra":1})");
}

TEST(DietaryRecords, DecodingAndTheValueTest)
{
    const auto record = decodeRecord<LegacyContactDietary>(dietary());
    EXPECT_FALSE(record.out_contact_note || record.out_member_note);
    EXPECT_TRUE(record.isWellFormed());
    for (const char *key : {"out_member_access", "out_contact_selections"}) {
        QJsonObject broken = dietary();
        broken.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_EQ(decodeFailure<LegacyContactDietary>(broken), QString::fromLatin1(key));
    }
    // The value test is separate from decoding and exact about case, so "Member" makes the record
    // malformed.
    LegacyContactDietary capital = record;
    capital.out_source = QStringLiteral("Member");
    EXPECT_FALSE(capital.isWellFormed());
    // Selections are compared as a sequence: the same two codes in another order make a different
    // record.
    LegacyContactDietary reordered = record;
    reordered.out_contact_selections = {QStringLiteral("halal"), QStringLiteral("vegan")};
    EXPECT_NE(reordered, record);
    EXPECT_TRUE(LegacyContactDietary::notProvided().isWellFormed());
    EXPECT_EQ(LegacyContactDietary::notProvided().out_member_access, QStringLiteral("omitted"));
}

TEST(DietaryRecords, OptionCodesAndSummaryLabels)
{
    EXPECT_EQ(dietaryOptions().size(), 12);
    // The option's label and the summary's label are separate texts: "Gluten-free" here but
    // "Gluten-Free" in the summary below. Changing one does not change the other.
    EXPECT_EQ(dietaryOptions().at(3), qMakePair(QStringLiteral("gluten_free"), QStringLiteral("Gluten-free")));
    EXPECT_EQ(dietarySummaryLabel(QStringLiteral("shellfish")), QStringLiteral("Shellfish Allergy"));
    EXPECT_EQ(dietarySummaryLabel(QStringLiteral("gluten_free")), QStringLiteral("Gluten-Free"));
    // Codes match by exact case, and an unknown code yields no label instead of its raw text.
    EXPECT_EQ(dietarySummaryLabel(QStringLiteral("Shellfish")), std::nullopt);
    EXPECT_EQ(dietarySummaryLabel(QStringLiteral("paleo")), std::nullopt);
}

} // namespace
} // namespace orvo::test
