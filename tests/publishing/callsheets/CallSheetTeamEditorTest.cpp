// The composer's team editor: the rules for adding, removing and moving rows
// and for whose agent a row chooses; the representation lookups against the
// stand-in's Directory over TLS; the cards, the name field, the dietary
// editor and the agent choice offscreen over the store.
#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/kit/ThemedWidgets.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "maps/OrvoMapsRecords.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetAgentLookups.h"
#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"
#include "publishing/callsheets/views/composer/team/CallSheetDietaryEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamDetails.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/records/CallSheetTeam.h"
#include "support/Await.h"
#include "support/ThemeScreenshots.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <QToolButton>

namespace orvo::test {
namespace {

CallSheetTeamRow teamRow(const QString &key, qint64 slot, const QString &name = {})
{
    CallSheetTeamRow row = callSheetTeamRowForSlot(key, slot);
    row.name = name;
    return row;
}

// "key:slot" of each row, in order.
QStringList shape(const QList<CallSheetTeamRow> &team)
{
    QStringList keys;
    for (const CallSheetTeamRow &row : team)
        keys.append(row.slotKey());
    return keys;
}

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
        const auto made = std::find_if(team.cbegin(), team.cend(), [&](const auto &row) { return row.id == added; });
        ASSERT_NE(made, team.cend());
        EXPECT_TRUE(made->name.isEmpty());
        EXPECT_FALSE(made->contactId);
        EXPECT_EQ(made->department, c.key == QLatin1String("custom") ? QString() : callSheetDepartmentKey(c.key));
    }
}

TEST(CallSheetTeamRulesTest, RemovingLeavesSlotGapsAndForgetsAContactNoRowCarries)
{
    QList<CallSheetTeamRow> team = teamOf({"photo_assistant:1", "photo_assistant:2", "photo_assistant:3"});
    callSheetTeamRemove(team, team.at(1).id);
    EXPECT_EQ(shape(team), (QStringList{"photo_assistant:1", "photo_assistant:3"}));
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
    callSheetTeamRemove(represented, represented.at(1).id);
    ASSERT_EQ(represented.size(), 2);
    EXPECT_EQ(represented.at(1).customLabel, QStringLiteral("Agent for Xan"));
    EXPECT_EQ(represented.at(1).representedPeople->size(), 1);
    EXPECT_FALSE(represented.at(1).rememberAgents->contains(c));

    // A contact changed while another row still carries it: nothing is forgotten.
    QList<CallSheetTeamRow> shared{teamRow("talent", 1, "Xan"), teamRow("talent", 2, "Xan"),
                                   teamRow("custom", 1, "Agent")};
    shared[0].contactId = x;
    shared[1].contactId = x;
    shared[2].customLabel = QStringLiteral("Agent for Xan");
    shared[2].representedPeople = QList<CallSheetRepresentedPerson>{{x, "Xan", {}}};
    const QList<CallSheetTeamRow> before = shared;
    shared[0].contactId = c;
    callSheetTeamContactChanged(shared, x, c);
    EXPECT_EQ(shared.at(2), before.at(2));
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
        QList<CallSheetTeamRow> team{teamRow("custom", 1, "A"), teamRow("custom", 2, "B"), teamRow("custom", 3, "C"),
                                     teamRow("custom", 4, "D")};
        const std::optional<QString> payload =
            c.dragged ? std::optional<QString>(callSheetTeamDragPayload(team.at(*c.dragged).id)) : std::nullopt;
        const QList<CallSheetTeamRow> before = team;
        const bool moved = callSheetTeamDrop(team, payload, team.at(c.target).id, c.before);
        EXPECT_EQ(moved, !c.expected.isEmpty());
        QString order;
        for (const CallSheetTeamRow &row : team)
            order += row.name;
        EXPECT_EQ(order, c.expected.isEmpty() ? QStringLiteral("ABCD") : c.expected);
    }
    QList<CallSheetTeamRow> team{teamRow("custom", 1, "A"), teamRow("custom", 2, "B")};
    EXPECT_FALSE(callSheetTeamDrop(team, QStringLiteral("not a row"), team.at(1).id, true));
    EXPECT_FALSE(callSheetTeamDrop(team, uuidText(team.at(0).id).toLower(), team.at(1).id, false))
        << "the payload is the upper-case id, compared as text";
    EXPECT_FALSE(callSheetTeamDrop(team, callSheetTeamDragPayload(team.at(0).id), QUuid::createUuid(), false));
}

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
    CallSheetTeamRow representing = talent;
    representing.representedPeople = QList<CallSheetRepresentedPerson>{{b, "Yara", {}}};
    EXPECT_FALSE(callSheetAgentSubject({representing}, representing)) << "a row that represents people";

    agent.representedPeople = QList<CallSheetRepresentedPerson>{{a, "Ines", {}}, {b, "Yara", {}}};
    EXPECT_EQ(callSheetRepresentsLine(agent), QStringLiteral("Represents Ines, Yara"));
    CallSheetTeamRow custom = teamRow("custom", 1, "Agent Smith");
    custom.customLabel = QStringLiteral("Agent for Ines");
    custom.representedPeople = agent.representedPeople;
    EXPECT_FALSE(callSheetRepresentsLine(custom)) << "its label names them already";
    agent.representedPeople = QList<CallSheetRepresentedPerson>{};
    EXPECT_FALSE(callSheetRepresentsLine(agent));
}

TEST(CallSheetTeamRulesTest, LookupBatchesAndKeys)
{
    QList<QUuid> ids;
    for (int i = 0; i < 85; ++i)
        ids.append(QUuid::createUuid());
    QList<qsizetype> sizes;
    for (const QList<QUuid> &batch : callSheetLookupBatches(ids, 40))
        sizes.append(batch.size());
    EXPECT_EQ(sizes, (QList<qsizetype>{40, 40, 5}));

    const QUuid low = QUuid::fromString(QStringLiteral("0a000000-0000-4000-8000-000000000001"));
    const QUuid high = QUuid::fromString(QStringLiteral("f0000000-0000-4000-8000-000000000001"));
    QList<CallSheetTeamRow> team{teamRow("talent", 1), teamRow("hair", 1), teamRow("make_up", 1), teamRow("groomer", 1)};
    team[0].contactId = high;
    team[1].contactId = low;
    team[2].contactId = high;
    EXPECT_EQ(callSheetTeamContactIds(team), (QList<QUuid>{low, high})) << "ascending, each once";
    EXPECT_EQ(callSheetAgentLookupKey({}, 0), QStringLiteral("0"));
    EXPECT_EQ(callSheetAgentLookupKey({low}, 2), QStringLiteral("0A000000-0000-4000-8000-0000000000012"));
}

