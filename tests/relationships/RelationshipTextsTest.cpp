#include "relationships/RelationshipHistory.h"
#include "relationships/RelationshipRecords.h"
#include "RelationshipTestSupport.h"
#include "design/time/MachineZone.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

EditorialIdentity textsPerson(std::optional<QUuid> contact, std::optional<QUuid> member, QString role = {})
{
    EditorialIdentity identity;
    identity.state = QStringLiteral("available");
    identity.name = QStringLiteral("Inès Marchetti");
    identity.contactId = contact;
    identity.memberId = member;
    if (!role.isEmpty())
        identity.role = role;
    return identity;
}

TovelBrandAssociation textsLink(QString association, QString roleTitle, QString scope = {})
{
    TovelBrandAssociation link;
    link.association = std::move(association);
    link.roleTitle = std::move(roleTitle);
    link.scope = std::move(scope);
    link.identity = textsPerson(std::nullopt, std::nullopt, QStringLiteral("Stylist"));
    return link;
}

TEST(RelationshipTexts, OrganisationKindPayloads)
{
    EXPECT_EQ(TovelOrganisationKind::agency().applied({}),
              (EditorialJSON::Object{{QStringLiteral("organisation_kind"), relText("creative_agency")}}));
    EXPECT_TRUE(TovelOrganisationKind::brand().applied({}).isEmpty());
    const EditorialJSON::Object kept{{QStringLiteral("organisation_kind"), relText("brand")}};
    EXPECT_EQ(TovelOrganisationKind::brand().applied(kept), kept);
}

TEST(RelationshipTexts, AssociationLabelsRolesAndSummaries)
{
    struct Case
    {
        TovelBrandAssociation link;
        QString label, role, summary;
    };
    const Case cases[] = {
        {textsLink(QStringLiteral("works_for"), QStringLiteral("Editor")), QStringLiteral("Works for"),
         QStringLiteral("Editor"), QStringLiteral("Works for \u00B7 Editor")},
        {textsLink(QStringLiteral("WORKS_FOR"), {}), QStringLiteral("Association"), QStringLiteral("Stylist"),
         QStringLiteral("Association")},
        {textsLink(QStringLiteral("works_for"), QStringLiteral("  ")), QStringLiteral("Works for"), QStringLiteral("  "),
         QStringLiteral("Works for \u00B7   ")},
        {textsLink(QStringLiteral("associated_with"), QStringLiteral("Ignored"), QStringLiteral("Paris")),
         QStringLiteral("Associated with"), QStringLiteral("Stylist"), QStringLiteral("Associated with \u00B7 Stylist")},
        {textsLink(QStringLiteral("represents"), QStringLiteral("Agent"), QStringLiteral("Europe")),
         QStringLiteral("Represents"), QStringLiteral("Agent"), QStringLiteral("Represents \u00B7 Agent \u00B7 Europe")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.link.associationLabel(), c.label) << c.link.association.toStdString();
        EXPECT_EQ(c.link.roleText(), c.role) << c.link.association.toStdString();
        EXPECT_EQ(c.link.summary(), c.summary) << c.link.association.toStdString();
    }
    TovelBrandAssociation bare = textsLink(QStringLiteral("associated_with"), QStringLiteral("Title"));
    bare.identity.role.reset();
    EXPECT_EQ(bare.summary(), QStringLiteral("Associated with"));
}

TEST(RelationshipTexts, MatchingAPerson)
{
    const QUuid contact = QUuid::createUuid();
    const QUuid member = QUuid::createUuid();
    TovelBrandAssociation link;
    link.memberId = member;
    EXPECT_TRUE(link.matches(textsPerson(QUuid::createUuid(), member))) << "a differing contact falls through";
    EXPECT_FALSE(link.matches(textsPerson(std::nullopt, std::nullopt)));
    link.contactId = contact;
    EXPECT_TRUE(link.matches(textsPerson(contact, std::nullopt)));
    TovelBrandAssociation none;
    EXPECT_FALSE(none.matches(textsPerson(std::nullopt, std::nullopt))) << "two absent ids never match";
}

