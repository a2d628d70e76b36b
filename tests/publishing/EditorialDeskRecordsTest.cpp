/*
 * Checks how the desk's records are read from JSON and written back, with no desk or backend
 * involved. Shared access, entry and workspace texts are cut or altered per case, then passed to
 * the two readers, which must accept and refuse the same input. The remaining tests cover the
 * small rules on the records themselves: equality, identity, display names and the second city.
 */
#include "platform/json/JsonError.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "editorial/EditorialReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// The null actor and the missing directory right are deliberate inputs for the defaults test, and
// the revision is text, not a number.
const QByteArray kAccessJson = R"({"tenant_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","actor_id":null,"level":"editor",
    "can_read":true,"can_write":false,"can_manage":false,"access_revision":"7"})";

// The suggested name differs from the identity's name, so a reader that mixed up the two would be
// noticed. Keys are in snake case throughout, including those nested in the representation.
const QByteArray kEntryJson = R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","issue_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427",
    "revision":3,"archived":false,"discipline":"stylist","identity":{"state":"available","name":"Ana","city":"Paris"},
    "suggested_name":"Bo Li","interests":[{"actor_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30","name":"Cy"}],
    "representation":{"agency_name":"North","agents":[{"full_name":"Di"}]},"current_city":"Milan","mine":true,
    "preference_revision":2})";

// The extra text is pasted in before the closing brace, so it must be empty or start with a comma.
// An empty one gives a workspace with access and issues but no entries.
QByteArray workspaceJson(const QByteArray &extra)
{
    return QByteArray(R"({"access":)") + kAccessJson
           + R"(,"issues":[{"id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","name":"Spring","revision":1,"archived":false}])"
           + extra + "}";
}

