// The team's rules: adding, removing and moving rows, and whose agent a row
// chooses.
#include "publishing/callsheets/CallSheetTeamFixture.h"

namespace orvo::test {
namespace {

// "key:slot" of each row, in order.
QStringList shape(const QList<CallSheetTeamRow> &team)
{
    QStringList keys;
    for (const CallSheetTeamRow &row : team)
        keys.append(row.slotKey());
    return keys;
}

// The reverse of shape: "custom:2" becomes key "custom" and slot 2. The text must hold a colon,
// and a slot that is no number would become 0.
QList<CallSheetTeamRow> teamOf(const QStringList &slotKeys)
{
    QList<CallSheetTeamRow> team;
    for (const QString &slotKey : slotKeys) {
        const QStringList parts = slotKey.split(u':');
        team.append(teamRow(parts.at(0), parts.at(1).toLongLong()));
    }
    return team;
}

// --- rules ---

struct AddCase
{
    const char *name;
    QStringList team;
    QString key;
    QStringList expected;
};

// Each case compares the whole order, so a wrong place and a wrong slot both show. In the first,
// photo_assistant holds slots 1 and 3: the new row takes 4, one above the highest and not the free
// 2, and lands after photo_assistant:3, before the stylist.
TEST(CallSheetTeamRulesTest, AddingPlacesTheRowInItsRoleFamilyWithTheNextSlot)
{
    const std::vector<AddCase> cases{
        {"assistant after the photographer group",
         {"photographer:1", "photo_assistant:1", "photo_assistant:3", "stylist:1"},
         "photo_assistant",
         {"photographer:1", "photo_assistant:1", "photo_assistant:3", "photo_assistant:4", "stylist:1"}},
        {"no photographer group: at the end", {"stylist:1", "talent:1"}, "photographer",
         {"stylist:1", "talent:1", "photographer:1"}},
        {"agent between stylist and assistant", {"stylist:1", "stylist_assistant:1", "talent:1"}, "stylist_agent",
         {"stylist:1", "stylist_agent:1", "stylist_assistant:1", "talent:1"}},
        {"before the first later role of the group", {"stylist_assistant:1", "talent:1"}, "stylist",
         {"stylist:1", "stylist_assistant:1", "talent:1"}},
        {"custom at the end above the highest custom slot", {"custom:2", "photographer:1"}, "custom",
         {"custom:2", "photographer:1", "custom:3"}},
    };
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.name);
        QList<CallSheetTeamRow> team = teamOf(c.team);
        const QUuid added = callSheetTeamAdd(team, c.key);
        EXPECT_EQ(shape(team), c.expected);
        // Found by the returned id, not by place, so this also proves that the id belongs to a row
        // in the team.
        const auto made = std::find_if(team.cbegin(), team.cend(), [&](const auto &row) { return row.id == added; });
        // Fatal, because the lines below dereference the row.
        ASSERT_NE(made, team.cend());
        EXPECT_TRUE(made->name.isEmpty());
        EXPECT_FALSE(made->contactId);
        // A custom row belongs to no department; the other roles take theirs from the key.
        EXPECT_EQ(made->department, c.key == QLatin1String("custom") ? QString() : callSheetDepartmentKey(c.key));
    }
}

