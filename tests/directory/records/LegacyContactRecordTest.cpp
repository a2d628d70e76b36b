/*
 * Checks the legacy contact record, its request parameters and its server results against their
 * JSON forms. Decoding starts from an object with only the required keys, to which a test adds,
 * changes or removes values, and the failing key's path is compared. Contacts must survive the way
 * out and back, both as a JSON object and as written text. For requests, the checks settle which
 * keys are sent always, which only when set, and that an empty text is still sent.
 */
#include "directory/records/LegacyContact.h"
#include "directory/DirectoryTestSupport.h"
#include "platform/json/JsonTextWriter.h"

#include <QHash>
#include <QSet>

namespace orvo::test {
namespace {

// One id is in lower case and the other in upper case, so tests that start here cover the reading
// of both.
QJsonObject requiredOnly()
{
    return jsonObject(R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","tenant_id":"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61",
                         "first_name":"Ana","last_name":"Sol","display_name":"Ana Sol","is_vip":false})");
}

// Works on its own copy, so the caller's object stays as it was. An undefined value makes the key
// missing, whereas null leaves it present; the cases below depend on that difference.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}

TEST(LegacyContactRecord, RequiredKeysOnlyDecodeAndEncodeBackToThoseKeys)
{
    const LegacyContact contact = decodeRecord<LegacyContact>(requiredOnly());
    EXPECT_EQ(contact.displayName, QStringLiteral("Ana Sol"));
    EXPECT_FALSE(contact.notes.has_value());
    EXPECT_FALSE(contact.orvoMemberId.has_value());
    // Only the keys are compared, because the lower-case id comes back in upper case and the
    // values would differ.
    EXPECT_EQ(keysOf(contact.toJson()), keysOf(requiredOnly()));
}

struct LegacyDecodeCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char *name;
    const char *key;
    QJsonValue value; // undefined: the key is removed
    const char *failingPath; // nullptr: decodes
};

class LegacyContactDecode : public ::testing::TestWithParam<LegacyDecodeCase>
{
};

TEST_P(LegacyContactDecode, FollowsTheKeyRules)
{
    const LegacyDecodeCase &c = GetParam();
    // Empty when the object decodes, which is what a case with a null failingPath expects.
    const std::optional<QString> failure =
        decodeFailure<LegacyContact>(with(requiredOnly(), QString::fromLatin1(c.key), c.value));
    if (c.failingPath)
        EXPECT_EQ(failure, QString::fromLatin1(c.failingPath));
    else
        EXPECT_EQ(failure, std::nullopt);
}

// Null is accepted for optional keys such as notes but not for is_vip, and the number 1 is not
// taken as true. An empty display name is still a name, while a missing one fails. Ids must be
// complete UUIDs, so "0f8fad5b" alone is refused. Keys the record does not know are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyContactDecode,
    ::testing::Values(
        LegacyDecodeCase{"NotesNullIsAbsent", "notes", QJsonValue::Null, nullptr},
        LegacyDecodeCase{"NotesNumberFails", "notes", 12, "notes"},
        LegacyDecodeCase{"VipNullFails", "is_vip", QJsonValue::Null, "is_vip"},
        LegacyDecodeCase{"VipMissingFails", "is_vip", QJsonValue::Undefined, "is_vip"},
        LegacyDecodeCase{"VipOneFails", "is_vip", 1, "is_vip"},
        LegacyDecodeCase{"EmptyDisplayNameDecodes", "display_name", QString(), nullptr},
        LegacyDecodeCase{"DisplayNameMissingFails", "display_name", QJsonValue::Undefined, "display_name"},
        LegacyDecodeCase{"MemberIdNotUuidFails", "orvo_member_id", QStringLiteral("member-7"), "orvo_member_id"},
        LegacyDecodeCase{"MemberIdNullIsUnlinked", "orvo_member_id", QJsonValue::Null, nullptr},
        LegacyDecodeCase{"CreatedByNotUuidFails", "created_by", QStringLiteral("x"), "created_by"},
        LegacyDecodeCase{"IdNotUuidFails", "id", QStringLiteral("0f8fad5b"), "id"},
        LegacyDecodeCase{"TenantMissingFails", "tenant_id", QJsonValue::Undefined, "tenant_id"},
        LegacyDecodeCase{"TrailingTextWrongTypeFails", "publicist_phone", true, "publicist_phone"},
        LegacyDecodeCase{"UnknownKeyIgnored", "favourite_colour", QStringLiteral("teal"), nullptr}),
    [](const ::testing::TestParamInfo<LegacyDecodeCase> &param) { return std::string(param.param.name); });

