// The Samples areas in the console's window at its smallest size, its
// default and a large one, dark and light (saved under
// screenshots/samples-window for a look): a row of tile names in view, the
// table's columns, the inventory's lines and its stock status filter whole,
// the loans' empty states clear of each other.
#include "support/DemoWorkspaceTest.h"
#include "support/ShellSheetStage.h"
#include "support/ThemeScreenshots.h"

#include "app/shell/TovelShellView.h"
#include "design/controls/DeskSearchToolbar.h"
#include "design/table/PaintedTable.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesLiveSettled.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/inventory/SamplesInventoryModel.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "samples/views/loans/SamplesLoansView.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

namespace other = another_operator;

const QList<QSize> kWindowSizes{{960, 600}, {1280, 800}, {1600, 1000}};

QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Whether the widget is inside `area` on screen, whole.
bool wholeIn(const QWidget &widget, const QWidget &area)
{
    const QRect at(widget.mapTo(area.window(), QPoint(0, 0)), widget.size());
    const QRect within(area.mapTo(area.window(), QPoint(0, 0)), area.size());
    return widget.isVisible() && within.contains(at);
}

// A label shows its whole text: on its one line, or wrapped in lines it is
// high enough for.
bool showsWhole(const QLabel &label)
{
    if (label.wordWrap())
        return label.height() >= label.heightForWidth(label.width());
    return label.fontMetrics().horizontalAdvance(label.text()) <= label.contentsRect().width();
}