// --- lookups against the stand-in ---

class CallSheetTeamStandInTest : public CallSheetStoreTest
{
protected:
    void SetUp() override
    {
        CallSheetStoreTest::SetUp();
        directory = std::make_shared<localbackend::DirectoryStandIn>(tenant());
        localbackend::DirectoryStandIn::install(*backend, directory);
    }

    // A Directory contact as the create procedure files it; "Ines Duval" is
    // first and last name.
    QUuid addContact(const QString &name, const QJsonObject &extra = {})
    {
        const QStringList parts = name.split(u' ');
        QJsonObject params{{"p_first_name", parts.first()}, {"p_last_name", parts.mid(1).join(u' ')}, {"p_is_vip", false}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            params.insert(QStringLiteral("p_") + it.key(), it.value());
        const QJsonObject row = directory->addContact(params, uuidText(QUuid::createUuid()).toLower());
        return QUuid::fromString(row.value(QStringLiteral("id")).toString());
    }

    // The contacts of every lookup request sent, answered or not.
    QList<QStringList> lookupCalls() const
    {
        QList<QStringList> calls;
        for (const localbackend::HttpRequest &request :
             standIn.requestsTo(QStringLiteral("/rest/v1/rpc/orvo_tovel_sheet_agent_choices"))) {
            QStringList ids;
            const QJsonObject params = QJsonDocument::fromJson(request.body).object();
            for (const QJsonValue &id : params.value(QStringLiteral("p_contacts")).toArray())
                ids.append(id.toString());
            calls.append(ids);
        }
        return calls;
    }

    std::unique_ptr<CallSheetAgentLookups> lookups()
    {
        return std::make_unique<CallSheetAgentLookups>(
            CallSheetAgentLookups::overClient(std::make_shared<EditorialService>(*http)));
    }

    static QList<CallSheetTeamRow> teamWith(const QList<QUuid> &contacts)
    {
        QList<CallSheetTeamRow> team;
        for (const QUuid &contact : contacts) {
            CallSheetTeamRow row = teamRow("custom", team.size() + 1, "Someone");
            row.contactId = contact;
            team.append(row);
        }
        return team;
    }

    std::shared_ptr<localbackend::DirectoryStandIn> directory;
};

TEST_F(CallSheetTeamStandInTest, LookupsAskFortyAtATimeInIdOrderEachContactOnce)
{
    QList<QUuid> contacts;
    for (int i = 0; i < 85; ++i)
        contacts.append(addContact(QStringLiteral("Person %1").arg(i)));
    QList<CallSheetTeamRow> team = teamWith(contacts);
    team.append(teamWith({contacts.first()}));
    auto looked = lookups();
    looked->follow(team);
    ASSERT_TRUE(waitUntil([&] { return looked->options().size() == 85; }, kStandInFinishes));
    const QList<QStringList> calls = lookupCalls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.at(0).size(), 40);
    EXPECT_EQ(calls.at(1).size(), 40);
    EXPECT_EQ(calls.at(2).size(), 5);
    QStringList expected;
    for (const QUuid &id : callSheetTeamContactIds(team))
        expected.append(uuidText(id).toLower());
    EXPECT_EQ(calls.at(0) + calls.at(1) + calls.at(2), expected) << "ascending upper-case order, sent in lower case";
    EXPECT_TRUE(looked->failed().isEmpty());

    // Reordering or a field edit starts no run.
    std::reverse(team.begin(), team.end());
    team[0].email = QStringLiteral("x@example.test");
    looked->follow(team);
    QTest::qWait(100);
    EXPECT_EQ(lookupCalls().size(), 3);
}

TEST_F(CallSheetTeamStandInTest, FailedBatchesAndMissingContactsAreMarkedAndRetriedAlone)
{
    QList<QUuid> contacts;
    for (int i = 0; i < 81; ++i)
        contacts.append(addContact(QStringLiteral("Person %1").arg(i)));
    // Another workspace's contact: the answer leaves it out. Last in id order.
    const QUuid unknown = QUuid::fromString(QStringLiteral("ffffffff-0000-4000-8000-000000000001"));
    directory->legacy.append(QJsonObject{{"id", uuidText(unknown).toLower()},
                                         {"tenant_id", uuidText(QUuid::createUuid()).toLower()},
                                         {"display_name", "Elsewhere"}});
    contacts.append(unknown);
    const QList<QUuid> ordered = callSheetTeamContactIds(teamWith(contacts));
    const QString secondBatchFirst = uuidText(ordered.at(40)).toLower();
    localbackend::RequestMatch second = StandIn::rpcMatch(QStringLiteral("orvo_tovel_sheet_agent_choices"));
    second.where = [secondBatchFirst](const localbackend::HttpRequest &request) {
        return request.body.contains(secondBatchFirst.toUtf8());
    };
    const quint64 fault = standIn.addFault(second, localbackend::Fault::status(500).persistent());
    auto looked = lookups();
    looked->follow(teamWith(contacts));
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == 3 && !looked->isRunning(); }, kStandInFinishes));
    EXPECT_EQ(looked->options().size(), 40 + 1);
    ASSERT_EQ(ordered.last(), unknown);
    QSet<QUuid> failed(ordered.cbegin() + 40, ordered.cbegin() + 80);
    failed.insert(unknown);
    EXPECT_EQ(looked->failed(), failed) << "the failed batch and the contact the answer left out";

    // A reload asks only for what has no record; a later answer clears the marks.
    standIn.removeFault(fault);
    looked->reload();
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == 5 && !looked->isRunning(); }, kStandInFinishes));
    EXPECT_EQ(lookupCalls().at(3).size(), 40);
    EXPECT_EQ(lookupCalls().at(4), QStringList{uuidText(unknown).toLower()});
    EXPECT_EQ(looked->failed(), QSet<QUuid>{unknown});
    EXPECT_EQ(looked->options().size(), 81);
}

