#include "relationships/page/RelationshipPageRules.h"

#include "../RelationshipTestSupport.h"
#include "design/time/MachineZone.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

const QUuid kRulesRelationship(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000701"));
const QUuid kRulesOther(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000702"));
const QUuid kRulesBrand(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000703"));
const QUuid kRulesLead(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000704"));
const QUuid kRulesOwner(QStringLiteral("0a1b2c3d-0000-4000-8000-000000000705"));

TovelOpportunity rulesLead(const char *title, const char *stage, bool archived, QUuid relationship = kRulesRelationship)
{
    TovelOpportunity lead;
    lead.id = QUuid::createUuid();
    lead.relationshipId = relationship;
    lead.title = QString::fromUtf8(title);
    lead.stage = QString::fromUtf8(stage);
    lead.archived = archived;
    return lead;
}

TEST(RelationshipPageRules, TheDefaultOpportunityIsTheFirstActiveOneOfTheRelationship)
{
    const TovelOpportunity archived = rulesLead("A", "idea", true);
    const TovelOpportunity closed = rulesLead("B", "closed", false);
    const TovelOpportunity open = rulesLead("C", "idea", false);
    const TovelOpportunity capitalised = rulesLead("D", "Closed", false);
    const TovelOpportunity elsewhere = rulesLead("E", "idea", false, kRulesOther);

    TovelRelationshipWorkspace workspace;
    workspace.opportunities = {elsewhere, archived, closed, open};
    const QList<TovelOpportunity> own = relationshipOpportunities(workspace, kRulesRelationship);
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(defaultRelationshipOpportunity(own)->title, QStringLiteral("C"));
    EXPECT_EQ(defaultRelationshipOpportunity({archived, closed})->title, QStringLiteral("A"));
    EXPECT_FALSE(defaultRelationshipOpportunity({}).has_value());
    // Only an exact "closed" is past.
    EXPECT_EQ(defaultRelationshipOpportunity({archived, capitalised})->title, QStringLiteral("D"));
    EXPECT_TRUE(relationshipOpportunities(workspace, QUuid::createUuid()).isEmpty());
}

TEST(RelationshipPageRules, ThePlateCaptionAndTheMenuSplitActiveFromPast)
{
    TovelContinuingRelationship brand;
    brand.kind = QStringLiteral("brand");
    brand.classification = QStringLiteral(" t1 ");
    TovelContinuingRelationship talent;
    talent.kind = QStringLiteral("talent");

    TovelOpportunity lead = rulesLead("Cover", "idea", false);
    lead.targetSlot = QStringLiteral("Back page");
    EXPECT_EQ(opportunityCaptionLine(lead, brand, {QStringLiteral("Spring"), QStringLiteral("Autumn")}),
              QStringLiteral("SPRING / AUTUMN \u00B7 T1"));
    EXPECT_EQ(opportunityCaptionLine(lead, talent, {}), QStringLiteral("BACK PAGE"));
    lead.targetSlot.reset();
    EXPECT_FALSE(opportunityCaptionLine(lead, talent, {}).has_value());
    lead.stage = QStringLiteral("closed");
    EXPECT_EQ(opportunityCaptionLine(lead, talent, {}), QStringLiteral("CLOSED"));
    lead.archived = true;
    EXPECT_EQ(opportunityCaptionLine(lead, talent, {}), QStringLiteral("ARCHIVED"));
    EXPECT_EQ(opportunityColumnHeading(lead), QStringLiteral("PAST OPPORTUNITIES"));

    const TovelOpportunity a = rulesLead("A", "idea", true);
    const TovelOpportunity b = rulesLead("B", "closed", false);
    RelationshipOpportunityMenu menu = opportunityMenuItems({a, b}, [](const TovelOpportunity &o) {
        return o.title == QLatin1String("B") ? QStringList{QStringLiteral("Spring")} : QStringList{};
    });
    EXPECT_TRUE(menu.active.isEmpty()) << "all past: nothing above the past section";
    ASSERT_EQ(menu.past.size(), 2);
    EXPECT_EQ(menu.past.at(1).text, QStringLiteral("B \u00B7 Spring"));
}

TEST(RelationshipPageRules, AGeneralUpdateIsJudgedByItsRelationshipBeforeItsBrand)
{
    struct Case
    {
        const char *name;
        std::optional<QUuid> relationship, opportunity, brand;
        std::optional<QUuid> pageRelationship, pageBrand;
        bool general;
    };
    const Case cases[] = {
        {"own relationship, other brand", kRulesRelationship, {}, kRulesOther, kRulesRelationship, kRulesBrand, true},
        {"other relationship, same brand", kRulesOther, {}, kRulesBrand, kRulesRelationship, kRulesBrand, false},
        {"tied to an opportunity", kRulesRelationship, kRulesLead, {}, kRulesRelationship, kRulesBrand, false},
        {"brand only, no page relationship", {}, {}, kRulesBrand, {}, kRulesBrand, true},
        {"relationship id, page has none", kRulesRelationship, {}, kRulesBrand, {}, kRulesBrand, false},
        {"names nothing", {}, {}, {}, kRulesRelationship, kRulesBrand, false},
    };
    for (const Case &c : cases) {
        TovelRelationshipEvent event;
        event.relationshipId = c.relationship;
        event.opportunityId = c.opportunity;
        event.brandId = c.brand;
        EXPECT_EQ(isGeneralUpdate(event, c.pageRelationship, c.pageBrand), c.general) << c.name;
    }
}

TEST(RelationshipPageRules, TheIssueFilterAndAnEntrysStoriesFollowTheirLists)
{
    TovelRelationshipEvent event;
    EXPECT_TRUE(matchesHistoryIssue(event, std::nullopt));
    EXPECT_FALSE(matchesHistoryIssue(event, kRulesBrand)) << "no issues: hidden under any filter";
    event.contextIssues = {kRulesOther, kRulesBrand};
    EXPECT_TRUE(matchesHistoryIssue(event, kRulesBrand));

    const RelationshipPageStory first{QUuid::createUuid(), QStringLiteral("First"), {}, {}};
    const RelationshipPageStory second{QUuid::createUuid(), QStringLiteral("Second"), {}, {}};
    event.contextStories = {second.id, QUuid::createUuid(), first.id};
    const QList<RelationshipPageStory> linked = historyLinkedStories(event, QList{first, second});
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked.first().title, QStringLiteral("First")) << "in the desk's order";
    EXPECT_TRUE(historyLinkedStories(event, std::nullopt).isEmpty());
}

TEST(RelationshipPageRules, TheHistoryListSplitsRowsFromSystemChanges)
{
    TovelRelationshipEvent note;
    note.id = QUuid::createUuid();
    note.eventType = QStringLiteral("team_note");
    TovelRelationshipEvent edit;
    edit.id = QUuid::createUuid();
    edit.eventType = QStringLiteral("opportunity_edit");
    TovelRelationshipEvent unknown;
    unknown.id = QUuid::createUuid();
    unknown.eventType = QStringLiteral("something_new");

    RelationshipHistorySplit split = splitHistoryList({edit, note, unknown}, {});
    ASSERT_EQ(split.rows.size(), 1);
    EXPECT_EQ(split.systemChanges.size(), 2) << "unknown types are kept as system changes";
    split = splitHistoryList({edit, note, unknown}, {{edit.id, QStringLiteral("Call back")}});
    ASSERT_EQ(split.rows.size(), 2);
    EXPECT_EQ(split.rows.first().id, edit.id) << "input order";
    EXPECT_EQ(systemChangesLabel(2), QStringLiteral("SYSTEM RECORD CHANGES (2)"));

    EXPECT_EQ(historyRowTagText(note, false), QStringLiteral("@Team note"));
    EXPECT_EQ(historyRowTagText(edit, true), QStringLiteral("Next Step"));
    EXPECT_EQ(systemChangeTagText(edit), QStringLiteral("Record change"));
    EXPECT_EQ(historyTagTone(QStringLiteral("team_note")), RelationshipHistoryTone::amber);
    EXPECT_EQ(historyTagTone(QStringLiteral("call_pitch")), RelationshipHistoryTone::green);
    EXPECT_EQ(historyTagTone(QStringLiteral("relationship_note")), RelationshipHistoryTone::muted);

    // A completed edit shows the step it completed; a recorded type keeps its own title.
    edit.title = QStringLiteral("Edit");
    EXPECT_EQ(historyEntryTitle(edit, QStringLiteral("Call back"), std::nullopt), QStringLiteral("Call back"));
    note.title = QStringLiteral("Rates agreed");
    EXPECT_EQ(historyEntryTitle(note, QStringLiteral("Call back"), std::nullopt), QStringLiteral("Rates agreed"));
}

// An entry is dated by the day it was logged where the operator is, not the
// day its stored offset or UTC wrote.
TEST(RelationshipPageRules, DatesAreTheOperatorsDayOrSayTheyAreUnavailable)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    {
        const orvo::test::MachineZone zone("America/Los_Angeles");
        EXPECT_EQ(historyEntryDateText(QStringLiteral("2026-06-06T04:30:00Z")), QStringLiteral("5 JUN 2026"));
        EXPECT_EQ(historyEntryDateText(QStringLiteral("yesterday")), QStringLiteral("DATE UNAVAILABLE"));
    }
    TovelRelationshipEvent event;
    event.createdAt = QStringLiteral("2026-01-01T00:10:00+14:00");
    event.actorName = QStringLiteral("Ana & Co");
    {
        const orvo::test::MachineZone zone("Pacific/Kiritimati");
        EXPECT_EQ(entryDetailMetaLine(event), QStringLiteral("1 JAN 2026 \u00B7 ANA & CO"));
    }
    {
        const orvo::test::MachineZone zone("America/Los_Angeles");
        EXPECT_EQ(entryDetailMetaLine(event), QStringLiteral("31 DEC 2025 \u00B7 ANA & CO"));
    }
}

TEST(RelationshipPageRules, AnUpdatesOwnTitleDiffersFromItsDerivedOne)
{
    const QString longLine(300, QLatin1Char('x'));
    struct Case
    {
        QString text, derived;
    };
    const Case derived[] = {
        {QStringLiteral("First\nSecond"), QStringLiteral("First")},
        {QStringLiteral("First\r\nSecond"), QStringLiteral("First")},
        {QStringLiteral("First\u2028Second"), QStringLiteral("First")},
        {QStringLiteral("First\u0085Second"), QStringLiteral("First")},
        {longLine, QString(160, QLatin1Char('x'))},
        {QString(), QString()},
        // 160 user-perceived characters, each a letter with a combining accent.
        {QStringLiteral("e\u0301").repeated(170), QStringLiteral("e\u0301").repeated(160)},
    };
    for (const Case &c : derived)
        EXPECT_EQ(derivedNoteTitle(c.text), c.derived) << c.text.left(20).toStdString();

    TovelRelationshipEvent event;
    event.detail = QStringLiteral("Rates agreed\nSigned on Friday");
    event.title = QStringLiteral("Rates agreed");
    EXPECT_FALSE(noteHasOwnTitle(event)) << "the derived title";
    event.title = event.detail;
    EXPECT_FALSE(noteHasOwnTitle(event));
    event.title = QStringLiteral("Deal");
    EXPECT_TRUE(noteHasOwnTitle(event));
    event.detail.clear();
    EXPECT_FALSE(noteHasOwnTitle(event)) << "an empty detail";

    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301\U0001F469\u200D\U0001F4BB!")), 3);
}

TEST(RelationshipPageRules, ChangeRowsShowWhatAnEntryChanged)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QList<LeadOwnerChoice> owners{{kRulesOwner, QStringLiteral("Lena Ost")}};
    const QString owner = kRulesOwner.toString(QUuid::WithoutBraces).toUpper();
    const EditorialJSON none = EditorialJSON::null();
    struct Case
    {
        const char *name;
        EditorialJSON changes;
        QList<RelationshipChangeRow> rows;
    };
    const Case cases[] = {
        {"stage", relObject({{"before", relObject({{"stage", relText("discussion")}})},
                             {"after", relObject({{"stage", relText("on_hold")}})}}),
         {{QStringLiteral("Stage"), QStringLiteral("Discussion \u2192 On Hold")}}},
        {"due date set", relObject({{"after", relObject({{"due_date", relText("2026-03-01")}})}}),
         {{QStringLiteral("Due date"), QStringLiteral("1 MAR 2026")}}},
        {"due date cleared", relObject({{"before", relObject({{"due_date", relText("2026-03-01")}})},
                                        {"after", relObject({{"due_date", none}})}}),
         {{QStringLiteral("Due date"), QStringLiteral("1 MAR 2026 \u2192 None recorded")}}},
        {"owners by id, whatever the case",
         relObject({{"before", relObject({{"owner_id", EditorialJSON::string(owner)}})},
                    {"after", relObject({{"owner_id", relText("0a1b2c3d-0000-4000-8000-0000000007ff")}})}}),
         {{QStringLiteral("Accountable owner"), QStringLiteral("Lena Ost \u2192 Former operator")}}},
        {"equal values and before-only keys give no row",
         relObject({{"before", relObject({{"summary", relText("Same")}, {"title", relText("Gone")},
                                          {"classification", EditorialJSON::number(1)}})},
                    {"after", relObject({{"summary", relText("Same")}, {"classification", EditorialJSON::decimal(1.0)}})}}),
         {}},
        {"nested values compare deeply",
         relObject({{"before", relObject({{"next_action", relObject({{"a", EditorialJSON::array({relText("x")})}})}})},
                    {"after", relObject({{"next_action", relObject({{"a", EditorialJSON::array({relText("x")})}})}})}}),
         {}},
        {"in the fields' order, a due date unreadable",
         relObject({{"after", relObject({{"title", relText("Cover")}, {"due_date", relText("soon")},
                                         {"outcome", relText("WON_BIG")}})}}),
         {{QStringLiteral("Outcome"), QStringLiteral("Won Big")},
          {QStringLiteral("Due date"), QStringLiteral("Date unavailable")},
          {QStringLiteral("Opportunity"), QStringLiteral("Cover")}}},
        {"changes that are no object", relText("changed"), {}},
        {"null changes", none, {}},
    };
    for (const Case &c : cases) {
        TovelRelationshipEvent event;
        event.changes = c.changes;
        EXPECT_EQ(changeRows(event, owners), c.rows) << c.name;
    }
    EXPECT_EQ(changeValueText(EditorialJSON::number(3), QStringLiteral("stage"), owners), QStringLiteral("None recorded"));
    EXPECT_EQ(changeValueText(relText(""), QStringLiteral("summary"), owners), QStringLiteral("None recorded"));
    EXPECT_EQ(changeValueText(relText("0a1b2c3d-0000-4000-8000-000000000705"), QStringLiteral("action_owner_id"), {}),
              QStringLiteral("Former operator"));
}

TEST(RelationshipPageRules, TheEntryDetailsStatementAndIssueLines)
{
    TovelRelationshipEvent event;
    EXPECT_FALSE(entryStatementLine(event).has_value());
    event.statementSource = QStringLiteral("Press office");
    EXPECT_EQ(entryStatementLine(event), QStringLiteral("Statement by Press office"));
    event.statementIdentity = EditorialIdentity{};
    event.statementIdentity->name = QStringLiteral("Ana");
    EXPECT_EQ(entryStatementLine(event), QStringLiteral("Statement by Ana"));

    EditorialIssue spring;
    spring.id = QUuid::createUuid();
    spring.name = QStringLiteral("Spring");
    EditorialIssue autumn;
    autumn.id = QUuid::createUuid();
    autumn.name = QStringLiteral("Autumn");
    event.contextIssues = {autumn.id, QUuid::createUuid(), spring.id};
    EXPECT_EQ(entryIssueLine(event, {spring, autumn}), QStringLiteral("SPRING \u00B7 AUTUMN"));
    event.contextIssues = {QUuid::createUuid()};
    EXPECT_FALSE(entryIssueLine(event, {spring, autumn}).has_value());
}

TEST(RelationshipPageRules, FramedSubPagesFitTheViewport)
{
    EXPECT_EQ(framedSubPageSize(QSize(500, 500)), QSize(440, 400));
    EXPECT_EQ(framedSubPageSize(QSize(1400, 900)), QSize(520, 560));
}

} // namespace
} // namespace orvo::test
