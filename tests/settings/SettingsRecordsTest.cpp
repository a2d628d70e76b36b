// The settings records: key rules, the profile's column list and round trip,
// and the questions the records answer (an open invitation, a device's
// status and label, a release's build), plus the store's version judgements.
#include "support/WireKeyRules.h"
#include "platform/json/JsonError.h"
#include "platform/json/WireRecord.h"
#include "settings/SettingsRecords.h"
#include "settings/SettingsState.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Checks the settings records mostly through tables of cases, each holding an input and the answer
// expected for it. The two templates here turn a record type into plain functions, so one table
// can hold many types and pass them to expectWireKeyRules. The later tests decode faulty JSON,
// compare whole profiles, or set a record's fields directly and ask it a question. The last one
// gives a new SettingsState a tenant context and a client version, then asks for its judgement.
template <typename R>
std::function<void(const QJsonObject &)> decodes()
{
    // The decoded record is dropped, so a caller learns just one thing: whether the read threw.
    return [](const QJsonObject &object) { readSettingsRecord<R>(object); };
}

// Decodes and encodes again, so a key that is lost or renamed on either way shows as a difference
// from the input object.
template <typename R>
std::function<QJsonObject(const QJsonObject &)> roundTrips()
{
    return [](const QJsonObject &object) { return wire::encode(readSettingsRecord<R>(object)); };
}

// Built from the column list, so a new text column joins the sample by itself. Each text column
// holds its own name as its value ("display_name" holds "display_name"), which makes two swapped
// fields visible. A column of another type needs its own case here, as the landing flag has,
// because a wrong JSON type fails the read.
QJsonObject profileSample()
{
    QJsonObject sample{{"id", "6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61"}};
    for (const QString &key : TenantProfile::columnList().split(QStringLiteral(", "))) {
        if (key != QLatin1String("id"))
            sample.insert(key, key == QLatin1String("landing_subdomain_active") ? QJsonValue(true) : QJsonValue(key));
    }
    return sample;
}

// Everything but the id may be missing: of the 24 columns, 23 remain here.
QStringList profileOptional()
{
    QStringList keys = TenantProfile::columnList().split(QStringLiteral(", "));
    keys.removeOne(QStringLiteral("id"));
    return keys;
}

