/*
 * Applies mutations to a relationship workspace held in memory and checks the records and entries
 * each one leaves behind. The fixture starts from one relationship at revision 3 and one lead at
 * revision 4, tied together by id. An edit has to name the revision its record has at that moment,
 * and an accepted one raises it by one, so the revisions in a test's successive calls follow from
 * the calls before them. Entries go in newest first, so first() is the entry of the latest call.
 * The later tests check the step summary derived from a lead and its entries, and what resetting
 * the leads navigation keeps.
 */
#include "editorial/EditorialMutation.h"
#include "relationships/LeadSteps.h"
#include "editorial/EditorialScrollPosition.h"
#include "relationships/RelationshipRecords.h"
#include "RelationshipTestSupport.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// GoogleTest builds a new fixture for each test, so revisions and entries start afresh. The ids
// are member initialisers and exist before SetUp runs, which lets the records and the payloads
// name the same ones.
class RelationshipApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        workspace.access.actorName = QStringLiteral("Dena Okoro");
        TovelContinuingRelationship relationship;
        relationship.id = relationshipId;
        relationship.brandId = brandId;
        relationship.classification = QStringLiteral("T2");
        relationship.revision = 3;
        workspace.relationships = {relationship};
        TovelOpportunity lead;
        lead.id = leadId;
        lead.relationshipId = relationshipId;
        lead.stage = QStringLiteral("idea");
        lead.nextAction = QStringLiteral("Call");
        // Differs from the relationship's revision 3, so an edit held against the wrong record's
        // revision would show up.
        lead.revision = 4;
        // One issue, so that comparing an entry's contextIssues with the lead's does not pass on
        // two empty lists.
        lead.issueIds = {QUuid::createUuid()};
        workspace.opportunities = {lead};
    }

    // Nothing comes back from here: a mutation that does not fit is seen only by the workspace
    // staying as it was.
    void apply(const char *action, EditorialJSON::Object payload)
    {
        workspace.apply(EditorialMutation::create(kRelTenant, kRelActor, QString::fromLatin1(action), std::move(payload)));
    }
    static EditorialJSON::Object payloadOf(std::initializer_list<std::pair<const char *, EditorialJSON>> members)
    {
        return relObject(members).toObject();
    }
    // QUuid::toString() puts braces around the text by default, and a braced id names no record,
    // so payload ids go through relLower.
    EditorialJSON id(const QUuid &which) const { return EditorialJSON::string(relLower(which)); }
    // Call this again after each apply instead of keeping the reference, since changing a QList
    // can move its items.
    const TovelOpportunity &lead() const { return workspace.opportunities.first(); }

    const QUuid relationshipId = QUuid::createUuid();
    const QUuid brandId = QUuid::createUuid();
    const QUuid leadId = QUuid::createUuid();
    TovelRelationshipWorkspace workspace;
};

TEST_F(RelationshipApply, OperationsThatDoNotFitChangeNothing)
{
    // A copy of the whole workspace, so a stray entry or a raised revision is caught as well as a
    // changed field.
    const TovelRelationshipWorkspace before = workspace;
    apply("opportunity_edit", {});
    // The revision is the current one; the id is what does not fit, as it is no UUID.
    apply("opportunity_edit", payloadOf({{"id", relText("lead-1")}, {"revision", EditorialJSON::number(4)}}));
    // A well-formed id that no relationship has.
    apply("relationship_note", payloadOf({{"id", id(QUuid::createUuid())}, {"detail", relText("Hello")}}));
    // Revision 2 is behind the stored 3, so the classification stays "T2".
    apply("relationship_edit", payloadOf({{"id", id(relationshipId)}, {"revision", EditorialJSON::number(2)},
                                          {"classification", relText("T1")}}));
    // The value equals the stored 4, but a revision written as a decimal number does not count as
    // one.
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::decimal(4.0)},
                                         {"stage", relText("pitch")}}));
    // Record ids are the bare 8-4-4-4-12 text; a braced one names no record.
    apply("opportunity_edit", payloadOf({{"id", EditorialJSON::string(leadId.toString())},
                                         {"revision", EditorialJSON::number(4)}, {"stage", relText("pitch")}}));
    // A note carries no revision, so the braced id alone has to stop it.
    apply("relationship_note",
          payloadOf({{"id", EditorialJSON::string(relationshipId.toString())}, {"detail", relText("Hello")}}));
    EXPECT_EQ(workspace, before);
}

