/*
 * Checks how relationship answers in JSON turn into typed records, and how those records are
 * written to a saved copy and read back. Most tests take the base answer from relWorkspaceJson,
 * change the few keys in question and pass it through relRead, while receipts and operations are
 * read from raw bytes by their own readAnswer. Answers may use snake_case keys, which are
 * converted on reading; a saved copy must already use the fields' own names. The last test sends
 * each body through two readers, relViaAnswer and relViaTree, and requires the same workspace or
 * the same failing key path.
 */
#include "relationships/RelationshipRecords.h"

#include "editorial/EditorialReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "RelationshipTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

namespace orvo::test {
namespace {

// The receipt test spells this id out in its JSON and compares the result with this constant, so
// the two have to change together.
const QUuid kRecordsOpportunity(QStringLiteral("a8098c1a-f86e-11da-bd1a-00112444be1e"));
const QUuid kRecordsRelationship(QStringLiteral("b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d"));

TEST(RelationshipRecords, AbsentAndEmptyAgencyTalentDiffer)
{
    // This relies on the base answer carrying no agency_talent key; if the helper gained one, the
    // check for an absent value would fail.
    const TovelRelationshipWorkspace without = relRead(relWorkspaceJson());
    QJsonObject answer = relWorkspaceJson();
    answer.insert(QStringLiteral("agency_talent"), QJsonArray());
    const TovelRelationshipWorkspace empty = relRead(answer);
    EXPECT_FALSE(without.agencyTalent.has_value());
    ASSERT_TRUE(empty.agencyTalent.has_value());
    EXPECT_TRUE(empty.agencyTalent->isEmpty());
    // Equality has to see the difference too: an optional without a value is not equal to one
    // holding an empty list.
    EXPECT_NE(without, empty);
}

// One bad element anywhere fails the whole answer.
TEST(RelationshipRecords, AnswersThatFailAsAWhole)
{
    struct Case
    {
        const char *name;
        // Edits a complete answer in place, so each case holds exactly one defect and the throw
        // can be put down to it.
        std::function<void(QJsonObject &)> change;
    };
    const Case cases[] = {
        {"no agency_contacts", [](QJsonObject &a) { a.remove(QStringLiteral("agency_contacts")); }},
        {"no access", [](QJsonObject &a) { a.remove(QStringLiteral("access")); }},
        {"null events", [](QJsonObject &a) { a.insert(QStringLiteral("events"), QJsonValue::Null); }},
        {"story_ids null",
         [](QJsonObject &a) {
             // A valid lead is built first and then spoiled, because QJsonObject::insert replaces
             // the value of a key that is already there.
             QJsonObject lead = relOpportunityJson(kRecordsOpportunity, kRecordsRelationship);
             lead.insert(QStringLiteral("story_ids"), QJsonValue::Null);
             a.insert(QStringLiteral("opportunities"), QJsonArray{lead});
         }},
        {"revision with a fraction",
         [](QJsonObject &a) {
             QJsonObject lead = relOpportunityJson(kRecordsOpportunity, kRecordsRelationship);
             // A revision has to be a whole number: 1.5 must throw and not be cut to 1.
             lead.insert(QStringLiteral("revision"), 1.5);
             a.insert(QStringLiteral("opportunities"), QJsonArray{lead});
         }},
        {"an event without changes",
         [](QJsonObject &a) {
             QJsonObject entry = relEventJson(kRecordsOpportunity, QJsonObject());
             // A missing changes key is an error, whereas a null one is accepted, as
             // ChangesKeepTheirKeysAsSent shows. Inserting null here would therefore not make the
             // answer fail.
             entry.remove(QStringLiteral("changes"));
             a.insert(QStringLiteral("events"), QJsonArray{entry});
         }},
        {"a uuid that is no uuid",
         [](QJsonObject &a) {
             QJsonObject lead = relOpportunityJson(kRecordsOpportunity, kRecordsRelationship);
             lead.insert(QStringLiteral("id"), QStringLiteral("lead-1"));
             a.insert(QStringLiteral("opportunities"), QJsonArray{lead});
         }},
    };
    for (const Case &c : cases) {
        // Built anew for every case; a shared answer would keep the earlier defects and make all
        // later cases throw whatever they changed.
        QJsonObject answer = relWorkspaceJson();
        c.change(answer);
        EXPECT_THROW(relRead(answer), JsonError) << c.name;
    }
}

TEST(RelationshipRecords, OptionalValuesAndKeyForms)
{
    QJsonObject answer = relWorkspaceJson();
    // For an optional field, null in the answer reads the same as a missing key: the field has no
    // value, and nothing throws. The due date below follows the same rule.
    answer.insert(QStringLiteral("general_updates"), QJsonValue::Null);
    answer.insert(QStringLiteral("lead_controls_version"), 3);
    QJsonObject lead = relOpportunityJson(kRecordsOpportunity, kRecordsRelationship);
    lead.insert(QStringLiteral("due_date"), QJsonValue::Null);
    lead.insert(QStringLiteral("brandTieIn"), QStringLiteral("Watches")); // already the field's own form
    answer.insert(QStringLiteral("opportunities"), QJsonArray{lead});
    const TovelRelationshipWorkspace workspace = relRead(answer);
    EXPECT_FALSE(workspace.generalUpdates.has_value());
    EXPECT_EQ(workspace.leadControlsVersion, 3);
    ASSERT_EQ(workspace.opportunities.size(), 1);
    EXPECT_FALSE(workspace.opportunities.first().dueDate.has_value());
    EXPECT_EQ(workspace.opportunities.first().brandTieIn, QStringLiteral("Watches"));
    EXPECT_EQ(workspace.opportunities.first().id, kRecordsOpportunity);

    // A saved copy is read without conversion: a snake_case key is not its field.
    QJsonObject saved = workspace.toSavedCopy();
    // Qt's JSON containers hand out copies, so the lead is taken out, edited and put back level by
    // level; changing savedLead alone would leave the saved object as it was.
    QJsonArray leads = saved.value(QStringLiteral("opportunities")).toArray();
    QJsonObject savedLead = leads.first().toObject();
    savedLead.remove(QStringLiteral("brandTieIn"));
    savedLead.insert(QStringLiteral("brand_tie_in"), QStringLiteral("Watches"));
    saved.insert(QStringLiteral("opportunities"), QJsonArray{savedLead});
    // The unknown key brings no error. It is passed over, and the optional field is left without a
    // value.
    EXPECT_FALSE(TovelRelationshipWorkspace::fromSavedCopy(saved).opportunities.first().brandTieIn.has_value());
}

TEST(RelationshipRecords, ChangesKeepTheirKeysAsSent)
{
    QJsonObject answer = relWorkspaceJson();
    // The snake_case key sits two levels down, inside after, so the test shows that conversion
    // stops for everything below changes and not just for its first level.
    const QJsonObject changes{{QStringLiteral("after"), QJsonObject{{QStringLiteral("next_action"), QStringLiteral("Call")}}}};
    answer.insert(QStringLiteral("events"),
                  QJsonArray{relEventJson(kRecordsOpportunity, changes),
                             relEventJson(kRecordsRelationship, QJsonValue::Null)});
    const TovelRelationshipWorkspace workspace = relRead(answer);
    ASSERT_EQ(workspace.events.size(), 2);
    const EditorialJSON after = workspace.events.first().changes.toObject().value(QStringLiteral("after"));
    EXPECT_TRUE(after.toObject().contains(QStringLiteral("next_action")));
    EXPECT_FALSE(after.toObject().contains(QStringLiteral("nextAction")));
    // The second event was sent with null changes, and the null is kept as a value of its own.
    EXPECT_TRUE(workspace.events.at(1).changes.isNull());
}

TEST(RelationshipRecords, SavedCopyRoundTripWritesUpperCaseUuids)
{
    QJsonObject answer = relWorkspaceJson();
    QJsonObject lead = relOpportunityJson(kRecordsOpportunity, kRecordsRelationship);
    // Sets one optional field, so that the round trip carries a present value as well as the
    // absent ones.
    lead.insert(QStringLiteral("next_step_completed"), true);
    answer.insert(QStringLiteral("opportunities"), QJsonArray{lead});
    answer.insert(QStringLiteral("events"), QJsonArray{relEventJson(kRecordsRelationship, QJsonObject())});
    const TovelRelationshipWorkspace workspace = relRead(answer);
    const QJsonObject saved = workspace.toSavedCopy();
    const QJsonObject savedLead = saved.value(QStringLiteral("opportunities")).toArray().first().toObject();
    // QUuid prints lower-case digits and string comparison minds case, hence toUpper: a8098c1a-...
    // is expected in the copy as A8098C1A-....
    EXPECT_EQ(savedLead.value(QStringLiteral("id")).toString(), kRecordsOpportunity.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(savedLead.contains(QStringLiteral("dueDate"))) << "absent values are left out";
    EXPECT_TRUE(saved.value(QStringLiteral("brands")).isArray()) << "empty lists are written";
    // Reading back compares ids as QUuid values, in which letter case plays no part, so the
    // upper-case text still gives an equal workspace.
    EXPECT_EQ(TovelRelationshipWorkspace::fromSavedCopy(saved), workspace);
}

TEST(RelationshipRecords, OrganisationKindFromText)
{
    // fromText returns an optional, and an empty one never equals a kind, so this also proves that
    // the text was recognised. The match is exact: neither other casing nor the shorter word
    // agency is accepted.
    EXPECT_EQ(TovelOrganisationKind::fromText(QStringLiteral("creative_agency")), TovelOrganisationKind::agency());
    EXPECT_EQ(TovelOrganisationKind::fromText(QStringLiteral("brand")), TovelOrganisationKind::brand());
    EXPECT_FALSE(TovelOrganisationKind::fromText(QStringLiteral("Creative_Agency")).has_value());
    EXPECT_FALSE(TovelOrganisationKind::fromText(QStringLiteral("agency")).has_value());
}

TEST(RelationshipRecords, ReceiptAndOperationAnswers)
{
    const QByteArray receipt = R"({"operation_id":"a8098c1a-f86e-11da-bd1a-00112444be1e",
        "entity_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","event_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d"})";
    EXPECT_EQ(TovelRelationshipReceipt::readAnswer(receipt).operationId, kRecordsOpportunity);
    // This receipt has its operation_id but lacks both entity_id and event_id, so a partly filled
    // receipt is refused and not returned with null ids.
    EXPECT_THROW(TovelRelationshipReceipt::readAnswer(R"({"operation_id":"a8098c1a-f86e-11da-bd1a-00112444be1e"})"),
                 JsonError);
    // The literal stops right after the response key; the receipt's bytes become its value and the
    // last piece closes the outer object.
    const TovelRelationshipOperation committed =
        TovelRelationshipOperation::readAnswer(R"({"state":"committed","response":)" + receipt + "}");
    EXPECT_EQ(committed.state, QStringLiteral("committed"));
    ASSERT_TRUE(committed.response.has_value());
    // An operation without a response is still a valid answer: the state is read and the response
    // stays empty.
    EXPECT_FALSE(TovelRelationshipOperation::readAnswer(R"({"state":"unknown"})").response.has_value());
}

// The tree the answer used to be read from: keys converted by the editorial
// rule at every level (not inside changes), then the saved copy's reader.
QJsonValue relCamelTree(const QJsonValue &value)
{
    // Arrays have no keys of their own, but their items may be objects, so each item goes through
    // the conversion again.
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue &item : value.toArray())
            items.append(relCamelTree(item));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = editorialCamelKey(it.key());
        // The test is on the converted key, and at any depth: the value under changes is copied
        // whole, while other values are converted in turn. So issue_ids becomes issueIds in a lead
        // but would stay issue_ids inside changes. Dropping the exception would rename the keys an
        // event has to keep as sent.
        out.insert(key, key == QLatin1String("changes") ? it.value() : relCamelTree(it.value()));
    }
    return out;
}