TEST(CallSheetTeamRulesTest, RemovingLeavesSlotGapsAndForgetsAContactNoRowCarries)
{
    QList<CallSheetTeamRow> team = teamOf({"photo_assistant:1", "photo_assistant:2", "photo_assistant:3"});
    callSheetTeamRemove(team, team.at(1).id);
    EXPECT_EQ(shape(team), (QStringList{"photo_assistant:1", "photo_assistant:3"}));
    // Slots 1 and 3 are left, so the next is 4 and the gap at 2 stays open.
    callSheetTeamAdd(team, QStringLiteral("photo_assistant"));
    EXPECT_EQ(shape(team).last(), QStringLiteral("photo_assistant:4")) << "slots are never renumbered";

    // A custom agent row for X and C; C's only row goes: the agent row stays for X.
    const QUuid x = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    QList<CallSheetTeamRow> represented{teamRow("talent", 1, "Xan"), teamRow("hair", 1, "Cleo"),
                                        teamRow("custom", 1, "Agent Smith")};
    represented[0].contactId = x;
    represented[1].contactId = c;
    represented[2].customLabel = QStringLiteral("Agent for Xan, Cleo");
    represented[2].representedPeople = QList<CallSheetRepresentedPerson>{{x, "Xan", {}}, {c, "Cleo", {}}};
    represented[2].rememberAgents = QMap<QUuid, QUuid>{{c, QUuid::createUuid()}};
    // Taking out the hair row leaves no row with contact c, so c must go from three places in the
    // custom row: the label, the represented people and the remembered agents.
    callSheetTeamRemove(represented, represented.at(1).id);
    // The custom row has moved from index 2 to 1. A wrong size stops the test before at(1) is
    // used.
    ASSERT_EQ(represented.size(), 2);
    EXPECT_EQ(represented.at(1).customLabel, QStringLiteral("Agent for Xan"));
    EXPECT_EQ(represented.at(1).representedPeople->size(), 1);
    EXPECT_FALSE(represented.at(1).rememberAgents->contains(c));

    // A contact changed while another row still carries it: nothing is forgotten.
    QList<CallSheetTeamRow> shared{teamRow("talent", 1, "Xan"), teamRow("talent", 2, "Xan"),
                                   teamRow("custom", 1, "Agent")};
    // Two talent rows carry x, so x counts as gone only when both have let go of it.
    shared[0].contactId = x;
    shared[1].contactId = x;
    shared[2].customLabel = QStringLiteral("Agent for Xan");
    shared[2].representedPeople = QList<CallSheetRepresentedPerson>{{x, "Xan", {}}};
    const QList<CallSheetTeamRow> before = shared;
    // The row gets its new contact first and the function is told afterwards, with the old and the
    // new id. It then looks at the team as it stands, where the second talent still carries x.
    shared[0].contactId = c;
    callSheetTeamContactChanged(shared, x, c);
    // The whole agent row is compared, so a change to its label or its people would show.
    EXPECT_EQ(shared.at(2), before.at(2));
    // Now no row carries x. The name leaves the label, and with nobody left to name, "Agent for
    // Xan" becomes "Agent".
    shared[1].contactId.reset();
    callSheetTeamContactChanged(shared, x, std::nullopt);
    EXPECT_EQ(shared.at(2).customLabel, QStringLiteral("Agent")) << "the agent row stays, labelled plainly";
    EXPECT_EQ(shared.size(), 3);
}

struct DropCase
{
    const char *name;
    std::optional<int> dragged; // index into A..D; none: no payload
    int target;
    bool before;
    QString expected; // the order after, or "" when refused
};

// Follows a drop from the dragged row's payload to the new order. A onto D, after: without A the
// rows are BCD, and A behind D gives BCDA. Dropping B behind A or in front of C would leave ABCD,
// so such drops are refused, as is a drop onto the row itself.
TEST(CallSheetTeamRulesTest, DropsMoveOnlyWhenTheOrderChanges)
{
    const std::vector<DropCase> cases{
        {"A onto D, after", 0, 3, false, "BCDA"},
        {"D onto B, before", 3, 1, true, "ADBC"},
        {"B onto D, before", 1, 3, true, "ACBD"},
        {"C onto A, before", 2, 0, true, "CABD"},
        {"onto itself, before", 1, 1, true, ""},
        {"onto itself, after", 1, 1, false, ""},
        {"onto the card above, after", 1, 0, false, ""},
        {"onto the card below, before", 1, 2, true, ""},
        {"no payload", std::nullopt, 2, true, ""},
    };
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new team for each case, with one-letter names so that the order can be read as one
        // text.
        QList<CallSheetTeamRow> team{teamRow("custom", 1, "A"), teamRow("custom", 2, "B"), teamRow("custom", 3, "C"),
                                     teamRow("custom", 4, "D")};
        // The payload comes from the same function that a drag's text is compared with; nullopt
        // stands for a drop that carries none.
        const std::optional<QString> payload =
            c.dragged ? std::optional<QString>(callSheetTeamDragPayload(team.at(*c.dragged).id)) : std::nullopt;
        const QList<CallSheetTeamRow> before = team;
        const bool moved = callSheetTeamDrop(team, payload, team.at(c.target).id, c.before);
        EXPECT_EQ(moved, !c.expected.isEmpty());
        QString order;
        for (const CallSheetTeamRow &row : team)
            order += row.name;
        // A refused drop must also leave the order untouched, not just return false.
        EXPECT_EQ(order, c.expected.isEmpty() ? QStringLiteral("ABCD") : c.expected);
    }
    QList<CallSheetTeamRow> team{teamRow("custom", 1, "A"), teamRow("custom", 2, "B")};
    EXPECT_FALSE(callSheetTeamDrop(team, QStringLiteral("not a row"), team.at(1).id, true));
    // A behind B would change the order to BA, so the refusal can come only from the lower-case
    // id.
    EXPECT_FALSE(callSheetTeamDrop(team, uuidText(team.at(0).id).toLower(), team.at(1).id, false))
        << "the payload is the upper-case id, compared as text";
    // The payload is a real row here, but the target id is in no row.
    EXPECT_FALSE(callSheetTeamDrop(team, callSheetTeamDragPayload(team.at(0).id), QUuid::createUuid(), false));
}