TEST_F(CallSheetTeamStandInTest, AReplacedRunWritesNothingAndAnEmptyTeamAsksNothing)
{
    auto looked = lookups();
    looked->follow({});
    QTest::qWait(50);
    EXPECT_TRUE(lookupCalls().isEmpty());

    const QUuid first = addContact(QStringLiteral("Ines"));
    const QUuid second = addContact(QStringLiteral("Yara"));
    const quint64 slow = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_sheet_agent_choices")),
                                          localbackend::Fault::delay(std::chrono::milliseconds(300)).times(1));
    looked->follow(teamWith({first}));
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == 1; }, kStandInFinishes));
    looked->follow(teamWith({first, second}));
    ASSERT_TRUE(waitUntil([&] { return looked->options().size() == 2; }, kStandInFinishes));
    standIn.removeFault(slow);
    QTest::qWait(400);
    EXPECT_EQ(lookupCalls().last().size(), 2) << "the new run asks for both";
    EXPECT_TRUE(looked->failed().isEmpty());

    // The last row of a contact goes: its record goes with the next run.
    looked->follow(teamWith({second}));
    ASSERT_TRUE(waitUntil([&] { return !looked->isRunning(); }, kStandInFinishes));
    EXPECT_FALSE(looked->record(first));
    EXPECT_TRUE(looked->record(second));
    // Back in the foreground: everyone is asked again.
    const qsizetype before = lookupCalls().size();
    looked->becameActive();
    ASSERT_TRUE(waitUntil([&] { return lookupCalls().size() == before + 1 && !looked->isRunning(); }, kStandInFinishes));
    EXPECT_TRUE(looked->record(second));
}

// --- widgets over the store ---

class CallSheetTeamWidgetTest : public CallSheetTeamStandInTest
{
protected:
    void SetUp() override
    {
        CallSheetTeamStandInTest::SetUp();
        store->beginCreate();
    }
    void TearDown() override
    {
        editor.reset();
        CallSheetTeamStandInTest::TearDown();
    }

    CallSheetTeamEditor &open(QList<CallSheetTeamRow> team)
    {
        store->draft.team = std::move(team);
        editor = std::make_unique<CallSheetTeamEditor>(*store, nullptr);
        editor->resize(640, 800);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        return *editor;
    }

    CallSheetTeamRow &row(int index) { return store->draft.team[index]; }

    std::unique_ptr<CallSheetTeamEditor> editor;
};

TEST_F(CallSheetTeamWidgetTest, TheMenuOffersWhatTheTeamLacks)
{
    CallSheetTeamEditor &team = open({teamRow("talent", 1), teamRow("photo_assistant", 1)});
    const QStringList entries = team.menuEntries();
    EXPECT_FALSE(entries.contains(QStringLiteral("Talent/Talent")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Talent/Talent agent")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Talent/Casting director")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Photo/Photo assistant")));
    EXPECT_EQ(entries.last(), QStringLiteral("Custom"));
    EXPECT_FALSE(entries.filter(QStringLiteral("Other/")).size());
    // The chip opens the menu at its own left edge.
    team.addButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return team.addMenu()->isVisible(); }));
    EXPECT_EQ(team.addMenu()->geometry().left(), team.addButton()->mapToGlobal(QPoint(0, 0)).x());
    team.addMenu()->actions().last()->trigger();
    team.addMenu()->hide();
    EXPECT_EQ(store->draft.team.last().key, QStringLiteral("custom")) << "\"Custom\" from the menu adds a custom row";
    team.removeMember(store->draft.team.last().id);

    team.addMember(QStringLiteral("custom"));
    ASSERT_EQ(team.cards().size(), 3);
    CallSheetTeamCard *custom = team.cards().last();
    EXPECT_TRUE(custom->roleNameField()->isVisibleTo(custom));
    EXPECT_EQ(custom->departmentPicker()->currentText(), QStringLiteral("Team"));
    EXPECT_FALSE(custom->nameField()->isVisibleTo(custom));
    EXPECT_FALSE(custom->detailsButton()->isVisibleTo(custom));
    // Return with "Team" leaves it unsettled; choosing a department settles it.
    custom->roleNameField()->setFocus();
    QTest::keyClicks(custom->roleNameField(), QStringLiteral("  Runner "));
    QTest::keyClick(custom->roleNameField(), Qt::Key_Return);
    EXPECT_FALSE(store->draft.team.last().customRoleLocked);
    custom->departmentPicker()->setCurrentIndex(custom->departmentPicker()->findText(QStringLiteral("Production")));
    emit custom->departmentPicker()->activated(custom->departmentPicker()->currentIndex());
    EXPECT_TRUE(store->draft.team.last().customRoleLocked);
    EXPECT_TRUE(custom->nameField()->isVisibleTo(custom));
    EXPECT_EQ(custom->roleLabel()->text(), QStringLiteral("RUNNER"));
    EXPECT_EQ(custom->removeButton()->toolTip(), plainToolTip(QStringLiteral("Remove Runner")));
    EXPECT_EQ(team.cards().at(1)->roleLabel()->text(), QStringLiteral("PHOTO ASSISTANT 1"));
}

