// The Leads page offscreen over the stand-in: its states, the list under the
// filters and the column labels, the inspector's writes and kept step draft,
// the new-opportunity sheet to a selected new lead, the toolbar buttons, and
// screenshots in both looks.
#include "LeadFormFixture.h"

#include "directory/state/DirectoryStateTestSupport.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "design/theme/DesignTestSupport.h"
#include "support/SheetGateFlip.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/HttpResponse.h"
#include "relationships/LeadSteps.h"
#include "relationships/leads/views/EditorialLeadHeaderActions.h"
#include "relationships/leads/views/EditorialLeadsView.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/leads/views/LeadInlineStep.h"
#include "relationships/leads/views/LeadInspectorView.h"
#include "relationships/leads/views/LeadRecordChrome.h"
#include "relationships/leads/views/LeadStepFinish.h"
#include "relationships/leads/views/NewOpportunityView.h"
#include "relationships/leads/views/OpportunityEditorView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// The value a record field shows, empty when the field draws nothing.
QString leadFieldValue(const QWidget *root, const char *label)
{
    for (const LeadField *field : root->findChildren<LeadField *>())
        if (field->accessibleName() == QLatin1String(label) && !field->isEmpty())
            return field->valueLabel()->text();
    return {};
}

class LeadsViewTest : public LeadFormTest
{
protected:
    void SetUp() override
    {
        LeadFormTest::SetUp();
        const auto lead = [](const char *id, const QString &relationship, const char *title, const char *stage,
                             bool archived = false) {
            return QJsonObject{{"id", id},          {"relationship_id", relationship}, {"title", title},
                               {"summary", ""},     {"stage", stage},                  {"next_action", "Send the deck"},
                               {"next_step_completed", false}, {"revision", 1},        {"archived", archived},
                               {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}};
        };
        data->relationships.append({{"id", "0a1b2c3d-0000-4000-8000-0000000000e4"}, {"kind", "brand"},
                                    {"brand_id", kLeadNouveau}, {"archived", false}, {"classification", "T1"},
                                    {"revision", 1}});
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000101", "0a1b2c3d-0000-4000-8000-0000000000e4",
                                        "Spring & summer insert", "confirmed"));
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000102", "0a1b2c3d-0000-4000-8000-0000000000e4",
                                        "Old pitch", "closed", true));
        data->opportunities.append(lead("0a1b2c3d-0000-4000-8000-000000000103", kLeadTalent, "Portrait series",
                                        "shortlisted"));
        data->events = {{{"id", "0a1b2c3d-0000-4000-8000-000000000201"}, {"opportunity_id", kStateLead},
                         {"event_type", "team_note"}, {"title", "Note"}, {"detail", "Asked for rates"},
                         {"actor_name", "Demo"}, {"statement_source", ""}, {"context_issues", QJsonArray()},
                         {"context_stories", QJsonArray()}, {"changes", QJsonObject()},
                         {"created_at", QDateTime::currentDateTimeUtc().addSecs(-7200).toString(Qt::ISODate)}}};
        owners = {{QUuid(), QStringLiteral("Demo Operator")}};
    }

    LeadsDeskHooks hooks()
    {
        LeadsDeskHooks made;
        made.storyIssues = [] { return QHash<QUuid, QUuid>(); };
        made.owners = [this] {
            QList<LeadOwnerChoice> list = owners;
            if (store->data())
                list.first().id = store->data()->access.actorId;
            return list;
        };
        made.identities = [this]() -> const QList<EditorialIdentity> & { return identities; };
        made.clearIdentitySearch = [this] { identities.clear(); };
        return made;
    }

    QStringList listedTitles(const EditorialLeadsView &page) const
    {
        QStringList titles;
        for (const LeadRow &row : page.rows())
            titles.append(row.name + QLatin1Char('/') + row.o.title);
        return titles;
    }

    static void choose(OrvoFilterMenu *menu, const QString &title)
    {
        for (QAction *action : menu->menu()->actions())
            if (action->text() == title)
                return action->trigger();
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

    QList<LeadOwnerChoice> owners;
    TovelLeadsNavigation navigation;
};

