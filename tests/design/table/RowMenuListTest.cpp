// A painted row list growing to its rows inside a scrolling page: the page
// takes the list's height on the turn it grows, and a key pressed at once
// brings its row into the page's view, however deep the list sits.
#include "design/table/RowMenuList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>


namespace orvo {
namespace {

constexpr int kRowHeight = 20;
constexpr int kRows = 1001;

class RowsOfTwenty final : public RowMenuList
{
public:
    using RowMenuList::RowMenuList;
    void openMenu(int) override {}
    void fit() { fitHeightToRows(kRowHeight); }
};

// The page as the screens build it: the list straight in the scrolled
// column, or a few blocks down, each held to the top of a row or column
// (as the settings pages centre theirs).
struct Page
{
    explicit Page(int depth)
    {
        area.setWidgetResizable(true);
        auto *ground = new QWidget;
        QWidget *holder = ground;
        for (int level = 0; level < depth; ++level) {
            auto *block = new QWidget(holder);
            QBoxLayout *around = level % 2 == 0 ? static_cast<QBoxLayout *>(new QHBoxLayout(holder))
                                                : static_cast<QBoxLayout *>(new QVBoxLayout(holder));
            around->setContentsMargins(8, 8, 8, 8);
            around->addWidget(block, 1, Qt::AlignTop);
            holder = block;
        }
        auto *column = new QVBoxLayout(holder);
        auto *caption = new QWidget(holder);
        caption->setFixedHeight(30);
        column->addWidget(caption);
        list = new RowsOfTwenty(holder);
        list->setModel(&rows);
        column->addWidget(list);
        column->addStretch(1);
        area.setWidget(ground);
        QObject::connect(list, &RowMenuList::keyedRow, &area, [this](const QRect &rect) {
            const QPoint at = list->viewport()->mapTo(area.widget(), rect.center());
            area.ensureVisible(at.x(), at.y(), 0, rect.height());
        });
        area.resize(300, 200);
    }

    void show()
    {
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void fillRows()
    {
        QStringList many;
        for (int i = 0; i < kRows; ++i)
            many.append(QString::number(i));
        rows.setStringList(many);
        list->fit();
    }
    bool lastRowInView() const
    {
        const QModelIndex last = rows.index(kRows - 1);
        return list->currentIndex() == last && list->viewport()->visibleRegion().intersects(list->visualRect(last));
    }

    QScrollArea area;
    QStringListModel rows{QStringList{QStringLiteral("first")}};
    RowsOfTwenty *list = nullptr;
};

const struct Shape
{
    const char *name;
    int depth;
} kShapes[] = {
    {"straight in the column", 0},
    {"four aligned blocks down", 4},
};

TEST(RowMenuListTest, ThePageTakesTheListsNewHeightOnTheTurnItGrows)
{
    for (const Shape &shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Page page(shape.depth);
        page.list->fit();
        page.show();
        page.fillRows();
        EXPECT_EQ(page.list->height(), kRows * kRowHeight);
        EXPECT_GE(page.area.widget()->height(), kRows * kRowHeight) << "the column grew with the list";
        EXPECT_GE(page.area.verticalScrollBar()->maximum(), kRows * kRowHeight - page.area.viewport()->height())
            << "the page can scroll to the list's last row";
    }
}

// The operator's key may come before the event loop turns: the rows just
// arrived, or the list just shown after it filled while hidden.
TEST(RowMenuListTest, AKeyPressedAtOnceBringsItsRowIntoThePagesView)
{
    for (const Shape &shape : kShapes) {
        for (const bool hiddenWhileFilled : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (hiddenWhileFilled ? ", shown after it filled" : ", filled shown"));
            Page page(shape.depth);
            page.list->fit();
            page.show();
            if (hiddenWhileFilled) {
                page.list->hide();
                QApplication::processEvents();
            }
            page.fillRows();
            if (hiddenWhileFilled)
                page.list->show();
            page.list->setCurrentIndex(page.rows.index(0));
            page.list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(page.list, Qt::Key_End);
            EXPECT_TRUE(QTest::qWaitFor([&] { return page.lastRowInView(); }))
                << "the page stands at " << page.area.verticalScrollBar()->value() << " of "
                << page.area.verticalScrollBar()->maximum();
        }
    }
}

} // namespace
} // namespace orvo