TEST(SettingsRecordsTest, EachRecordHoldsItsKeyRules)
{
    // This record and the dmarc object below serve twice: as samples of their own types and nested
    // in the SendingDomainResponse row, so a key changed here changes both.
    const QJsonObject record{{"record", "DKIM"}, {"name", "relay._domainkey"}, {"type", "TXT"}, {"value", "p=abc"},
                             {"ttl", "Auto"},    {"priority", 10},             {"status", "pending"}};
    const QJsonObject dmarc{{"found", false}, {"record", "v=DMARC1"}, {"policy", "none"}, {"aspf", "r"},
                            {"adkim", "r"},   {"advisory", "ok"},    {"message", "Fine."}};
    // A row gives the type's name, a sample with all its keys, the required keys, the optional
    // keys, the decoder and, for some types, the round trip. The two key lists together name every
    // key of the sample, so a key added to a sample belongs in one of them too.
    const std::vector<WireKeyRules> table{
        {"TenantProfile", profileSample(), {"id"}, profileOptional(), decodes<TenantProfile>(), roundTrips<TenantProfile>()},
        {"SettingsRpcResult", {{"success", true}, {"message", "m"}}, {"success"}, {"message"}, decodes<SettingsRpcResult>()},
        {"EmailSenderResult",
         {{"success", true}, {"message", "m"}, {"email_handle", "h"}, {"contact_email", "c"}},
         {"success"},
         {"message", "email_handle", "contact_email"},
         decodes<EmailSenderResult>()},
        {"SenderDomainUpdateResult",
         {{"success", true}, {"message", "m"}, {"sender_domain", "d"}, {"sender_email", "s"}, {"reply_to_email", "r"},
          {"domain_status", "pending"}},
         {"success"},
         {"message", "sender_domain", "sender_email", "reply_to_email", "domain_status"},
         decodes<SenderDomainUpdateResult>()},
        {"SendingDomainRecord", record, {"record", "name", "type", "value"}, {"ttl", "priority", "status"},
         decodes<SendingDomainRecord>(), roundTrips<SendingDomainRecord>()},
        {"DmarcCheck", dmarc, {"found", "aspf", "adkim", "advisory", "message"}, {"record", "policy"},
         decodes<DmarcCheck>(), roundTrips<DmarcCheck>()},
        {"SendingDomainResponse",
         {{"success", true}, {"message", "m"}, {"domain_status", "pending"}, {"records", QJsonArray{record}}, {"dmarc", dmarc}},
         {"success"},
         {"message", "domain_status", "records", "dmarc"},
         decodes<SendingDomainResponse>()},
        {"TeamMember",
         {{"user_id", "u"}, {"email", "e"}, {"display_name", "n"}, {"role", "owner"}, {"created_at", "c"},
          {"last_sign_in_at", "l"}},
         {"user_id"},
         {"email", "display_name", "role", "created_at", "last_sign_in_at"},
         decodes<TeamMember>(),
         roundTrips<TeamMember>()},
        {"TeamInvite",
         {{"id", "i"}, {"email", "e"}, {"status", "pending"}, {"created_at", "c"}, {"expires_at", "x"}, {"is_expired", false}},
         {"id"},
         {"email", "status", "created_at", "expires_at", "is_expired"},
         decodes<TeamInvite>(),
         roundTrips<TeamInvite>()},
        {"VarrowDevice",
         {{"device_id", "d"}, {"device_install_id", "i"}, {"display_name", "n"}, {"platform", "iOS"},
          {"app_version", "1"}, {"last_seen_at", "l"}, {"paired_at", "p"}, {"revoked_at", "r"}, {"has_token", false}},
         {"device_id", "device_install_id", "platform", "paired_at"},
         {"display_name", "app_version", "last_seen_at", "revoked_at", "has_token"},
         decodes<VarrowDevice>(),
         roundTrips<VarrowDevice>()},
        {"VarrowDeviceCounts", {{"total_devices", 3}, {"online_devices", 1}}, {"total_devices", "online_devices"}, {},
         decodes<VarrowDeviceCounts>()},
        {"TovelRelease", {{"version", "3.2.0"}, {"build", "3200"}, {"url", "https://x"}, {"published_at", "p"}},
         {"version", "build", "url"},
         {"published_at"},
         decodes<TovelRelease>()},
    };
    for (const WireKeyRules &rules : table)
        expectWireKeyRules(rules);
}

// A fault deep inside must not be passed over. A priority sent as "10" instead of 10 fails the
// whole response, not just that DNS record, and a list whose first device is complete still fails
// because the second has no platform.
TEST(SettingsRecordsTest, WrongJsonTypesFailTheWholeRecordOrList)
{
    const struct
    {
        const char *what;
        QByteArray json;
        std::function<void(const QJsonValue &)> read;
    } cases[] = {
        {"text for the landing flag", R"({"id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","landing_subdomain_active":"true"})",
         [](const QJsonValue &v) { readSettingsRecord<TenantProfile>(v); }},
        {"an id that is no uuid", R"({"id":"tenant-1"})", [](const QJsonValue &v) { readSettingsRecord<TenantProfile>(v); }},
        {"a priority as text", R"({"success":true,"records":[{"record":"r","name":"n","type":"MX","value":"v","priority":"10"}]})",
         [](const QJsonValue &v) { readSettingsRecord<SendingDomainResponse>(v); }},
        {"a ttl as a number", R"({"success":true,"records":[{"record":"r","name":"n","type":"MX","value":"v","ttl":3600}]})",
         [](const QJsonValue &v) { readSettingsRecord<SendingDomainResponse>(v); }},
        {"a dmarc check without its message",
         R"({"success":true,"dmarc":{"found":true,"aspf":"r","adkim":"r","advisory":"ok"}})",
         [](const QJsonValue &v) { readSettingsRecord<SendingDomainResponse>(v); }},
        {"a device without its platform", R"([{"device_id":"d","device_install_id":"i","platform":"iOS","paired_at":"p"},
                                               {"device_id":"e","device_install_id":"j","paired_at":"p"}])",
         [](const QJsonValue &v) { readSettingsList<VarrowDevice>(v); }},
        {"totals as text", R"({"total_devices":"3","online_devices":1})",
         [](const QJsonValue &v) { readSettingsRecord<VarrowDeviceCounts>(v); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A QJsonValue cannot be made from a document directly, so the array or object is taken
        // out first. Keep the case texts valid JSON: text that does not parse ends up here as an
        // empty object, which throws for its missing keys and not for the fault the case names.
        const QJsonValue value = QJsonDocument::fromJson(c.json).isArray()
                                     ? QJsonValue(QJsonDocument::fromJson(c.json).array())
                                     : QJsonValue(QJsonDocument::fromJson(c.json).object());
        EXPECT_THROW(c.read(value), JsonError);
    }
    // An empty list differs from none.
    const auto empty = readSettingsRecord<SendingDomainResponse>(QJsonObject{{"success", true}, {"records", QJsonArray()}});
    // This must be an ASSERT, since the next line dereferences the optional. An empty array gives
    // a list with nothing in it, while a missing key leaves no list at all.
    ASSERT_TRUE(empty.records.has_value());
    EXPECT_TRUE(empty.records->isEmpty());
    EXPECT_FALSE(readSettingsRecord<SendingDomainResponse>(QJsonObject{{"success", true}}).records.has_value());
}