TEST_F(LeadsViewTest, StatesListAndFilters)
{
    const quint64 down = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)),
                                          localbackend::Fault::status(500, R"({"message":"down"})"));
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    EXPECT_EQ(page.statusLine()->text(), EditorialLeadsView::openingText());
    EXPECT_FALSE(refresh());
    EXPECT_EQ(page.statusLine()->text(), TovelRelationshipState::refreshFailedText());
    auto *retry = page.findChild<QAbstractButton *>(QStringLiteral("leadsRetry"));
    ASSERT_TRUE(retry && retry->isVisible());
    standIn.removeFault(down);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return page.ready(); }, kBackendFinishes));

    // Brands by name; archived ones only with the chip; "&" shown as typed.
    EXPECT_EQ(listedTitles(page), (QStringList{"Maison Verrier/Cover", "Nouveau/Spring & summer insert"}));
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Archived"))->click();
    EXPECT_EQ(listedTitles(page).size(), 3);
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Archived"))->click();

    // The column labels: tier ascending puts T1 first; again, descending.
    page.sortBy(QStringLiteral("tier"));
    EXPECT_EQ(listedTitles(page).first(), QStringLiteral("Nouveau/Spring & summer insert"));
    EXPECT_TRUE(page.table()->columns().at(2).caption.startsWith(QStringLiteral("TIER ↑")));
    page.sortBy(QStringLiteral("tier"));
    EXPECT_EQ(listedTitles(page).first(), QStringLiteral("Maison Verrier/Cover"));

    // The search reads the latest note, typed in the rounded field; the stage filter is exact.
    ASSERT_TRUE(page.toolbar()->roundedField());
    EXPECT_GE(page.toolbar()->searchBox()->height(), 27);
    EXPECT_LE(page.toolbar()->searchBox()->width(), 260);
    QTest::keyClicks(page.toolbar()->field(), QStringLiteral("rates"));
    EXPECT_EQ(navigation.query, QStringLiteral("rates"));
    EXPECT_EQ(listedTitles(page), (QStringList{"Maison Verrier/Cover"}));
    page.toolbar()->field()->clear();
    navigation.query.clear();
    choose(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage")), QStringLiteral("Confirmed"));
    EXPECT_EQ(listedTitles(page), (QStringList{"Nouveau/Spring & summer insert"}));
    choose(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage")), QStringLiteral("All stages"));

    // Talent: another list, the order back to name, no tier menu.
    page.findChild<OrvoSegmentedControl *>(QStringLiteral("leadsKind"))->setSelection(QStringLiteral("talent"));
    emit page.findChild<OrvoSegmentedControl *>(QStringLiteral("leadsKind"))->selectionChanged(QStringLiteral("talent"));
    EXPECT_EQ(listedTitles(page), (QStringList{"Cleo/Portrait series"}));
    EXPECT_EQ(page.order().sort, QStringLiteral("name"));
    EXPECT_FALSE(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsTier"))->isVisible());

    // The inspector switch hides the column.
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->click();
    EXPECT_FALSE(page.split()->showsInspector());
}

TEST_F(LeadsViewTest, InspectorWritesAndKeepsTheTypedStep)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    ASSERT_TRUE(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName")));
    EXPECT_EQ(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName"))->text(), QStringLiteral("MAISON VERRIER"));

    // A typed step and a typed update survive another selection.
    QLineEdit *step = page.inspector()->stepField();
    QTest::keyClicks(step, QStringLiteral("Call Friday"));
    QTest::keyClicks(page.inspector()->logField(), QStringLiteral("Spoke to Cara"));
    page.table()->rowClicked(1);
    EXPECT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_TRUE(page.inspector()->logField()->text().isEmpty());
    page.table()->rowClicked(0);
    EXPECT_EQ(page.inspector()->stepField()->text(), QStringLiteral("Call Friday"));
    EXPECT_EQ(page.inspector()->logField()->text(), QStringLiteral("Spoke to Cara"));
    // Also another page built over the same navigation.
    {
        EditorialLeadsView again(*store, navigation, hooks());
        ASSERT_TRUE(again.inspector());
        EXPECT_EQ(again.inspector()->stepField()->text(), QStringLiteral("Call Friday"));
    }

    // The update is posted as a call note that becomes the next step; Return posts it.
    QTest::keyClicks(page.inspector()->logField(), QStringLiteral(", they want June"));
    ASSERT_TRUE(page.inspector()->postButton()->isEnabled());
    QTest::keyClick(page.inspector()->logField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Spoke to Cara, they want June"));
    EXPECT_EQ(data->events.first().value(QStringLiteral("event_type")).toString(), QStringLiteral("call_pitch"));
    EXPECT_EQ(data->events.first().value(QStringLiteral("title")).toString(), QStringLiteral("Spoke to Cara, they want June"));
    EXPECT_TRUE(page.inspector()->logField()->text().isEmpty());
    EXPECT_FALSE(page.inspector()->postButton()->isEnabled());

    // Return sends it quietly; the stand-in and the list agree.
    QTest::keyClick(page.inspector()->stepField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Call Friday"));
    EXPECT_TRUE(page.inspector()->stepField()->text().isEmpty());

    // Stage and tier menus write through the store.
    choose(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadStage")), QStringLiteral("Proposal Sent"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->stage, QStringLiteral("proposal"));
    choose(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadTier")), QStringLiteral("T3"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(relationship(kStateRelationship)->tier(), QStringLiteral("T3"));
    // The lead's one contact is its primary one: a plain field, no menu.
    EXPECT_EQ(leadFieldValue(page.inspector(), "Contact"), QStringLiteral("Cara"));
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice")));
}

TEST_F(LeadsViewTest, InspectorHeadingAndContactChooser)
{
    // Ana has an address: the field is a mail link.
    QJsonObject ana = data->associations.first().value(QStringLiteral("identity")).toObject();
    ana.insert(QStringLiteral("email"), QStringLiteral("ana@nouveau.example"));
    data->associations.first().insert(QStringLiteral("identity"), ana);
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(1);
    ASSERT_TRUE(page.inspector());
    ASSERT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("BRAND RECORD"));
    // No Issue, no tag; the discussion control says why it is off.
    EXPECT_FALSE(page.inspector()->heading()->issueTag());
    auto *discussion = page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadDiscussion"));
    ASSERT_TRUE(discussion);
    EXPECT_FALSE(discussion->isEnabled());
    EXPECT_FALSE(discussion->toolTip().isEmpty());
    // The host has no relationship page: the footer says so rather than doing nothing.
    EXPECT_EQ(page.inspector()->footer()->button()->text(), QStringLiteral("[ OPEN FULL RELATIONSHIP ]"));
    EXPECT_FALSE(page.inspector()->footer()->button()->isEnabled());

    // Two contacts: the chooser, labelled with the selected one and the others' count.
    const auto chooser = [&] { return page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice")); };
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));
    EXPECT_EQ(leadFieldValue(page.inspector(), "Email"), QStringLiteral("ana@nouveau.example"));
    // An empty role draws nothing.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Role").isEmpty());
    choose(chooser(), QStringLiteral("Ben"));
    ASSERT_TRUE(waitUntil([&] { return chooser() && chooser()->value() == QLatin1String("Ben  +1"); }, kBackendFinishes));
    // Ben has no address: no Email field.
    EXPECT_TRUE(leadFieldValue(page.inspector(), "Email").isEmpty());
    // The choice outlives a redraw of the same lead, not another selection.
    page.deskChanged();
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ben  +1"));
    page.table()->rowClicked(0);
    page.table()->rowClicked(1);
    EXPECT_EQ(chooser()->value(), QStringLiteral("Ana  +1"));

    // The close control hides the column.
    page.inspector()->heading()->closeButton()->click();
    EXPECT_FALSE(navigation.inspectorVisible);
}

TEST_F(LeadsViewTest, InspectorIssueTagAndTalentSlot)
{
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead)
            row.insert(QStringLiteral("issue_ids"), QJsonArray{kLeadIssue});
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("relationship_id")).toString() == kLeadTalent)
            row.insert(QStringLiteral("target_slot"), QStringLiteral("Main & Cover"));
    ASSERT_TRUE(loaded());
    {
        EditorialLeadsView page(*store, navigation, hooks());
        page.table()->rowClicked(0);
        ASSERT_TRUE(page.inspector() && page.inspector()->heading()->issueTag());
        const QString issue = store->data()->issues.first().name;
        EXPECT_EQ(page.inspector()->heading()->issueTag()->text(), issue.toUpper());
        EXPECT_EQ(page.inspector()->heading()->issueTag()->toolTip(), plainToolTip(issue));
    }
    navigation.kind = QStringLiteral("talent");
    navigation.selected.reset();
    EditorialLeadsView page(*store, navigation, hooks());
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    EXPECT_EQ(page.inspector()->heading()->findChild<QLabel *>(QStringLiteral("recordHeadingTitle"))->text(),
              QStringLiteral("TALENT RECORD"));
    // Talent has no tier menu: its slot is a tag, as typed but in capitals.
    EXPECT_FALSE(page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadTier")));
    const auto tags = page.inspector()->findChildren<LeadTag *>();
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first()->text(), QStringLiteral("MAIN & COVER"));
}

TEST_F(LeadsViewTest, NewOpportunitySheetSelectsTheNewLead)
{
    ASSERT_TRUE(loaded());
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new EditorialLeadsView(*store, navigation, hooks(), &window);
    layout->addWidget(page);
    auto *actions = new EditorialLeadHeaderActions(*store, navigation, true, &window);
    layout->addWidget(actions);
    window.resize(1200, 760);
    window.show();
    EXPECT_EQ(actions->addOpportunity()->accessibleName(), QStringLiteral("Add opportunity"));
    EXPECT_EQ(actions->manageBrands()->toolTip(), QStringLiteral("Manage brands"));
    // Without a library from the desk the request does not stand.
    actions->manageBrands()->click();
    EXPECT_FALSE(navigation.library);
    EXPECT_FALSE(page->librarySheet()->isRequested());
    actions->addOpportunity()->click();
    ASSERT_TRUE(waitUntil([&] { return page->creationSheet()->isShown(); }));
    auto *form = static_cast<NewOpportunityView *>(page->creationSheet()->content());
    EXPECT_FALSE(form->createButton()->isEnabled());
    QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("Gatefold"));
    QTest::keyClicks(form->subjectField(), QStringLiteral("Nou"));
    ASSERT_EQ(form->suggestionList()->count(), 1);
    form->model()->chooseSuggestion(kLeadNouveau.toUpper());
    ASSERT_TRUE(form->createButton()->isEnabled());
    form->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->creationSheet()->isRequested(); }, kBackendFinishes));
    ASSERT_TRUE(navigation.selected);
    EXPECT_EQ(lead(uuidText(*navigation.selected))->title, QStringLiteral("Gatefold"));
    ASSERT_TRUE(page->inspector());
    EXPECT_EQ(page->inspector()->row().o.id, *navigation.selected);
}

