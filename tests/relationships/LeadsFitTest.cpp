// What a new user meets on the Leads page at the window's sizes (the
// smallest, the default and a large one) and in both themes: the brand
// record inspector fits its column (no sideways scroll, no cut caption or
// button), the new-opportunity form does not move under the pointer while a
// brand is typed, and the opportunity editor's fields show their letters
// whole. Screenshots under the build folder's screenshots/leads-fit.
#include "LeadsViewFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/split/TovelInspectorWidth.h"
#include "design/table/PaintedTable.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInlineStep.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadListModel.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace orvo::test {
namespace {

const QList<QSize> kWindowSizes{QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};

QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

class LeadsFitTest : public LeadsViewTest
{
protected:
    void SetUp() override
    {
        LeadsViewTest::SetUp();
        registerBundledFonts();
    }

    static QString dir()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads-fit"));
        QDir().mkpath(path);
        return path;
    }

    // Shown in the console's look at `size`, in the theme given.
    static void frame(QWidget &widget, Appearance a, OrvoProxyStyle &style, QSize size)
    {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        widget.setPalette(orvoQPalette(a));
        widget.setAutoFillBackground(true);
        for (QWidget *w : widget.findChildren<QWidget *>())
            w->setStyle(&style);
        widget.resize(size);
        widget.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    static void save(QWidget &widget, const QString &name, Appearance a)
    {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(saveScreenshot(widget.grab(), QDir(dir()).filePath(file))) << file.toStdString();
    }
};

TEST_F(LeadsFitTest, TheBrandRecordFitsItsColumnAtEveryWindowSize)
{
    ASSERT_TRUE(loaded());
    navigation.kind = QStringLiteral("brand");
    // The column as narrow, as wide as the operator may drag it, and as it starts.
    const qreal before = TovelInspectorWidth::shared().saved();
    for (const qreal column : {TovelInspectorWidth::kMinimum, TovelInspectorWidth::kDefault, TovelInspectorWidth::kMaximum}) {
        TovelInspectorWidth::shared().commit(column);
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            OrvoProxyStyle style;
            for (const QSize size : kWindowSizes) {
                const QString name = QStringLiteral("leads-brand-%1-column-%2").arg(sizeName(size)).arg(int(column));
                SCOPED_TRACE(name.toStdString());
                navigation.selected.reset();
                EditorialLeadsView page(*store, navigation, hooks());
                frame(page, a, style, size);
                page.table()->rowClicked(0);
                frame(page, a, style, size);
                ASSERT_TRUE(page.inspector() && page.inspector()->isVisible());
                EXPECT_EQ(sidewaysScrolls(*page.inspector()), QStringList());
                EXPECT_EQ(cutTexts(*page.inspector()), QStringList());
                save(page, name, a);
            }
        }
    }
    TovelInspectorWidth::shared().commit(before);
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

// The list beside the inspector at its widest, down to the list's least
// width: the columns give (the name, then the next step folds away), so
// nothing scrolls sideways and the owner stays in view.
TEST_F(LeadsFitTest, TheListFitsBesideTheInspectorAtEveryWidth)
{
    ASSERT_TRUE(loaded());
    const qreal before = TovelInspectorWidth::shared().saved();
    TovelInspectorWidth::shared().commit(TovelInspectorWidth::kMaximum);
    // 728 leaves the list its least, 360, beside a 360-point column.
    const QList<QSize> sizes{QSize(728, 600), QSize(960, 600), QSize(1280, 800), QSize(1600, 1000)};
    for (const char *kind : {"brand", "talent"}) {
        for (const QSize size : sizes) {
            const QString name = QStringLiteral("leads-list-%1-%2").arg(QLatin1String(kind), sizeName(size));
            SCOPED_TRACE(name.toStdString());
            navigation.kind = QString::fromLatin1(kind);
            navigation.selected.reset();
            EditorialLeadsView page(*store, navigation, hooks());
            OrvoProxyStyle style;
            frame(page, Appearance::Dark, style, size);
            page.table()->rowClicked(0);
            frame(page, Appearance::Dark, style, size);
            ASSERT_TRUE(page.inspector() && page.inspector()->isVisible());
            EXPECT_EQ(sidewaysScrolls(*page.table()), QStringList());
            EXPECT_LE(page.table()->contentWidth(), page.table()->width());
            QListView *rows = page.table()->listView();
            ASSERT_GT(rows->model()->rowCount(), 0);
            const QRect first = rows->visualRect(rows->model()->index(0, 0));
            const LeadListModel::Cells cells = LeadListModel::cells(first, navigation.kind == u"talent");
            EXPECT_LE(cells.owner.right(), rows->viewport()->width()) << "the owner is out of view";
            EXPECT_GE(cells.name.width(), 100) << "the name has no room";
            for (const QRectF &cell : {cells.second, cells.stage, cells.step})
                EXPECT_TRUE(cell.width() == 0 || cell.left() >= cells.name.right()) << "the cells overlap";
            EXPECT_LE(cells.stage.right(), cells.owner.left());
            save(page, name, Appearance::Dark);
        }
    }
    TovelInspectorWidth::shared().commit(before);
    navigation.kind = QStringLiteral("brand");
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

// The step open in place follows its cell as the list is resized; a list
// too narrow for the next step hides it (no unseen field holding the keys)
// until the cell comes back.
TEST_F(LeadsFitTest, TheStepOpenInPlaceFollowsItsCell)
{
    ASSERT_TRUE(loaded());
    EditorialLeadsView page(*store, navigation, hooks());
    OrvoProxyStyle style;
    frame(page, Appearance::Dark, style, QSize(1200, 700));
    ASSERT_TRUE(page.beginInlineStep(0));
    LeadInlineStep *cell = page.inlineStep();
    ASSERT_TRUE(cell->isVisible());
    QListView *rows = page.table()->listView();
    const auto stepOfFirstRow = [&] {
        return LeadListModel::cells(rows->visualRect(rows->model()->index(0, 0))).step.adjusted(0, 15, 0, -15).toRect();
    };
    frame(page, Appearance::Dark, style, QSize(1100, 700));
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->geometry(), stepOfFirstRow()) << "the open step stayed where the cell was";
    frame(page, Appearance::Dark, style, QSize(760, 700));
    EXPECT_EQ(stepOfFirstRow().width(), 0) << "the next step folds away at this width";
    EXPECT_FALSE(cell->isVisible()) << "an unseen step field stayed open";
    frame(page, Appearance::Dark, style, QSize(1200, 700));
    EXPECT_TRUE(cell->isVisible()) << "the step is open again with its cell";
    EXPECT_EQ(cell->geometry(), stepOfFirstRow());
}

TEST_F(LeadsFitTest, TypingABrandMovesNothingBelowTheField)
{
    ASSERT_TRUE(loaded());
    auto model = form("brand");
    NewOpportunityView sheet(model.get());
    OrvoProxyStyle style;
    frame(sheet, Appearance::Dark, style, QSize(640, 720));
    auto *subject = sheet.findChild<QLineEdit *>(QStringLiteral("opportunitySubject"));
    auto *title = sheet.findChild<QLineEdit *>(QStringLiteral("opportunityTitle"));
    ASSERT_TRUE(subject && title);
    const QPoint before = title->mapTo(&sheet, QPoint(0, 0));
    subject->setFocus();
    QTest::keyClicks(subject, QStringLiteral("Nou"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    auto *suggestions = sheet.findChild<QListWidget *>(QStringLiteral("opportunitySuggestions"));
    ASSERT_TRUE(suggestions && suggestions->isVisible() && suggestions->count() > 0) << "the brand is suggested";
    EXPECT_EQ(title->mapTo(&sheet, QPoint(0, 0)), before) << "the form moved under the pointer";
    // The suggestions lie over the form, under the field they belong to.
    EXPECT_GE(suggestions->mapTo(&sheet, QPoint(0, 0)).y(), subject->mapTo(&sheet, QPoint(0, subject->height())).y() - 1);
    save(sheet, QStringLiteral("new-opportunity-suggesting"), Appearance::Dark);
    // A choice closes them; what follows is where it was.
    suggestions->itemClicked(suggestions->item(0));
    QApplication::processEvents();
    EXPECT_EQ(title->mapTo(&sheet, QPoint(0, 0)), before);
}

TEST_F(LeadsFitTest, TheEditorsFieldsShowTheirLettersWhole)
{
    ASSERT_TRUE(loaded());
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        OrvoProxyStyle style;
        TovelOpportunityEditor editor(*store, *lead(kStateLead), *relationship(kStateRelationship), {});
        OpportunityEditorView view(&editor, hooks().owners());
        frame(view, a, style, QSize(640, 560));
        for (QLineEdit *field : view.findChildren<QLineEdit *>()) {
            if (!field->isVisible())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            // Room for a line of the field's font, its descenders included, inside its frame.
            const QMargins margins = field->textMargins() + field->contentsMargins();
            EXPECT_GE(field->height() - margins.top() - margins.bottom(), field->fontMetrics().height());
        }
        for (QTextEdit *field : view.findChildren<QTextEdit *>()) {
            if (!field->isVisible())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_GE(field->viewport()->height(), field->fontMetrics().lineSpacing() + 2);
        }
        for (QPlainTextEdit *field : view.findChildren<QPlainTextEdit *>()) {
            if (!field->isVisible())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            EXPECT_GE(field->viewport()->height(), field->fontMetrics().lineSpacing() + 2);
        }
        save(view, QStringLiteral("opportunity-editor"), a);
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