TEST(RelationshipTexts, DirectoryCopies)
{
    TovelBrandAssociation kept = textsLink(QStringLiteral("works_for"), QStringLiteral("Editor"), QStringLiteral("Europe"));
    kept.provenance = QStringLiteral("operator");
    kept.identity.email = QStringLiteral("ines@example.com");
    kept.identity.phone = QStringLiteral("+33 1 00 00 00 00");
    TovelBrandAssociation ended = kept;
    ended.ended = true;
    const QList<TovelBrandAssociation> links = TovelBrandAssociation::directoryCopies({kept, ended, kept});
    ASSERT_EQ(links.size(), 2);
    for (const TovelBrandAssociation &link : links) {
        EXPECT_TRUE(link.scope.isEmpty());
        EXPECT_TRUE(link.provenance.isEmpty());
        EXPECT_FALSE(link.identity.email.has_value());
        EXPECT_FALSE(link.identity.phone.has_value());
        EXPECT_EQ(link.identity.role, QStringLiteral("Stylist"));
    }
    TovelBrand archived;
    archived.name = QStringLiteral("Orchard Row");
    archived.archived = true;
    archived.website = QStringLiteral("https://orchard.example");
    const QList<TovelBrand> organisations = TovelBrand::directoryCopies({archived});
    ASSERT_EQ(organisations.size(), 1);
    EXPECT_TRUE(organisations.first().archived);
    EXPECT_FALSE(organisations.first().website.has_value());
}

TEST(RelationshipTexts, Tiers)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {" t2\n", QStringLiteral("T2")}, {"T1", QStringLiteral("T1")}, {"T4", std::nullopt},
        {"T1 partner", std::nullopt},    {"", std::nullopt},           {"t 1", std::nullopt},
    };
    for (const auto &[classification, tier] : cases) {
        TovelContinuingRelationship relationship;
        relationship.classification = QString::fromLatin1(classification);
        EXPECT_EQ(relationship.tier(), tier) << classification;
    }
}

TEST(RelationshipTexts, DisplayNamesAndOpenNextActions)
{
    TovelRelationshipWorkspace workspace;
    TovelBrand agency;
    agency.id = QUuid::createUuid();
    agency.name = QStringLiteral("Lumen Artists");
    workspace.agencies = {agency};
    TovelContinuingRelationship relationship;
    relationship.brandId = agency.id;
    EXPECT_EQ(workspace.displayName(relationship), QStringLiteral("Identity unavailable")) << "agencies are not searched";
    relationship.identity = textsPerson(std::nullopt, std::nullopt);
    EXPECT_EQ(workspace.displayName(relationship), QStringLiteral("Inès Marchetti"));
    workspace.brands = {agency};
    EXPECT_EQ(workspace.displayName(relationship), QStringLiteral("Lumen Artists"));

    TovelOpportunity lead;
    lead.nextAction = QStringLiteral("Call");
    EXPECT_EQ(lead.openNextAction(), QStringLiteral("Call"));
    lead.nextStepCompleted = true;
    EXPECT_FALSE(lead.openNextAction().has_value());
    lead.nextStepCompleted.reset();
    lead.nextAction.clear();
    EXPECT_FALSE(lead.openNextAction().has_value());
}

TovelRelationshipEvent textsEntry(QString type, EditorialJSON changes)
{
    TovelRelationshipEvent entry;
    entry.id = QUuid::createUuid();
    entry.eventType = std::move(type);
    entry.title = QStringLiteral("Own title");
    entry.changes = std::move(changes);
    return entry;
}

EditorialJSON textsBeforeAfter(EditorialJSON before, EditorialJSON after)
{
    return relObject({{"before", before}, {"after", after}});
}

