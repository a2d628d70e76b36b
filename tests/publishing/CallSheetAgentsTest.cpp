// Agent rows on a sheet's team: placing an agent for a talent, and taking a
// represented person off the rows again.
#include "editorial/EditorialIdentity.h"
#include "publishing/records/CallSheetAgents.h"
#include "publishing/records/CallSheetTeam.h"

#include <gtest/gtest.h>

#include <functional>

// Unity builds share one file scope: the helpers keep their own namespace.
namespace orvo::call_sheet_agent_tests {
namespace {

// Ana and Bo are the talents' contacts and kAgentContact is the agent's. kOther belongs to none of
// them. kMember is used only as a member id, so a match on it cannot come from a contact.
const QUuid kAna = QUuid::fromString(QStringLiteral("a0000000-0000-4000-8000-000000000001"));
const QUuid kBo = QUuid::fromString(QStringLiteral("a0000000-0000-4000-8000-000000000002"));
const QUuid kAgentContact = QUuid::fromString(QStringLiteral("a0000000-0000-4000-8000-000000000003"));
const QUuid kOther = QUuid::fromString(QStringLiteral("a0000000-0000-4000-8000-000000000004"));
const QUuid kMember = QUuid::fromString(QStringLiteral("a0000000-0000-4000-8000-000000000005"));

// Each talent row is built for slot 1, so Ana and Bo share the slot key talent:1 and can be told
// apart only by row id, contact or name.
CallSheetTeamRow talentRow(const QString &name, const QUuid &contact)
{
    CallSheetTeamRow row = callSheetTeamRowForSlot(QStringLiteral("talent"), 1);
    row.name = name;
    row.contactId = contact;
    return row;
}

// The name, e-mail and phone are the same whatever ids are given, so the callers differ only in
// how the agent can be recognised. With neither id it stands for an agent typed by hand.
EditorialIdentity agentWith(std::optional<QUuid> contact, std::optional<QUuid> member = std::nullopt)
{
    EditorialIdentity agent;
    agent.state = QStringLiteral("available");
    agent.name = QStringLiteral("Cleo Vance");
    agent.email = QStringLiteral("cleo@agency.test");
    agent.phone = QStringLiteral("+33 6 00");
    agent.contactId = contact;
    agent.memberId = member;
    return agent;
}

// Members are initialised in the order of declaration, so ana and bo must stand before rows, which
// copies them. The copies keep their row ids: ana.id also names rows[1]. Index 0 is the
// photographer, 2 is Bo and 3 is the producer slot, which has no person yet; the tests rely on
// these positions.
struct Team
{
    CallSheetTeamRow ana = talentRow(QStringLiteral("Ana"), kAna);
    CallSheetTeamRow bo = talentRow(QStringLiteral("Bo"), kBo);
    QList<CallSheetTeamRow> rows{callSheetTeamRowForSlot(QStringLiteral("photographer"), 1), ana, bo,
                                 callSheetTeamRowForSlot(QStringLiteral("producer"), 1)};
};

// Reduces the team to its slot keys in row order, so one comparison checks both the numbering and
// the position of a new row.
QStringList keys(const QList<CallSheetTeamRow> &team)
{
    QStringList out;
    for (const CallSheetTeamRow &row : team)
        out.append(row.slotKey());
    return out;
}

// An absent list and an empty one both give an empty result here. A test that must tell them apart
// has to look at representedPeople itself.
QStringList representedNames(const CallSheetTeamRow &row)
{
    QStringList names;
    for (const CallSheetRepresentedPerson &person : row.representedPeople.value_or(QList<CallSheetRepresentedPerson>()))
        names.append(person.name);
    return names;
}

// Each case starts from a placement that would succeed and spoils one condition. A refusal must
// return false and also leave no half-made change in the rows.
TEST(CallSheetAgentPlacement, RefusalsLeaveTheTeamAsItWas)
{
    const struct {
        const char *what;
        // All four arguments can be changed, since the reason for a refusal may lie in the team,
        // the agent, the talent or the placement.
        std::function<void(Team &, EditorialIdentity &, CallSheetTeamRow &, CallSheetAgentPlacement &)> setUp;
    } cases[] = {
        {"talent without a contact", [](Team &, EditorialIdentity &, CallSheetTeamRow &talent,
                                         CallSheetAgentPlacement &) { talent.contactId.reset(); }},
        {"the agent is the talent", [](Team &, EditorialIdentity &agent, CallSheetTeamRow &,
                                       CallSheetAgentPlacement &) { agent.contactId = kAna; }},
        {"blank agent name", [](Team &, EditorialIdentity &agent, CallSheetTeamRow &,
                                CallSheetAgentPlacement &) { agent.name = QStringLiteral("  "); }},
        {"chosen slot held by a Directory contact",
         [](Team &team, EditorialIdentity &, CallSheetTeamRow &, CallSheetAgentPlacement &placement) {
             // The producer slot now holds kOther while the agent is kAgentContact, so filling it
             // would overwrite a different person.
             team.rows[3].name = QStringLiteral("Dee");
             team.rows[3].contactId = kOther;
             placement.slotRowId = team.rows[3].id;
         }},
        {"chosen slot held by another typed person",
         [](Team &team, EditorialIdentity &agent, CallSheetTeamRow &, CallSheetAgentPlacement &placement) {
             // Without a contact id only the typed details can identify the agent. The e-mail is
             // the same but the name is Dee, not Cleo Vance, so an equal e-mail alone does not
             // make them one person.
             agent.contactId.reset();
             team.rows[3].name = QStringLiteral("Dee");
             team.rows[3].email = QStringLiteral("cleo@agency.test");
             placement.slotRowId = team.rows[3].id;
         }},
        {"the chosen slot is the talent's own row",
         [](Team &team, EditorialIdentity &, CallSheetTeamRow &, CallSheetAgentPlacement &placement) {
             // Ana's row is already taken by the talent who is to be represented, so it cannot
             // hold her agent as well.
             placement.slotRowId = team.ana.id;
         }},
        {"talent not on the team", [](Team &team, EditorialIdentity &, CallSheetTeamRow &,
                                      CallSheetAgentPlacement &) { team.rows.removeAt(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Team team;
        EditorialIdentity agent = agentWith(kAgentContact);
        // A copy, so the case that clears the talent's contact leaves Ana's row in the team
        // untouched.
        CallSheetTeamRow talent = team.ana;
        CallSheetAgentPlacement placement;
        c.setUp(team, agent, talent, placement);
        // Taken after setUp, because some cases edit the team themselves; an earlier copy would
        // count those edits as changes made by the call.
        const QList<CallSheetTeamRow> before = team.rows;
        EXPECT_FALSE(placeCallSheetAgent(agent, talent, placement, team.rows));
        EXPECT_EQ(team.rows, before);
    }
}

TEST(CallSheetAgentPlacement, AFirstAgentGetsACustomRowAfterTheTalent)
{
    Team team;
    // A custom slot numbered 3 is already there, at the end of the team. The new agent row must
    // get 3 + 1 = 4, although 1 and 2 are free.
    CallSheetTeamRow driver = callSheetTeamRowForSlot(QStringLiteral("custom"), 3);
    driver.customLabel = QStringLiteral("Driver");
    team.rows.append(driver);
    CallSheetAgentPlacement placement;
    placement.agency = QStringLiteral("North");
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), team.ana, placement, team.rows));

    // The agent lands at index 2, directly behind Ana and before Bo, not at the end beside the
    // other custom row.
    EXPECT_EQ(keys(team.rows), (QStringList{"photographer:1", "talent:1", "custom:4", "talent:1", "producer:1",
                                            "custom:3"}));
    const CallSheetTeamRow &agent = team.rows.at(2);
    EXPECT_EQ(agent.customLabel, QStringLiteral("Agent for Ana"));
    EXPECT_EQ(agent.name, QStringLiteral("Cleo Vance"));
    EXPECT_EQ(agent.email, QStringLiteral("cleo@agency.test"));
    EXPECT_EQ(agent.phone, QStringLiteral("+33 6 00"));
    EXPECT_EQ(agent.contactId, kAgentContact);
    EXPECT_EQ(agent.department, QStringLiteral("talent"));
    // A row made for an agent starts off set, and its custom role is locked.
    EXPECT_FALSE(agent.onSet);
    EXPECT_TRUE(agent.customRoleLocked);
    // The entry combines the talent's contact id and name with the agency from the placement.
    EXPECT_EQ(agent.representedPeople,
              (QList<CallSheetRepresentedPerson>{{kAna, QStringLiteral("Ana"), QStringLiteral("North")}}));
    // With neither remember nor shared asked for, both fields stay absent instead of becoming
    // empty values.
    EXPECT_EQ(agent.rememberAgents, std::nullopt);
    EXPECT_EQ(agent.sharedAgent, std::nullopt);
}

// An agent known by contact or by member id is found again on its existing row, so three calls add
// one row: 4 + 1 = 5. The automatic label follows the list, from "Agent for Ana" to "Agent for
// Ana, Bo".
TEST(CallSheetAgentPlacement, TheSameAgentGathersItsTalentsOnOneRow)
{
    for (const bool byMember : {false, true}) {
        SCOPED_TRACE(byMember ? "matched by member" : "matched by contact");
        Team team;
        // The member variant carries no contact id, so the second call can find the row only
        // through kMember or the typed details.
        const EditorialIdentity agent = byMember ? agentWith(std::nullopt, kMember) : agentWith(kAgentContact);
        // ASSERT ends the test on a failure, which matters because the later at(2) needs the row
        // these calls add.
        ASSERT_TRUE(placeCallSheetAgent(agent, team.ana, {}, team.rows));
        ASSERT_TRUE(placeCallSheetAgent(agent, team.bo, {}, team.rows));
        ASSERT_TRUE(placeCallSheetAgent(agent, team.ana, {}, team.rows)) << "a second time adds nothing";
        ASSERT_EQ(team.rows.size(), 5);
        const CallSheetTeamRow &row = team.rows.at(2);
        EXPECT_EQ(row.key, QStringLiteral("custom"));
        EXPECT_EQ(representedNames(row), (QStringList{"Ana", "Bo"}));
        EXPECT_EQ(row.customLabel, QStringLiteral("Agent for Ana, Bo"));
    }

    // A label the operator wrote stays when another talent joins.
    Team team;
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), team.ana, {}, team.rows));
    // This label no longer has the automatic form, so Bo joins the list while the text stays.
    team.rows[2].customLabel = QStringLiteral("Booker");
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), team.bo, {}, team.rows));
    EXPECT_EQ(team.rows.at(2).customLabel, QStringLiteral("Booker"));
    EXPECT_EQ(representedNames(team.rows.at(2)), (QStringList{"Ana", "Bo"}));
}

