// The Leads page's looks offscreen: screenshots in both looks and the
// owners' photos.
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
#include "design/kit/KitColors.h"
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

#include <QAccessible>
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

// The rows are set up and read once, then both looks draw the same workspace: the page for each
// kind of lead, the inspector on its own, the new-opportunity sheet and the editor. Apart from the
// load, the test checks only that each picture is saved; how it looks is left to whoever opens the
// files.
TEST_F(LeadsViewTest, Screenshots)
{
    // Registered before any widget is built, so that text is measured and drawn in the bundled
    // fonts and not in whatever the machine has.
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
            // Only the first of these two Stories is in deskStories, so the record has to show one
            // link the desk can name beside one it cannot.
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
    // The step's text is the same before and after and only the completed flag changes, so this
    // edit tells of a step being finished, not reworded.
    const QJsonObject completing{{"before", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", false}}},
                                 {"after", QJsonObject{{"next_action", "Book the studio"}, {"next_step_completed", true}}}};
    // Three shapes of history entry: a call with its own detail and an Issue, an edit with no
    // words of its own but a before and after, and a note whose title and detail are the same
    // text.
    data->events = {
        leadsViewHistoryEvent(1, "call_pitch", "Call with Inès & Paul", "Rates agreed; send the revised deck by Friday.", {},
                              QJsonArray{kLeadIssue}),
        leadsViewHistoryEvent(2, "opportunity_edit", "", "", completing),
        leadsViewHistoryEvent(3, "team_note", "Rates asked", "Rates asked"),
    };
    // The rows above must be in place before this read, since the page draws from the store and
    // not from data.
    ASSERT_TRUE(loaded());
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget &widget, const QString &name, Appearance a) {
        // A focused field would put its caret or focus ring in the picture, and a blinking caret
        // could make two runs differ.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // A failed save is reported without ending the test, so the remaining pictures are still
        // written. The name carries the look, as in leads-brand-dark.png.
        EXPECT_TRUE(orvo::test::saveScreenshot(widget.grab(), QDir(dir).filePath(file))) << file.toStdString();
    };
    const auto framed = [](QWidget &widget, Appearance a, OrvoProxyStyle &style, QSize size) {
        widget.setPalette(orvoQPalette(a));
        widget.setAutoFillBackground(true);
        // In Qt a style set on a widget does not reach its children, so each one is given it here.
        // Widgets made after this call do not have it until framed runs again.
        for (QWidget *w : widget.findChildren<QWidget *>())
            w->setStyle(&style);
        widget.resize(size);
        widget.show();
        QApplication::processEvents();
    };
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        // The look is switched before the page and the sheets are built, so each is made under it
        // instead of being changed afterwards.
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // Widgets keep a plain pointer to their style and do not own it. It is declared ahead of
        // the page, sheet and editor in this pass so that it is destroyed after them.
        OrvoProxyStyle style;
        for (const char *kind : {"brand", "talent"}) {
            navigation.kind = QString::fromLatin1(kind);
            // The navigation outlives each page, so a lead chosen in the previous pass would
            // otherwise still be selected under the other kind.
            navigation.selected.reset();
            EditorialLeadsView page(*store, navigation, hooks());
            framed(page, a, style, QSize(1280, 720));
            page.table()->rowClicked(0);
            // Opening the record can add widgets that the first call never saw; this one styles
            // them and settles the layout before the picture.
            framed(page, a, style, QSize(1280, 720));
            save(page, QStringLiteral("leads-%1").arg(QLatin1String(kind)), a);
            if (navigation.kind == QLatin1String("brand")) {
                // The first lead at full height: its Stories and its history.
                framed(page, a, style, QSize(1280, 1180));
                save(*page.inspector(), QStringLiteral("lead-inspector-history"), a);
                // The lead with two contacts: the chooser and its fields.
                page.table()->rowClicked(1);
                // Back from 1180 to 720 high, so this picture shows the inspector at the page's
                // ordinary height.
                framed(page, a, style, QSize(1280, 720));
                save(*page.inspector(), QStringLiteral("lead-inspector"), a);
            }
        }
        auto model = form("brand");
        model->title = QStringLiteral("Spring & summer insert");
        // Part of a brand's name with no suggestion chosen, so the sheet is drawn while its
        // subject is still being looked up.
        model->setName(QStringLiteral("Nou"));
        NewOpportunityView sheet(model.get());
        framed(sheet, a, style, QSize(640, 720));
        save(sheet, QStringLiteral("new-opportunity"), a);

        TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), {});
        OpportunityEditorView editorView(&editor, hooks().owners());
        // Chosen once the view exists, so the picture also depends on the view following a change
        // in its editor.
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
    // Whatever a request holds, it is answered for the one workspace that the portrait is stored
    // under and the photo store is bound to.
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
    // This paint may come before the photo has been read. The wait below asks the store itself,
    // and the list is then painted again with what arrived.
    list->repaint();
    ASSERT_TRUE(waitUntil([&] { return !photos.operatorPortrait(owner).isNull(); }, kBackendFinishes));
    list->repaint();
    // A threshold and not an exact count, as the 40 by 40 portrait may be scaled or clipped where
    // the row draws it.
    EXPECT_GT(redPixels(list->grab().toImage()), 100);

    // The inspector's owner reads the same photo: nothing more is read.
    page.findChild<DeskFilterChip *>(QStringLiteral("chip:Inspector"))->click();
    ASSERT_TRUE(page.split()->showsInspector());
    QApplication::processEvents();
    auto *inspectorOwner = page.findChild<LeadOwner *>();
    ASSERT_TRUE(inspectorOwner && inspectorOwner->portrait());
    EXPECT_FALSE(inspectorOwner->portrait()->shownPhoto().isNull());
    // The count covers the whole test, so the list's paints, the polling above and the inspector
    // must all have shared one request.
    EXPECT_EQ(standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size(), 1);
}