// The list's step cell: opened with the listed text, Escape gives up and
// keeps nothing sent, Return sends under the revision editing began with; a
// completed step starts again as open; an archived lead's cell does not open.
TEST_F(LeadsViewTest, InlineStepInTheList)
{
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead)
            row.insert(QStringLiteral("next_step_completed"), true);
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    LeadInlineStep *cell = page.inlineStep();
    ASSERT_TRUE(page.beginInlineStep(0));
    EXPECT_TRUE(cell->isVisible());
    EXPECT_TRUE(cell->text().isEmpty()); // a completed step lists nothing
    QTest::keyClicks(cell, QStringLiteral("Draft"));
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Call"));

    // The draft comes back; Return sends the revision editing began with.
    ASSERT_TRUE(page.beginInlineStep(0));
    EXPECT_EQ(cell->text(), QStringLiteral("Draft"));
    EXPECT_EQ(cell->revision(), 4);
    cell->clear();
    QTest::keyClicks(cell, QStringLiteral("Book the studio"));
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_FALSE(cell->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Book the studio"));
    EXPECT_FALSE(lead(kStateLead)->nextStepCompleted.value_or(false));

    // Archived leads do not open.
    navigation.archived = true;
    navigation.notify();
    for (int row = 0; row < page.rows().size(); ++row) {
        if (page.rows().at(row).o.archived) {
            EXPECT_FALSE(page.beginInlineStep(row));
        }
    }
}

