/*
 * Checks how member records decode from JSON, encode back to it and derive the texts and times
 * shown for them. Small builder functions return a fresh valid object on each call; a test copies
 * one, changes a key and expects decodeFailure to give the path of exactly that key. Records from
 * decodeRecord then go through round trips, where the encoded form must decode to an equal record,
 * or through display helpers. Cooldown checks pass in a fixed UTC time, so their results do not
 * depend on the clock.
 */
#include "directory/DirectoryTestSupport.h"
#include "directory/records/MemberDetail.h"
#include "directory/records/MemberRecords.h"
#include "platform/json/JsonTextWriter.h"

#include <QLocale>
#include <QSet>

namespace orvo::test {
namespace {

// Carries the optional primary_city beside the required keys, so that a test can drop it and still
// get an object that decodes.
QJsonObject member()
{
    return jsonObject(R"({"connection_id":"c1","member_id":"m1","display_name":"Ana","is_vip":false,
                         "relationship_status":"confirmed","connected_since":"2026-01-01T00:00:00Z",
                         "tenant_is_vip":true,"pending_active_upgrade":false,"primary_city":"Milan"})");
}

TEST(DirectoryMemberRecord, RequiredKeysAndNullsFailTheRecord)
{
    // A missing key, a null and a value of the wrong type all fail the whole record, and each is
    // reported by the plain key name.
    QJsonObject noSince = member();
    noSince.remove(QStringLiteral("connected_since"));
    EXPECT_EQ(decodeFailure<DirectoryMember>(noSince), QStringLiteral("connected_since"));
    QJsonObject nullStatus = member();
    nullStatus.insert(QStringLiteral("relationship_status"), QJsonValue::Null);
    EXPECT_EQ(decodeFailure<DirectoryMember>(nullStatus), QStringLiteral("relationship_status"));
    // The text "true" is not converted to a bool, so a sender that quotes its flags is refused.
    QJsonObject textVip = member();
    textVip.insert(QStringLiteral("is_vip"), QStringLiteral("true"));
    EXPECT_EQ(decodeFailure<DirectoryMember>(textVip), QStringLiteral("is_vip"));
    // Optional keys missing from the object leave empty optionals rather than empty strings.
    const DirectoryMember decoded = decodeRecord<DirectoryMember>(member());
    EXPECT_FALSE(decoded.presenceCity || decoded.roleTitle || decoded.approvalStatus);
}

TEST(DirectoryMemberRecord, AbsentFieldsAreLeftOutAndTheEncodingDecodesEqual)
{
    DirectoryMember decoded = decodeRecord<DirectoryMember>(member());
    // An empty optional must drop its key from the encoding instead of writing null or an empty
    // string.
    decoded.primaryCity.reset();
    const QJsonObject encoded = decoded.toJson();
    EXPECT_FALSE(encoded.contains(QStringLiteral("primary_city")));
    EXPECT_EQ(decodeRecord<DirectoryMember>(encoded), decoded);
    // Records that compare equal must hash equal, or a QSet or QHash could hold the same member
    // twice.
    EXPECT_EQ(qHash(decodeRecord<DirectoryMember>(encoded)), qHash(decoded));
}

TEST(DirectoryMemberRecord, TheTextFormIsTheSameObjectWithThePresenceCityOnlyWhenAsked)
{
    QJsonObject full = member();
    // Each value holds double quotes, so the text parses back to the same object only if the
    // writer escapes them.
    for (const char *key : {"avatar_url", "responded_at", "requested_at", "tenant_internal_note", "presence_city",
                            "role_title", "approval_status"})
        full.insert(QLatin1String(key), QStringLiteral("\"value\" of ") + QLatin1String(key));
    const DirectoryMember decoded = decodeRecord<DirectoryMember>(full);
    JsonTextWriter writer;
    decoded.writeJson(writer);
    // Comparing parsed objects rather than text leaves key order and spacing out of the check.
    EXPECT_EQ(parseJson(writer.take()).toObject(), full);
    // The same writer is used again, so take() has to leave it ready for a new document. Passing
    // false may drop presence_city and nothing else.
    decoded.writeJson(writer, false);
    full.remove(QStringLiteral("presence_city"));
    EXPECT_EQ(parseJson(writer.take()).toObject(), full);
}

// Has no talent_signals key, so a test can tell an absent list from an empty one.
QJsonObject discovery()
{
    return jsonObject(R"({"member_id":"m1","display_name":"Ana","is_vip":false,"tenant_is_vip":false})");
}

TEST(DiscoveryMemberRecord, EmptyAndAbsentTalentListsDiffer)
{
    QJsonObject empty = discovery();
    empty.insert(QStringLiteral("talent_signals"), QJsonArray());
    const DiscoveryMember withEmpty = decodeRecord<DiscoveryMember>(empty);
    const DiscoveryMember without = decodeRecord<DiscoveryMember>(discovery());
    // An empty array decodes to an optional holding an empty list, an absent key to an empty
    // optional. The two compare unequal, and the encoding must keep them apart for the round trip
    // to hold.
    ASSERT_TRUE(withEmpty.talentSignals.has_value());
    EXPECT_TRUE(withEmpty.talentSignals->isEmpty());
    EXPECT_FALSE(without.talentSignals.has_value());
    EXPECT_NE(withEmpty, without);
    EXPECT_EQ(decodeRecord<DiscoveryMember>(withEmpty.toJson()), withEmpty);
    QJsonObject asText = discovery();
    asText.insert(QStringLiteral("talent_signals"), QStringLiteral("model"));
    EXPECT_EQ(decodeFailure<DiscoveryMember>(asText), QStringLiteral("talent_signals"));
    QJsonObject badElement = discovery();
    // Element 0 is a valid string and element 1 is a number, so the path ends in [1]: indexes
    // count from zero, and one bad element fails the whole record.
    badElement.insert(QStringLiteral("talent_signals"), QJsonArray{QStringLiteral("model"), 3});
    EXPECT_EQ(decodeFailure<DiscoveryMember>(badElement), QStringLiteral("talent_signals[1]"));
}

TEST(DiscoveryMemberRecord, JoinedLabelNeedsAWholeDayDate)
{
    // The default locale is shared by the whole process and the month name depends on it. It is
    // fixed to US English here and put back at the end; EXPECT checks do not return early, so a
    // failed one still reaches the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DiscoveryMember m = decodeRecord<DiscoveryMember>(discovery());
    m.memberSince = QStringLiteral("2024-03-05");
    EXPECT_EQ(m.joinedLabel(), QStringLiteral("JOINED MAR 2024"));
    // The whole text must be a real calendar date. A date followed by a time, an empty text and 30
    // February each give no label, not a partly read one.
    for (const char *text : {"2024-03-05T10:00:00Z", "", "2024-02-30"}) {
        m.memberSince = QString::fromLatin1(text);
        EXPECT_EQ(m.joinedLabel(), std::nullopt) << text;
    }
    m.memberSince.reset();
    EXPECT_EQ(m.joinedLabel(), std::nullopt);
    QLocale::setDefault(previous);
}

// One row of the cooldown table: status and until are copied into the record as text, and cooling
// is the answer expected at the test's fixed time.
struct CooldownCase
{
    const char *status;
    const char *until;
    bool cooling;
};

TEST(DiscoveryMemberRecord, CooldownNeedsACoolingStatusAndAFutureEnd)
{
    // One hour before the 2030 end times in the table and one hour after the 22:00 one, so the
    // same status can be seen both cooling and finished.
    const QDateTime now = QDateTime(QDate(2029, 12, 31), QTime(23, 0), Qt::UTC);
    // Statuses match by exact case, so "Declined" does not cool. The end may carry milliseconds
    // but needs a time of day: "2030-01-01" alone gives false, although that day is still ahead.
    const CooldownCase cases[] = {
        {"declined", "2030-01-01T00:00:00Z", true},
        {"cooldown", "2030-01-01T00:00:00.000Z", true},
        {"disconnected", "2030-01-01T00:00:00Z", true},
        {"Declined", "2030-01-01T00:00:00Z", false},
        {"pending", "2030-01-01T00:00:00Z", false},
        {"cooldown", "2029-12-31T22:00:00Z", false},
        {"cooldown", "2030-01-01", false},
        {"cooldown", "", false},
    };
    for (const CooldownCase &c : cases) {
        DiscoveryMember m = decodeRecord<DiscoveryMember>(discovery());
        m.connectionStatus = QString::fromLatin1(c.status);
        m.cooldownUntil = QString::fromLatin1(c.until);
        EXPECT_EQ(m.isInCooldown(now), c.cooling) << c.status << " " << c.until;
    }
}

TEST(MemberExternalLinkRecord, ShownHandleAndIdentity)
{
    // The handle is the last non-empty part between slashes, so the slash at the end of "a/b/c/"
    // is skipped and "c" is left.
    MemberExternalLink link{QStringLiteral("web"), QStringLiteral("a/b/c/"), std::nullopt};
    EXPECT_EQ(link.shownHandle(), QStringLiteral("c"));
    // The optional now holds a value, but an empty one, which must fall back to the link just as
    // an absent one does.
    link.displayHandle = QString();
    EXPECT_EQ(link.shownHandle(), QStringLiteral("c"));
    link.displayHandle = QStringLiteral("@ana");
    EXPECT_EQ(link.shownHandle(), QStringLiteral("@ana"));
    // With nothing but slashes there is no part to pick, so the text is returned as it stands
    // instead of an empty handle.
    const MemberExternalLink slashes{QStringLiteral("web"), QStringLiteral("///"), std::nullopt};
    EXPECT_EQ(slashes.shownHandle(), QStringLiteral("///"));
    // Both links are of type "web" and differ in the other two values. They share an identity yet
    // are not equal, so identity() cannot stand in for a comparison.
    EXPECT_EQ(link.identity(), slashes.identity());
    EXPECT_NE(link, slashes);
}

QJsonObject detail()
{
    return jsonObject(R"({"member_id":"m1","display_name":"Ana","pending_active_upgrade":false,
                         "tenant_is_vip":false,"social_consent":true})");
}