// One row looks chosen, and it is the one the list reports as current and
// selected: a click and the arrows move all three together. A confirmed lead
// keeps its thin green outline, which is its stage, not a second selection.
TEST_F(LeadsViewTest, TheClickedRowIsTheOnlyChosenOneDrawnAndReported)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    page.resize(1200, 700);
    page.show();
    // Two rows are the least this needs: the confirmed lead and another one to click first.
    ASSERT_TRUE(waitUntil([&] { return page.ready() && page.rows().size() >= 2; }, kBackendFinishes));
    QAbstractItemView *list = page.table()->listView();
    int confirmed = -1;
    for (int at = 0; at < page.rows().size(); ++at)
        if (page.rows().at(at).o.stage == QLatin1String("confirmed"))
            confirmed = at;
    ASSERT_GE(confirmed, 0) << "the fixture lists a confirmed lead";
    const QColor ground = kit_colors::ground().current();
    // What each row shows: its fill inside the edge, and its edge.
    const auto drawn = [&](int row) {
        const QImage image = list->viewport()->grab().toImage();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const int y = rect.top() + LeadListModel::kRowHeight / 2;
        // The fill is read at x 4, inside the left edge, and the outline at the row's first
        // column, both halfway down the row. Widget coordinates serve as image pixels, which holds
        // at a device pixel ratio of 1.
        return std::pair(image.pixelColor(4, y), image.pixelColor(rect.left(), y));
    };
    const auto chosen = [&](int row) {
        const QModelIndex index = list->model()->index(row, 0);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface *focus = reader ? reader->focusChild() : nullptr;
        EXPECT_EQ(navigation.selected, page.rows().at(row).id());
        EXPECT_EQ(list->currentIndex(), index) << "the current row is the chosen one";
        // The whole selection is compared, so a second selected row fails even when the right one
        // is among them.
        EXPECT_EQ(list->selectionModel()->selectedIndexes(), QModelIndexList{index});
        EXPECT_TRUE(focus && focus->text(QAccessible::Name) == index.data(Qt::AccessibleTextRole).toString())
            << "a screen reader is on " << (focus ? focus->text(QAccessible::Name).toStdString() : "nothing");
        for (int at = 0; at < page.rows().size(); ++at) {
            const auto [fill, edge] = drawn(at);
            // Both directions are checked: the chosen row must differ from the ground and the
            // others must match it. With row 0 chosen of three, a fill on row 1 or 2 fails.
            EXPECT_EQ(fill != ground, at == row) << "row " << at << " filled " << fill.name().toStdString();
            // Tested on each call, whether or not this row is the chosen one, so selection may
            // neither hide the outline nor recolour it.
            if (at == confirmed)
                EXPECT_EQ(edge, QColor(0x10, 0xA3, 0x52)) << "the confirmed lead's outline";
        }
    };

    const int other = confirmed == 0 ? 1 : 0;
    // Taken from the model's own cell layout, so the click still lands on the name if the columns
    // move.
    const QRect name = LeadListModel::cells(list->visualRect(list->model()->index(other, 0))).name.toRect();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
    ASSERT_TRUE(waitUntil([&] { return navigation.selected == page.rows().at(other).id(); }));
    chosen(other);
    // The pointer leaves the clicked row, so that a hover fill there cannot pass for a second
    // chosen row once the arrows move on.
    QTest::mouseMove(page.window(), QPoint(1, 1));

    const int step = confirmed > other ? 1 : -1;
    // Walks one row at a time up to and including the confirmed lead. With it at 3 and the click
    // on 0, the rows are 1, 2 and 3; with it at 0 and the click on 1, the step is -1 and only row
    // 0 is visited.
    for (int row = other + step; row != confirmed + step; row += step) {
        QTest::keyClick(list, step > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_TRUE(waitUntil([&] { return navigation.selected == page.rows().at(row).id(); }));
        chosen(row);
    }
}

} // namespace
} // namespace orvo::test