// However the team is reordered, grown or shortened, the cards stand in
// the draft's order from top to bottom, an agent's "Represents" line right
// under its card.
TEST_F(CallSheetTeamWidgetTest, TheCardsStandInTheDraftsOrderAfterEveryChange)
{
    QList<CallSheetTeamRow> rows{teamRow("talent", 1, "Xan"), teamRow("hair", 1, "Cleo"), teamRow("custom", 1, "A"),
                                 teamRow("custom", 2, "B"), teamRow("custom", 3, "C"), teamRow("talent_agent", 1, "Ada")};
    const QUuid xan = QUuid::createUuid();
    rows[0].contactId = xan;
    rows[5].representedPeople = QList<CallSheetRepresentedPerson>{{xan, "Xan", {}}};
    const QUuid agent = rows[5].id;
    CallSheetTeamEditor &team = open(rows);
    ASSERT_FALSE(team.representsText(agent).isEmpty());
    const auto shownInOrder = [&] {
        QApplication::processEvents(); // a new card shows once the loop turns
        team.layout()->activate();
        int below = -1;
        for (const CallSheetTeamRow &shown : std::as_const(store->draft.team)) {
            const CallSheetTeamCard *card = team.card(shown.id);
            if (!card || card->mapTo(&team, QPoint()).y() <= below)
                return false;
            below = card->mapTo(&team, QPoint(0, card->height())).y();
            if (shown.id != agent)
                continue;
            const QList<QLabel *> labels = team.findChildren<QLabel *>();
            const auto line = std::find_if(labels.cbegin(), labels.cend(), [&](const QLabel *label) {
                return label->isVisibleTo(&team) && label->parentWidget() == &team
                    && label->text() == team.representsText(agent);
            });
            if (line == labels.cend() || (*line)->y() < below)
                return false;
            below = (*line)->geometry().bottom();
        }
        return true;
    };
    ASSERT_TRUE(shownInOrder());
    const auto moveRow = [&](int from, int to, bool before) {
        const QUuid target = row(to).id;
        return team.dropMember(callSheetTeamDragPayload(row(from).id), target, before);
    };
    struct Step {
        const char *name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first to the end", [&] { moveRow(0, 5, false); }},
        {"the last to the start", [&] { moveRow(5, 0, true); }},
        {"one up past two", [&] { moveRow(4, 2, true); }},
        {"one down past three", [&] { moveRow(1, 4, false); }},
        {"the agent before its talent", [&] {
             moveRow(int(std::find_if(store->draft.team.cbegin(), store->draft.team.cend(),
                                   [&](const CallSheetTeamRow &r) { return r.id == agent; })
                      - store->draft.team.cbegin()),
                  0, true);
         }},
        {"one added", [&] { team.addMember(QStringLiteral("custom")); }},
        {"one removed", [&] { team.removeMember(row(2).id); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_TRUE(shownInOrder());
        EXPECT_EQ(team.cards().size(), store->draft.team.size());
    }
}

TEST_F(CallSheetTeamWidgetTest, CardsTakeDropsByTheMeasuredHalfAndKeepOneMarker)
{
    CallSheetTeamEditor &team = open({teamRow("custom", 1, "A"), teamRow("custom", 2, "B"), teamRow("custom", 3, "C")});
    const QList<CallSheetTeamCard *> cards = team.cards();
    const QString payloadA = callSheetTeamDragPayload(row(0).id);

    team.insertMarkerChanged(CallSheetTeamInsert{row(1).id, true}, row(1).id);
    EXPECT_TRUE(cards.at(1)->isInsertTarget());
    team.insertMarkerChanged(std::nullopt, row(2).id);
    EXPECT_TRUE(team.insert()) << "a card that does not hold the marker cannot clear it";
    team.insertMarkerChanged(CallSheetTeamInsert{row(2).id, true}, row(2).id);
    EXPECT_FALSE(cards.at(1)->isInsertTarget());
    EXPECT_TRUE(cards.at(2)->isInsertTarget());

    // On the middle line counts as after.
    const qreal middle = cards.at(2)->height() * 0.5;
    EXPECT_TRUE(cards.at(2)->dropsBefore(middle - 1));
    EXPECT_FALSE(cards.at(2)->dropsBefore(middle));
    EXPECT_TRUE(cards.at(2)->acceptDrop({payloadA}, middle));
    QString order;
    for (const CallSheetTeamRow &shown : store->draft.team)
        order += shown.name;
    EXPECT_EQ(order, QStringLiteral("BCA"));
    EXPECT_FALSE(team.insert()) << "every drop clears the marker";
    EXPECT_EQ(team.cards().last()->rowId(), row(2).id) << "the cards follow the draft's order";

    team.insertMarkerChanged(CallSheetTeamInsert{row(0).id, true}, row(0).id);
    EXPECT_FALSE(team.cards().first()->acceptDrop({}, 1)) << "no text: refused";
    EXPECT_FALSE(team.insert());
    EXPECT_FALSE(team.cards().first()->acceptDrop({QStringLiteral("from another app")}, 1));
    const QPixmap preview = team.cards().at(1)->dragPreview();
    ASSERT_FALSE(preview.isNull());
    // The 340-point plate, its shadow falling below it: more of it under the
    // plate's bottom edge than over its top.
    const int margin = CallSheetTeamCard::dragPreviewMargin();
    const QImage picture = preview.toImage().scaled((preview.deviceIndependentSize()).toSize());
    EXPECT_EQ(picture.width(), 340 + 2 * margin);
    const int across = picture.width() / 2;
    const int below = qAlpha(picture.pixel(across, picture.height() - margin + 3));
    const int above = qAlpha(picture.pixel(across, margin - 3));
    EXPECT_GT(below, 0) << "a shadow under the plate";
    EXPECT_GT(below, above) << "the shadow falls downwards";
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "clear beyond the blur";

    team.cards().first()->removeButton()->click();
    EXPECT_EQ(store->draft.team.size(), 2) << "removed without asking";
}

TEST_F(CallSheetTeamWidgetTest, TheNameFieldSearchesAfterAPauseAndLinksOnlyAPickedContact)
{
    const QUuid ines = addContact(QStringLiteral("Ines Duval"), {{"primary_email", " ines@example.test "},
                                                                  {"organization", "Studio North"},
                                                                  {"phone", "0601"}});
    addContact(QStringLiteral("Inez Marr"));
    CallSheetTeamEditor &team = open({teamRow("talent", 1)});
    row(0).phone = QStringLiteral("0700");
    CallSheetTeamNameField *name = team.cards().first()->nameField();
    const auto searches = [this] { return standIn.callsOf(QStringLiteral("orvo_tovel_list_legacy_contacts")).size(); };

    name->edit()->setFocus();
    QTest::keyClicks(name->edit(), QStringLiteral("I"));
    QTest::qWait(400);
    EXPECT_EQ(searches(), 0) << "one character searches nothing";
    QTest::keyClicks(name->edit(), QStringLiteral("ne"));
    ASSERT_TRUE(waitUntil([&] { return name->matchButtons().size() == 2; }, kStandInFinishes));
    EXPECT_EQ(searches(), 1) << "the keystrokes inside the pause are one search";
    EXPECT_EQ(name->markText(), QString());
    EXPECT_FALSE(row(0).contactId) << "typing alone never links";

    documents->contactDietary.insert(uuidText(ines).toLower(),
                                     QJsonObject{{"out_contact_state", "recorded"},
                                                 {"out_contact_selections", QJsonArray{"vegan"}},
                                                 {"out_contact_note", "Oat milk"},
                                                 {"out_member_access", "omitted"},
                                                 {"out_source", "contact"}});
    QList<QPushButton *> matches = name->matchButtons();
    auto picked = std::find_if(matches.cbegin(), matches.cend(),
                               [](QPushButton *b) { return b->accessibleName() == QLatin1String("Ines Duval"); });
    ASSERT_NE(picked, matches.cend());
    (*picked)->click();
    EXPECT_EQ(row(0).contactId, ines);
    EXPECT_EQ(row(0).name, QStringLiteral("Ines Duval"));
    EXPECT_EQ(row(0).email, QStringLiteral("ines@example.test")) << "a blank e-mail filled, trimmed";
    EXPECT_EQ(row(0).phone, QStringLiteral("0700")) << "a phone on the row stays";
    EXPECT_FALSE(row(0).dietaryLoaded) << "pending until the contact's record is read";
    EXPECT_EQ(name->markText(), QStringLiteral("ON FILE"));
    EXPECT_TRUE(name->matchButtons().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return row(0).dietaryLoaded; }, kStandInFinishes));
    EXPECT_EQ(row(0).dietarySelections, QStringList{QStringLiteral("vegan")});
    EXPECT_TRUE(row(0).dietaryAdoptedFromContact);

    // One more character unlinks the person and resets what came with the contact.
    QTest::keyClicks(name->edit(), QStringLiteral("x"));
    EXPECT_FALSE(row(0).contactId);
    EXPECT_TRUE(row(0).dietarySelections.isEmpty());
    EXPECT_EQ(name->markText(), QString());
}