TEST(RelationshipTexts, ChangedFields)
{
    const EditorialJSON stageBefore = relObject({{"stage", relText("idea")}});
    struct Case
    {
        const char *name;
        EditorialJSON changes;
        QStringList fields;
    };
    const Case cases[] = {
        {"stage and title",
         textsBeforeAfter(stageBefore, relObject({{"stage", relText("pitch")}, {"title", relText("Cover")}})),
         {QStringLiteral("stage"), QStringLiteral("title")}},
        {"no after", relObject({{"before", stageBefore}}), {}},
        {"before is text", textsBeforeAfter(relText("x"), relObject({{"stage", relText("idea")}})), {QStringLiteral("stage")}},
        {"integer then decimal",
         textsBeforeAfter(relObject({{"revision", EditorialJSON::number(1)}}),
                          relObject({{"revision", EditorialJSON::decimal(1.0)}})),
         {QStringLiteral("revision")}},
        {"two nulls", textsBeforeAfter(relObject({{"due_date", EditorialJSON::null()}}),
                                       relObject({{"due_date", EditorialJSON::null()}})),
         {}},
        {"not an object", relText("changes"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textsEntry(QStringLiteral("opportunity_edit"), c.changes).changedFields(), c.fields) << c.name;
}

TEST(RelationshipTexts, HistoryTitles)
{
    const auto edit = [](std::initializer_list<const char *> keys) {
        EditorialJSON::Object after;
        for (const char *key : keys)
            after.insert(QString::fromLatin1(key), relText("new"));
        return textsBeforeAfter(relObject({}), EditorialJSON::object(after));
    };
    const EditorialJSON agency = relObject({{"after", relObject({{"organisation_kind", relText("creative_agency")}})}});
    struct Case
    {
        const char *type;
        EditorialJSON changes;
        const char *title;
    };
    const Case cases[] = {
        {"opportunity_edit", edit({"next_action", "revision"}), "Next action updated"},
        {"opportunity_edit", edit({"next_action", "summary"}), "Proposal updated"},
        {"opportunity_edit", edit({"due_date"}), "Due date updated"},
        {"opportunity_edit", edit({"stage", "outcome"}), "Opportunity stage updated"},
        {"opportunity_edit", edit({"representative_id"}), "Professional contact updated"},
        {"opportunity_edit", edit({"revision"}), "Opportunity details updated"},
        {"opportunity_edit", relObject({}), "Opportunity details updated"},
        {"brand_edit", agency, "Agency details updated"},
        {"brand_edit", relObject({}), "Brand details updated"},
        {"association_add", agency, "Contact associated"},
        {"relationship_note", relObject({}), "Own title"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textsEntry(QString::fromLatin1(c.type), c.changes).historyTitle(), QString::fromUtf8(c.title)) << c.title;
}

TEST(RelationshipTexts, WhatAnEntryConcerns)
{
    const QUuid relationship = QUuid::createUuid();
    const QUuid brand = QUuid::createUuid();
    TovelRelationshipEvent entry;
    entry.relationshipId = relationship;
    EXPECT_TRUE(entry.concernsRelationship(relationship, std::nullopt));
    EXPECT_FALSE(entry.concernsRelationship(std::nullopt, brand));
    TovelRelationshipEvent brandOnly;
    brandOnly.brandId = brand;
    EXPECT_TRUE(brandOnly.concernsRelationship(relationship, brand));
    brandOnly.opportunityId = QUuid::createUuid();
    EXPECT_FALSE(brandOnly.concernsRelationship(relationship, brand));
    EXPECT_TRUE(brandOnly.concernsOpportunity(*brandOnly.opportunityId));
}

TEST(RelationshipHistory, DayDates)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(parseRelationshipDay(QStringLiteral("2026-06-05T23:30:00-05:00")), QDate(2026, 6, 5));
    EXPECT_FALSE(parseRelationshipDay(QStringLiteral("5 June")).has_value());
    EXPECT_FALSE(parseRelationshipDay(QStringLiteral("2026-02-30")).has_value());
    EXPECT_EQ(formatRelationshipDate(QStringLiteral("2026-06-05T23:30:00-05:00"), QStringLiteral("d MMM")),
              QStringLiteral("5 JUN"));
    EXPECT_EQ(formatRelationshipDate(QStringLiteral("soon"), QStringLiteral("d MMM")), QStringLiteral("Date unavailable"));
    EXPECT_EQ(relationshipDayText(QDate(2026, 1, 9)), QStringLiteral("2026-01-09"));
    QLocale::setDefault(QLocale::c());
}

// An entry's time is dated by the day it fell on where the operator is; a
// due date is the day it writes, in every zone.
TEST(RelationshipHistory, MomentsAreDatedByTheOperatorsDayAndDaysAsWritten)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const auto moment = [](const QString &text) { return formatRelationshipMoment(text, QStringLiteral("d MMM yyyy")); };
    const auto day = [](const QString &text) { return formatRelationshipDate(text, QStringLiteral("d MMM yyyy")); };
    struct Case
    {
        const char *zone;
        std::function<QString(const QString &)> format;
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"America/Los_Angeles", moment, "2026-06-06T03:30:00Z", "5 JUN 2026"},      // evening of the 5th there
        {"America/Los_Angeles", moment, "2026-06-05T23:30:00-05:00", "5 JUN 2026"}, // 21:30 there
        {"America/Los_Angeles", moment, "2026-03-08T10:30:00Z", "8 MAR 2026"},      // the morning clocks go forward
        {"America/Los_Angeles", moment, "2026-11-01T08:30:00Z", "1 NOV 2026"},      // 01:30 the second time
        {"America/Los_Angeles", moment, "2026-06-06T06:59:59Z", "5 JUN 2026"},      // a second before midnight
        {"America/Los_Angeles", moment, "2026-06-06T07:00:00Z", "6 JUN 2026"},      // midnight there
        {"Asia/Tokyo", moment, "2026-06-05T20:00:00Z", "6 JUN 2026"},
        {"UTC", moment, "2026-06-05T24:00:00Z", "6 JUN 2026"}, // 24:00 is the next midnight
        {"Asia/Tokyo", moment, "2026-06-05", "5 JUN 2026"},
        {"America/Los_Angeles", moment, "soon", "Date unavailable"},
        {"Asia/Tokyo", day, "2026-06-05", "5 JUN 2026"},
        {"America/Los_Angeles", day, "2026-06-05", "5 JUN 2026"},
        {"America/Los_Angeles", day, "2026-06-06T03:30:00Z", "6 JUN 2026"},
    };
    for (const Case &c : cases) {
        const orvo::test::MachineZone zone(c.zone);
        EXPECT_EQ(c.format(QString::fromLatin1(c.text)), QString::fromUtf8(c.shown))
            << c.text << " with the computer in " << c.zone;
    }
    QLocale::setDefault(QLocale::c());
}