class SamplesWindowSizesShellTest : public DemoWorkspaceTest
{
protected:
    void TearDown() override
    {
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    SamplesFrame *openSamples()
    {
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
        SamplesFrame *frame = stage->moduleView<SamplesFrame>();
        if (!frame || !waitUntil(
                          [&] {
                              return samplesLiveSettled(desk()) && desk().stock().value() && desk().loans().isCurrent();
                          },
                          kStandInFinishes))
            return nullptr;
        waitUntil(
            [&] {
                for (const SamplesImageState &image : desk().thumbnails())
                    if (image.kind == SamplesImageState::Case::loading)
                        return false;
                return true;
            },
            kStandInFinishes);
        return frame;
    }

    void showAt(QSize size)
    {
        stage->shell().resize(size);
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    // The shell window as it is drawn in each theme, at each size.
    void saveWindow(const QString &name, const std::function<void(QSize)> &arrange)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/samples-window"));
        for (const QSize size : kWindowSizes) {
            QLabel shot;
            saveThemeScreenshots(
                dir, name + QLatin1Char('-') + sizeName(size), [&](QWidget &) -> QWidget * { return new QLabel; }, QSize(),
                [&](QWidget &) -> QWidget * {
                    showAt(size);
                    arrange(size);
                    showAt(size);
                    shot.setPixmap(stage->shell().grab());
                    shot.resize(size);
                    return &shot;
                });
        }
    }

    // The desk's feed, once it stood, reported lost past its grace: the
    // headings offer to reconnect.
    bool loseLiveUpdates()
    {
        if (!waitUntil([&] { return desk().liveConnected(); }, kStandInFinishes))
            return false;
        desk().handleLiveStatus(false, desk().liveGeneration());
        return waitUntil([&] { return desk().liveRecoveryNeeded(); }, kStandInFinishes);
    }

    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(SamplesWindowSizesShellTest, TheInventoryKeepsItsNamesColumnsAndLinesInViewAtEverySize)
{
    SamplesFrame *frame = openSamples();
    ASSERT_TRUE(frame);
    SamplesInventoryView &inventory = *frame->inventory();
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(sizeName(size).toStdString());
        desk().setPresentation(SamplesPresentation::grid);
        showAt(size);
        // The first row of tiles shows its names: the name line sits below
        // the picture, inside the grid's viewport.
        QListView *grid = inventory.grid();
        const QRect first = grid->visualRect(inventory.model()->index(0));
        ASSERT_TRUE(first.isValid());
        const int nameBottom = first.top() + first.height() - 81;
        EXPECT_LE(nameBottom, grid->viewport()->height()) << "tile " << first.width() << " wide in a viewport "
                                                          << grid->viewport()->height() << " high";
        const int columns = grid->viewport()->width() / first.width();
        EXPECT_GE(columns, size.width() >= 1280 ? 3 : 1) << "tiles " << first.width() << " wide";
        for (const char *name : {"inventoryCount", "inventoryTitle"}) {
            const QLabel *line = inventory.findChild<QLabel *>(QLatin1String(name));
            ASSERT_TRUE(line);
            EXPECT_TRUE(showsWhole(*line)) << name << " \"" << line->text().toStdString() << "\" in "
                                           << line->contentsRect().width();
            // It wraps only when the room beside the buttons is too narrow for it.
            const QWidget *add = inventory.findChild<QWidget *>(QStringLiteral("addItem"));
            ASSERT_TRUE(add);
            const int room = add->mapTo(&inventory, QPoint(0, 0)).x() - line->mapTo(&inventory, QPoint(0, 0)).x();
            if (line->fontMetrics().horizontalAdvance(line->text()) < room - 24)
                EXPECT_LT(line->height(), 2 * line->fontMetrics().lineSpacing())
                    << name << " \"" << line->text().toStdString() << "\" wraps in " << line->width() << " of "
                    << room;
        }
        // The stock status filter shows whole beside the search, its ends and ring not scrolled off.
        const QWidget *status = inventory.findChild<QWidget *>(QStringLiteral("stockStatus"));
        ASSERT_TRUE(status && status->parentWidget());
        EXPECT_TRUE(wholeIn(*status, *status->parentWidget())) << "the stock status is cut: " << status->width()
                                                                << " wide in a strip "
                                                                << status->parentWidget()->width() << " wide";
        EXPECT_TRUE(wholeIn(*status, inventory)) << "the stock status";
        const QAbstractButton *more = inventory.findChild<QAbstractButton *>(QStringLiteral("loadMoreInventory"));
        ASSERT_TRUE(more);
        EXPECT_TRUE(wholeIn(*more, inventory)) << "LOAD MORE";
        EXPECT_GE(more->width(), more->sizeHint().width()) << "LOAD MORE";
        // The tiles run down to the footer, as the table's rows do: no band
        // of canvas stands between them. The room under the last row is
        // scrolled to.
        const QWidget *footer = more->parentWidget();
        const auto topOf = [&](const QWidget &widget) { return widget.mapTo(&inventory, QPoint(0, 0)).y(); };
        EXPECT_EQ(topOf(*grid->viewport()) + grid->viewport()->height(), topOf(*footer));
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        const QRect last = grid->visualRect(inventory.model()->index(inventory.model()->rowCount() - 1));
        // A cell holds its tile and half the 18-point gap below it.
        EXPECT_EQ(grid->viewport()->height() - (last.bottom() + 1 - 9), 24) << "room under the last tile";
        grid->verticalScrollBar()->setValue(0);

        desk().setPresentation(SamplesPresentation::table);
        showAt(size);
        PaintedTable *table = inventory.table();
        EXPECT_LE(table->contentWidth(), table->width()) << "the STATUS column is cut";
        EXPECT_EQ(topOf(*table->listView()->viewport()) + table->listView()->viewport()->height(), topOf(*footer));
    }
    desk().setPresentation(SamplesPresentation::grid);
}

TEST_F(SamplesWindowSizesShellTest, TheLoansEmptyStatesStandClearOfTheDetail)
{
    // A workspace whose requests hold no agreed loan yet.
    localbackend::SamplesStandIn &server = *other::desk(standIn.backend());
    server.loans.clear();
    for (QJsonObject &request : server.requests)
        request.remove(QStringLiteral("loan_id"));
    SamplesFrame *frame = openSamples();
    ASSERT_TRUE(frame);
    desk().setArea(SamplesArea::loans);
    ASSERT_TRUE(waitUntil([&] { return desk().loans().isCurrent(); }, kStandInFinishes));
    SamplesLoansView *loans = frame->findChild<SamplesLoansView *>();
    ASSERT_TRUE(loans);
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(sizeName(size).toStdString());
        showAt(size);
        const QLabel *listTitle = loans->findChild<QLabel *>(QStringLiteral("loansStatus"));
        const QLabel *detailTitle = loans->findChild<QLabel *>(QStringLiteral("loanPlaceholder"));
        ASSERT_TRUE(listTitle && detailTitle);
        ASSERT_TRUE(listTitle->isVisible()) << "the list says the desk holds no loan";
        const QRect list(listTitle->mapTo(loans, QPoint(0, 0)), listTitle->size());
        const QRect detail(detailTitle->mapTo(loans, QPoint(0, 0)), detailTitle->size());
        EXPECT_FALSE(list.intersects(detail)) << "\"" << listTitle->text().toStdString() << "\" under \""
                                              << detailTitle->text().toStdString() << "\"";
        for (const char *name : {"loansStatus", "loansStatusDetail", "loanPlaceholder", "loanPlaceholderDetail"}) {
            const QLabel *shown = loans->findChild<QLabel *>(QLatin1String(name));
            ASSERT_TRUE(shown);
            if (shown->isVisible())
                EXPECT_TRUE(showsWhole(*shown)) << name << " \"" << shown->text().toStdString() << "\" "
                                                << shown->height() << " high";
        }
        // The empty list leaves the search its height: its rule stays under
        // the field, not drawn through it.
        const DeskSearchToolbar *search = loans->findChild<DeskSearchToolbar *>();
        ASSERT_TRUE(search);
        EXPECT_GE(search->height(), search->sizeHint().height()) << "the search is squeezed";
    }
    saveWindow(QStringLiteral("loans-empty"), [](QSize) {});
}