TEST(LegacyContactRecord, LowerCaseIdsEncodeUpperCaseAndDecodeEqual)
{
    const LegacyContact contact = decodeRecord<LegacyContact>(requiredOnly());
    const QJsonObject encoded = contact.toJson();
    EXPECT_EQ(encoded.value(QStringLiteral("id")).toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // Equality holds although the texts differ in case, since the ids are compared as UUIDs.
    EXPECT_EQ(decodeRecord<LegacyContact>(encoded), contact);
}

TEST(LegacyContactRecord, EveryFieldSurvivesARoundTrip)
{
    QJsonObject full = requiredOnly();
    // A new text field of the record belongs in this list, or its round trip goes untested.
    const QStringList texts{"primary_email", "secondary_email", "phone", "organization", "role_title", "city",
                            "country", "notes", "source", "avatar_url", "archived_at", "created_by_name",
                            "created_at", "updated_at", "talent_type", "pronouns", "artist_name",
                            "preferred_language", "date_of_birth", "shoe_size", "clothing_size",
                            "instagram_handle", "tiktok_handle", "youtube_handle", "website", "address_line_1",
                            "address_line_2", "postal_code", "state_province", "formatted_address", "agent_name",
                            "agent_email", "agent_phone", "manager_name", "manager_email", "manager_phone",
                            "publicist_name", "publicist_email", "publicist_phone"};
    // Each text names its own key, so two fields swapped while reading or writing would show. The
    // dates get such texts too, which works because the record keeps them as it received them.
    for (const QString &key : texts)
        full.insert(key, QStringLiteral("value of ") + key);
    full.insert(QStringLiteral("orvo_member_id"), QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    full.insert(QStringLiteral("created_by"), QStringLiteral("16FD2706-8BAF-433B-82EB-8C7FADA847DA"));
    full.insert(QStringLiteral("is_vip"), true);
    // Ids are written in upper case, so this one is raised beforehand; otherwise the comparison
    // with the whole object would fail on case alone.
    full.insert(QStringLiteral("id"), full.value(QStringLiteral("id")).toString().toUpper());
    const LegacyContact contact = decodeRecord<LegacyContact>(full);
    EXPECT_EQ(contact.toJson(), full);
    EXPECT_EQ(*contact.publicistPhone, QStringLiteral("value of publicist_phone"));
    EXPECT_EQ(decodeRecord<LegacyContact>(contact.toJson()), contact);

    // The text form (the read cache's) is the same object, full or bare.
    for (const LegacyContact &written : {contact, decodeRecord<LegacyContact>(requiredOnly())}) {
        // The text is parsed before it is compared, so the order and spacing of its keys do not
        // matter. A field handled in toJson() but not in writeJson() would show here.
        JsonTextWriter writer;
        written.writeJson(writer);
        EXPECT_EQ(parseJson(writer.take()).toObject(), written.toJson());
    }
}

TEST(LegacyContactRecord, EqualityAndHashCoverEveryField)
{
    const LegacyContact a = decodeRecord<LegacyContact>(requiredOnly());
    LegacyContact b = a;
    EXPECT_EQ(a, b);
    // Equal contacts must have equal hashes, or a QSet could hold the same contact twice.
    EXPECT_EQ(qHash(a), qHash(b));
    b.notes = QStringLiteral("met in Milan");
    EXPECT_NE(a, b);
    // The two differ only in their notes, so an equality that ignored notes would leave one
    // element.
    EXPECT_EQ(QSet<LegacyContact>({a, b}).size(), 2);
}

TEST(LegacyContactParams, UpdateWithOnlyTheIdHasOneKey)
{
    LegacyUpdateParams params;
    params.contactId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    // The VIP flag is left out as well: on an update an unset flag is not sent, so it cannot be
    // mistaken for a request to clear it.
    EXPECT_EQ(keysOf(params.toJson()), QStringList{QStringLiteral("p_contact_id")});
}

TEST(LegacyContactParams, CreateAlwaysCarriesNamesAndVipAndSendsEmptyTextAsEmpty)
{
    LegacyCreateParams params;
    // Nothing was set, yet both names and the flag are sent, the flag as false.
    EXPECT_EQ(keysOf(params.toJson()),
              (QStringList{QStringLiteral("p_first_name"), QStringLiteral("p_is_vip"), QStringLiteral("p_last_name")}));
    EXPECT_EQ(params.toJson().value(QStringLiteral("p_is_vip")), QJsonValue(false));
    // Set to an empty text, the phone is sent as one; secondary_email, never set, does not appear
    // at all.
    params.fields.phone = QString();
    params.fields.publicistPhone = QStringLiteral("+33 1");
    params.source = QStringLiteral("manual");
    const QJsonObject encoded = params.toJson();
    EXPECT_EQ(encoded.value(QStringLiteral("p_phone")), QJsonValue(QString()));
    EXPECT_EQ(encoded.value(QStringLiteral("p_publicist_phone")), QJsonValue(QStringLiteral("+33 1")));
    EXPECT_EQ(encoded.value(QStringLiteral("p_source")), QJsonValue(QStringLiteral("manual")));
    EXPECT_FALSE(encoded.contains(QStringLiteral("p_secondary_email")));
}

TEST(LegacyContactParams, UpdateHasNoSourceAndWritesVipOnlyWhenSet)
{
    LegacyUpdateParams params;
    params.contactId = QStringLiteral("A");
    // False is a set value here and is sent, in contrast to the untouched flag in the test above
    // that sets only the id.
    params.isVip = false;
    params.fields.notes = QStringLiteral("n");
    EXPECT_EQ(keysOf(params.toJson()),
              (QStringList{QStringLiteral("p_contact_id"), QStringLiteral("p_is_vip"), QStringLiteral("p_notes")}));
}

TEST(LegacyContactParams, ListWritesTheQueryOnlyWhenPresent)
{
    LegacyListParams params{std::nullopt, true, 50};
    EXPECT_EQ(keysOf(params.toJson()), (QStringList{QStringLiteral("p_archived"), QStringLiteral("p_limit")}));
    // A single space goes out as it is: the query is neither trimmed nor treated as absent.
    params.query = QStringLiteral(" ");
    EXPECT_EQ(params.toJson().value(QStringLiteral("p_query")), QJsonValue(QStringLiteral(" ")));
}

TEST(LegacyContactResults, CountsNeedAllFourKeysAndKeep64BitIntegers)
{
    // The total is 2^53 + 1, the first whole number a double cannot hold; read through a double it
    // would become 9007199254740992, so it has to stay a 64-bit integer all the way.
    const QJsonObject counts = jsonObject(R"({"total":9007199254740993,"active":1,"archived":2,"vip":3})");
    EXPECT_EQ(decodeRecord<LegacyContactCounts>(counts).total, Q_INT64_C(9007199254740993));
    for (const char *key : {"total", "active", "archived", "vip"}) {
        QJsonObject missing = counts;
        missing.remove(QLatin1String(key));
        EXPECT_EQ(decodeFailure<LegacyContactCounts>(missing), QString::fromLatin1(key));
    }
    // A fraction is refused, not rounded to 1 or 2.
    EXPECT_EQ(decodeFailure<LegacyContactCounts>(jsonObject(R"({"total":1.5,"active":1,"archived":2,"vip":3})")),
              QStringLiteral("total"));
}

TEST(LegacyContactResults, CreateResultAndDuplicateDecodeByTheirKeys)
{
    const auto created = decodeRecord<LegacyContactCreateResult>(jsonObject(
        R"({"out_id":"0f8fad5b-d9cb-469f-a165-70867728950e","out_display_name":"Ana","out_created_at":"2026-01-01"})"));
    EXPECT_EQ(created.outDisplayName, QStringLiteral("Ana"));
    // The id has to be a UUID, so the plain text "x" is refused.
    EXPECT_EQ(decodeFailure<LegacyContactCreateResult>(jsonObject(R"({"out_id":"x","out_display_name":"A","out_created_at":"t"})")),
              QStringLiteral("out_id"));
    const auto duplicate = decodeRecord<LegacyContactDuplicate>(jsonObject(
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","display_name":"Ana","directory_status":"pending_review"})"));
    // The status is kept as the text that was sent. The missing address does not stop decoding; it
    // reads as absent.
    EXPECT_EQ(duplicate.directoryStatus, QStringLiteral("pending_review"));
    EXPECT_FALSE(duplicate.primaryEmail.has_value());
}

} // namespace
} // namespace orvo::test