TEST(MemberDetailRecord, TheThreeFlagsAreRequiredAndAllElseOptional)
{
    const MemberDetail minimal = decodeRecord<MemberDetail>(detail());
    EXPECT_FALSE(minimal.preferredAddress || minimal.dietaryPreferences || minimal.externalLinks
                 || minimal.tenantInternalNote);
    // Comparing the key sets shows that the absent optional fields are not written as nulls.
    EXPECT_EQ(keysOf(minimal.toJson()), keysOf(detail()));
    for (const char *key : {"social_consent", "tenant_is_vip", "pending_active_upgrade"}) {
        QJsonObject missing = detail();
        missing.remove(QLatin1String(key));
        EXPECT_EQ(decodeFailure<MemberDetail>(missing), QString::fromLatin1(key));
    }
}

TEST(MemberDetailRecord, NestedRecordsDecodeWithTheirOwnPaths)
{
    QJsonObject object = detail();
    // An empty object is a present address with nothing in it, which differs from a null or a
    // missing key: the optional is set, but there is no text to display.
    object.insert(QStringLiteral("preferred_address"), QJsonObject());
    object.insert(QStringLiteral("external_links"), QJsonArray());
    const MemberDetail decoded = decodeRecord<MemberDetail>(object);
    ASSERT_TRUE(decoded.preferredAddress.has_value());
    EXPECT_EQ(*decoded.preferredAddress, PreferredPostalAddress());
    EXPECT_TRUE(decoded.preferredAddress->displayText().isEmpty());
    EXPECT_FALSE(decoded.preferredAddress->hasDisplayText());
    ASSERT_TRUE(decoded.externalLinks.has_value());
    EXPECT_TRUE(decoded.externalLinks->isEmpty());
    EXPECT_EQ(decodeRecord<MemberDetail>(decoded.toJson()), decoded);

    object.insert(QStringLiteral("preferred_address"), QJsonValue::Null);
    EXPECT_FALSE(decodeRecord<MemberDetail>(object).preferredAddress.has_value());
    // Paths of nested records are joined to the outer key and index, so the number in the first
    // link is reported as external_links[0].link_type.
    object.insert(QStringLiteral("external_links"), QJsonArray{QJsonObject{{QStringLiteral("link_type"), 1}}});
    EXPECT_EQ(decodeFailure<MemberDetail>(object), QStringLiteral("external_links[0].link_type"));
    // The links are made valid again first; otherwise the bad link from the step above could be
    // the failure reported.
    object.insert(QStringLiteral("external_links"), QJsonArray());
    object.insert(QStringLiteral("dietary_preferences"), QJsonObject{{QStringLiteral("vegan"), QStringLiteral("yes")}});
    EXPECT_EQ(decodeFailure<MemberDetail>(object), QStringLiteral("dietary_preferences.vegan"));
}

