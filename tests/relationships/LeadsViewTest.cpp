// The Leads page offscreen over the stand-in: its states, the list under the
// filters and the column labels, the rows' menus and step cell, and the page
// as a row of the refresh table.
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

// The stage menu follows the workspace each read brings: a stage no lead
// uses any more leaves it, and comes back with a lead that takes it again.
TEST_F(LeadsViewTest, StageMenuFollowsTheStagesTheLeadsUseNow)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    auto *stage = page.findChild<OrvoFilterMenu *>(QStringLiteral("leadsStage"));
    ASSERT_TRUE(stage);
    const auto offersClosed = [&] {
        for (const QAction *action : stage->menu()->actions()) {
            if (action->text() == QLatin1String("Closed"))
                return true;
        }
        return false;
    };
    const auto setStage = [&](const char *value) {
        for (QJsonObject &lead : data->opportunities) {
            if (lead.value("id").toString() == QLatin1String("0a1b2c3d-0000-4000-8000-000000000102")) {
                lead.insert("stage", value);
                lead.insert("revision", lead.value("revision").toInt() + 1);
            }
        }
    };
    EXPECT_TRUE(offersClosed()) << "the archived lead is closed";
    setStage("confirmed");
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(offersClosed());
    setStage("closed");
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(offersClosed());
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
    // One click on the step's text opens it in place and selects nothing; a
    // click elsewhere in its cell (mid-row) selects the lead, opening nothing.
    QAbstractItemView *list = page.table()->listView();
    const QRectF firstRow = list->visualRect(list->model()->index(0, 0));
    const QRectF label = page.model()->stepLabel(0, firstRow);
    const QRectF stepCell = LeadListModel::cells(firstRow).step;
    ASSERT_LT(label.right() + 20, stepCell.right()) << "the fixture's step text fills its cell";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label.center().toPoint());
    EXPECT_TRUE(cell->isVisible());
    EXPECT_FALSE(navigation.selected);
    QTest::keyClick(cell, Qt::Key_Escape);
    EXPECT_FALSE(cell->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPointF(label.right() + 12, stepCell.center().y()).toPoint());
    EXPECT_FALSE(cell->isVisible()) << "a click beside the step's text opened the editor";
    EXPECT_EQ(navigation.selected, page.rows().first().id()) << "a click on the row selects it";
    navigation.selected.reset();
    navigation.notify();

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