TEST(EditorialDeskDecode, WorkspaceRequiredAndOptionalKeys)
{
    struct Case {
        const char *name;
        QByteArray json;
        bool reads;
    };
    // A selected issue may be absent or null, while entries must be a list: absent and null are
    // both refused. The broken variants edit a copy of the entry text, so the shared constant
    // stays whole for the next case.
    const Case cases[] = {
        {"entries and a selected issue", workspaceJson(R"(,"selected_issue_id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","entries":[)" + kEntryJson + "]"),
         true},
        {"no selected issue key", workspaceJson(R"(,"entries":[])"), true},
        {"selected issue null", workspaceJson(R"(,"selected_issue_id":null,"entries":[])"), true},
        {"no entries", workspaceJson(""), false},
        {"entries null", workspaceJson(R"(,"entries":null)"), false},
        {"an entry without its identity's name",
         workspaceJson(R"(,"entries":[)" + QByteArray(kEntryJson).replace(R"("name":"Ana",)", "") + "]"), false},
        {"an interest without actor", workspaceJson(R"(,"entries":[)"
                                                        + QByteArray(kEntryJson).replace(
                                                            R"("actor_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30",)", "")
                                                        + "]"),
         false},
        {"a revision as text", workspaceJson(R"(,"entries":[)" + QByteArray(kEntryJson).replace(R"("revision":3)", R"("revision":"3")") + "]"),
         false},
    };
    for (const Case &c : cases) {
        // The fast reader (whole answers) and the QtCore one agree.
        if (c.reads) {
            EXPECT_NO_THROW(EditorialReader::decode(c.json, &EditorialWorkspace::read)) << c.name;
            // Accepting the text is not enough; both readers must also produce equal records from
            // it.
            EXPECT_EQ(EditorialWorkspace::decode(c.json), EditorialReader::decode(c.json, &EditorialWorkspace::read))
                << c.name;
        } else {
            // Each reader is checked on its own, since one that let a broken answer through would
            // otherwise hide behind the other.
            EXPECT_THROW(EditorialReader::decode(c.json, &EditorialWorkspace::read), JsonError) << c.name;
            EXPECT_THROW(EditorialWorkspace::decode(c.json), JsonError) << c.name;
        }
    }

    // A JSON null as the whole answer means no workspace and is not an error, unlike the null
    // entries in the table above.
    EXPECT_FALSE(EditorialWorkspace::decodeOptional(QByteArray("null")));
    const std::optional<EditorialWorkspace> read =
        EditorialWorkspace::decodeOptional(workspaceJson(R"(,"entries":[)" + kEntryJson + "]"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->selectedIssueId);
    ASSERT_EQ(read->entries.size(), 1);
    const EditorialEntry &entry = read->entries.first();
    EXPECT_EQ(entry.suggestedName, QStringLiteral("Bo Li"));
    ASSERT_TRUE(entry.representation);
    // Only the representation's own keys are converted; its values stay as sent.
    EXPECT_TRUE(entry.representation->fields.contains(QStringLiteral("agencyName")));
    EXPECT_TRUE(entry.representation->fields.value(QStringLiteral("agents")).toArray().first().toObject().contains(
        QStringLiteral("full_name")));

    // The saved copy reads back equal.
    EXPECT_EQ(EditorialWorkspace::read(EditorialReader(read->toJson())), *read);
}

TEST(EditorialDeskDecode, AccessDefaultsAndBothKeyForms)
{
    const EditorialAccess access = EditorialReader::decode(kAccessJson, &EditorialAccess::read);
    EXPECT_TRUE(access.tenantId);
    EXPECT_FALSE(access.actorId);
    // The right was not sent, so it stays unset and counts as false where it is used. The saved
    // form leaves the key out too, which keeps "not sent" apart from an explicit false.
    EXPECT_FALSE(access.directoryCanWrite.value_or(false));
    EXPECT_EQ(access.accessRevision, QStringLiteral("7"));
    EXPECT_FALSE(access.toJson().contains(QStringLiteral("directoryCanWrite")));

    // tenant_id and tenantId fill the same field.
    QJsonObject camel = access.toJson();
    EXPECT_TRUE(camel.contains(QStringLiteral("tenantId")));
    EXPECT_EQ(EditorialAccess::read(EditorialReader(camel)), access);

    // Each round parses the text again and drops one key, so a refusal can be put down to that key
    // alone.
    for (const char *key : {"can_read", "can_write", "can_manage", "access_revision"}) {
        QJsonObject missing = QJsonDocument::fromJson(kAccessJson).object();
        missing.remove(QLatin1String(key));
        EXPECT_THROW(EditorialAccess::read(EditorialReader(missing)), JsonError) << key;
    }
}

TEST(EditorialDeskRecords, CitiesColleaguesAndEquality)
{
    // The two cities share a slug but not a name, and spell the country key in different forms.
    // They have one id and still compare unequal, so equality looks further than the id.
    const QList<EditorialCity> cities = EditorialReader::decodeList(
        QByteArray(R"([{"slug":"paris","name":"Paris","country_code":"FR"},{"slug":"paris","name":"Paname","countryCode":"FR"}])"),
        &EditorialCity::read);
    ASSERT_EQ(cities.size(), 2);
    EXPECT_EQ(cities.at(0).id(), cities.at(1).id());
    EXPECT_FALSE(cities.at(0) == cities.at(1));
    // The country code is required: a slug and a name alone are refused.
    EXPECT_THROW(EditorialReader::decodeList(QByteArray(R"([{"slug":"x","name":"X"}])"), &EditorialCity::read), JsonError);

    const EditorialColleague colleague = EditorialReader::decode(
        QByteArray(R"({"id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30","name":"Cy","role":"editor","tovel_access":true,"level":"write"})"),
        &EditorialColleague::read);
    EXPECT_TRUE(colleague.tovelAccess);

    const EditorialIssue spring{QUuid::createUuid(), QStringLiteral("Spring"), 1, false};
    EditorialIssue revised = spring;
    // A new revision alone makes an issue unequal, even with the same id and name.
    revised.revision = 2;
    EXPECT_FALSE(spring == revised);
}

TEST(EditorialDeskRecords, InterestNamesAndDistinctCurrentCity)
{
    // An unset active flag counts as current. Only an explicit false adds "(former)" to the name.
    EditorialInterest interest{QUuid::createUuid(), QStringLiteral("Cy"), std::nullopt};
    EXPECT_EQ(interest.displayName(), QStringLiteral("Cy"));
    interest.active = true;
    EXPECT_EQ(interest.displayName(), QStringLiteral("Cy"));
    interest.active = false;
    EXPECT_EQ(interest.displayName(), QStringLiteral("Cy (former)"));

    struct Case {
        std::optional<QString> home;
        std::optional<QString> current;
        std::optional<QString> expected;
    };
    // The current city is given only when it adds something. "PARIS" against "Paris" gives nothing
    // because case is ignored, and so does an empty city. " Milan " is returned with its spaces,
    // exactly as stored.
    const Case cases[] = {
        {QStringLiteral("Paris"), QStringLiteral("PARIS"), std::nullopt},
        {QStringLiteral("Paris"), QStringLiteral(""), std::nullopt},
        {QStringLiteral("Paris"), std::nullopt, std::nullopt},
        {std::nullopt, QStringLiteral("Milan"), QStringLiteral("Milan")},
        {QStringLiteral("Paris"), QStringLiteral(" Milan "), QStringLiteral(" Milan ")},
    };
    for (const Case &c : cases) {
        EditorialEntry entry;
        entry.identity.city = c.home;
        entry.currentCity = c.current;
        EXPECT_EQ(entry.distinctCurrentCity(), c.expected);
    }
}

} // namespace
} // namespace orvo