TEST(CallSheetAgentPlacement, ChosenSlots)
{
    // A slot typed with the agent's own name and an e-mail differing in case.
    {
        Team team;
        team.rows[3].name = QStringLiteral("Cleo Vance");
        team.rows[3].email = QStringLiteral(" CLEO@agency.test");
        team.rows[3].phone = QStringLiteral("0601");
        CallSheetAgentPlacement placement;
        placement.slotRowId = team.rows[3].id;
        ASSERT_TRUE(placeCallSheetAgent(agentWith(std::nullopt), team.ana, placement, team.rows));
        ASSERT_EQ(team.rows.size(), 4);
        EXPECT_EQ(team.rows.at(3).key, QStringLiteral("producer"));
        // The agent's phone is +33 6 00, yet 0601 stays: on a row that already holds the agent,
        // only the representation is added. Its role and onSet are kept too.
        EXPECT_EQ(team.rows.at(3).phone, QStringLiteral("0601")) << "the row keeps its person";
        EXPECT_TRUE(team.rows.at(3).onSet);
        EXPECT_EQ(representedNames(team.rows.at(3)), QStringList{"Ana"});
    }
    // An empty catalogue agent slot is filled and keeps its role.
    {
        Team team;
        // Kept as a separate copy, so its id can select the row and its department can serve as
        // the expected value after the call.
        const CallSheetTeamRow slot = callSheetTeamRowForSlot(QStringLiteral("talent_agent"), 1);
        team.rows.append(slot);
        CallSheetAgentPlacement placement;
        placement.slotRowId = slot.id;
        ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), team.ana, placement, team.rows));
        ASSERT_EQ(team.rows.size(), 5);
        // The filled slot stays at the end, index 4; only a newly made row is put behind the
        // talent.
        const CallSheetTeamRow &row = team.rows.at(4);
        EXPECT_EQ(row.key, QStringLiteral("talent_agent"));
        EXPECT_EQ(row.department, slot.department);
        EXPECT_EQ(row.customLabel, QString());
        EXPECT_EQ(row.name, QStringLiteral("Cleo Vance"));
        EXPECT_FALSE(row.onSet);
    }
}