TEST(SettingsRecordsTest, TheProfileSelectsItsOwnColumnsAndComesBackEqual)
{
    const QStringList columns = TenantProfile::columnList().split(QStringLiteral(", "));
    // Adding a column to the profile means raising this count, and the first and last names are
    // pinned as well.
    EXPECT_EQ(columns.size(), 24);
    EXPECT_EQ(columns.first(), QStringLiteral("id"));
    EXPECT_EQ(columns.last(), QStringLiteral("landing_subdomain_active"));
    EXPECT_FALSE(TenantProfile::columnList().endsWith(QStringLiteral(", ")));

    const TenantProfile only = TenantProfile::fromJson(
        QJsonObject{{"id", "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"}, {"display_name", QJsonValue::Null}});
    // A JSON null is read like a missing key, and writing leaves out what has no value, so neither
    // display_name nor the other absent columns come back as nulls.
    EXPECT_FALSE(only.displayName.has_value());
    EXPECT_EQ(only.toJson().keys(), QStringList{QStringLiteral("id")});
    const TenantProfile full = TenantProfile::fromJson(profileSample());
    EXPECT_EQ(TenantProfile::fromJson(full.toJson()), full);
    TenantProfile later = full;
    // One differing field is enough for inequality, so the logo's time counts when two profiles
    // are compared.
    later.logoUpdatedAt = QStringLiteral("2026-01-01T00:00:00Z");
    EXPECT_NE(later, full);
}

TEST(SettingsRecordsTest, InkAndSlotsReadTheirExactWireValues)
{
    // The match is exact, including case: "mixed" is known, while "DARK" and "Dark" give no value
    // instead of falling back to some ink.
    EXPECT_EQ(inkPolarityFromRawValue(QStringLiteral("mixed")), InkPolarity::mixed);
    EXPECT_FALSE(inkPolarityFromRawValue(QStringLiteral("DARK")));
    EXPECT_FALSE(inkPolarityFromRawValue(QStringLiteral("Dark")));
    EXPECT_EQ(brandSlotWireValue(BrandSlot::wordmarkDark), QStringLiteral("wordmark_dark"));
}

