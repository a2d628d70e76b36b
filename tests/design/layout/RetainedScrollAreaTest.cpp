// The retained scroll container: the row at the top is written as the list
// moves, a value set from outside or found on appearing puts its row at the
// top, and a rebuilt container comes back to the remembered row.
#include "design/layout/RetainedScrollArea.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

constexpr int kRetainedRowHeight = 40;

class RetainedScrollAreaTest : public ::testing::Test
{
protected:
    // A list of 50 rows of 40 points, bound to `stored`.
    std::unique_ptr<RetainedScrollArea> makeList()
    {
        auto area = std::make_unique<RetainedScrollArea>(
            Qt::Vertical, RetainedScrollArea::Anchor::top, std::nullopt, [this] { return stored; },
            [this](std::optional<QString> id) {
                stored = std::move(id);
                ++writes;
            });
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int n = 0; n < 50; ++n) {
            auto *row = new QLabel(QStringLiteral("Row %1").arg(n), content);
            row->setFixedHeight(kRetainedRowHeight);
            RetainedScrollArea::setRowId(row, QStringLiteral("row-%1").arg(n));
            column->addWidget(row);
        }
        area->setContent(content);
        area->resize(300, 200);
        area->show();
        QApplication::processEvents();
        return area;
    }

    std::optional<QString> stored;
    int writes = 0;
};

TEST_F(RetainedScrollAreaTest, WritesTheTopRowAndRestoresWhatIsSet)
{
    auto list = makeList();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    list->verticalScrollBar()->setValue(5 * kRetainedRowHeight + 10);
    EXPECT_EQ(stored, QStringLiteral("row-5"));

    // Set from outside: that row goes to the top, and nothing is written back.
    const int before = writes;
    stored = QStringLiteral("row-30");
    list->positionChanged();
    EXPECT_EQ(list->verticalScrollBar()->value(), 30 * kRetainedRowHeight);
    EXPECT_EQ(list->anchoredRowId(), QStringLiteral("row-30"));
    EXPECT_EQ(writes, before);

    // An unknown row leaves the list where it is until its row exists.
    stored = QStringLiteral("row-99");
    list->positionChanged();
    EXPECT_TRUE(list->isRestoring());
    EXPECT_EQ(list->verticalScrollBar()->value(), 30 * kRetainedRowHeight);
}

TEST_F(RetainedScrollAreaTest, ARebuiltListComesBackToTheRememberedRow)
{
    stored = QStringLiteral("row-12");
    auto list = makeList();
    EXPECT_EQ(list->verticalScrollBar()->value(), 12 * kRetainedRowHeight);
    EXPECT_FALSE(list->isRestoring());
    list.reset();
    // A row near the end sits as high as the list allows.
    stored = QStringLiteral("row-49");
    list = makeList();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    EXPECT_FALSE(list->isRestoring());
    EXPECT_EQ(stored, QStringLiteral("row-49"));
}

} // namespace
} // namespace orvo
