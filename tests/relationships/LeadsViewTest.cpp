// The Leads page offscreen over the stand-in: its states, the list under the
// filters and the column labels, the inspector's writes and kept step draft,
// the new-opportunity sheet to a selected new lead, the toolbar buttons, and
// screenshots in both looks.
#include "LeadsViewFixture.h"

#include "directory/state/DirectoryStateTestSupport.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "design/theme/DesignTestSupport.h"
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/panel/EditorialPanel.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/HttpResponse.h"
#include "relationships/LeadSteps.h"
#include "relationships/views/leads/EditorialLeadHeaderActions.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadListModel.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadNextStepControl.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/views/leads/LeadStepFinish.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "design/images/OperatorPortrait.h"
#include "localbackend/demo/DemoAreas.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"
#include "support/ScreenshotGuard.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

TEST_F(LeadsViewTest, StatesListAndFilters)
{
    const quint64 down = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(TovelRelationshipState::kReadProcedure)),
                                          localbackend::Fault::status(500, R"({"message":"down"})"));
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    // Opening and failed keep the filter bar; only the list's place changes.
    EXPECT_EQ(page.statusLine()->text(), QStringLiteral("Opening relationships…"));
    EXPECT_TRUE(page.toolbar()->isVisible());
    EXPECT_FALSE(page.findChild<QAbstractButton *>(QStringLiteral("leadsRetry"))->isVisible());
    EXPECT_FALSE(page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->isEnabled());
    EXPECT_FALSE(refresh());
    EXPECT_EQ(page.statusLine()->text(), TovelRelationshipState::refreshFailedText());
    EXPECT_TRUE(page.toolbar()->isVisible());
    EXPECT_TRUE(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage"))->isVisible());
    auto *retry = page.findChild<QAbstractButton *>(QStringLiteral("leadsRetry"));
    ASSERT_TRUE(retry && retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Try again"));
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
    EXPECT_TRUE(page.table()->columns().at(1).caption.startsWith(QStringLiteral("TIER ↑")));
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
    choose(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage")), QStringLiteral("All Stages"));

    // Talent: another list, the order back to name, no tier menu.
    page.findChild<OrvoSegmentedControl *>(QStringLiteral("leadsKind"))->setSelection(QStringLiteral("talent"));
    emit page.findChild<OrvoSegmentedControl *>(QStringLiteral("leadsKind"))->selectionChanged(QStringLiteral("talent"));
    EXPECT_EQ(listedTitles(page), (QStringList{"Cleo/Portrait series"}));
    EXPECT_EQ(page.order().sort, QStringLiteral("name"));
    EXPECT_FALSE(page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsTier"))->isVisible());

    // The inspector switch with nothing selected picks the first row; with a selection it hides the column.
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->click();
    EXPECT_EQ(navigation.selected, page.rows().first().id());
    EXPECT_TRUE(page.split()->showsInspector());
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->click();
    EXPECT_FALSE(page.split()->showsInspector());
}

// "Try again" while a read after a receipt is on its way joins that read: no second load is asked for.
TEST_F(LeadsViewTest, RetryJoinsAReadAfterAReceipt)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    const QString read = QString::fromLatin1(TovelRelationshipState::kReadProcedure);
    standIn.suspendNext(read);
    auto writing = store->perform(QStringLiteral("opportunity_edit"),
                                  {{QStringLiteral("id"), EditorialJSON::string(kStateLead)},
                                   {QStringLiteral("revision"), EditorialJSON::number(lead(kStateLead)->revision)},
                                   {QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Cover & back"))}});
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(waitUntil([&] { return store->hasReceiptRead(); }, kBackendFinishes));
    const qsizetype reads = standIn.rpcRequests(read).size();
    page.retry();
    QTest::qWait(50);
    EXPECT_EQ(standIn.rpcRequests(read).size(), reads);
    standIn.releaseSuspended();
    EXPECT_TRUE(await(std::move(writing), kBackendFinishes));
    ASSERT_TRUE(waitUntil([&] { return !store->hasReceiptRead(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->title, QStringLiteral("Cover & back"));
}

// The filter bar: the kind switch (the same kind too) clears the selection,
// stage and tier and sorts by name; the search placeholder follows the kind;
// the Issue menu holds archived Issues; the stage menu adds the stages the
// kind's leads use; the inspector switch selects the first row shown when the
// selection is not listed, and is off with nothing listed.
TEST_F(LeadsViewTest, FilterBarFollowsTheKindAndTheWorkspace)
{
    data->issues.append({{"id", "0a1b2c3d-0000-4000-8000-000000000a77"}, {"name", "Winter & archive"}, {"revision", 1},
                         {"archived", true}});
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    auto *kind = page.findChild<OrvoSegmentedControl *>(QStringLiteral("leadsKind"));
    auto *stage = page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage"));
    auto *tier = page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsTier"));
    auto *issue = page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsIssue"));
    auto *inspector = page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"));
    const auto titles = [](const OrvoFilterMenu *menu) {
        QStringList shown;
        for (const QAction *action : menu->menu()->actions())
            shown.append(action->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
        return shown;
    };
    EXPECT_EQ(page.toolbar()->field()->placeholderText(), QStringLiteral("Search brands…"));
    EXPECT_EQ(tier->value(), QStringLiteral("All Tiers"));
    EXPECT_EQ(stage->value(), QStringLiteral("All Stages"));
    EXPECT_EQ(titles(issue), (QStringList{"All Issues", "Spring", "Winter & archive"}));
    // Brands at version 3, an archived lead closed: "Closed" after the set.
    EXPECT_EQ(titles(stage), (QStringList{"All Stages", "Idea", "Preparing", "Approached", "In Discussion", "Proposal Sent",
                                          "Confirmed", "On Hold", "Closed"}));
    EXPECT_EQ(EditorialLeadsView::stageOptions(nullptr, QStringLiteral("brand")),
              (QStringList{"preparing", "approached", "discussion", "proposal"}));

    // The same kind again still clears.
    page.table()->rowClicked(0);
    choose(stage, QStringLiteral("Confirmed"));
    choose(tier, QStringLiteral("T1"));
    page.sortBy(QStringLiteral("tier"));
    emit kind->selectionChanged(QStringLiteral("brand"));
    EXPECT_FALSE(navigation.selected);
    EXPECT_TRUE(navigation.stage.isEmpty());
    EXPECT_TRUE(navigation.tier.isEmpty());
    EXPECT_EQ(page.order().sort, QStringLiteral("name"));

    // Talent: its placeholder and its stages, no tier menu.
    emit kind->selectionChanged(QStringLiteral("talent"));
    EXPECT_EQ(page.toolbar()->field()->placeholderText(), QStringLiteral("Search talent…"));
    EXPECT_FALSE(tier->isVisible());
    EXPECT_EQ(titles(stage), (QStringList{"All Stages", "Idea", "Shortlisted", "Approached", "Interested", "Confirmed"}));

    // A selection filtered out: the switch selects the first row shown.
    emit kind->selectionChanged(QStringLiteral("brand"));
    page.table()->rowClicked(1);
    const QUuid second = page.rows().at(1).id();
    EXPECT_EQ(navigation.selected, second);
    choose(stage, QStringLiteral("Idea"));
    ASSERT_EQ(page.rows().size(), 1);
    ASSERT_NE(page.rows().first().id(), second);
    navigation.inspectorVisible = false;
    navigation.notify();
    inspector->click();
    EXPECT_EQ(navigation.selected, page.rows().first().id());
    EXPECT_TRUE(navigation.inspectorVisible);
    // Nothing listed: off.
    navigation.query = QStringLiteral("no lead is called this");
    navigation.notify();
    EXPECT_FALSE(inspector->isEnabled());
}

// The rows' stage and tier chips are menus: a press opens the row's menu
// (not the selection), a choice writes under the revision the store shows
// then, an archived lead's chips stay shut; talent rows have the brand tie-in
// instead of a tier; a confirmed lead is outlined; an empty list says so.
TEST_F(LeadsViewTest, RowStageAndTierMenus)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    QAbstractItemView *list = page.table()->listView();
    const auto rowRect = [&](int row) { return QRectF(list->visualRect(list->model()->index(row, 0))); };
    const auto server = [&](const QList<QJsonObject> &rows, const QString &id, const char *field) {
        for (const QJsonObject &row : rows)
            if (row.value(QStringLiteral("id")).toString() == id)
                return row.value(QLatin1String(field)).toString();
        return QString();
    };
    const auto titles = [](const QMenu *menu) {
        QStringList shown;
        for (const QAction *action : menu->actions())
            shown.append(action->text());
        return shown;
    };
    ASSERT_EQ(page.rows().at(0).o.id, QUuid(kStateLead));
    const auto *model = static_cast<const LeadListModel *>(list->model());
    EXPECT_EQ(page.table()->columns().size(), 5);
    EXPECT_TRUE(page.table()->columns().at(0).caption.startsWith(QStringLiteral("BRAND / FOCUS")));

    // A press on the stage chip opens the stage menu and selects nothing.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, model->stageChip(0, rowRect(0)).center().toPoint());
    ASSERT_TRUE(page.rowMenu() && page.rowMenu()->isVisible());
    EXPECT_FALSE(navigation.selected);
    EXPECT_EQ(titles(page.rowMenu()), (QStringList{"Idea", "Preparing", "Approached", "In Discussion", "Proposal Sent",
                                                   "Confirmed", "On Hold"}));
    // Another operator renames the lead while the menu is open: the choice goes under the new revision.
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead) {
            row.insert(QStringLiteral("title"), QStringLiteral("Cover & back"));
            row.insert(QStringLiteral("revision"), row.value(QStringLiteral("revision")).toInt() + 1);
        }
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(page.rowMenu());
    page.rowMenu()->actions().at(4)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_FALSE(store->conflict());
    EXPECT_EQ(server(data->opportunities, kStateLead, "stage"), QStringLiteral("proposal"));

    // The tier chip: T1, T2, T3.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, model->tierChip(0, rowRect(0)).center().toPoint());
    ASSERT_TRUE(page.rowMenu() && page.rowMenu()->isVisible());
    EXPECT_EQ(titles(page.rowMenu()), (QStringList{"T1", "T2", "T3"}));
    page.rowMenu()->actions().at(2)->trigger();
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(server(data->relationships, kStateRelationship, "classification"), QStringLiteral("T3"));
    if (page.rowMenu())
        page.rowMenu()->close();

    // The confirmed lead carries its green outline inside the row; the other does not.
    const QImage shot = list->viewport()->grab().toImage();
    const auto edge = [&](int row) {
        const QRectF rect = rowRect(row);
        return QColor(shot.pixel(int(rect.left()), int(rect.center().y())));
    };
    const int confirmed = page.rows().at(0).o.stage == QLatin1String("confirmed") ? 0 : 1;
    ASSERT_EQ(page.rows().at(confirmed).o.stage, QStringLiteral("confirmed"));
    EXPECT_EQ(edge(confirmed), QColor(0x10, 0xA3, 0x52));
    EXPECT_NE(edge(1 - confirmed), QColor(0x10, 0xA3, 0x52));

    // An archived lead's chips stay shut.
    navigation.archived = true;
    navigation.notify();
    for (int row = 0; row < page.rows().size(); ++row) {
        if (page.rows().at(row).o.archived) {
            EXPECT_FALSE(page.openStageMenu(row));
            EXPECT_FALSE(page.openTierMenu(row));
        }
    }

    // Talent: the brand tie-in, no tier chip, the talent stages.
    navigation.kind = QStringLiteral("talent");
    navigation.archived = false;
    navigation.notify();
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.table()->columns().at(1).caption, QStringLiteral("BRAND TIE-IN"));
    EXPECT_TRUE(model->tierChip(0, rowRect(0)).isEmpty());
    EXPECT_FALSE(page.openTierMenu(0));
    ASSERT_TRUE(page.openStageMenu(0));
    EXPECT_EQ(titles(page.rowMenu()), (QStringList{"Idea", "Shortlisted", "Approached", "Interested", "Confirmed"}));
    page.rowMenu()->close();

    // Nothing listed: the line says so under the header, which keeps its columns.
    EXPECT_FALSE(page.emptyLine()->isVisible());
    navigation.query = QStringLiteral("no lead is called this");
    navigation.notify();
    EXPECT_TRUE(page.rows().isEmpty());
    EXPECT_TRUE(page.emptyLine()->isVisible());
    EXPECT_EQ(page.emptyLine()->text(), QStringLiteral("No matching opportunities"));
    EXPECT_EQ(page.table()->columns().size(), 5);
}

TEST_F(LeadsViewTest, InspectorWritesAndKeepsTheTypedUpdate)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1300, 760);
    page.show();
    page.table()->rowClicked(0);
    ASSERT_TRUE(page.inspector());
    ASSERT_TRUE(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName")));
    EXPECT_EQ(page.inspector()->findChild<QLabel *>(QStringLiteral("leadName"))->text(), QStringLiteral("MAISON VERRIER"));

    // The composer is the editorial panel: nothing painted outside its rounded corner, the panel fill inside.
    auto *composer = page.inspector()->findChild<EditorialPanel *>(QStringLiteral("leadComposer"));
    ASSERT_TRUE(composer);
    QApplication::processEvents();
    QImage shot(composer->size(), QImage::Format_ARGB32);
    shot.fill(Qt::magenta);
    composer->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::magenta));
    EXPECT_EQ(shot.pixelColor(6, composer->height() / 2), composer->fill().current());

    // One way to set the next step: the update log, no step field beside it.
    EXPECT_FALSE(page.inspector()->findChild<QLineEdit *>(QStringLiteral("leadStepField")));
    // A typed update survives another selection.
    QTest::keyClicks(page.inspector()->logField(), QStringLiteral("Spoke to Cara"));
    page.table()->rowClicked(1);
    EXPECT_EQ(page.inspector()->row().name, QStringLiteral("Nouveau"));
    EXPECT_TRUE(page.inspector()->logField()->text().isEmpty());
    page.table()->rowClicked(0);
    EXPECT_EQ(page.inspector()->logField()->text(), QStringLiteral("Spoke to Cara"));
    // Also another page built over the same navigation.
    {
        EditorialLeadsView again(*store, navigation, hooks());
        ASSERT_TRUE(again.inspector());
        EXPECT_EQ(again.inspector()->logField()->text(), QStringLiteral("Spoke to Cara"));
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

    // The next-step control shows the posted step as the open one.
    ASSERT_TRUE(page.inspector()->nextStep() && page.inspector()->nextStep()->completeButton());
    EXPECT_EQ(page.inspector()->nextStep()->completeButton()->stepText()->text(),
              QStringLiteral("Spoke to Cara, they want June"));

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
// keeps nothing, Return sends under the revision editing began with; a
// completed step starts again as open; an interruption keeps the draft and its
// revision, so a newer step set meanwhile makes Return a conflict; an archived
// lead's cell does not open.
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
    // One click on the step cell opens it in place and selects nothing.
    QAbstractItemView *list = page.table()->listView();
    const QRectF firstRow = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LeadListModel::cells(firstRow).step.center().toPoint());
    EXPECT_TRUE(cell->isVisible());
    EXPECT_FALSE(navigation.selected);
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(cell->isVisible());

    ASSERT_TRUE(page.beginInlineStep(0));
    EXPECT_TRUE(cell->isVisible());
    EXPECT_TRUE(cell->text().isEmpty()); // a completed step lists nothing
    QTest::keyClicks(cell, QStringLiteral("Draft"));
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Call"));
    EXPECT_FALSE(navigation.drafts.steps.contains(QUuid::fromString(kStateLead)));

    // Given up: the cell opens on the listed text; Return sends the revision editing began with.
    ASSERT_TRUE(page.beginInlineStep(0));
    EXPECT_TRUE(cell->text().isEmpty());
    EXPECT_EQ(cell->revision(), 4);
    QTest::keyClicks(cell, QStringLiteral("Book the studio"));
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_FALSE(cell->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
    EXPECT_EQ(lead(kStateLead)->nextAction, QStringLiteral("Book the studio"));
    EXPECT_FALSE(lead(kStateLead)->nextStepCompleted.value_or(false));

    // A filter hiding the lead interrupts: the draft stays with its revision.
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(page.beginInlineStep(0));
    const std::optional<qint64> typedAt = cell->revision();
    QTest::keyClicks(cell, QStringLiteral(" soon"));
    navigation.query = QStringLiteral("no lead is called this");
    navigation.notify();
    EXPECT_FALSE(cell->isVisible());
    navigation.query.clear();
    navigation.notify();
    for (QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead) {
            row.insert(QStringLiteral("next_action"), QStringLiteral("Newer"));
            row.insert(QStringLiteral("revision"), *typedAt + 1);
        }
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(page.beginInlineStep(0));
    EXPECT_EQ(cell->text(), QStringLiteral("Book the studio soon"));
    EXPECT_EQ(cell->revision(), typedAt);
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !store->writing(); }, kBackendFinishes));
    EXPECT_TRUE(store->conflict());
    for (const QJsonObject &row : data->opportunities)
        if (row.value(QStringLiteral("id")).toString() == kStateLead) {
            EXPECT_EQ(row.value(QStringLiteral("next_action")).toString(), QStringLiteral("Newer"));
        }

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
TEST_F(LeadsGateFlipTest, TheSheetsHoldTheirInputThroughTheGate)
{
    ASSERT_NO_FATAL_FAILURE(installWorkspace());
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
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        navigation.creating = false;
        navigation.notify();
        page->editorSheet()->setRequested(false);
        window.show();
    }
}

// A row of the refresh table: the search typed with a selection in it, the
// stage filter's menu open on a stage, the list scrolled off a row boundary
// and a lead selected, through a read that changes nothing, another lead's
// rename and the operator's own stage change of the selected lead.
TEST_F(LeadsViewTest, ThePageIsARowOfTheRefreshTable)
{
    const auto leadId = [](int n) { return QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(600 + n, 12, 10, QLatin1Char('0')); };
    for (int n = 0; n < 30; ++n)
        data->opportunities.append(QJsonObject{
            {"id", leadId(n)}, {"relationship_id", "0a1b2c3d-0000-4000-8000-0000000000e4"},
            {"title", QStringLiteral("Gatefold %1").arg(n, 2, 10, QLatin1Char('0'))}, {"summary", ""}, {"stage", "idea"},
            {"next_action", "Send the deck"}, {"next_step_completed", false}, {"revision", 1}, {"archived", false},
            {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}});
    ASSERT_TRUE(loaded());
    std::unique_ptr<EditorialLeadsView> page;
    const auto listed = [&](const QString &title) {
        for (const LeadRow &row : page->rows())
            if (row.o.title == title)
                return true;
        return false;
    };
    const auto selectedRevision = [&] {
        for (const LeadRow &row : page->rows())
            if (navigation.selected && row.id() == *navigation.selected)
                return row.o.revision;
        return qint64(-1);
    };
    runScreenRefreshRow({
        "Leads",
        [&]() -> QWidget * {
            page = std::make_unique<EditorialLeadsView>(*store, navigation, hooks());
            page->resize(1200, 520);
            page->show();
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(page->toolbar()->field(), QStringLiteral("Gatefold"));
            EXPECT_EQ(page->rows().size(), 30);
            page->table()->rowClicked(20);
            selectInLineEdit(*page->toolbar()->field(), 2, 3);
            QAbstractScrollArea *list = page->table()->listView();
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 + 7);
            auto *stage = page->findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage"));
            QMenu *menu = openMenuOnItem(*stage->menu(), *stage, 2);
            EXPECT_NE(menu->activeAction(), nullptr) << "on a stage";
            EXPECT_TRUE(page->inspector()) << "a lead selected";
            return ScreenWork{page->toolbar()->field(), menu, list, {}};
        },
        [&] { ASSERT_TRUE(refresh()); },
        [&] {
            for (QJsonObject &row : data->opportunities)
                if (row.value(QStringLiteral("id")).toString() == leadId(3))
                    row.insert(QStringLiteral("title"), QStringLiteral("Gatefold 03 & back"));
            ASSERT_TRUE(refresh());
        },
        [&] {
            ASSERT_TRUE(navigation.selected);
            ASSERT_TRUE(perform("opportunity_edit", {{QStringLiteral("id"), EditorialJSON::string(uuidText(*navigation.selected))},
                                                     {QStringLiteral("revision"), EditorialJSON::number(selectedRevision())},
                                                     {QStringLiteral("stage"), EditorialJSON::string(QStringLiteral("proposal"))}}));
            ASSERT_TRUE(waitUntil([&] { return !store->writing() && !store->pending(); }, kBackendFinishes));
        },
        [&](QWidget &) { return listed(QStringLiteral("Gatefold 03 & back")); },
        [&](QWidget &) {
            for (const LeadRow &row : page->rows())
                if (navigation.selected && row.id() == *navigation.selected)
                    return row.o.stage == QLatin1String("proposal") && page->inspector()
                           && page->inspector()->row().o.stage == QLatin1String("proposal");
            return false;
        },
    });
}