std::variant<TovelRelationshipWorkspace, QString> relViaTree(const QByteArray &body)
{
    try {
        // The body is parsed completely and its keys converted before any record is read, so a
        // failure's path is given in converted names, such as opportunities[0].issueIds[1].
        return TovelRelationshipWorkspace::fromJson(JsonReader::fromValue(relCamelTree(parseJson(body))));
    } catch (const JsonError &error) {
        return error.path();
    }
}

std::variant<TovelRelationshipWorkspace, QString> relViaAnswer(const QByteArray &body)
{
    try {
        // Takes the raw bytes directly. The return type matches relViaTree's, so results can be
        // compared as they are: a workspace never equals a path, because variants holding
        // different alternatives are unequal.
        return TovelRelationshipWorkspace::readAnswer(body);
    } catch (const JsonError &error) {
        return error.path();
    }
}

// These are macros and not constants because the compiler joins only adjacent string literals.
// This one is a bare member, so each body supplies the braces and commas around it.
#define REL_ACCESS R"("access":{"tenant_id":"6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61","actor_id":"4F1C2A9E-0D5B-4C3E-9A57-2B8F6E1D7C30","actor_name":"Dena Okoro","can_read":true,"directory_can_write":true,"editorial_can_read":true,"editorial_can_write":false})"
// Leaves out opportunities and events, which each body using it has to add, and the optional
// agency_talent.
#define REL_EMPTY R"("issues":[],"agencies":[],"agency_associations":[],"agency_contacts":[],"brands":[],"associations":[],"relationships":[],"representatives":[])"
// Opens a lead object without closing it, so a case can append keys before its own closing brace.
// Appending a key that is already here makes a duplicate, and the later one counts: revision 2
// followed by 2.5 fails as 2.5.
#define REL_LEAD R"({"id":"a8098c1a-f86e-11da-bd1a-00112444be1e","relationship_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","title":"Cover","summary":"","stage":"idea","next_action":"Call","revision":2,"archived":false,"issue_ids":[],"story_ids":[])"
// Has no braces and no changes key. A case has to add changes itself, or the event fails, as the
// later entry does at events[1].changes.
#define REL_ENTRY_KEYS R"("id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","event_type":"team_note","title":"Note","detail":"Call","actor_name":"Dena Okoro","statement_source":"","context_issues":[],"context_stories":[],"created_at":"2026-06-05T10:00:00Z")"

