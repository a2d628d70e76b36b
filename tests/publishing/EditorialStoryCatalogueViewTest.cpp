/*
 * Drives the real catalogue view with clicks and keys and checks what it shows and what it writes
 * to a fake desk. The desk holds the shared state: filters, selection, opened story and scroll
 * anchor. Tests change it directly and then call refresh(), or notify() to go through the desk's
 * own change callback. The view is built on first use, so a test can prepare the desk before the
 * view reads it. Some effects arrive a turn later, and those tests process events or wait.
 */
#include "StoryCatalogueTestSupport.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/theme/DesignTestSupport.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueModel.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

class StoryCatalogueViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dates run from 1 to 3 March, so newest first puts Story 2 in row 0 and Story 0 in row 2.
        // Row numbers and story numbers therefore run in opposite directions, and tests compare
        // ids through rowId().
        EditorialStoryWorkspace workspace;
        for (int i = 0; i < 3; ++i)
            workspace.stories.append(
                catalogueStory(QStringLiteral("Story %1").arg(i), QStringLiteral("2026-03-0%1T10:00:00Z").arg(i + 1)));
        desk.data = workspace;
    }

    // Builds and shows the view on the first call and returns the same one afterwards. The change
    // callback is connected here, so a test has to call view() before desk.notify() can refresh
    // anything.
    EditorialStoryCatalogueView &view()
    {
        if (!m_view) {
            m_view = std::make_unique<EditorialStoryCatalogueView>(desk, [this] { ++creates; });
            m_view->resize(800, 500);
            m_view->show();
            desk.changed = [this] { m_view->refresh(); };
        }
        return *m_view;
    }
    QUuid rowId(int row) { return view().model()->stories().at(row).id; }
    void press(int key) { QTest::keyClick(view().table(), static_cast<Qt::Key>(key)); }

    // Declared before the view, so it is destroyed after the view that works on it.
    FakeStoryDesk desk;
    int creates = 0;

private:
    std::unique_ptr<EditorialStoryCatalogueView> m_view;
};

TEST_F(StoryCatalogueViewTest, ContentFollowsThePhase)
{
    // A denied load shows the same opening content as an idle or running one; it is neither an
    // empty table nor a failure.
    const struct {
        EditorialLoad phase;
        EditorialStoryCatalogueView::Content content;
    } cases[] = {
        {EditorialLoad::loaded, EditorialStoryCatalogueView::Content::Table},
        {EditorialLoad::failed, EditorialStoryCatalogueView::Content::Failed},
        {EditorialLoad::idle, EditorialStoryCatalogueView::Content::Opening},
        {EditorialLoad::loading, EditorialStoryCatalogueView::Content::Opening},
        {EditorialLoad::denied, EditorialStoryCatalogueView::Content::Opening},
    };
    for (const auto &c : cases) {
        desk.phase = c.phase;
        view().refresh();
        EXPECT_EQ(view().content(), c.content) << int(c.phase);
    }

    desk.phase = EditorialLoad::failed;
    view().refresh();
    // findChildren also returns hidden widgets, so the count says that the whole view holds a
    // single button of this type, the one that asks the desk to load again.
    const QList<OrvoSecondaryButton *> buttons = view().findChildren<OrvoSecondaryButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("[ TRY AGAIN ]"));
    buttons.first()->click();
    EXPECT_EQ(desk.reloads, 1);
}

TEST_F(StoryCatalogueViewTest, EmptyStates)
{
    // Stories exist but the query matches none, so the wording speaks of matching and not of an
    // empty catalogue.
    desk.filters.query = QStringLiteral("nothing like it");
    view().refresh();
    EXPECT_EQ(view().content(), EditorialStoryCatalogueView::Content::Empty);
    EXPECT_EQ(view().emptyTitle()->text(), QStringLiteral("No matching Stories"));

    // The query is still set here. A loaded list without stories takes precedence over the filter
    // and changes the title to "No Stories yet".
    desk.data->stories.clear();
    desk.writable = false;
    view().refresh();
    EXPECT_EQ(view().emptyTitle()->text(), QStringLiteral("No Stories yet"));
    EXPECT_FALSE(view().createButton()->isEnabled());

    // Missing data is not the same as a loaded empty list: the view does not claim that no stories
    // exist. Writing is allowed again, so the button works and reaches the callback given to the
    // view.
    desk.data.reset();
    desk.writable = true;
    view().refresh();
    EXPECT_EQ(view().emptyTitle()->text(), QStringLiteral("No matching Stories"));
    ASSERT_TRUE(view().createButton()->isEnabled());
    view().createButton()->click();
    EXPECT_EQ(creates, 1);
}