// Remembering stores one operation id for each talent's contact, and shared details are stored
// with the contact they belong to. Both must survive later placements on the same row.
TEST(CallSheetAgentPlacement, RememberAndSharedDetails)
{
    Team team;
    CallSheetAgentPlacement placement;
    placement.remember = true;
    ASSERT_TRUE(placeCallSheetAgent(agentWith(std::nullopt), team.ana, placement, team.rows));
    // A copy of the row as the first call left it, since the next call may change the list.
    CallSheetTeamRow typed = team.rows.at(2);
    EXPECT_TRUE(typed.keepInDirectory) << "a hand-typed agent is offered to the Directory";
    ASSERT_TRUE(typed.rememberAgents && typed.rememberAgents->contains(kAna));
    const QUuid operation = typed.rememberAgents->value(kAna);
    // A typed agent is found again through the slot it fills.
    placement.slotRowId = typed.id;
    // remember is still set, so this call goes through the same step again. It must keep one entry
    // and its id, not create a second operation for the same wish.
    ASSERT_TRUE(placeCallSheetAgent(agentWith(std::nullopt), team.ana, placement, team.rows));
    ASSERT_EQ(team.rows.size(), 5);
    EXPECT_EQ(team.rows.at(2).rememberAgents->size(), 1);
    EXPECT_EQ(team.rows.at(2).rememberAgents->value(kAna), operation) << "the same operation id";

    Team linked;
    // The placement still has remember set and the row id from the other team. An agent with a
    // contact is placed even so, but is not offered to the Directory.
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), linked.ana, placement, linked.rows));
    EXPECT_FALSE(linked.rows.at(2).keepInDirectory);

    const RepresentationFact fact{QStringLiteral("agent"), QStringLiteral("Cleo Vance"), std::nullopt, std::nullopt};
    CallSheetAgentPlacement shared;
    shared.shared = fact;
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), linked.ana, shared, linked.rows));
    EXPECT_EQ(linked.rows.at(2).sharedAgent, (CallSheetTeamRow::SharedAgent{kAna, fact}));
    // Bo's placement brings no shared details, so the value stored for Ana must stay, although the
    // row now represents both.
    ASSERT_TRUE(placeCallSheetAgent(agentWith(kAgentContact), linked.bo, {}, linked.rows));
    EXPECT_EQ(linked.rows.at(2).sharedAgent, (CallSheetTeamRow::SharedAgent{kAna, fact})) << "kept without new details";
}