TEST(SettingsRecordsTest, RecordsAnswerTheirQuestions)
{
    // Open invitations.
    const struct
    {
        // Both fields decide. The status must be "pending" or "sent" in lower case, and the expiry
        // flag must not be true; a missing flag counts as not expired. So "pending" without a flag
        // is open, "pending" with true is closed, and a missing status is closed.
        std::optional<QString> status;
        std::optional<bool> expired;
        bool open;
    } invites[] = {
        {QStringLiteral("pending"), std::nullopt, true}, {QStringLiteral("sent"), false, true},
        {QStringLiteral("pending"), true, false},        {QStringLiteral("Pending"), std::nullopt, false},
        {QStringLiteral("accepted"), std::nullopt, false}, {std::nullopt, std::nullopt, false},
    };
    for (const auto &c : invites) {
        TeamInvite invite;
        invite.status = c.status;
        invite.isExpired = c.expired;
        EXPECT_EQ(invite.isOpen(), c.open) << c.status.value_or(QStringLiteral("none")).toStdString();
    }

    // A failed DNS record, and a record's identity.
    SendingDomainRecord record;
    record.record = QStringLiteral("DKIM");
    record.name = QStringLiteral("host");
    record.type = QStringLiteral("TXT");
    record.value = QStringLiteral("v");
    // Case does not matter here, unlike for an invitation's status, but the whole word does:
    // "Failure" counts as failed and "failing" does not, though both begin alike.
    for (const auto &[status, failed] : {std::pair{"FAILED", true}, std::pair{"Failure", true}, std::pair{"failing", false},
                                        std::pair{"verified", false}, std::pair{"", false}}) {
        record.status = QString::fromLatin1(status);
        EXPECT_EQ(record.isFailed(), failed) << status;
    }
    // The type comes before the name, and the value takes no part: two DKIM TXT records for the
    // same host share this id even when their values differ.
    EXPECT_EQ(record.id(), QStringLiteral("DKIM-TXT-host"));

    // Build numbers.
    for (const auto &[build, number] : {std::pair{"412", qint64(412)}, std::pair{"+7", qint64(7)}, std::pair{"-3", qint64(-3)},
                                       std::pair{"4.1", qint64(0)}, std::pair{" 412", qint64(0)}, std::pair{"", qint64(0)},
                                       std::pair{"+", qint64(0)}}) {
        // The whole text must be a number with an optional sign; anything else gives 0, so 0 can
        // also mean an unreadable build. " 412" gives 0 although QString::toLongLong by itself
        // skips leading blanks, so a plain conversion would not pass here.
        TovelRelease release;
        release.build = QString::fromLatin1(build);
        EXPECT_EQ(release.buildNumber(), number) << build;
    }
}

TEST(SettingsRecordsTest, ADeviceIsOnlineIdleOfflineOrRevokedByItsLastReport)
{
    // The time is fixed and handed to status(), so the limits can be tested to the millisecond
    // without the real clock.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-01T12:00:00.000Z"), Qt::ISODateWithMs);
    // A negative argument lies in the future: at(-5000) is 12:00:05.000Z, and at(90500) is
    // 11:58:29.500Z.
    const auto at = [&](qint64 msAgo) { return now.addMSecs(-msAgo).toString(Qt::ISODateWithMs); };
    const struct
    {
        // Being revoked wins over a recent report. Both limits are inclusive: 90 s is still online
        // and 600 s still idle. The 90.5 s case guards against comparing whole seconds, which
        // would cut it to 90 and call the device online. A time without a zone counts as
        // unreadable, so that device is offline although its text lies one second before `now`.
        const char *what;
        std::optional<QString> seen;
        bool revoked;
        VarrowDeviceStatus status;
    } cases[] = {
        {"revoked a second after a report", at(1000), true, VarrowDeviceStatus::revoked},
        {"never seen", std::nullopt, false, VarrowDeviceStatus::offline},
        {"exactly 90 s", at(90000), false, VarrowDeviceStatus::online},
        {"90.5 s", at(90500), false, VarrowDeviceStatus::idle},
        {"exactly 600 s", at(600000), false, VarrowDeviceStatus::idle},
        {"601 s", at(601000), false, VarrowDeviceStatus::offline},
        {"in the future", at(-5000), false, VarrowDeviceStatus::online},
        {"whole seconds with Z", QStringLiteral("2026-05-01T11:59:30Z"), false, VarrowDeviceStatus::online},
        {"a space and no zone", QStringLiteral("2026-05-01 11:59:59"), false, VarrowDeviceStatus::offline},
    };
    for (const auto &c : cases) {
        VarrowDevice device;
        device.lastSeenAt = c.seen;
        // Holding a value is what marks the device revoked, so the optional is set without any
        // text in it.
        if (c.revoked)
            device.revokedAt = QString();
        EXPECT_EQ(device.status(now), c.status) << c.what;
    }

    VarrowDevice unnamed;
    unnamed.deviceInstallId = QStringLiteral("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF");
    // The cut falls after "A1B2C3D4-E5F6-4711-8", which is 20 characters with the hyphens.
    EXPECT_EQ(unnamed.displayLabel(), QStringLiteral("A1B2C3D4-E5F6-4711-8...")) << "20 characters and three dots";
    // A name of blanks is trimmed to nothing and counts as none, so the label falls back to the
    // install id.
    unnamed.displayName = QStringLiteral("   ");
    EXPECT_FALSE(unnamed.hasCustomName());
    EXPECT_EQ(unnamed.displayLabel(), QStringLiteral("A1B2C3D4-E5F6-4711-8..."));
    unnamed.displayName = QStringLiteral("  Front door  ");
    EXPECT_EQ(unnamed.displayLabel(), QStringLiteral("Front door"));
    VarrowDevice accented;
    // Twenty accented letters of two code units each and an x make 41 units but 21 visible
    // characters. One too many, so the label keeps 20 letters, which are 40 units. Cutting at 20
    // units would keep just ten letters.
    accented.deviceInstallId = QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"
                                                 "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301x");
    EXPECT_EQ(accented.displayLabel(), accented.deviceInstallId.left(40) + QStringLiteral("..."))
        << "counted in user-perceived characters";
}