TEST_F(StoryCatalogueViewTest, MenusShowTheDesksFilters)
{
    desk.filters.owner = uuidText(QUuid::createUuid()); // matches no owner choice
    desk.filters.issue = QStringLiteral("No issue");
    view();
    // The filter stays set although no choice fits it. The menu shows the default text but remains
    // marked active, so the user can tell that something is still being filtered.
    EXPECT_EQ(view().ownerMenu()->value(), QStringLiteral("All owners"));
    EXPECT_TRUE(view().ownerMenu()->isActive());
    EXPECT_EQ(view().issueMenu()->value(), QStringLiteral("No issue"));
    EXPECT_EQ(view().sortMenu()->value(), QStringLiteral("Newest first"));
    EXPECT_EQ(view().ownerMenu()->accessibilityTitle(), QStringLiteral("Story owner filter"));
    EXPECT_EQ(view().issueMenu()->accessibilityTitle(), QStringLiteral("Catalogue Issue filter"));
    EXPECT_EQ(view().sortMenu()->accessibilityTitle(), QStringLiteral("Sort Stories"));

    const QUuid spring = QUuid::createUuid();
    EditorialWorkspace workspace;
    workspace.issues = {EditorialIssue{spring, QStringLiteral("Spring"), 1, true}};
    desk.issues = workspace;
    // The issue menu is refilled from the desk's issues after the two fixed choices. Without this
    // notification its last action would still be "No issue".
    desk.notify(); // the desk announces its new issues
    view().issueMenu()->menu()->actions().last()->trigger(); // the Spring issue
    EXPECT_EQ(desk.filters.issue, uuidText(spring));
    EXPECT_EQ(view().issueMenu()->value(), QStringLiteral("Spring"));
    QStringList issueChoices;
    for (QAction *action : view().issueMenu()->menu()->actions())
        issueChoices.append(action->text());
    EXPECT_EQ(issueChoices, (QStringList{"All issues", "No issue", "Spring"}));

    view().sortMenu()->menu()->actions().last()->trigger();
    EXPECT_EQ(desk.filters.sort, QStringLiteral("Title A\u2013Z"));
    EXPECT_EQ(view().sortMenu()->value(), QStringLiteral("Title A\u2013Z"));
    // The action pointer is kept to show that choosing an entry does not rebuild the menu.
    // Rebuilding would replace the actions while one of them is still being triggered.
    QAction *newest = view().sortMenu()->menu()->actions().first();
    newest->trigger();
    EXPECT_EQ(desk.filters.sort, QStringLiteral("Newest first"));
    EXPECT_EQ(view().sortMenu()->menu()->actions().first(), newest); // choosing kept the choices

    // Owner names are data: shown as they are.
    const QUuid smith = QUuid::createUuid();
    desk.data->owners = {EditorialChoice{smith, QStringLiteral("Smith & Co")}};
    desk.notify();
    QAction *owner = view().ownerMenu()->menu()->actions().last();
    // Qt reads a single & in an action's text as a shortcut marker. iconText() gives the text with
    // markers taken out, so a raw "Smith & Co" would lose its &, whereas an escaped "Smith && Co"
    // comes back as the name.
    EXPECT_EQ(owner->iconText(), QStringLiteral("Smith & Co"));
    owner->trigger();
    EXPECT_EQ(desk.filters.owner, uuidText(smith));
    EXPECT_EQ(view().ownerMenu()->value(), QStringLiteral("Smith & Co"));

    // Typing goes through the field's own key handling, and the query reaches the desk without a
    // confirming key.
    QTest::keyClicks(view().searchField(), QStringLiteral("Story 1"));
    EXPECT_EQ(desk.filters.query, QStringLiteral("Story 1"));
    view().archivedBox()->click();
    EXPECT_TRUE(desk.filters.archived);
}

TEST_F(StoryCatalogueViewTest, KeyboardMovesFocusAndSelectionAndOpens)
{
    // Nothing has row focus at first, so the first Down lands on row 0. Each move sets the desk's
    // selection too.
    view().table()->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(view().rowFocus(), rowId(0));
    EXPECT_EQ(desk.selected, rowId(0));
    press(Qt::Key_Up);
    EXPECT_EQ(view().rowFocus(), rowId(0)); // no wrapping
    // From row 0 three steps lead to 1, 2 and again 2, since focus stops at the last row.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(view().rowFocus(), rowId(2));
    EXPECT_TRUE(view().table()->selectionModel()->isRowSelected(2, {}));

    press(Qt::Key_Return);
    EXPECT_EQ(desk.opened, rowId(2));
    press(Qt::Key_Up); // nothing moves while a story is open
    EXPECT_EQ(view().rowFocus(), rowId(2));

    // The sheet closes with another story selected: focus follows the selection a turn later.
    desk.selected = rowId(1);
    desk.opened.reset();
    view().refresh();
    // Right after the refresh the focus is still on the old row. The wait lets the event loop run
    // so that the delayed move can happen.
    EXPECT_EQ(view().rowFocus(), rowId(2));
    ASSERT_TRUE(waitUntil([&] { return view().rowFocus() == rowId(1); }));
}