TEST_F(CallSheetTeamWidgetTest, DetailsFollowTheRowAndAnEmailEditUnlinks)
{
    CallSheetTeamRow custom = teamRow("custom", 1);
    custom.customLabel = QStringLiteral("Runner");
    custom.department = QStringLiteral("production");
    custom.customRoleLocked = true;
    CallSheetTeamEditor &team = open({custom, teamRow("photographer", 1)});
    team.cards().first()->detailsButton()->click();
    CallSheetTeamDetails *details = team.cards().first()->details();
    ASSERT_TRUE(details);
    EXPECT_EQ(team.cards().first()->detailsButton()->text(), QStringLiteral("Close"));
    EXPECT_FALSE(details->departmentHeader()->isHidden());
    EXPECT_EQ(details->departmentLabel()->text(), QStringLiteral("Production"));
    EXPECT_TRUE(details->saveContact()->isHidden()) << "no name, no offer";
    QTest::keyClicks(team.cards().first()->nameField()->edit(), QStringLiteral("Sam"));
    EXPECT_FALSE(details->saveContact()->isHidden());

    team.cards().at(1)->detailsButton()->click();
    CallSheetTeamDetails *photo = team.cards().at(1)->details();
    EXPECT_TRUE(photo->departmentHeader()->isHidden()) << "only a custom role shows its department";
    row(1).name = QStringLiteral("Ines");
    row(1).contactId = QUuid::createUuid();
    emit store->changed();
    EXPECT_TRUE(photo->saveContact()->isHidden()) << "a Directory contact is filed already";
    QTest::keyClicks(photo->phoneField()->field(), QStringLiteral("06"));
    EXPECT_TRUE(row(1).contactId) << "the phone keeps the link";
    QTest::keyClicks(photo->emailField()->field(), QStringLiteral("i"));
    EXPECT_FALSE(row(1).contactId) << "another address is another person";
    EXPECT_EQ(row(1).email, QStringLiteral("i"));

    OrvoVerifiedAddress place;
    place.googlePlaceId = QStringLiteral("place-1");
    place.addressLine1 = QStringLiteral("12 Rue Daguerre");
    place.lat = 48.83;
    photo->applyCallLocation(place);
    EXPECT_EQ(row(1).callLocationName, QStringLiteral("12 Rue Daguerre"));
    EXPECT_EQ(row(1).callLocationPlaceId, QStringLiteral("place-1"));
    EXPECT_FALSE(row(1).callLocationLng);
    place.addressLine1 = QStringLiteral("Elsewhere");
    photo->applyCallLocation(place);
    EXPECT_EQ(row(1).callLocationName, QStringLiteral("12 Rue Daguerre")) << "a name present stays";
}

struct DietaryStateCase
{
    const char *name;
    std::function<void(CallSheetTeamRow &)> set;
    bool failure;
    bool ready;
    bool member;
    bool none;
    bool clear;
    bool replace;
    bool hint;
};