// The answer read on the fast path gives what the tree gives: the same
// workspace, or a failure at the same key path.
TEST(RelationshipRecords, TheAnswerReadsAsTheTreeReadsIt)
{
    struct Case
    {
        const char *name;
        const char *body;
        // Null means the body must read as a workspace. An empty string is not null: it is the
        // path of the root itself, expected when the body is an array and not an object.
        const char *failsAt = nullptr; // the key path of the failure, if any
    };
    // The numbers under changes probe the limits of number types: 9007199254740993 is 2^53 + 1,
    // which a double cannot hold exactly, and 9223372036854775808 is one more than the largest
    // signed 64-bit integer. Both readers have to keep such values alike, or the workspaces
    // compare unequal.
    const Case cases[] = {
        {"every record and optional value",
         "{" REL_ACCESS R"(,"general_updates":true,"contact_link_creation":false,"lead_controls_version":4,
          "issues":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"June","revision":1,"archived":false}],
          "agencies":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"Sol & Co","website":"https://sol.example","instagram":"sol","revision":1,"archived":true,"annual_partner":true}],
          "agency_associations":[],
          "agency_contacts":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","agency_id":"0f8fad5b-d9cb-469f-a165-70867728950e","capacity":"agent","identity":{"state":"available","name":"Ana","kind":"directory","contact_id":"0F8FAD5B-D9CB-469F-A165-70867728950E","in_directory":true,"disciplines":["stylist"],"reference_revision":7}}],
          "agency_talent":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","agency_id":"0f8fad5b-d9cb-469f-a165-70867728950e","reference_id":"0f8fad5b-d9cb-469f-a165-70867728950e","capacity":"talent","identity":{"state":"available","name":"Bo"},"agent":{"state":"unavailable","name":""},"revision":3}],
          "brands":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","name":"Watches","revision":2,"archived":false}],
          "associations":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","brand_id":"0f8fad5b-d9cb-469f-a165-70867728950e","member_id":"4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30","kind":"member","association":"pr","role_title":"Lead","scope":"","provenance":"manual","revision":1,"ended":false,"identity":{"state":"available","name":"Cy","kind":"member"}}],
          "relationships":[{"id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","kind":"talent","reference_id":"0f8fad5b-d9cb-469f-a165-70867728950e","archived":false,"classification":" t2 ","revision":3,"identity":{"state":"available","name":"Di","city":"Malmö","country":"SE"}}],
          "representatives":[{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","relationship_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","agency_id":"0f8fad5b-d9cb-469f-a165-70867728950e","capacity":"agent","scope":"all","provenance":"manual","revision":1,"ended":true,"identity":{"state":"available","name":"Ed"}}],
          "opportunities":[{"id":"a8098c1a-f86e-11da-bd1a-00112444be1e","relationship_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","title":"Cover","summary":"Big","stage":"pitch","owner_id":"0f8fad5b-d9cb-469f-a165-70867728950e","next_action":"Call","action_owner_id":"0f8fad5b-d9cb-469f-a165-70867728950e","due_date":"2026-06-05","outcome":"won","contact_association_id":"0f8fad5b-d9cb-469f-a165-70867728950e","representative_id":"0f8fad5b-d9cb-469f-a165-70867728950e","next_step_completed":true,"target_slot":"Cover","brand_tie_in":"Watches","revision":5,"archived":false,"issue_ids":["0f8fad5b-d9cb-469f-a165-70867728950e"],"story_ids":["0F8FAD5B-D9CB-469F-A165-70867728950E"]}],
          "events":[{)" REL_ENTRY_KEYS R"(,"relationship_id":"b1a7c3d0-2e9f-4b6a-8c5d-7e1f0a2b3c4d","opportunity_id":"a8098c1a-f86e-11da-bd1a-00112444be1e","brand_id":"0f8fad5b-d9cb-469f-a165-70867728950e","supersedes":"0f8fad5b-d9cb-469f-a165-70867728950e","actor_id":"0f8fad5b-d9cb-469f-a165-70867728950e","note_revision":2,"statement_identity":{"state":"available","name":"Fa","kind":"manual"},
            "changes":{"before":{"next_action":"Wait","next_step_completed":null},"after":{"next_action":"Call","next_step_completed":false}}}]})"},
        {"optional values null",
         "{" REL_ACCESS "," REL_EMPTY R"(,"general_updates":null,"agency_talent":null,"opportunities":[)" REL_LEAD R"(,"owner_id":null,"due_date":null,"next_step_completed":null}],
          "events":[{)" REL_ENTRY_KEYS R"(,"opportunity_id":null,"statement_identity":null,"note_revision":null,"changes":null}]})"},
        {"every kind of value in changes, keys as sent",
         "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[],"events":[{)" REL_ENTRY_KEYS R"(,"changes":{"after":{"next_action":"A","whole":3,"point":3.0,"exp":1e3,"half":1.5,"tiny":-0,
            "exact":9007199254740993,"past":9223372036854775808,"floor":-9223372036854775808,"list":[1,"x",null,true,{"inner_key":[2.5]}],"text":"\u00e9\n"}}}]})"},
        {"identity keys the rule leaves alone", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[],"events":[{)" REL_ENTRY_KEYS R"(,"changes":{},
            "statement_identity":{"state":"available","name":"Ana","_source":"import","contactId":"0f8fad5b-d9cb-469f-a165-70867728950e"}}]})"},
        {"of two equal keys the later", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[)" REL_LEAD R"(,"title":"Later"}],"events":[]})"},
        {"a fraction for a revision", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[)" REL_LEAD R"(,"revision":2.5}],"events":[]})", "opportunities[0].revision"},
        {"a bad id in a list", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[)" REL_LEAD R"(,"issue_ids":["0f8fad5b-d9cb-469f-a165-70867728950e","lead-1"]}],"events":[]})", "opportunities[0].issueIds[1]"},
        {"an identity without its name", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[],"events":[{)" REL_ENTRY_KEYS R"(,"changes":{},"statement_identity":{"state":"available"}}]})",
         "events[0].statementIdentity.name"},
        {"an identity the rule leaves a key of, failing", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[],"events":[{)" REL_ENTRY_KEYS R"(,"changes":{},"statement_identity":{"state":"available","name":null,"_source":"import"}}]})",
         "events[0].statementIdentity.name"},
        {"a later entry without its changes", "{" REL_ACCESS "," REL_EMPTY R"(,"opportunities":[],"events":[{)" REL_ENTRY_KEYS R"(,"changes":{}},{)" REL_ENTRY_KEYS R"(}]})", "events[1].changes"},
        {"no access", "{" REL_EMPTY R"(,"opportunities":[],"events":[]})", "access"},
        {"not an object", R"([])", ""},
    };
    for (const Case &c : cases) {
        const QByteArray body(c.body);
        const auto tree = relViaTree(body);
        EXPECT_EQ(relViaAnswer(body), tree) << c.name;
        // Agreement alone would also pass if both readers were wrong in the same way, so the
        // tree's result is held to the stated path, or to being a workspace when none is stated.
        if (c.failsAt)
            EXPECT_EQ(tree, (std::variant<TovelRelationshipWorkspace, QString>(QString::fromLatin1(c.failsAt)))) << c.name;
        else
            EXPECT_TRUE(std::holds_alternative<TovelRelationshipWorkspace>(tree)) << c.name;
    }
}

} // namespace
} // namespace orvo::test