TEST_F(RelationshipApply, NotesTakeTheirFirstLineAsTitle)
{
    // The title ends before the "\r\n" and keeps neither character, while the detail keeps both
    // lines.
    apply("relationship_note", payloadOf({{"id", id(relationshipId)}, {"detail", relText("First line\r\nSecond")}}));
    const QString longLine(300, QLatin1Char('x'));
    // One line of 300 characters, to reach the title's limit: 160 of them remain.
    apply("relationship_note", payloadOf({{"id", id(relationshipId)}, {"detail", EditorialJSON::string(longLine)}}));
    // An empty detail still makes an entry, with an empty title.
    apply("relationship_note", payloadOf({{"id", id(relationshipId)}, {"detail", relText("")}}));
    ASSERT_EQ(workspace.events.size(), 3);
    // With three notes, newest first, index 2 is the first one sent and index 0 the empty one.
    EXPECT_EQ(workspace.events.at(2).title, QStringLiteral("First line"));
    EXPECT_EQ(workspace.events.at(2).detail, QStringLiteral("First line\r\nSecond"));
    // The payload named no brand; the entry takes it from the relationship.
    EXPECT_EQ(workspace.events.at(2).brandId, brandId);
    EXPECT_EQ(workspace.events.at(1).title.size(), 160);
    EXPECT_TRUE(workspace.events.at(0).title.isEmpty());
    EXPECT_EQ(workspace.events.at(0).changes, relObject({}));
    EXPECT_EQ(workspace.relationships.first().revision, 3) << "a note changes no revision";
}

TEST_F(RelationshipApply, ClassificationIsStoredAsTyped)
{
    // Neither the spaces nor the lower case are tidied: "  t1 " comes back character for
    // character.
    apply("relationship_edit", payloadOf({{"id", id(relationshipId)}, {"revision", EditorialJSON::number(3)},
                                          {"classification", relText("  t1 ")}}));
    EXPECT_EQ(workspace.relationships.first().classification, QStringLiteral("  t1 "));
    EXPECT_EQ(workspace.relationships.first().revision, 4);
    EXPECT_TRUE(workspace.events.isEmpty());
}

TEST_F(RelationshipApply, StageAndOwnerEditsMakeNoEntry)
{
    // The outcome sent beside the stage is not stored, yet the edit goes through and the revision
    // moves from 4 to 5.
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(4)},
                                         {"stage", relText("pitch")}, {"outcome", relText("won")}}));
    EXPECT_EQ(lead().stage, QStringLiteral("pitch"));
    EXPECT_FALSE(lead().outcome.has_value());
    EXPECT_EQ(lead().revision, 5);
    EXPECT_TRUE(workspace.events.isEmpty());
    // Set directly on the record, which leaves the revision at 5, and needed so that there is an
    // owner to clear.
    workspace.opportunities[0].ownerId = QUuid::createUuid();
    // Empty text clears the owner: the optional ends up without a value instead of holding a null
    // id.
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(5)}, {"owner_id", relText("")}}));
    EXPECT_FALSE(lead().ownerId.has_value());
}

TEST_F(RelationshipApply, NextStepsAndTheirEntries)
{
    // "Call" is already the lead's next action. The edit still makes an entry, with equal before
    // and after.
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(4)}, {"next_action", relText("Call")}}));
    ASSERT_EQ(workspace.events.size(), 1);
    const EditorialJSON::Object same = workspace.events.first().changes.toObject();
    EXPECT_EQ(same.value(QStringLiteral("before")), same.value(QStringLiteral("after")));
    EXPECT_FALSE(lead().nextStepCompleted.has_value()) << "an unset completion stays unset";

    // Marked done by hand, so the next edit can show that a new next action opens the step again.
    workspace.opportunities[0].nextStepCompleted = true;
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(5)}, {"next_action", relText("Mail")}}));
    EXPECT_EQ(lead().nextAction, QStringLiteral("Mail"));
    // Compares an optional with a value: an unset completion would not equal false, so this asks
    // for an explicit false.
    EXPECT_EQ(lead().nextStepCompleted, false);

    // Two edits have taken the revision from 4 to 6. With set_next_step true the detail becomes
    // the next action too.
    apply("event_add", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(6)},
                                  {"set_next_step", EditorialJSON::boolean(true)}, {"detail", relText("Visit")},
                                  {"event_type", relText("team_note")}}));
    EXPECT_EQ(lead().nextAction, QStringLiteral("Visit"));
    EXPECT_EQ(workspace.events.first().eventType, QStringLiteral("team_note"));
    EXPECT_TRUE(workspace.events.first().changes.toObject().contains(QStringLiteral("after")));
    EXPECT_EQ(workspace.events.first().contextIssues, lead().issueIds);

    // With set_next_step false the detail is only recorded and "Visit" stays. No event_type is
    // sent, so the entry takes the action's name as its type.
    apply("event_add", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(7)},
                                  {"set_next_step", EditorialJSON::boolean(false)}, {"detail", relText("Note")}}));
    EXPECT_EQ(lead().nextAction, QStringLiteral("Visit"));
    EXPECT_EQ(workspace.events.first().eventType, QStringLiteral("event_add"));
    EXPECT_EQ(workspace.events.first().changes, relObject({}));
}

TEST_F(RelationshipApply, QueuedEditsBuildOnEachOther)
{
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(4)},
                                         {"next_step_completed", EditorialJSON::boolean(true)}}));
    // Names 5, the revision the first edit leaves behind; naming 4 again would not fit.
    apply("opportunity_edit", payloadOf({{"id", id(leadId)}, {"revision", EditorialJSON::number(5)},
                                         {"next_step_completed", EditorialJSON::boolean(false)}}));
    EXPECT_EQ(lead().revision, 6);
    ASSERT_EQ(workspace.events.size(), 2);
    const EditorialJSON after = workspace.events.first().changes.toObject().value(QStringLiteral("after"));
    EXPECT_EQ(after.toObject().value(QStringLiteral("next_step_completed")), EditorialJSON::boolean(false))
        << "the later entry comes first";
}