// A talent whose representation cannot be read says so and offers a retry;
// the retry reads again and the answer shows.
TEST_F(LeadsViewTest, RepresentationUnavailableOffersARetry)
{
    QJsonObject cleo = leadFormPerson("Cleo", kLeadCleoContact);
    cleo.insert(QStringLiteral("in_directory"), true);
    for (QJsonObject &row : data->relationships)
        if (row.value(QStringLiteral("id")).toString() == kLeadTalent)
            row.insert(QStringLiteral("identity"), cleo);
    const quint64 down = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(PersonRepresentation::kProcedure)),
                                          localbackend::Fault::status(500, R"({"message":"down"})"));
    ASSERT_TRUE(loaded());
    navigation.kind = QStringLiteral("talent");
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    LeadRepresentationLookup *lookup = page.inspector()->lookup();
    ASSERT_TRUE(waitUntil([&] { return lookup->failed(); }, kBackendFinishes));
    EXPECT_EQ(lookup->status(), QStringLiteral("Representation unavailable"));
    auto *retry = page.inspector()->findChild<QAbstractButton *>(QStringLiteral("representationRetry"));
    ASSERT_TRUE(retry);
    standIn.removeFault(down);
    standIn.backend().addFault(StandIn::rpcMatch(QString::fromLatin1(PersonRepresentation::kProcedure)),
                               localbackend::Fault::respond(localbackend::HttpResponse::json(
                                   200, QJsonObject{{"links", QJsonArray()}, {"represents", QJsonArray()},
                                                    {"manual", QJsonArray{QJsonObject{{"capacity", "manager"}, {"name", "Lou"}}}},
                                                    {"member_shared", QJsonArray()}, {"can_write", false}})));
    retry->click();
    EXPECT_EQ(lookup->status(), QStringLiteral("Opening representation…"));
    ASSERT_TRUE(waitUntil([&] { return lookup->representation().has_value(); }, kBackendFinishes));
    EXPECT_FALSE(lookup->status());
    // The manager joins the talent's contacts in the chooser.
    const auto listsLou = [&] {
        const auto *chooser = page.inspector()->findChild<OrvoFilterMenu *>(QStringLiteral("leadContactChoice"));
        if (!chooser)
            return leadFieldValue(page.inspector(), "Contact") == QLatin1String("Lou");
        for (const QAction *action : chooser->menu()->actions())
            if (action->text().startsWith(QStringLiteral("Lou · Manager")))
                return true;
        return false;
    };
    EXPECT_TRUE(listsLou());
}

