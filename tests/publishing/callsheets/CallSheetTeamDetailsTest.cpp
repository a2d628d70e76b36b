// A team row's dietary editor and agent choice, and the team editor's
// screenshots.
#include "publishing/callsheets/CallSheetTeamFixture.h"
#include "support/GroundClicks.h"

#include <QLineEdit>

namespace orvo::test {
namespace {

// One table entry: set turns a fresh talent row into the state under test, and the flags say which
// parts of the editor must then show.
struct DietaryStateCase
{
    const char *name;
    std::function<void(CallSheetTeamRow &)> set;
    bool failure;
    // When false, only failure and this flag are checked, because the loop skips the rest for a
    // row that is not ready.
    bool ready;
    bool member;
    bool none;
    bool clear;
    bool replace;
    bool hint;
};

TEST_F(CallSheetTeamWidgetTest, TheDietaryEditorShowsTheRowsState)
{
    // The flags follow the struct's order: failure, ready, member, none, clear, replace, hint. The
    // new row therefore expects just the note field and the none box, and the saved contact row
    // expects those two plus the clear button and the replace box.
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
        // The editor is given a row id, not the row, so the row has to be in the draft before the
        // editor is built.
        store->draft.team = {shown};
        CallSheetDietaryEditor dietary(*store, shown.id, [this] { emit store->changed(); });
        dietary.show();
        // isVisibleTo asks whether the label would show along with the editor, so a hidden parent
        // in between counts as hidden too.
        EXPECT_EQ(!dietary.failureLabel()->isHidden() && dietary.failureLabel()->isVisibleTo(&dietary), c.failure);
        EXPECT_EQ(dietary.noteField()->isVisibleTo(&dietary), c.ready);
        if (!c.ready)
            continue;
        EXPECT_EQ(dietary.memberLabel()->isVisibleTo(&dietary), c.member);
        // A member's own answer is shown but cannot be edited here: the option boxes stay in
        // place, disabled. Vegetarian is probed because no case selects it.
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
    // The row starts with the contact's vegan answer already taken over, so the steps below can
    // show which edits break that tie and which leave it.
    CallSheetTeamRow shown = teamRow("talent", 1, "Ines");
    shown.dietarySource = QStringLiteral("contact");
    shown.dietaryContactState = QStringLiteral("recorded");
    shown.dietaryAdoptedFromContact = true;
    shown.dietarySelections = {QStringLiteral("vegan")};
    store->draft.team = {shown};
    CallSheetDietaryEditor dietary(*store, shown.id, [this] { emit store->changed(); });
    // A reference rather than a copy, so the expectations below see what the editor writes into
    // the draft.
    CallSheetTeamRow &held = row(0);

    dietary.noteField()->field()->setFocus();
    QTest::keyClicks(dietary.noteField()->field(), QStringLiteral("Late"));
    EXPECT_TRUE(held.dietaryAdoptedFromContact) << "a note keeps the contact's answer taken over";
    // Confirming none drops the vegan selection and ends the adoption from the contact, but it
    // must not touch the note typed just before.
    dietary.noneBox()->click();
    EXPECT_TRUE(held.dietaryConfirmedNone);
    EXPECT_TRUE(held.dietarySelections.isEmpty());
    EXPECT_EQ(held.dietaryNote, QStringLiteral("Late")) << "the note stays";
    EXPECT_FALSE(held.dietaryAdoptedFromContact);
    // Checking an option withdraws the confirmed none, since the two contradict each other. The
    // clicks run kosher, then vegetarian, and the list must keep that order.
    dietary.optionBox(QStringLiteral("kosher"))->click();
    dietary.optionBox(QStringLiteral("vegetarian"))->click();
    EXPECT_FALSE(held.dietaryConfirmedNone);
    EXPECT_EQ(held.dietarySelections, (QStringList{"kosher", "vegetarian"})) << "in the order checked";
    // Plants a duplicate, which makes the list kosher, vegetarian, kosher. Unchecking kosher has
    // to remove both copies, or the row would still hold a choice whose box is unchecked.
    held.dietarySelections.append(QStringLiteral("kosher"));
    dietary.optionBox(QStringLiteral("kosher"))->click();
    EXPECT_EQ(held.dietarySelections, QStringList{QStringLiteral("vegetarian")}) << "every copy goes";
    dietary.replaceBox()->click();
    EXPECT_TRUE(held.dietaryReplaceContact);
    // Clearing resets more than the selections: the note and the replace flag set one step earlier
    // go as well, and the row records that its requirements were cleared.
    dietary.clearButton()->click();
    EXPECT_TRUE(held.dietaryRequirementsCleared);
    EXPECT_TRUE(held.dietarySelections.isEmpty());
    EXPECT_TRUE(held.dietaryNote.isEmpty());
    EXPECT_FALSE(held.dietaryReplaceContact);
    EXPECT_FALSE(dietary.clearButton()->isVisibleTo(&dietary));
    EXPECT_TRUE(dietary.replaceBox()->isVisibleTo(&dietary)) << "the contact line stays";

    // A failed contact read: Retry reads again and the answer lands.
    const QUuid contact = QUuid::createUuid();
    // These fields together describe a failed contact read. The failed id equals the row's current
    // contact, so the failure belongs to the contact the row still has.
    held.contactId = contact;
    held.dietaryLoaded = false;
    held.dietaryLoadFailed = true;
    held.dietaryFailure = QStringLiteral("contact");
    held.dietaryFailedContactId = contact;
    // The fields were written behind the editor's back, so it has to be told to take up the row's
    // state again.
    dietary.sync();
    // setChecked changes a box even while it is disabled, where click() would do nothing. The row
    // staying empty therefore does not rest on the box being disabled.
    dietary.optionBox(QStringLiteral("vegan"))->setChecked(true);
    EXPECT_TRUE(held.dietarySelections.isEmpty()) << "a row that is not ready takes no writes";
    // The answer is in place before Retry is clicked, so the new read finds it. A contact state of
    // none arrives in the row as dietaryConfirmedNone.
    documents->contactDietary.insert(uuidText(contact).toLower(),
                                     QJsonObject{{"out_contact_state", "none"},
                                                 {"out_member_access", "omitted"},
                                                 {"out_source", "contact"}});
    dietary.retryButton()->click();
    // Checked straight after the click, before waiting: Retry drops the failure at once and does
    // not hold it until the answer lands.
    EXPECT_FALSE(held.dietaryLoadFailed) << "pending again";
    ASSERT_TRUE(waitUntil([&] { return row(0).dietaryLoaded; }, kStandInFinishes));
    EXPECT_TRUE(row(0).dietaryConfirmedNone);
}

// Retry and Clear requirements hide once clicked: the click leaves the keys
// in the row's field the operator is typing in, and Tab still stops at each.
TEST_F(CallSheetTeamWidgetTest, TheDietaryButtonsLeaveTheKeysInTheField)
{
    // set brings the row into a state where the button shows. button is a function because the
    // editor it looks in does not exist yet when the table is built.
    struct Case
    {
        const char *name;
        std::function<void(CallSheetTeamRow &)> set;
        std::function<QAbstractButton *(CallSheetDietaryEditor &)> button;
    };
    const QList<Case> cases{
        {"retry",
         [this](CallSheetTeamRow &r) {
             // The dereference relies on the loop giving the row a contact before it calls set.
             const QUuid contact = *r.contactId;
             r.dietaryLoaded = false;
             r.dietaryLoadFailed = true;
             r.dietaryFailure = QStringLiteral("contact");
             r.dietaryFailedContactId = contact;
             // Without an answer for this contact there would be nothing for the retried read to
             // return, and the test needs that read to succeed so that the button hides.
             documents->contactDietary.insert(uuidText(contact).toLower(),
                                              QJsonObject{{"out_contact_state", "none"},
                                                          {"out_member_access", "omitted"},
                                                          {"out_source", "contact"}});
         },
         [](CallSheetDietaryEditor &dietary) -> QAbstractButton * { return dietary.retryButton(); }},
        {"clear requirements", [](CallSheetTeamRow &r) { r.dietarySelections = {QStringLiteral("vegan")}; },
         [](CallSheetDietaryEditor &dietary) -> QAbstractButton * { return dietary.clearButton(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetTeamRow shown = teamRow("talent", 1, "Ines");
        shown.contactId = QUuid::createUuid();
        CallSheetTeamEditor &team = open({shown});
        // A widget has keyboard focus only while its window is active, so the hasFocus checks
        // below would fail in an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&team));
        team.cards().first()->detailsButton()->click();
        CallSheetTeamDetails *details = team.cards().first()->details();
        ASSERT_TRUE(details);
        // The state is set once the row is in the store and the details are open, and the signal
        // then makes the open editor show it. That way the button appears in a live editor, as it
        // would in use.
        c.set(row(0));
        emit store->changed();
        ASSERT_TRUE(waitUntil([&] { return details->isVisible(); }, kStandInFinishes));
        CallSheetDietaryEditor *dietary = details->dietary();
        QLineEdit *field = details->phoneField()->field();
        QAbstractButton *button = c.button(*dietary);
        ASSERT_TRUE(button->isVisible());
        field->setFocus(Qt::TabFocusReason);
        // Each Tab goes to whichever widget has the focus at that moment. The limit of 20 turns an
        // unreachable button into a failed expectation instead of an endless loop.
        for (int tabs = 0; tabs < 20 && !button->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(button->hasFocus()) << "Tab reaches it";

        // The tabbing left the focus on the button, so this click brings it back to the field
        // before anything is typed.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QStringLiteral("06"));
        // Qt hands the focus on when the widget holding it is hidden. If the click gave the button
        // the focus, hiding it would send the keys somewhere other than the phone field.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !button->isVisible(); }, kStandInFinishes));
        EXPECT_TRUE(field->hasFocus()) << "the keys went to " << keysHolder();
        EXPECT_EQ(row(0).phone, QStringLiteral("06"));
        // Lets the retried read finish within its own case, so it does not run on into the next
        // one.
        ASSERT_TRUE(waitUntil([&] { return row(0).dietaryLoaded; }, kStandInFinishes)) << "the read ends";
    }
}

// A writable record with two agencies and neither links nor manual entries. Tests copy it and add
// the one thing they are about.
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
    // Takes the subject from the draft on every call, so a call made after a change hands over the
    // current row. A missing record with failed set stands for a lookup that did not succeed.
    const auto inputs = [&](std::optional<PersonRepresentation> record, bool failed = false) {
        choice.setInputs({store->draft.team.first(), std::nullopt, std::move(record), failed});
    };

    // With agencies but nobody named at them, the panel gives one line per agency, and the only
    // action is to add an agent.
    inputs(agencyOnly());
    EXPECT_EQ(choice.noteLines(), (QStringList{"North Models \u00B7 Agent unknown", "Wave \u00B7 Agent unknown"}));
    EXPECT_EQ(choice.buttonCaptions(), QStringList{QStringLiteral("Add agent")});

    // A manual manager entry changes the closed panel to a single review line. The opened chooser
    // still has nothing but Cancel, because the entry's capacity is manager and not agent.
    PersonRepresentation manager = agencyOnly();
    manager.manual = {RepresentationFact{QStringLiteral("manager"), QStringLiteral("Mo"), {}, {}}};
    inputs(manager);
    EXPECT_EQ(choice.noteLines(), QStringList{QStringLiteral("Review agent for this shoot day")});
    choice.toggleChooser();
    EXPECT_EQ(choice.buttonCaptions(), QStringList{QStringLiteral("Cancel")}) << "a manager is no agent option";
    // Closes the chooser again. The toggles come in pairs so that each block starts from a closed
    // one.
    choice.toggleChooser();
    // A typed-in agent's "&" shows as typed and makes no shortcut.
    PersonRepresentation typedIn = agencyOnly();
    typedIn.manual = {RepresentationFact{QStringLiteral("agent"), QStringLiteral("Mo & Co"), {}, {}}};
    inputs(typedIn);
    choice.toggleChooser();
    QAbstractButton *typedAgent = choice.button(QStringLiteral("Mo & Co \u00B7 Manual entry"));
    ASSERT_TRUE(typedAgent) << choice.buttonCaptions().join(u'|').toStdString();
    // In button text Qt takes a single "&" as the mark of a shortcut and "&&" as a literal one.
    // mnemonic() gives an empty sequence only when no shortcut is marked, so this fails if the
    // name goes in unescaped.
    EXPECT_TRUE(QKeySequence::mnemonic(typedAgent->text()).isEmpty()) << typedAgent->text().toStdString();
    choice.toggleChooser();

    // A failed lookup has two captions: the closed panel offers a retry in its own line, and the
    // open chooser offers to reload.
    inputs(std::nullopt, true);
    EXPECT_TRUE(choice.button(QStringLiteral("Agent details unavailable \u00B7 Retry")));
    choice.toggleChooser();
    EXPECT_TRUE(choice.button(QStringLiteral("Reload representation")));
    choice.toggleChooser();

    // The preferred agent link: "Use …" fills the agent row at once.
    PersonRepresentation linked = agencyOnly();
    // Cut down to one agency, whose id the link below repeats, so the link and the agency list
    // speak of the same agency.
    linked.agencies = QList<PersonRepresentation::Agency>{linked.agencies->first()};
    PersonRepresentation::Link link;
    link.id = QUuid::createUuid();
    link.capacity = QStringLiteral("agent");
    link.agency = QStringLiteral("North Models");
    link.agencyId = linked.agencies->first().id;
    // The person is available and has a contact, and the panel offers them by name without the
    // chooser being opened.
    link.person.state = QStringLiteral("available");
    link.person.name = QStringLiteral("Ana Agent");
    link.person.contactId = QUuid::createUuid();
    linked.links = {link};
    inputs(linked);
    ASSERT_TRUE(choice.button(QStringLiteral("Use Ana Agent")));
    choice.button(QStringLiteral("Use Ana Agent"))->click();
    // The talent stays at index 0 and the agent is appended at index 1, labelled with the
    // subject's name.
    ASSERT_EQ(store->draft.team.size(), 2);
    EXPECT_EQ(store->draft.team.at(1).name, QStringLiteral("Ana Agent"));
    EXPECT_EQ(store->draft.team.at(1).customLabel, QStringLiteral("Agent for Ines"));
    // The same record again, but the draft now holds an agent row. The offer turns from Use into
    // Change, and the agency line loses its "Agent unknown".
    inputs(linked);
    EXPECT_EQ(choice.noteLines(), QStringList{QStringLiteral("North Models")});
    EXPECT_TRUE(choice.button(QStringLiteral("Change Ana Agent for this day")));
    EXPECT_FALSE(choice.button(QStringLiteral("Use Ana Agent")));
    EXPECT_FALSE(choice.isShowing());

    // Choosing the subject's own contact is refused; the team stays.
    const QList<CallSheetTeamRow> before = store->draft.team;
    choice.button(QStringLiteral("Change Ana Agent for this day"))->click();
    // The panel is not shown in this test, so isHidden, which reflects the box's own state, is
    // asked instead of isVisible, which would be false either way.
    EXPECT_TRUE(choice.rememberBox()->isHidden()) << "not offered while replacing";
    EditorialIdentity self;
    self.state = QStringLiteral("available");
    self.name = QStringLiteral("Ines");
    // The same contact id as the talent's, so choosing this identity would make the talent their
    // own agent.
    self.contactId = talent.contactId;
    choice.choose(self, false, std::nullopt, std::nullopt);
    EXPECT_EQ(store->draft.team, before);
    EXPECT_TRUE(choice.isShowing());
    EXPECT_EQ(choice.error(), QString::fromLatin1(CallSheetAgentChoice::kRefusedText));
    // Closes and reopens the chooser, which must not wipe the message of the refused choice.
    choice.toggleChooser();
    choice.toggleChooser();
    EXPECT_TRUE(choice.noteLines().contains(QString::fromLatin1(CallSheetAgentChoice::kRefusedText)))
        << "the message waits for a choice that succeeds";

    // Typed details: spaces alone offer nothing; the typed name keeps its spaces.
    QTest::keyClicks(choice.queryField(), QStringLiteral("   "));
    EXPECT_FALSE(choice.button(QStringLiteral("Use entered details")));
    // Removes the three spaces, so the name typed next has exactly one at each end.
    choice.queryField()->clear();
    QTest::keyClicks(choice.queryField(), QStringLiteral(" Bo Booker "));
    ASSERT_TRUE(choice.button(QStringLiteral("Use entered details")));
    choice.button(QStringLiteral("Use entered details"))->click();
    // The earlier refusal is still showing up to this point. A choice that succeeds is what clears
    // it.
    EXPECT_FALSE(choice.error());
    // Searched by exact name, spaces included, and not by position, since the test does not fix
    // where the row ends up.
    const auto booker = std::find_if(store->draft.team.cbegin(), store->draft.team.cend(),
                                     [](const CallSheetTeamRow &r) { return r.name == QLatin1String(" Bo Booker "); });
    EXPECT_NE(booker, store->draft.team.cend());
}

// The chooser's Directory search lists its matches under the search field,
// over what follows; the keys pick one, which becomes the talent's agent.
TEST_F(CallSheetTeamWidgetTest, TheAgentSearchListsTheDirectoryUnderTheFieldAndAPickChoosesIt)
{
    // The id is kept to check at the end that the pick links the agent row to this contact and
    // does not just copy the name.
    const QUuid bo = addContact(QStringLiteral("Bo Booker"));
    CallSheetTeamRow talent = teamRow("talent", 1, "Ines");
    talent.contactId = QUuid::createUuid();
    store->draft.team = {talent};
    CallSheetAgentChoice choice(*store, [this] { emit store->changed(); }, [] {},
                                std::make_shared<EditorialService>(*http));
    choice.setInputs({store->draft.team.first(), std::nullopt, agencyOnly(), false});
    // The panel needs a real size and an active window here: the test compares positions on
    // screen, and typing depends on the field having the focus.
    choice.resize(420, 360);
    choice.show();
    QApplication::setActiveWindow(&choice);
    choice.toggleChooser();
    choice.queryField()->setFocus();
    QTest::keyClicks(choice.queryField(), QStringLiteral("Booker"));
    TovelSearchSuggestions *list = choice.matchList();
    // The matches arrive some time after the typing, so the list is awaited before its content is
    // read.
    ASSERT_TRUE(waitUntil([&] { return list->listVisible(); }, kStandInFinishes));
    ASSERT_EQ(list->choices().size(), 1);
    EXPECT_EQ(list->choices().first().title, QStringLiteral("Bo Booker"));
    const QWidget *surface = list->surface();
    // Both points are mapped to the window because the list and the field need not share a parent.
    // The field's lower edge is its height taken from its own top left corner.
    const QPoint fieldBottom = choice.queryField()->mapTo(choice.window(), QPoint(0, choice.queryField()->height()));
    EXPECT_GE(surface->mapTo(choice.window(), QPoint(0, 0)).y(), fieldBottom.y()) << "under the field";
    EXPECT_TRUE(choice.buttonCaptions().filter(QStringLiteral("Booker")).isEmpty()) << "no button per match";

    // Both keys go to the search field and not to the list: Down moves to the one match and Return
    // picks it.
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
    // Keyed by the lowercased id of the contact that the talent row gets below, which is how the
    // lookup finds this record.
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
    // The agent row is given no contact of its own. Its panel takes its subject from the single
    // talent in the team.
    CallSheetTeamEditor &team = open({talent, teamRow("talent_agent", 1)});
    ASSERT_TRUE(team.agentChoice(row(0).id));
    ASSERT_TRUE(team.agentChoice(row(1).id)) << "the agent row chooses for the one talent";
    // The record is read after the editor opens, so the talent's line shows the agency only once
    // the answer has come.
    ASSERT_TRUE(waitUntil([&] { return team.agentChoice(row(0).id)->noteLines()
                                       == QStringList{QStringLiteral("North Models \u00B7 Agent unknown")}; },
                          kStandInFinishes));
    EXPECT_TRUE(team.agentChoice(row(1).id)->button(QStringLiteral("Choose agent for Ines")));

    // The talent's contact goes: no subject, no panel.
    row(0).contactId.reset();
    // The draft was changed directly, so the test has to send the signal that makes the editor
    // look at the rows again.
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
    // One id for the link and the agency list, so both name the same agency.
    const QUuid agency = QUuid::createUuid();
    // Yara's record holds a linked agent and a manual one, so the open chooser has an entry of
    // each kind to draw.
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
    // Fills the draft afresh on each call, so every window starts from the same five rows. The
    // editor is a child of the window and is deleted with it.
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
        // Names Yara by her contact id, which ties this agent row to the talent row above it.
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
        // Index 2 is the talent in the list that make builds, so reordering that list means
        // changing this number.
        CallSheetAgentChoice *choice = shown->agentChoice(store->draft.team.at(2).id);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a lambda that returns a widget. That is why the pointer is tested again below.
        EXPECT_TRUE(choice);
        // Yara's record has to be there before the chooser opens, so that the picture shows her
        // agents and not a lookup still under way.
        EXPECT_TRUE(waitUntil([&] { return shown->lookups().record(yara).has_value(); }, kStandInFinishes));
        // Toggling an open chooser would close it. This check and the one for an empty search
        // field let a further call leave the prepared view as it is.
        if (choice && !choice->isShowing())
            choice->toggleChooser();
        // The Directory search with its matches listed under the field.
        if (choice && choice->queryField()->text().isEmpty()) {
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            choice->queryField()->setFocus();
            // Matches Ines Duval, who was added to the Directory at the start of the test.
            QTest::keyClicks(choice->queryField(), QStringLiteral("Ines"));
            EXPECT_TRUE(waitUntil([&] { return choice->matchList()->listVisible(); }, kStandInFinishes));
        }
        // Handles the events still queued, such as layout requests, before the window is handed
        // over for its picture.
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("callsheet-team-editor"), make, QSize(680, 1180), settled);
}

} // namespace
} // namespace orvo::test