// Builds an entry tied to `lead` through opportunityId. The createdAt texts are short marks such
// as "t1", which the tests expect back unchanged as a step's timestamp.
TovelRelationshipEvent stepsEntry(const QUuid &lead, QString type, QString detail, QString createdAt)
{
    TovelRelationshipEvent entry;
    entry.id = QUuid::createUuid();
    entry.opportunityId = lead;
    entry.eventType = std::move(type);
    entry.detail = std::move(detail);
    entry.createdAt = std::move(createdAt);
    entry.changes = relObject({});
    return entry;
}

TEST(LeadSteps, TextsAndDates)
{
    const QUuid id = QUuid::createUuid();
    TovelOpportunity lead;
    lead.id = id;
    // Holds `lead` by reference, so the later changes to its next action and completion reach the
    // calls after them.
    const auto make = [&](const QList<TovelRelationshipEvent> &entries) { return TovelLeadStep::make(lead, entries); };

    // The edit comes first but has no detail, so the note after it supplies both the text "B" and
    // the time "t2".
    TovelLeadStep step = make({stepsEntry(id, QStringLiteral("opportunity_edit"), {}, QStringLiteral("t1")),
                               stepsEntry(id, QStringLiteral("team_note"), QStringLiteral("B"), QStringLiteral("t2"))});
    EXPECT_EQ(step.listText, QStringLiteral("B"));
    EXPECT_EQ(step.timestamp, QStringLiteral("t2"));

    step = make({stepsEntry(id, QStringLiteral("opportunity_edit"), {}, QStringLiteral("t1"))});
    EXPECT_FALSE(step.listText.has_value());
    EXPECT_TRUE(step.timestamp.isEmpty());

    lead.nextAction = QStringLiteral("A");
    // "A." and "A" differ by the full stop alone. The text still comes from the lead, but the date
    // needs an exact match.
    step = make({stepsEntry(id, QStringLiteral("team_note"), QStringLiteral("A."), QStringLiteral("t1"))});
    EXPECT_EQ(step.listText, QStringLiteral("A"));
    EXPECT_TRUE(step.timestamp.isEmpty()) << "a detail that is not the next action does not date it";
    step = make({stepsEntry(id, QStringLiteral("team_note"), QStringLiteral("A"), QStringLiteral("t1"))});
    EXPECT_EQ(step.timestamp, QStringLiteral("t1"));

    // Once the step is done its "A" is no longer listed, and the entry that created the lead gives
    // the date.
    lead.nextStepCompleted = true;
    step = make({stepsEntry(id, QStringLiteral("opportunity_create"), {}, QStringLiteral("t0"))});
    EXPECT_FALSE(step.listText.has_value());
    EXPECT_EQ(step.timestamp, QStringLiteral("t0"));
}

TEST(LeadSteps, OnlyWhileTheOperatorMayRead)
{
    TovelRelationshipWorkspace workspace;
    TovelOpportunity lead;
    lead.id = QUuid::createUuid();
    workspace.opportunities = {lead};
    workspace.events = {stepsEntry(QUuid::createUuid(), QStringLiteral("team_note"), QStringLiteral("X"), QStringLiteral("t"))};
    workspace.access.editorialCanRead = true;
    const QHash<QUuid, TovelLeadStep> steps = relationshipLeadSteps(workspace);
    // A lead gets a step even when no entry is its own. The count is asserted first because
    // value() below returns a default step for an absent key.
    ASSERT_EQ(steps.size(), 1);
    EXPECT_FALSE(steps.value(lead.id).listText.has_value()) << "an entry of another lead supplies nothing";
    workspace.access.editorialCanRead = false;
    EXPECT_TRUE(relationshipLeadSteps(workspace).isEmpty());
}

TEST(LeadsNavigation, ResetKeepsTheScrollObject)
{
    TovelLeadsNavigation navigation;
    // Taken before the reset and compared after it: the object has to be cleared in place, or a
    // pointer held elsewhere would dangle.
    EditorialScrollPosition *scroll = &navigation.scroll();
    // Each field is moved away from the value expected below, so the reset has to change it back.
    navigation.kind = QStringLiteral("talent");
    navigation.inspectorVisible = false;
    navigation.selected = QUuid::createUuid();
    navigation.scroll().setId(QStringLiteral("row"));
    navigation.reset();
    EXPECT_EQ(navigation.kind, QStringLiteral("brand"));
    EXPECT_TRUE(navigation.inspectorVisible);
    EXPECT_FALSE(navigation.selected.has_value());
    EXPECT_FALSE(navigation.scroll().id().has_value());
    EXPECT_EQ(&navigation.scroll(), scroll);
}

} // namespace
} // namespace orvo::test