// An agent row finds its subject in the team: the one talent with a contact. A talent row is its
// own subject. Where the choice is open or the person incomplete, there is no subject.
TEST(CallSheetTeamRulesTest, AgentSubjectsAndTheRepresentsLine)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    CallSheetTeamRow talent = teamRow("talent", 1, "Ines");
    talent.contactId = a;
    CallSheetTeamRow second = teamRow("talent", 2, "Yara");
    second.contactId = b;
    CallSheetTeamRow agent = teamRow("talent_agent", 1);
    CallSheetTeamRow nameless = teamRow("photographer", 1);
    nameless.contactId = b;

    EXPECT_EQ(callSheetAgentSubject({talent, agent}, agent)->id, talent.id);
    EXPECT_EQ(callSheetAgentSubject({talent, agent}, talent)->id, talent.id);
    EXPECT_FALSE(callSheetAgentSubject({talent, second, agent}, agent)) << "two talents with contacts";
    EXPECT_FALSE(callSheetAgentSubject({teamRow("talent", 1, "Ines"), agent}, agent)) << "no talent with a contact";
    EXPECT_FALSE(callSheetAgentSubject({nameless}, nameless)) << "a contact without a name";
    // A copy of the talent that was accepted above, so the represented people are the only
    // difference that can cause the refusal.
    CallSheetTeamRow representing = talent;
    representing.representedPeople = QList<CallSheetRepresentedPerson>{{b, "Yara", {}}};
    EXPECT_FALSE(callSheetAgentSubject({representing}, representing)) << "a row that represents people";

    agent.representedPeople = QList<CallSheetRepresentedPerson>{{a, "Ines", {}}, {b, "Yara", {}}};
    EXPECT_EQ(callSheetRepresentsLine(agent), QStringLiteral("Represents Ines, Yara"));
    CallSheetTeamRow custom = teamRow("custom", 1, "Agent Smith");
    custom.customLabel = QStringLiteral("Agent for Ines");
    custom.representedPeople = agent.representedPeople;
    EXPECT_FALSE(callSheetRepresentsLine(custom)) << "its label names them already";
    // A list that is set but empty gives no line, so the text can't end in a bare "Represents".
    agent.representedPeople = QList<CallSheetRepresentedPerson>{};
    EXPECT_FALSE(callSheetRepresentsLine(agent));
}

TEST(CallSheetTeamRulesTest, LookupBatchesAndKeys)
{
    QList<QUuid> ids;
    for (int i = 0; i < 85; ++i)
        ids.append(QUuid::createUuid());
    QList<qsizetype> sizes;
    // 85 ids in batches of at most 40 give 40, 40 and a last batch of 5.
    for (const QList<QUuid> &batch : callSheetLookupBatches(ids, 40))
        sizes.append(batch.size());
    EXPECT_EQ(sizes, (QList<qsizetype>{40, 40, 5}));

    const QUuid low = QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000001"));
    const QUuid high = QUuid::fromString(QStringLiteral("f0000000-0000-4000-8000-000000000001"));
    // One team tests three rules: the higher id comes first and must be sorted behind the lower,
    // it appears twice and must be listed once, and the groomer has no contact and adds nothing.
    QList<CallSheetTeamRow> team{teamRow("talent", 1), teamRow("hair", 1), teamRow("make_up", 1), teamRow("groomer", 1)};
    team[0].contactId = high;
    team[1].contactId = low;
    team[2].contactId = high;
    EXPECT_EQ(callSheetTeamContactIds(team), (QList<QUuid>{low, high})) << "ascending, each once";
    EXPECT_EQ(callSheetAgentLookupKey({}, 0), QStringLiteral("0"));
    // The key is the ids in upper case with the number directly behind: a last block of
    // 000000000001 and the number 2 end in 0000000000012. Without ids only the number is left.
    EXPECT_EQ(callSheetAgentLookupKey({low}, 2), QStringLiteral("0A000000-0000-4000-8000-0000000000012"));
}

} // namespace
} // namespace orvo::test