// The page's sheets over the store the Directory makes, under the session gate.
class LeadsGateFlipTest : public DirectoryStateTest
{
protected:
    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
};

TEST_F(LeadsGateFlipTest, TheSheetsHoldTheirInputThroughTheGate)
{
    auto data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
    data->brands = {{{"id", kStateBrand}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}};
    data->relationships = {{{"id", kStateRelationship}, {"kind", "brand"}, {"brand_id", kStateBrand},
                            {"archived", false}, {"classification", "T2"}, {"revision", 1}}};
    data->opportunities = {{{"id", kStateLead}, {"relationship_id", kStateRelationship}, {"title", "Cover"},
                            {"summary", ""}, {"stage", "idea"}, {"next_action", "Call"}, {"next_step_completed", false},
                            {"revision", 4}, {"archived", false}, {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}}};
    localbackend::RelationshipsStandIn::install(standIn.backend(), data);
    ASSERT_TRUE(store->organisations());
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("opportunity_create")); }));
    TovelLeadsNavigation navigation;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new EditorialLeadsView(relationships(), navigation, {}, &window);
    layout->addWidget(page);
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));

    SheetGateFlipRow creating{"new opportunity",
                              [&]() -> SheetHost * {
                                  navigation.creating = true;
                                  navigation.notify();
                                  EXPECT_TRUE(waitUntil([&] { return page->creationSheet()->isShown(); }));
                                  return page->creationSheet();
                              },
                              typeIntoSheetLineEdit(QStringLiteral("opportunityTitle")),
                              readSheetLineEdit(QStringLiteral("opportunityTitle"))};
    creating.followsItsModule = false;
    SheetGateFlipRow editing{"opportunity editor",
                             [&]() -> SheetHost * {
                                 // The store the Directory reset while the gate was closed reads again.
                                 if (!page->ready())
                                     await(relationships().refresh(), kStandInFinishes);
                                 EXPECT_TRUE(waitUntil([&] { return !page->rows().isEmpty(); }));
                                 if (page->rows().isEmpty())
                                     return page->editorSheet();
                                 page->openEditor(page->rows().first());
                                 EXPECT_TRUE(waitUntil([&] { return page->editorSheet()->isShown(); }));
                                 return page->editorSheet();
                             },
                             typeIntoSheetLineEdit(QStringLiteral("editorTitle")),
                             readSheetLineEdit(QStringLiteral("editorTitle"))};
    editing.followsItsModule = false;
    for (const SheetGateFlipRow &row : {creating, editing}) {
        runSheetGateFlipRow({appState(), [] {}, [] {}}, row);
        navigation.creating = false;
        navigation.notify();
        page->editorSheet()->setRequested(false);
        window.show();
    }
}