// The address as JSON, and the exact text expected from displayText(), line breaks included.
struct AddressCase
{
    const char *json;
    const char *shown;
};

TEST(MemberDetailRecord, AddressDisplayText)
{
    // City, state and postal code share one line: "Paris, IDF 75001" with all three, "IDF 75001"
    // with no stray comma when the city is missing. A formatted text wins over the parts even when
    // it is only spaces, and a label alone shows nothing.
    const AddressCase cases[] = {
        {R"({"line1":"1 Main Street","city":"Paris","postal_code":"75001","country":"France"})",
         "1 Main Street\nParis 75001\nFrance"},
        {R"({"line1":"1 Main Street","city":"Paris","state_province":"IDF","postal_code":"75001","country":"France"})",
         "1 Main Street\nParis, IDF 75001\nFrance"},
        {R"({"state_province":"IDF","postal_code":"75001"})", "IDF 75001"},
        {R"({"formatted":"   ","line1":"1 Main Street"})", "   "},
        {R"({"label":"Home"})", ""},
    };
    for (const AddressCase &c : cases) {
        const auto address = decodeRecord<PreferredPostalAddress>(jsonObject(c.json));
        EXPECT_EQ(address.displayText(), QString::fromUtf8(c.shown)) << c.json;
    }
    // The display text is three spaces here, so it is not empty, yet hasDisplayText() is false.
    // Testing the text with isEmpty() would give a different answer.
    EXPECT_FALSE(decodeRecord<PreferredPostalAddress>(jsonObject(R"({"formatted":"   "})")).hasDisplayText());
}