TEST_F(CallSheetTeamWidgetTest, TheDietaryEditorShowsTheRowsState)
{
    const std::vector<DietaryStateCase> cases{
        {"new row", [](CallSheetTeamRow &) {}, false, true, false, true, false, false, false},
        {"pending", [](CallSheetTeamRow &r) { r.dietaryLoaded = false; }, false, false, false, false, false, false,
         false},
        {"failed", [](CallSheetTeamRow &r) {
             r.dietaryLoaded = false;
             r.dietaryLoadFailed = true;
         },
         true, false, false, false, false, false, false},
        {"member", [](CallSheetTeamRow &r) {
             r.dietarySource = QStringLiteral("member");
             r.dietaryMemberAccess = QStringLiteral("recorded");
             r.dietaryMemberSelections = {QStringLiteral("halal")};
             r.dietaryMemberNote = QStringLiteral("No sesame");
         },
         false, true, true, false, false, false, false},
        {"contact with saved preferences", [](CallSheetTeamRow &r) {
             r.dietarySource = QStringLiteral("contact");
             r.dietaryContactState = QStringLiteral("recorded");
             r.dietarySelections = {QStringLiteral("vegan")};
             r.dietaryApplicableContactNote = QStringLiteral("Oat milk");
         },
         false, true, false, true, true, true, false},
        {"linked contact with nothing saved, none confirmed", [](CallSheetTeamRow &r) {
             r.contactId = QUuid::createUuid();
             r.dietaryConfirmedNone = true;
         },
         false, true, false, true, true, false, true},
        {"a note alone shows no hint", [](CallSheetTeamRow &r) {
             r.contactId = QUuid::createUuid();
             r.dietaryNote = QStringLiteral("Late lunch");
         },
         false, true, false, true, true, false, false},
    };
    for (const DietaryStateCase &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetTeamRow shown = teamRow("talent", 1, "Ines");
        c.set(shown);
        store->draft.team = {shown};
        CallSheetDietaryEditor dietary(*store, shown.id, [this] { emit store->changed(); });
        dietary.show();
        EXPECT_EQ(!dietary.failureLabel()->isHidden() && dietary.failureLabel()->isVisibleTo(&dietary), c.failure);
        EXPECT_EQ(dietary.noteField()->isVisibleTo(&dietary), c.ready);
        if (!c.ready)
            continue;
        EXPECT_EQ(dietary.memberLabel()->isVisibleTo(&dietary), c.member);
        EXPECT_EQ(dietary.optionBox(QStringLiteral("vegetarian"))->isEnabled(), !c.member);
        EXPECT_EQ(dietary.noneBox()->isVisibleTo(&dietary), c.none);
        EXPECT_EQ(dietary.clearButton()->isVisibleTo(&dietary), c.clear);
        EXPECT_EQ(dietary.replaceBox()->isVisibleTo(&dietary), c.replace);
        EXPECT_EQ(dietary.hintLabel()->isVisibleTo(&dietary), c.hint);
        if (c.member) {
            EXPECT_TRUE(dietary.optionBox(QStringLiteral("halal"))->isChecked());
            EXPECT_EQ(dietary.memberNoteLabel()->text(), QStringLiteral("No sesame"));
        }
    }
}

TEST_F(CallSheetTeamWidgetTest, DietaryChoicesWriteTheRowAndAFailedReadRetries)
{
    CallSheetTeamRow shown = teamRow("talent", 1, "Ines");
    shown.dietarySource = QStringLiteral("contact");
    shown.dietaryContactState = QStringLiteral("recorded");
    shown.dietaryAdoptedFromContact = true;
    shown.dietarySelections = {QStringLiteral("vegan")};
    store->draft.team = {shown};
    CallSheetDietaryEditor dietary(*store, shown.id, [this] { emit store->changed(); });
    CallSheetTeamRow &held = row(0);

    dietary.noteField()->field()->setFocus();
    QTest::keyClicks(dietary.noteField()->field(), QStringLiteral("Late"));
    EXPECT_TRUE(held.dietaryAdoptedFromContact) << "a note keeps the contact's answer taken over";
    dietary.noneBox()->click();
    EXPECT_TRUE(held.dietaryConfirmedNone);
    EXPECT_TRUE(held.dietarySelections.isEmpty());
    EXPECT_EQ(held.dietaryNote, QStringLiteral("Late")) << "the note stays";
    EXPECT_FALSE(held.dietaryAdoptedFromContact);
    dietary.optionBox(QStringLiteral("kosher"))->click();
    dietary.optionBox(QStringLiteral("vegetarian"))->click();
    EXPECT_FALSE(held.dietaryConfirmedNone);
    EXPECT_EQ(held.dietarySelections, (QStringList{"kosher", "vegetarian"})) << "in the order checked";
    held.dietarySelections.append(QStringLiteral("kosher"));
    dietary.optionBox(QStringLiteral("kosher"))->click();
    EXPECT_EQ(held.dietarySelections, QStringList{QStringLiteral("vegetarian")}) << "every copy goes";
    dietary.replaceBox()->click();
    EXPECT_TRUE(held.dietaryReplaceContact);
    dietary.clearButton()->click();
    EXPECT_TRUE(held.dietaryRequirementsCleared);
    EXPECT_TRUE(held.dietarySelections.isEmpty());
    EXPECT_TRUE(held.dietaryNote.isEmpty());
    EXPECT_FALSE(held.dietaryReplaceContact);
    EXPECT_FALSE(dietary.clearButton()->isVisibleTo(&dietary));
    EXPECT_TRUE(dietary.replaceBox()->isVisibleTo(&dietary)) << "the contact line stays";

    // A failed contact read: Retry reads again and the answer lands.
    const QUuid contact = QUuid::createUuid();
    held.contactId = contact;
    held.dietaryLoaded = false;
    held.dietaryLoadFailed = true;
    held.dietaryFailure = QStringLiteral("contact");
    held.dietaryFailedContactId = contact;
    dietary.sync();
    dietary.optionBox(QStringLiteral("vegan"))->setChecked(true);
    EXPECT_TRUE(held.dietarySelections.isEmpty()) << "a row that is not ready takes no writes";
    documents->contactDietary.insert(uuidText(contact).toLower(),
                                     QJsonObject{{"out_contact_state", "none"},
                                                 {"out_member_access", "omitted"},
                                                 {"out_source", "contact"}});
    dietary.retryButton()->click();
    EXPECT_FALSE(held.dietaryLoadFailed) << "pending again";
    ASSERT_TRUE(waitUntil([&] { return row(0).dietaryLoaded; }, kStandInFinishes));
    EXPECT_TRUE(row(0).dietaryConfirmedNone);
}

PersonRepresentation agencyOnly()
{
    PersonRepresentation record;
    record.canWrite = true;
    record.agencies = QList<PersonRepresentation::Agency>{{QUuid::createUuid(), QStringLiteral("North Models")},
                                                          {QUuid::createUuid(), QStringLiteral("Wave")}};
    return record;
}