TEST(SettingsRecordsTest, TheVersionGateJudgesTheRunningConsole)
{
    const struct
    {
        // The version is compared first and the build breaks a tie: at 2.1.0 on both sides, build
        // 49 is below 50 and build 50 is not. A minimum build without a minimum version blocks
        // nobody. Unreadable text differs by side: a running version "unknown" is below even
        // 0.0.1, while a minimum "v9" does not block 1.0.0. A short minimum works too, as 2.9.9 is
        // below "3".
        const char *what;
        std::optional<QString> minVersion;
        std::optional<qint64> minBuild;
        QString running;
        qint64 runningBuild;
        bool below;
    } cases[] = {
        {"no minimum", std::nullopt, std::nullopt, QStringLiteral("1.0.0"), 1, false},
        {"only a build, normal version", std::nullopt, qint64(900), QStringLiteral("1.0.0"), 1, false},
        {"equal version, smaller build", QStringLiteral("2.1.0"), qint64(50), QStringLiteral("2.1.0"), 49, true},
        {"equal version, equal build", QStringLiteral("2.1.0"), qint64(50), QStringLiteral("2.1.0"), 50, false},
        {"unknown running version", QStringLiteral("0.0.1"), std::nullopt, QStringLiteral("unknown"), 0, true},
        {"a single number", QStringLiteral("3"), std::nullopt, QStringLiteral("2.9.9"), 0, true},
        {"a minimum with a letter", QStringLiteral("v9"), std::nullopt, QStringLiteral("1.0.0"), 0, false},
    };
    for (const auto &c : cases) {
        // A new store for each case keeps the previous context and client version out of the
        // judgement.
        SettingsState store;
        TenantContext context;
        context.tenantId = QUuid::createUuid();
        context.operatorRole = QStringLiteral("owner");
        context.minSupportedVersion = c.minVersion;
        context.minSupportedBuild = c.minBuild;
        store.adoptContext(context);
        store.setClientVersion(c.running, c.runningBuild);
        EXPECT_EQ(store.isBelowMinimumVersion(), c.below) << c.what;
    }

    const struct
    {
        // The backend's own flag is enough, with no pending minimum at all. Without that flag, a
        // pending version, build and date together raise the warning when the version is above the
        // running one.
        const char *what;
        std::optional<bool> warning;
        std::optional<QString> version;
        std::optional<qint64> build;
        std::optional<QString> effective;
        bool shows;
    } warnings[] = {
        {"the backend asks", true, std::nullopt, std::nullopt, std::nullopt, true},
        {"a pending minimum above", std::nullopt, QStringLiteral("9.0.0"), qint64(1), QStringLiteral("2026-06-01T00:00:00Z"), true},
        {"without its date", false, QStringLiteral("9.0.0"), qint64(1), std::nullopt, false},
        {"without its build", false, QStringLiteral("9.0.0"), std::nullopt, QStringLiteral("2026-06-01T00:00:00Z"), false},
        {"already met", false, QStringLiteral("1.0.0"), qint64(1), QStringLiteral("2026-06-01T00:00:00Z"), false},
    };
    for (const auto &c : warnings) {
        SettingsState store;
        TenantContext context;
        context.tenantId = QUuid::createUuid();
        context.upgradeWarning = c.warning;
        context.pendingMinSupportedVersion = c.version;
        context.pendingMinSupportedBuild = c.build;
        context.pendingEffectiveAt = c.effective;
        store.adoptContext(context);
        // The running client stays at 2.0.0 build 10 throughout, so a pending 9.0.0 lies above it
        // and a pending 1.0.0 build 1 is already met.
        store.setClientVersion(QStringLiteral("2.0.0"), 10);
        EXPECT_EQ(store.showsUpgradeWarning(), c.shows) << c.what;
    }
}

} // namespace
} // namespace orvo::test