// A row representing the given people (contact ids with names).
CallSheetTeamRow representing(const char *key, const char *label, QList<CallSheetRepresentedPerson> people)
{
    // The slot is 1 in every row, so two custom rows made here have the same slot key and differ
    // by their row ids.
    CallSheetTeamRow row = callSheetTeamRowForSlot(QString::fromLatin1(key), 1);
    row.customLabel = QString::fromUtf8(label);
    row.name = QStringLiteral("Cleo Vance");
    // The list is present even if empty, which is not the same as an absent one.
    row.representedPeople = people;
    return row;
}

// Runs each row through two functions that detach a person. callSheetAgentLabel removes an agent
// row that has nobody left, unless the operator wrote its label, and turns an emptied list into an
// absent one. callSheetRelabelAgentRows keeps the row and the empty list. In both, an automatic
// label is rebuilt from the people left: "Agent for Bo, Bo, Ana" without Bo becomes "Agent for
// Ana".
TEST(CallSheetAgentLabels, DetachingAPersonFromTheRowsThatRepresentedThem)
{
    const CallSheetRepresentedPerson ana{kAna, QStringLiteral("Ana"), std::nullopt};
    const CallSheetRepresentedPerson bo{kBo, QStringLiteral("Bo"), std::nullopt};
    const struct {
        const char *what;
        CallSheetTeamRow row;
        QUuid detach;
        // After callSheetAgentLabel: removed, else the label and the names
        // (nullopt: representedPeople absent).
        bool removed;
        // Not read when removed is true, so those cases leave the label empty and the names
        // absent.
        const char *label;
        std::optional<QStringList> names;
        // After callSheetRelabelAgentRows.
        const char *relabel;
        QStringList relabelNames;
    } cases[] = {
        {"automatic label, one left", representing("custom", "Agent for Ana, Bo", {ana, bo}), kAna, false,
         "Agent for Bo", QStringList{"Bo"}, "Agent for Bo", {"Bo"}},
        {"automatic label, nobody left", representing("custom", "Agent for Bo", {bo}), kBo, true, "", std::nullopt,
         "Agent", {}},
        {"empty custom label is automatic", representing("custom", "", {bo}), kBo, true, "", std::nullopt, "Agent", {}},
        {"operator's label", representing("custom", "Booker", {bo}), kBo, false, "Booker", std::nullopt, "Booker", {}},
        {"lower-case is not automatic", representing("custom", "agent for Bo", {ana, bo}), kBo, false, "agent for Bo",
         QStringList{"Ana"}, "agent for Bo", {"Ana"}},
        {"a blank before is not automatic", representing("custom", " Agent", {bo}), kBo, false, " Agent", std::nullopt,
         " Agent", {}},
        {"catalogue agent, nobody left", representing("talent_agent", "", {bo}), kBo, true, "", std::nullopt, "", {}},
        {"listed twice", representing("custom", "Agent for Bo, Bo, Ana", {bo, bo, ana}), kBo, false, "Agent for Ana",
         QStringList{"Ana"}, "Agent for Ana", {"Ana"}},
        {"talent row that represents someone", representing("talent", "", {bo}), kBo, false, "", std::nullopt, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CallSheetTeamRow photographer = callSheetTeamRowForSlot(QStringLiteral("photographer"), 1);
        CallSheetTeamRow row = c.row;
        // Two entries, one for the detached person and one for kOther, show that only the matching
        // one is dropped. The operation ids are random, so the checks below take the expected one
        // from row.
        row.rememberAgents = QMap<QUuid, QUuid>{{c.detach, QUuid::createUuid()}, {kOther, QUuid::createUuid()}};
        // Names the detached person, since the two functions differ here: the first clears it, the
        // second keeps it.
        row.sharedAgent = CallSheetTeamRow::SharedAgent{c.detach, RepresentationFact{QStringLiteral("agent"), std::nullopt, std::nullopt, std::nullopt}};

        QList<CallSheetTeamRow> team{photographer, row};
        callSheetAgentLabel(c.detach, std::nullopt, team);
        if (c.removed) {
            // Comparing the whole list also shows that the photographer's row was left alone.
            EXPECT_EQ(team, QList<CallSheetTeamRow>{photographer});
        } else {
            ASSERT_EQ(team.size(), 2);
            const CallSheetTeamRow &after = team.at(1);
            EXPECT_EQ(after.customLabel, QString::fromUtf8(c.label));
            // The presence test comes first because representedNames gives the same empty list for
            // an absent and an empty one.
            EXPECT_EQ(after.representedPeople ? std::optional<QStringList>(representedNames(after)) : std::nullopt,
                      c.names);
            EXPECT_EQ(after.rememberAgents, (QMap<QUuid, QUuid>{{kOther, row.rememberAgents->value(kOther)}}));
            EXPECT_EQ(after.sharedAgent, std::nullopt);
        }

        // Starts again from row, not from the team the first function has already changed.
        QList<CallSheetTeamRow> edited{photographer, row};
        callSheetRelabelAgentRows(c.detach, edited);
        ASSERT_EQ(edited.size(), 2) << "the team editor never removes a row";
        const CallSheetTeamRow &relabelled = edited.at(1);
        EXPECT_EQ(relabelled.customLabel, QString::fromUtf8(c.relabel));
        ASSERT_TRUE(relabelled.representedPeople) << "an emptied list stays a list";
        EXPECT_EQ(representedNames(relabelled), c.relabelNames);
        EXPECT_EQ(relabelled.rememberAgents, (QMap<QUuid, QUuid>{{kOther, row.rememberAgents->value(kOther)}}));
        EXPECT_EQ(relabelled.sharedAgent, row.sharedAgent);
    }
}

TEST(CallSheetAgentLabels, ARowIdLimitsTheDetachAndAnUnrelatedTeamStaysAsItWas)
{
    const CallSheetRepresentedPerson ana{kAna, QStringLiteral("Ana"), std::nullopt};
    const CallSheetRepresentedPerson bo{kBo, QStringLiteral("Bo"), std::nullopt};
    // Both rows represent Ana, so only the row id can keep the detach to the first one.
    const QList<CallSheetTeamRow> team{representing("custom", "Agent for Ana, Bo", {ana, bo}),
                                       representing("custom", "Agent for Ana", {ana})};
    QList<CallSheetTeamRow> limited = team;
    callSheetAgentLabel(kAna, team.at(0).id, limited);
    ASSERT_EQ(limited.size(), 2);
    EXPECT_EQ(limited.at(0).customLabel, QStringLiteral("Agent for Bo"));
    // Compares the complete row, so a change to any field that takes part in the equality would
    // show, not just one to the label.
    EXPECT_EQ(limited.at(1), team.at(1));

    // Nobody on these rows is kOther. Neither function may then rebuild a label or touch a list,
    // whether or not a row id limits it.
    for (const bool relabel : {false, true}) {
        QList<CallSheetTeamRow> unchanged = team;
        if (relabel)
            callSheetRelabelAgentRows(kOther, unchanged);
        else
            callSheetAgentLabel(kOther, std::nullopt, unchanged);
        EXPECT_EQ(unchanged, team);
    }
}

} // namespace
} // namespace orvo::call_sheet_agent_tests