TEST(RelationshipHistory, StoryTitles)
{
    const QUuid story = QUuid::createUuid();
    const auto known = [story](const QUuid &id) -> std::optional<QString> {
        return id == story ? std::optional<QString>(QStringLiteral("The Quiet Issue")) : std::nullopt;
    };
    const auto linking = [](const QUuid &id) {
        return textsEntry(QStringLiteral("story_link"),
                          relObject({{"after", relObject({{"story_id", EditorialJSON::string(relLower(id))}})}}));
    };
    EXPECT_EQ(relationshipDisplayTitle(linking(story), known), QStringLiteral("Story linked: The Quiet Issue"));
    EXPECT_EQ(relationshipDisplayTitle(linking(QUuid::createUuid()), known), QStringLiteral("Story linked"));
}

// The walk of completed next steps, entries given oldest first as a reader
// thinks of them (the workspace keeps them newest first).
class CompletedNextSteps : public ::testing::Test
{
protected:
    const QUuid relationship = QUuid::createUuid();
    const QUuid lead = QUuid::createUuid();
    QList<TovelRelationshipEvent> oldestFirst;

    static EditorialJSON step(const char *text, std::optional<bool> completed)
    {
        return relObject({{"next_action", relText(text)},
                          {"next_step_completed", completed ? EditorialJSON::boolean(*completed) : EditorialJSON::null()}});
    }
    TovelRelationshipEvent &add(QString type, QString detail, EditorialJSON before, EditorialJSON after)
    {
        TovelRelationshipEvent entry = textsEntry(std::move(type), textsBeforeAfter(before, after));
        entry.relationshipId = relationship;
        entry.opportunityId = lead;
        entry.detail = std::move(detail);
        oldestFirst.append(entry);
        return oldestFirst.last();
    }
    QHash<QUuid, QString> walk() const
    {
        QList<TovelRelationshipEvent> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
        return completedNextSteps(newestFirst, relationship);
    }
};