TEST_F(CallSheetTeamWidgetTest, TheAgentChoiceOffersWhatTheRecordHolds)
{
    CallSheetTeamRow talent = teamRow("talent", 1, "Ines");
    talent.contactId = QUuid::createUuid();
    store->draft.team = {talent};
    CallSheetAgentChoice choice(*store, [this] { emit store->changed(); }, [] {},
                                std::make_shared<EditorialService>(*http));
    const auto inputs = [&](std::optional<PersonRepresentation> record, bool failed = false) {
        choice.setInputs({store->draft.team.first(), std::nullopt, std::move(record), failed});
    };

    inputs(agencyOnly());
    EXPECT_EQ(choice.noteLines(), (QStringList{"North Models \u00B7 Agent unknown", "Wave \u00B7 Agent unknown"}));
    EXPECT_EQ(choice.buttonCaptions(), QStringList{QStringLiteral("Add agent")});

    PersonRepresentation manager = agencyOnly();
    manager.manual = {RepresentationFact{QStringLiteral("manager"), QStringLiteral("Mo"), {}, {}}};
    inputs(manager);
    EXPECT_EQ(choice.noteLines(), QStringList{QStringLiteral("Review agent for this shoot day")});
    choice.toggleChooser();
    EXPECT_EQ(choice.buttonCaptions(), QStringList{QStringLiteral("Cancel")}) << "a manager is no agent option";
    choice.toggleChooser();
    // A typed-in agent's "&" shows as typed and makes no shortcut.
    PersonRepresentation typedIn = agencyOnly();
    typedIn.manual = {RepresentationFact{QStringLiteral("agent"), QStringLiteral("Mo & Co"), {}, {}}};
    inputs(typedIn);
    choice.toggleChooser();
    QAbstractButton *typedAgent = choice.button(QStringLiteral("Mo & Co \u00B7 Manual entry"));
    ASSERT_TRUE(typedAgent) << choice.buttonCaptions().join(u'|').toStdString();
    EXPECT_TRUE(QKeySequence::mnemonic(typedAgent->text()).isEmpty()) << typedAgent->text().toStdString();
    choice.toggleChooser();

    inputs(std::nullopt, true);
    EXPECT_TRUE(choice.button(QStringLiteral("Agent details unavailable \u00B7 Retry")));
    choice.toggleChooser();
    EXPECT_TRUE(choice.button(QStringLiteral("Reload representation")));
    choice.toggleChooser();

    // The preferred agent link: "Use …" fills the agent row at once.
    PersonRepresentation linked = agencyOnly();
    linked.agencies = QList<PersonRepresentation::Agency>{linked.agencies->first()};
    PersonRepresentation::Link link;
    link.id = QUuid::createUuid();
    link.capacity = QStringLiteral("agent");
    link.agency = QStringLiteral("North Models");
    link.agencyId = linked.agencies->first().id;
    link.person.state = QStringLiteral("available");
    link.person.name = QStringLiteral("Ana Agent");
    link.person.contactId = QUuid::createUuid();
    linked.links = {link};
    inputs(linked);
    ASSERT_TRUE(choice.button(QStringLiteral("Use Ana Agent")));
    choice.button(QStringLiteral("Use Ana Agent"))->click();
    ASSERT_EQ(store->draft.team.size(), 2);
    EXPECT_EQ(store->draft.team.at(1).name, QStringLiteral("Ana Agent"));
    EXPECT_EQ(store->draft.team.at(1).customLabel, QStringLiteral("Agent for Ines"));
    inputs(linked);
    EXPECT_EQ(choice.noteLines(), QStringList{QStringLiteral("North Models")});
    EXPECT_TRUE(choice.button(QStringLiteral("Change Ana Agent for this day")));
    EXPECT_FALSE(choice.button(QStringLiteral("Use Ana Agent")));
    EXPECT_FALSE(choice.isShowing());

    // Choosing the subject's own contact is refused; the team stays.
    const QList<CallSheetTeamRow> before = store->draft.team;
    choice.button(QStringLiteral("Change Ana Agent for this day"))->click();
    EXPECT_TRUE(choice.rememberBox()->isHidden()) << "not offered while replacing";
    EditorialIdentity self;
    self.state = QStringLiteral("available");
    self.name = QStringLiteral("Ines");
    self.contactId = talent.contactId;
    choice.choose(self, false, std::nullopt, std::nullopt);
    EXPECT_EQ(store->draft.team, before);
    EXPECT_TRUE(choice.isShowing());
    EXPECT_EQ(choice.error(), QString::fromLatin1(CallSheetAgentChoice::kRefusedText));
    choice.toggleChooser();
    choice.toggleChooser();
    EXPECT_TRUE(choice.noteLines().contains(QString::fromLatin1(CallSheetAgentChoice::kRefusedText)))
        << "the message waits for a choice that succeeds";

    // Typed details: spaces alone offer nothing; the typed name keeps its spaces.
    QTest::keyClicks(choice.queryField(), QStringLiteral("   "));
    EXPECT_FALSE(choice.button(QStringLiteral("Use entered details")));
    choice.queryField()->clear();
    QTest::keyClicks(choice.queryField(), QStringLiteral(" Bo Booker "));
    ASSERT_TRUE(choice.button(QStringLiteral("Use entered details")));
    choice.button(QStringLiteral("Use entered details"))->click();
    EXPECT_FALSE(choice.error());
    const auto booker = std::find_if(store->draft.team.cbegin(), store->draft.team.cend(),
                                     [](const CallSheetTeamRow &r) { return r.name == QLatin1String(" Bo Booker "); });
    EXPECT_NE(booker, store->draft.team.cend());
}

// The chooser's Directory search lists its matches under the search field,
// over what follows; the keys pick one, which becomes the talent's agent.
TEST_F(CallSheetTeamWidgetTest, TheAgentSearchListsTheDirectoryUnderTheFieldAndAPickChoosesIt)
{
    const QUuid bo = addContact(QStringLiteral("Bo Booker"));
    CallSheetTeamRow talent = teamRow("talent", 1, "Ines");
    talent.contactId = QUuid::createUuid();
    store->draft.team = {talent};
    CallSheetAgentChoice choice(*store, [this] { emit store->changed(); }, [] {},
                                std::make_shared<EditorialService>(*http));
    choice.setInputs({store->draft.team.first(), std::nullopt, agencyOnly(), false});
    choice.resize(420, 360);
    choice.show();
    QApplication::setActiveWindow(&choice);
    choice.toggleChooser();
    choice.queryField()->setFocus();
    QTest::keyClicks(choice.queryField(), QStringLiteral("Booker"));
    TovelSearchSuggestions *list = choice.matchList();
    ASSERT_TRUE(waitUntil([&] { return list->listVisible(); }, kStandInFinishes));
    ASSERT_EQ(list->choices().size(), 1);
    EXPECT_EQ(list->choices().first().title, QStringLiteral("Bo Booker"));
    const QWidget *surface = list->surface();
    const QPoint fieldBottom = choice.queryField()->mapTo(choice.window(), QPoint(0, choice.queryField()->height()));
    EXPECT_GE(surface->mapTo(choice.window(), QPoint(0, 0)).y(), fieldBottom.y()) << "under the field";
    EXPECT_TRUE(choice.buttonCaptions().filter(QStringLiteral("Booker")).isEmpty()) << "no button per match";

    QTest::keyClick(choice.queryField(), Qt::Key_Down);
    QTest::keyClick(choice.queryField(), Qt::Key_Return);
    ASSERT_EQ(store->draft.team.size(), 2);
    EXPECT_EQ(store->draft.team.at(1).name, QStringLiteral("Bo Booker"));
    EXPECT_EQ(store->draft.team.at(1).contactId, bo);
    EXPECT_FALSE(choice.isShowing());
    EXPECT_FALSE(list->listVisible()) << "the list goes with the chooser";
}

