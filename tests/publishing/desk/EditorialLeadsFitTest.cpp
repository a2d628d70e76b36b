// The Leads page and the By Issue board in the console's shell at the
// window's sizes (the smallest, the default, a large one), both themes: the
// brand record inspector beside the list fits its column and the list fits
// beside it, with no sideways scroll and nothing cut; every board column is on screen whole or reached by
// the board's own scroll. Screenshots under the build folder's
// screenshots/editorial-desk.
#include "DeskShellFixture.h"

#include "design/split/TovelInspectorWidth.h"
#include "design/table/PaintedTable.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialBoardLayout.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/LeadSteps.h"
#include "support/FitChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>

namespace orvo::test {
namespace {

TEST_F(DeskShellTest, TheBrandRecordFitsBesideTheLeadsAtEveryWindowSize)
{
    desk().showPage(QStringLiteral("Leads"));
    EditorialLeadsView *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = view().findChild<EditorialLeadsView *>();
        return page && page->isVisible() && !page->rows().isEmpty();
    }));
    page->table()->rowClicked(0);
    EditorialDeskState::Filters filters = desk().filters();
    filters.inspectorVisible = true;
    desk().setFilters(filters);
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    QDir().mkpath(dir);
    const qreal kept = TovelInspectorWidth::shared().saved();
    for (const qreal column : {TovelInspectorWidth::kMinimum, TovelInspectorWidth::kMaximum})
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        const QString name = QStringLiteral("%1x%2-%3").arg(size.width()).arg(size.height()).arg(int(column));
        SCOPED_TRACE(name.toStdString());
        TovelInspectorWidth::shared().commit(column);
        stage->shell().resize(size);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return page->inspector() && page->inspector()->isVisible(); }));
        EXPECT_EQ(sidewaysScrolls(*page->inspector()), QStringList());
        EXPECT_EQ(cutTexts(*page->inspector()), QStringList());
        EXPECT_EQ(overlappingControls(*page->inspector()), QStringList());
        // The list beside it fits too: its columns give, nothing scrolls sideways.
        EXPECT_EQ(sidewaysScrolls(*page->table()), QStringList());
        EXPECT_LE(page->table()->contentWidth(), page->table()->width()) << "the table is wider than its place";
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            QApplication::processEvents();
            const QString file = QStringLiteral("console-leads-brand-%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(screenshotMayBeSaved(file) && stage->shell().grab().save(QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    }
    TovelInspectorWidth::shared().commit(kept);
}

// Every demo lead's record at the default window, brand and talent: its
// [ EDIT OPPORTUNITY ] stands whole above the record's footer, never under
// it, at rest and scrolled to the end. In the console's own window: its
// menu bar takes from the height the record has.
TEST_F(DeskShellTest, EveryLeadsEditButtonStandsAboveTheRecordsFooter)
{
    stage.reset();
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing, TovelModule::settings, ShellWindow::main);
    stage->mainWindow()->resize(1280, 800);
    TovelRelationshipState *store = desk().relationships();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(await(store->refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return store->data().has_value() && !store->isBusy(); }, kStandInFinishes));
    desk().showPage(QStringLiteral("Leads"));
    int checked = 0;
    for (const TovelOpportunity &lead : store->data()->opportunities) {
        QString kind;
        for (const TovelContinuingRelationship &relationship : store->data()->relationships)
            if (relationship.id == lead.relationshipId)
                kind = relationship.kind;
        // An archived lead is not listed.
        if (!lead.archived) {
            TovelLeadsNavigation &navigation = desk().leadsNavigation();
            navigation.kind = kind;
            navigation.selected = lead.id;
            navigation.inspectorVisible = true;
            navigation.notify();
            SCOPED_TRACE(lead.title.toStdString());
            EditorialLeadsView *page = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                page = view().findChild<EditorialLeadsView *>();
                return page && page->isVisible() && page->ready() && page->inspector()
                       && page->inspector()->row().o.id == lead.id;
            }, kStandInFinishes));
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            LeadInspectorView *record = page->inspector();
            auto *edit = record->findChild<QAbstractButton *>(QStringLiteral("leadEdit"));
            ASSERT_NE(edit, nullptr);
            const QRect button(edit->mapTo(record, QPoint()), edit->size());
            const QRect footer(record->footer()->mapTo(record, QPoint()), record->footer()->size());
            EXPECT_FALSE(button.intersects(footer)) << "the edit button is under the footer";
            EXPECT_EQ(edit->visibleRegion().boundingRect(), edit->rect()) << "the edit button is cut";
            // Scrolled to its end, the content ends above the footer.
            auto *scroll = record->findChild<QScrollArea *>();
            ASSERT_NE(scroll, nullptr);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QApplication::processEvents();
            const QRect viewport(scroll->viewport()->mapTo(record, QPoint()), scroll->viewport()->size());
            EXPECT_LE(viewport.bottom(), footer.top()) << "the scrolled content runs under the footer";
            EXPECT_LE(scroll->widget()->mapTo(record, QPoint(0, scroll->widget()->height())).y(), footer.top() + 1)
                << "the content's end is under the footer";
            scroll->verticalScrollBar()->setValue(0);
            ++checked;
        }
    }
    EXPECT_GE(checked, 2) << "the demo's leads were not all shown";
}