TEST_F(CompletedNextSteps, ACompletionIsCreditedToItsSource)
{
    const QUuid pitch = add(QStringLiteral("call_pitch"), QStringLiteral("Call"), step("", false), step("Call", false)).id;
    add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Call", true));
    EXPECT_EQ(walk(), (QHash<QUuid, QString>{{pitch, QStringLiteral("Call")}}));
}

TEST_F(CompletedNextSteps, WithoutASourceTheEditIsCredited)
{
    const QUuid editId = add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Call", true)).id;
    EXPECT_EQ(walk(), (QHash<QUuid, QString>{{editId, QStringLiteral("Call")}}));
}

TEST_F(CompletedNextSteps, WithdrawingAndNewSources)
{
    const QUuid first = add(QStringLiteral("call_pitch"), QStringLiteral("Call"), step("", false), step("Call", false)).id;
    add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Call", true));
    add(QStringLiteral("opportunity_edit"), {}, step("Call", true), step("Call", false));
    EXPECT_TRUE(walk().isEmpty()) << "the withdrawn completion is removed";

    add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Call", true));
    const QUuid second = add(QStringLiteral("team_note"), QStringLiteral("Mail"), step("Call", true), step("Mail", false)).id;
    add(QStringLiteral("opportunity_edit"), {}, step("Mail", false), step("Mail", true));
    const QHash<QUuid, QString> result = walk();
    EXPECT_EQ(result.value(first), QStringLiteral("Call"));
    EXPECT_EQ(result.value(second), QStringLiteral("Mail"));
}

TEST_F(CompletedNextSteps, ATextChangeAndCompletionInOneEdit)
{
    add(QStringLiteral("call_pitch"), QStringLiteral("Call"), step("", false), step("Call", false));
    const QUuid editId = add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Visit", true)).id;
    EXPECT_EQ(walk(), (QHash<QUuid, QString>{{editId, QStringLiteral("Visit")}}));
}

TEST_F(CompletedNextSteps, AnEditedNoteIsASourceAndOthersAreIgnored)
{
    TovelRelationshipEvent &note = add(QStringLiteral("team_note"), QStringLiteral("Old text"), step("", false), step("Call", false));
    note.noteRevision = 2;
    const QUuid noteId = note.id;
    TovelRelationshipEvent other = textsEntry(QStringLiteral("opportunity_edit"), textsBeforeAfter(step("Call", false), step("Call", true)));
    other.relationshipId = QUuid::createUuid();
    other.opportunityId = lead;
    oldestFirst.append(other);
    TovelRelationshipEvent empty = textsEntry(QStringLiteral("opportunity_edit"), relObject({}));
    empty.relationshipId = relationship;
    empty.opportunityId = lead;
    oldestFirst.append(empty);
    add(QStringLiteral("opportunity_edit"), {}, step("Call", false), step("Call", true));
    EXPECT_EQ(walk(), (QHash<QUuid, QString>{{noteId, QStringLiteral("Call")}}));
}

} // namespace
} // namespace orvo::test