TEST_F(LeadsViewTest, CompletedStepFadesBeforeTheCompletedRow)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    const auto stepText = [&] { return page.inspector()->findChild<QLabel *>(QStringLiteral("leadStepText")); };
    const auto toggle = [&] { return page.inspector()->findChild<QAbstractButton *>(QStringLiteral("leadStepToggle")); };
    {
        ScopedReduceMotion motion(false);
        page.table()->rowClicked(0);
        ASSERT_TRUE(toggle());
        const QString step = lead(kStateLead)->nextAction;
        toggle()->click();
        // The store shows the completion at once; the column holds the step, its button off.
        ASSERT_TRUE(page.stepFinish()->state());
        EXPECT_EQ(stepText()->text(), step);
        EXPECT_FALSE(toggle()->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return page.stepFinish()->state() && page.stepFinish()->state()->dissolving; },
                              kBackendFinishes));
        EXPECT_TRUE(stepText()->graphicsEffect());
        ASSERT_TRUE(waitUntil([&] { return !page.stepFinish()->state(); }, kBackendFinishes));
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        EXPECT_EQ(lead(kStateLead)->nextStepCompleted, true);
        EXPECT_EQ(toggle()->text(), QStringLiteral("[ UNDO ]"));
        // Undoing plays nothing.
        toggle()->click();
        EXPECT_FALSE(page.stepFinish()->state());
        ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    }
    // Reduced motion: straight to the completed row.
    ScopedReduceMotion still(true);
    ASSERT_EQ(toggle()->text(), QStringLiteral("[ DONE ]"));
    toggle()->click();
    EXPECT_FALSE(page.stepFinish()->state());
    EXPECT_EQ(toggle()->text(), QStringLiteral("[ UNDO ]"));
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
}

TEST_F(LeadsViewTest, NewOpportunitySheetIsAsTallAsItsContent)
{
    ASSERT_TRUE(loaded());
    auto tall = form("brand");
    NewOpportunityView fits(tall.get());
    fits.resize(640, 900);
    fits.show();
    ASSERT_TRUE(waitUntil([&] { return fits.height() != qRound(TovelNewOpportunity::kInitialFormHeight); }, kBackendFinishes));
    const int content = fits.findChild<QWidget *>(QStringLiteral("newOpportunityContent"))->sizeHint().height();
    EXPECT_NEAR(fits.height(), content, 2);

    // Capped by the window: the sheet stops there and its content scrolls.
    auto capped = form("brand");
    capped->setMaximumHeight(320);
    NewOpportunityView scrolls(capped.get());
    scrolls.show();
    QApplication::processEvents();
    EXPECT_EQ(scrolls.height(), 320);
}

TEST_F(LeadsViewTest, Screenshots)
{
    registerBundledFonts();
    ASSERT_TRUE(loaded());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget &widget, const QString &name, Appearance a) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(file))) << file.toStdString();
    };
    const auto framed = [](QWidget &widget, Appearance a, OrvoProxyStyle &style, QSize size) {
        widget.setPalette(orvoQPalette(a));
        widget.setAutoFillBackground(true);
        for (QWidget *w : widget.findChildren<QWidget *>())
            w->setStyle(&style);
        widget.resize(size);
        widget.show();
        QApplication::processEvents();
    };
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        OrvoProxyStyle style;
        for (const char *kind : {"brand", "talent"}) {
            navigation.kind = QString::fromLatin1(kind);
            navigation.selected.reset();
            EditorialLeadsView page(*store, navigation, hooks());
            framed(page, a, style, QSize(1280, 720));
            page.table()->rowClicked(0);
            framed(page, a, style, QSize(1280, 720));
            save(page, QStringLiteral("leads-%1").arg(QLatin1String(kind)), a);
            if (navigation.kind == QLatin1String("brand")) {
                // The lead with two contacts: the chooser and its fields.
                page.table()->rowClicked(1);
                framed(page, a, style, QSize(1280, 720));
                save(*page.inspector(), QStringLiteral("lead-inspector"), a);
            }
        }
        auto model = form("brand");
        model->title = QStringLiteral("Spring & summer insert");
        model->setName(QStringLiteral("Nou"));
        NewOpportunityView sheet(model.get());
        framed(sheet, a, style, QSize(640, 720));
        save(sheet, QStringLiteral("new-opportunity"), a);

        TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), {});
        OpportunityEditorView editorView(&editor, hooks().owners());
        editor.chooseStage(QStringLiteral("closed"));
        framed(editorView, a, style, QSize(640, 560));
        save(editorView, QStringLiteral("opportunity-editor"), a);
    }
}

} // namespace
} // namespace orvo::test