// In the console's own window, under its menu bar.
TEST_F(DeskShellTest, TheBoardsColumnsAreWholeOrScrolledToAtEveryWindowSize)
{
    stage.reset();
    stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing, TovelModule::settings, ShellWindow::main);
    desk().choosePlanPage(QStringLiteral("By Issue"));
    EditorialBoardCanvas *canvas = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        canvas = view().findChild<EditorialBoardCanvas *>();
        return canvas && canvas->isVisible();
    }));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    QDir().mkpath(dir);
    for (const QSize size : {QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        SCOPED_TRACE(name.toStdString());
        stage->mainWindow()->resize(size);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        EXPECT_EQ(cutTexts(*canvas), QStringList());
        EXPECT_EQ(overlappingControls(*canvas), QStringList());
        // Three columns share the width down to their least; a narrower board
        // or a fourth column widens what the board scrolls sideways, and its
        // scroll reaches every column whole.
        auto *scroll = qobject_cast<QScrollArea *>(canvas->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        const EditorialBoardLayout &layout = canvas->layout();
        const int viewport = scroll->viewport()->width();
        EXPECT_EQ(layout.columnWidth, EditorialBoardLayout::columnWidthFor(viewport));
        QScrollBar *sideways = scroll->horizontalScrollBar();
        if (layout.columns.size() <= 3 && viewport >= 3 * EditorialBoardLayout::kMinimumColumn + 60) {
            EXPECT_EQ(sideways->maximum(), 0) << "three columns in " << viewport;
        }
        ASSERT_FALSE(layout.columns.isEmpty());
        // Unscrolled, the first three columns stand whole once the window
        // gives them their least width.
        if (viewport >= 3 * EditorialBoardLayout::kMinimumColumn + 60) {
            for (qsizetype i = 0; i < std::min<qsizetype>(3, layout.columns.size()); ++i)
                EXPECT_LE(layout.columns.at(i).rect.right(), viewport) << "column " << i << " is cut in " << viewport;
        }
        const qreal end = layout.columns.last().rect.right() + EditorialBoardLayout::kPadding;
        EXPECT_LE(end, sideways->maximum() + viewport + 1) << "the last column is out of the scroll's reach";
        sideways->setValue(sideways->maximum());
        QApplication::processEvents();
        const QRectF last = layout.columns.last().rect.translated(-sideways->value(), 0);
        EXPECT_GE(last.left(), 0);
        EXPECT_LE(last.right(), viewport) << "scrolled to its end the board shows its last column whole";
        sideways->setValue(0);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            QApplication::processEvents();
            const QString file = QStringLiteral("console-board-%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(screenshotMayBeSaved(file) && stage->shell().grab().save(QDir(dir).filePath(file))) << file.toStdString();
            // And scrolled to its end, the fourth column.
            sideways->setValue(sideways->maximum());
            QApplication::processEvents();
            const QString atEnd = QStringLiteral("console-board-%1-end-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(screenshotMayBeSaved(atEnd) && stage->shell().grab().save(QDir(dir).filePath(atEnd))) << atEnd.toStdString();
            sideways->setValue(0);
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    }
}

} // namespace
} // namespace orvo::test