// The form's Issue, stage and contact menus keep their items through typing
// and a read of the workspace, so a menu the operator has open stays on its item.
TEST_F(LeadsViewTest, NewOpportunityMenusSurviveARefresh)
{
    ASSERT_TRUE(loadedAt(3));
    auto model = form("brand");
    model->setName(QStringLiteral("Nou"));
    model->chooseSuggestion(kLeadNouveau.toUpper());
    NewOpportunityView sheet(model.get());
    sheet.resize(640, 720);
    sheet.show();
    for (const char *name : {"opportunityIssue", "opportunityStage", "opportunityContact"}) {
        SCOPED_TRACE(name);
        auto *chip = sheet.findChild<OrvoFilterMenu *>(QLatin1String(name));
        ASSERT_TRUE(chip && chip->isVisible());
        const QList<QAction *> items = chip->menu()->actions();
        QMenu *menu = openMenuOnItem(*chip->menu(), *chip, 1);
        QAction *on = menu->activeAction();
        ASSERT_TRUE(on);
        QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("x"));
        ASSERT_TRUE(refresh());
        EXPECT_EQ(chip->menu()->actions(), items);
        EXPECT_EQ(menu->activeAction(), on);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }
}

// The header's close button is the sheet's Escape: what was typed asks first.
TEST_F(LeadsViewTest, NewOpportunityCloseButtonAsksBeforeTypedInputGoes)
{
    ASSERT_TRUE(loaded());
    auto model = form("brand");
    NewOpportunityView sheet(model.get());
    sheet.resize(640, 720);
    sheet.show();
    auto *close = sheet.findChild<QAbstractButton *>(QStringLiteral("newOpportunityClose"));
    ASSERT_TRUE(close && close->isVisible());
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close new opportunity"));
    QTest::keyClicks(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle")), QStringLiteral("Gatefold"));
    close->click();
    EXPECT_TRUE(model->discardAsked()) << "the typed title asks before it is given up";
    EXPECT_EQ(sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle"))->text(), QStringLiteral("Gatefold"));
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
    // Owners: one the desk names (a portrait), one it does not (the placeholder).
    const QString named = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000501");
    owners.append({QUuid(named), QStringLiteral("Rhea Vance")});
    const QString harbour = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000301");
    deskStories = {{QUuid(harbour), QStringLiteral("Harbour Light"), QStringLiteral("Planning")}};
    for (QJsonObject &row : data->opportunities) {
        const QString id = row.value(QStringLiteral("id")).toString();
        if (id == kStateLead) {
            row.insert(QStringLiteral("owner_id"), named);
            row.insert(QStringLiteral("story_ids"), QJsonArray{harbour, QStringLiteral("0a1b2c3d-0000-4000-8000-000000000303")});
        } else if (id == QLatin1String("0a1b2c3d-0000-4000-8000-000000000101")) {
            row.insert(QStringLiteral("owner_id"), QStringLiteral("0a1b2c3d-0000-4000-8000-000000000502"));
        }
    }
    // A lead on hold: its open step struck through.
    data->opportunities.append({{"id", "0a1b2c3d-0000-4000-8000-000000000104"},
                                {"relationship_id", "0a1b2c3d-0000-4000-8000-0000000000e4"}, {"title", "Holiday gift guide"},
                                {"summary", ""}, {"stage", "on_hold"}, {"next_action", "Wait for the autumn budget"},
                                {"next_step_completed", false}, {"revision", 1}, {"archived", false},
                                {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()}});
    const QJsonObject completing{{"before", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", false}}},
                                 {"after", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", true}}}};
    data->events = {
        leadsViewHistoryEvent(1, "call_pitch", "Call with Inès & Paul", "Rates agreed; send the revised deck by Friday.", {},
                              QJsonArray{kLeadIssue}),
        leadsViewHistoryEvent(2, "opportunity_edit", "", "", completing),
        leadsViewHistoryEvent(3, "team_note", "Rates asked", "Rates asked"),
    };
    ASSERT_TRUE(loaded());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget &widget, const QString &name, Appearance a) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(orvo::test::saveScreenshot(widget.grab(), QDir(dir).filePath(file))) << file.toStdString();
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
                // The first lead at full height: its Stories and its history.
                framed(page, a, style, QSize(1280, 1180));
                save(*page.inspector(), QStringLiteral("lead-inspector-history"), a);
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


// The owner's photo in the list and in the inspector, from the portrait
// store placed over the page: one read for both, initials until it is there.
TEST_F(LeadsViewTest, OwnersShowTheirPhotosFromThePortraitSource)
{
    const QUuid owner{QLatin1String(StandIn::kUserId)};
    data->opportunities.first().insert(QStringLiteral("owner_id"), QString::fromLatin1(StandIn::kUserId));
    localbackend::demo::installOperatorPortraits(standIn.backend());
    standIn.rest().setWorkspaceResolver([](const QJsonObject &) { return std::optional<QUuid>(kStateTenant); });
    putOperatorPortrait(standIn.rest(), kStateTenant, owner, portraitPng(QSize(40, 40)));
    OperatorPortraitStore photos(nullptr, *http);
    photos.bind(kStateTenant, owner);

    EditorialLeadsView page(*store, navigation, hooks());
    setOperatorPortraitSource(&page, &photos);
    page.resize(1200, 700);
    page.show();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(waitUntil([&] { return page.ready(); }, kBackendFinishes));
    QWidget *list = page.table()->listView()->viewport();
    list->repaint();
    ASSERT_TRUE(waitUntil([&] { return !photos.operatorPortrait(owner).isNull(); }, kBackendFinishes));
    list->repaint();
    EXPECT_GT(redPixels(list->grab().toImage()), 100);

    // The inspector's owner reads the same photo: nothing more is read.
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->click();
    ASSERT_TRUE(page.split()->showsInspector());
    QApplication::processEvents();
    auto *inspectorOwner = page.findChild<LeadOwner *>();
    ASSERT_TRUE(inspectorOwner && inspectorOwner->portrait());
    EXPECT_FALSE(inspectorOwner->portrait()->shownPhoto().isNull());
    EXPECT_EQ(standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size(), 1);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// A row is found by its id however often the list is asked, and a new list
// answers with its own places.
TEST(LeadListModelRows, FindsEachRowByIdInEveryList)
{
    const auto rowsOf = [](const QList<int> &numbers) {
        QList<LeadRow> rows;
        for (const int n : numbers) {
            LeadRow row;
            row.o.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
            rows.append(row);
        }
        return rows;
    };
    QList<int> numbers;
    for (int n = 1; n <= 20; ++n)
        numbers.append(n);
    LeadListModel model;
    for (const QList<int> &list : {numbers, QList<int>(numbers.crbegin(), numbers.crend()), QList<int>{7, 3}}) {
        const QList<LeadRow> rows = rowsOf(list);
        model.setRows(rows, {}, {});
        // Asked for every row twice over: past the first few lookups too.
        for (int round = 0; round < 2; ++round) {
            for (int at = 0; at < rows.size(); ++at)
                EXPECT_EQ(model.rowOf(rows.at(at).id()), std::optional<int>(at)) << list.size() << " rows, row " << at;
        }
        EXPECT_EQ(model.rowOf(rowsOf({99}).first().id()), std::nullopt);
        if (list.size() == 2)
            EXPECT_EQ(model.rowOf(rowsOf({20}).first().id()), std::nullopt) << "a row of the list before";
    }
}

} // namespace
} // namespace orvo::test