TEST_F(CallSheetTeamWidgetTest, TheEditorHandsEachSubjectItsLookedUpRecord)
{
    const QUuid ines = addContact(QStringLiteral("Ines"));
    directory->representations.insert(uuidText(ines).toLower(),
                                      QJsonObject{{"links", QJsonArray()},
                                                  {"represents", QJsonArray()},
                                                  {"manual", QJsonArray()},
                                                  {"member_shared", QJsonArray()},
                                                  {"can_write", true},
                                                  {"agencies", QJsonArray{QJsonObject{
                                                                   {"id", uuidText(QUuid::createUuid()).toLower()},
                                                                   {"name", "North Models"}}}}});
    CallSheetTeamRow talent = teamRow("talent", 1, "Ines");
    talent.contactId = ines;
    CallSheetTeamEditor &team = open({talent, teamRow("talent_agent", 1)});
    ASSERT_TRUE(team.agentChoice(row(0).id));
    ASSERT_TRUE(team.agentChoice(row(1).id)) << "the agent row chooses for the one talent";
    ASSERT_TRUE(waitUntil([&] { return team.agentChoice(row(0).id)->noteLines()
                                       == QStringList{QStringLiteral("North Models \u00B7 Agent unknown")}; },
                          kStandInFinishes));
    EXPECT_TRUE(team.agentChoice(row(1).id)->button(QStringLiteral("Choose agent for Ines")));

    // The talent's contact goes: no subject, no panel.
    row(0).contactId.reset();
    emit store->changed();
    EXPECT_FALSE(team.agentChoice(row(0).id));
    EXPECT_FALSE(team.agentChoice(row(1).id));
}

// The team editor in both themes (build/tests/publishing/screenshots/publishing/):
// a linked row with its details and dietary needs open, a talent with its
// agent chooser open, an agent row and a custom role being named.
TEST_F(CallSheetTeamWidgetTest, Screenshots)
{
    const QUuid ines = addContact(QStringLiteral("Ines Duval"), {{"primary_email", "ines@example.test"}});
    const QUuid yara = addContact(QStringLiteral("Yara Okafor"));
    const QUuid agency = QUuid::createUuid();
    directory->representations.insert(
        uuidText(yara).toLower(),
        QJsonObject{{"links", QJsonArray{QJsonObject{
                                  {"id", uuidText(QUuid::createUuid()).toLower()},
                                  {"revision", 1},
                                  {"capacity", "agent"},
                                  {"scope", "Editorial"},
                                  {"agency", "North Models"},
                                  {"agency_id", uuidText(agency).toLower()},
                                  {"person", QJsonObject{{"state", "available"}, {"name", "Ana Agent"}}}}}},
                    {"represents", QJsonArray()},
                    {"manual", QJsonArray{QJsonObject{{"capacity", "agent"}, {"name", "Bo Booker"}}}},
                    {"member_shared", QJsonArray()},
                    {"can_write", true},
                    {"agencies", QJsonArray{QJsonObject{{"id", uuidText(agency).toLower()}, {"name", "North Models"}}}}});
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    const auto make = [&](QWidget &window) -> QWidget * {
        CallSheetTeamRow photographer = teamRow("photographer", 1, "Ines Duval");
        photographer.contactId = ines;
        photographer.email = QStringLiteral("ines@example.test");
        photographer.dietarySelections = {QStringLiteral("vegan"), QStringLiteral("gluten_free")};
        photographer.dietaryContactState = QStringLiteral("recorded");
        photographer.dietarySource = QStringLiteral("contact");
        photographer.dietaryApplicableContactNote = QStringLiteral("Oat milk in coffee, please.");
        CallSheetTeamRow assistant = teamRow("photo_assistant", 1, "Sam Reyes");
        CallSheetTeamRow talent = teamRow("talent", 1, "Yara Okafor");
        talent.contactId = yara;
        CallSheetTeamRow agent = teamRow("talent_agent", 1, "Lou Agent");
        agent.representedPeople = QList<CallSheetRepresentedPerson>{{yara, QStringLiteral("Yara Okafor"), {}}};
        CallSheetTeamRow custom = teamRow("custom", 1);
        custom.customLabel = QStringLiteral("Runner");
        store->draft.team = {photographer, assistant, talent, agent, custom};
        auto *shown = new CallSheetTeamEditor(*store, nullptr, &window);
        shown->cards().first()->detailsButton()->click();
        return shown;
    };
    const auto settled = [&](QWidget &window) -> QWidget * {
        auto *shown = window.findChild<CallSheetTeamEditor *>();
        CallSheetAgentChoice *choice = shown->agentChoice(store->draft.team.at(2).id);
        EXPECT_TRUE(choice);
        EXPECT_TRUE(waitUntil([&] { return shown->lookups().record(yara).has_value(); }, kStandInFinishes));
        if (choice && !choice->isShowing())
            choice->toggleChooser();
        // The Directory search with its matches listed under the field.
        if (choice && choice->queryField()->text().isEmpty()) {
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            choice->queryField()->setFocus();
            QTest::keyClicks(choice->queryField(), QStringLiteral("Ines"));
            EXPECT_TRUE(waitUntil([&] { return choice->matchList()->listVisible(); }, kStandInFinishes));
        }
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("callsheet-team-editor"), make, QSize(680, 1180), settled);
}

} // namespace
} // namespace orvo::test