// A search that lists nothing says so inside its column, padded as the
// column's caption and search are, not against the column's edge.
TEST_F(SamplesWindowSizesShellTest, TheListsNoMatchLinesStandPaddedInTheirColumns)
{
    SamplesFrame *frame = openSamples();
    ASSERT_TRUE(frame);
    struct Row
    {
        SamplesArea area;
        const char *view;
        const char *line;
    };
    const Row rows[] = {
        {SamplesArea::requests, "orvo::SamplesRequestsView", "noMatch"},
        {SamplesArea::loans, "orvo::SamplesLoansView", "noLoanMatch"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        desk().setArea(row.area);
        QWidget *view = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : frame->findChildren<QWidget *>())
                if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String(row.view))
                    view = w;
            return view != nullptr;
        }, kStandInFinishes));
        DeskSearchToolbar *search = view->findChild<DeskSearchToolbar *>();
        ASSERT_TRUE(search);
        search->field()->setFocus();
        QTest::keyClicks(search->field(), QStringLiteral("no such project"));
        for (const QSize size : kWindowSizes) {
            SCOPED_TRACE(sizeName(size).toStdString());
            showAt(size);
            const QLabel *line = view->findChild<QLabel *>(QLatin1String(row.line));
            ASSERT_TRUE(line && line->isVisible()) << "the list says nothing matches";
            // Where the text is drawn: inside the label's frame and margin.
            const QRect drawn = line->contentsRect().marginsRemoved(QMargins(line->margin(), line->margin(),
                                                                              line->margin(), line->margin()));
            const QRect text(line->mapTo(view, drawn.topLeft()), drawn.size());
            const QRect column(search->mapTo(view, QPoint(0, 0)), search->size());
            EXPECT_GE(text.left(), column.left() + 24) << "the line stands against the column's edge";
            EXPECT_LE(text.right(), column.right() - 24);
            EXPECT_GE(text.top(), column.bottom() + 12) << "the line stands against the search";
            EXPECT_TRUE(showsWhole(*line)) << line->height() << " high";
        }
        search->field()->clear();
    }
    desk().setArea(SamplesArea::inventory);
}

// While live updates are interrupted each area's heading carries the
// reconnect button beside its own: the title and the sentence under it
// still show whole, wrapped where the window is narrow.
TEST_F(SamplesWindowSizesShellTest, TheHeadingsKeepTheirLinesWholeWhileUpdatesAreDelayed)
{
    SamplesFrame *frame = openSamples();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(loseLiveUpdates());
    for (SamplesArea area : {SamplesArea::inventory, SamplesArea::requests, SamplesArea::loans}) {
        desk().setArea(area);
        for (const QSize size : kWindowSizes) {
            SCOPED_TRACE((rawValue(area) + QLatin1Char(' ') + sizeName(size)).toStdString());
            showAt(size);
            QWidget *shown = nullptr;
            for (QWidget *heading : frame->findChildren<QWidget *>(QStringLiteral("samplesAreaHeading")))
                if (heading->isVisible())
                    shown = heading;
            ASSERT_TRUE(shown);
            for (const char *name : {"samplesAreaTitle", "samplesAreaSubtitle"}) {
                const QLabel *line = shown->findChild<QLabel *>(QLatin1String(name));
                ASSERT_TRUE(line) << name;
                EXPECT_TRUE(showsWhole(*line)) << name << " \"" << line->text().toStdString() << "\" in "
                                               << line->contentsRect().width();
            }
            const QAbstractButton *reconnect = shown->findChild<QAbstractButton *>(QStringLiteral("samplesReconnect"));
            ASSERT_TRUE(reconnect);
            EXPECT_TRUE(wholeIn(*reconnect, *frame)) << "the reconnect button";
        }
    }
    desk().setArea(SamplesArea::inventory);
}

TEST_F(SamplesWindowSizesShellTest, Screenshots)
{
    SamplesFrame *frame = openSamples();
    ASSERT_TRUE(frame);
    saveWindow(QStringLiteral("inventory-grid"), [&](QSize) {
        desk().setArea(SamplesArea::inventory);
        desk().setPresentation(SamplesPresentation::grid);
    });
    saveWindow(QStringLiteral("inventory-table"), [&](QSize) { desk().setPresentation(SamplesPresentation::table); });
    saveWindow(QStringLiteral("loans"), [&](QSize) { desk().setArea(SamplesArea::loans); });
    SamplesLoansView *loans = frame->findChild<SamplesLoansView *>();
    ASSERT_TRUE(loans);
    saveWindow(QStringLiteral("loans-no-match"), [&](QSize) { loans->setSearch(QStringLiteral("no such project")); });
    loans->setSearch(QString());
    desk().setArea(SamplesArea::inventory);
    desk().setPresentation(SamplesPresentation::grid);
    // Live updates interrupted, a search typed: the heading's reconnect and
    // the search's clear button beside the rest.
    ASSERT_TRUE(loseLiveUpdates());
    frame->inventory()->findChild<DeskSearchToolbar *>(QStringLiteral("inventorySearch"))->setQuery(QStringLiteral("Knit"));
    desk().setInventorySearch(QStringLiteral("Knit"));
    saveWindow(QStringLiteral("inventory-delayed"), [&](QSize) {});
    for (SamplesArea area : {SamplesArea::requests, SamplesArea::loans}) {
        desk().setArea(area);
        saveWindow(QStringLiteral("%1-delayed").arg(rawValue(area)), [&](QSize) {});
    }
    desk().setArea(SamplesArea::inventory);
}

} // namespace
} // namespace orvo::test