TEST(MemberDetailRecord, SharedContactAndPresenceLines)
{
    MemberDetail d = decodeRecord<MemberDetail>(detail());
    EXPECT_FALSE(d.hasSharedContact());
    // A single space counts as a shared contact, since the value is not trimmed.
    d.preferredEmail = QStringLiteral(" ");
    EXPECT_TRUE(d.hasSharedContact());
    d.preferredEmail.reset();
    d.preferredAddress = decodeRecord<PreferredPostalAddress>(jsonObject(R"({"city":"Paris"})"));
    EXPECT_TRUE(d.hasSharedContact());

    // An empty city with a country code gives no current line, while a planned city alone is
    // enough for a planned stay.
    d.presenceCity = QString();
    d.presenceCountryCode = QStringLiteral("FR");
    d.presencePlannedCity = QStringLiteral("Rome");
    const MemberPresenceLines lines = d.presenceLines();
    EXPECT_FALSE(lines.currentlyIn.has_value());
    ASSERT_TRUE(lines.plannedStay.has_value());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(*lines.plannedStay, (MemberPresenceLines::Line{QStringLiteral("Rome"), std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(lines.upcoming.has_value());
}

TEST(MemberDetailRecord, ActiveCooldownEndIgnoresStatusesAndPastTimes)
{
    const QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    MemberDetail d = decodeRecord<MemberDetail>(detail());
    d.relationshipStatus = QStringLiteral("declined");
    // One second before now, so the cooldown is already over.
    d.cooldownUntil = QStringLiteral("2026-06-01T11:59:59Z");
    EXPECT_FALSE(d.activeCooldownEnd(now).has_value());
    d.cooldownUntil = QStringLiteral("2026-06-02T00:00:00.500Z");
    // The half second in the text is kept as 500 milliseconds.
    EXPECT_EQ(d.activeCooldownEnd(now), QDateTime(QDate(2026, 6, 2), QTime(0, 0, 0, 500), Qt::UTC));
    d.cooldownUntil = QStringLiteral("tomorrow");
    EXPECT_FALSE(d.activeCooldownEnd(now).has_value());
}

TEST(DietaryPreferencesRecord, LabelsOfTrueFlagsInTableOrder)
{
    // QJsonObject keeps its keys sorted, with kosher before vegan, so Vegan coming first shows
    // that the order does not follow the object. False, null and unrelated keys add no label.
    const auto preferences = decodeRecord<DietaryPreferences>(
        jsonObject(R"({"kosher":true,"vegan":true,"nut_allergy":false,"halal":null,"notes":"x"})"));
    EXPECT_EQ(preferences.labels(), (QStringList{QStringLiteral("Vegan"), QStringLiteral("Kosher")}));
    EXPECT_FALSE(preferences.halal.has_value());
    EXPECT_TRUE(decodeRecord<DietaryPreferences>(QJsonObject()).labels().isEmpty());
}

TEST(MemberHistoryRecords, RequiredFlagsAndOptionalTexts)
{
    const QJsonObject request = jsonObject(R"({"request_id":"r","request_type":"t","request_status":"open",
        "requires_postal":true,"created_at":"2026-01-01T00:00:00Z","postal_shared":false})");
    const auto decoded = decodeRecord<MemberRequestHistory>(request);
    EXPECT_FALSE(decoded.title || decoded.expiresAt || decoded.responseStatus || decoded.respondedAt);
    QJsonObject noPostal = request;
    noPostal.remove(QStringLiteral("postal_shared"));
    EXPECT_EQ(decodeFailure<MemberRequestHistory>(noPostal), QStringLiteral("postal_shared"));
    // The start time "t" is no date, yet it decodes and is written back unchanged: it is kept as
    // text and not checked. The null rsvp_status reads as absent, so its key is missing from the
    // encoding.
    const QJsonObject event = jsonObject(R"({"event_id":"e","event_title":"Show","event_starts_at":"t",
        "event_status":"live","outcome":"attended","rsvp_status":null})");
    EXPECT_EQ(decodeRecord<MemberEventHistory>(event).toJson(), jsonObject(R"({"event_id":"e","event_title":"Show",
        "event_starts_at":"t","event_status":"live","outcome":"attended"})"));
    // Two separate decodes of one object collapse to a single entry, which needs both equality and
    // hash to agree.
    EXPECT_EQ(QSet<MemberEventHistory>({decodeRecord<MemberEventHistory>(event), decodeRecord<MemberEventHistory>(event)}).size(), 1);
}

} // namespace
} // namespace orvo::test