// The loaded table as an operator sees it, for review.
TEST_F(StoryCatalogueViewTest, Screenshot)
{
    // One story gets a format and the selection, so the picture shows a plain row, a row with a
    // format and a selected row.
    desk.data->stories[1].formatName = QStringLiteral("Portfolio");
    desk.selected = desk.data->stories.at(1).id;
    view();
    // Lets the pending show and layout events finish before anything is grabbed.
    QCoreApplication::processEvents();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/publishing"));
    QDir().mkpath(dir);
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(appearance);
        // The new appearance has to reach the widgets before the grab, or the picture could still
        // show the previous one.
        QCoreApplication::processEvents();
        const QImage image = view().grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QString name = appearance == Appearance::Dark ? QStringLiteral("/story-catalogue-dark.png")
                                                            : QStringLiteral("/story-catalogue-light.png");
        EXPECT_TRUE(orvo::test::saveScreenshot(image, dir + name));
    }
}

TEST_F(StoryCatalogueViewTest, ClickOpensTheRow)
{
    view();
    // visualRect() answers in viewport coordinates, so the click must go to the viewport; sent to
    // the table itself it would be off by the header's height. One click both selects and opens.
    const QRect cell = view().table()->visualRect(view().model()->index(1, 0));
    QTest::mouseClick(view().table()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(desk.opened, rowId(1));
    EXPECT_EQ(desk.selected, rowId(1));
}

TEST_F(StoryCatalogueViewTest, SelectionAndScrollAnchorSurviveAReload)
{
    // Forty stories in a window 500 pixels high make the table scroll, which the anchor needs.
    for (int i = 3; i < 40; ++i)
        desk.data->stories.append(
            catalogueStory(QStringLiteral("Story %1").arg(i), QStringLiteral("2026-04-%1T10:00:00Z").arg(i, 2, 10, QLatin1Char('0'))));
    view();
    QCoreApplication::processEvents();
    const QUuid anchorRow = rowId(20);
    // Scrolling writes the id of the top row to the desk as the anchor. The id, not the row
    // number, is kept because rows move when stories arrive.
    view().table()->scrollTo(view().model()->index(20, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(desk.anchor, uuidText(anchorRow));
    desk.selected = rowId(21);

    // A newer story arrives on top: rows move, the anchor and the selection stay on their stories.
    desk.data->stories.append(catalogueStory(QStringLiteral("Newest"), QStringLiteral("2026-12-01T10:00:00Z")));
    view().refresh();
    QCoreApplication::processEvents();
    // The anchored story has moved from row 20 to 21, so the view must have scrolled by one row to
    // keep it at the top. The selected story moves from 21 to 22 in the same way.
    const QModelIndex top = view().table()->indexAt(QPoint(0, 0));
    EXPECT_EQ(top.data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>(), anchorRow);
    const std::optional<qsizetype> selectedRow = view().model()->rowOf(*desk.selected);
    ASSERT_TRUE(selectedRow);
    EXPECT_TRUE(view().table()->selectionModel()->isRowSelected(int(*selectedRow), {}));
}

// The table makes its first row current as it takes the keyboard focus; a
// reload (a story arriving on top, as a late receipt brings it) keeps that
// story current and the desk's selection selected.
TEST_F(StoryCatalogueViewTest, TheCurrentRowSurvivesAReload)
{
    desk.selected = rowId(1);
    view().refresh();
    view().activateWindow();
    view().table()->setFocus(Qt::TabFocusReason);
    // Focus arrives through the window system, so the current row may not be set straight after
    // setFocus().
    ASSERT_TRUE(waitUntil([&] { return view().table()->currentIndex().isValid(); }));
    // The story id is remembered, as a model index does not survive a reset.
    const QUuid current = view().table()->currentIndex().data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>();

    desk.data->stories.append(catalogueStory(QStringLiteral("Newest"), QStringLiteral("2026-12-01T10:00:00Z")));
    view().refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(view().table()->currentIndex().data(EditorialStoryCatalogueModel::StoryIdRole).value<QUuid>(), current);
    // The selected story moves from row 1 to 2. If it were missing, -1 would make the check fail
    // without reading an empty optional.
    EXPECT_TRUE(view().table()->selectionModel()->isRowSelected(int(view().model()->rowOf(*desk.selected).value_or(-1)), {}));
}

} // namespace
} // namespace orvo::test
