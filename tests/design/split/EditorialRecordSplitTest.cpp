// The record split builds its inspector column only while it shows, from
// the column's width, and starts it afresh each time.
#include "design/split/EditorialRecordSplit.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/split/TovelInspectorWidth.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Counts the calls of the column's factory: one for the first showing, one for the rebuild, and
// none while hidden or already showing.
TEST(EditorialRecordSplitTest, TheColumnIsBuiltOnlyWhileItShowsAndAfreshEachTime)
{
    int built = 0;
    qreal builtWidth = 0;
    EditorialRecordSplit split(new QWidget, [&](qreal width, QWidget *parent) {
        ++built;
        builtWidth = width;
        return new QWidget(parent);
    });
    split.resize(1200, 400);
    split.show();
    QApplication::processEvents();
    EXPECT_EQ(built, 0) << "nothing is built while the inspector is hidden";
    EXPECT_EQ(split.inspector(), nullptr);

    split.setShowsInspector(true);
    ASSERT_EQ(built, 1);
    EXPECT_EQ(builtWidth, split.split().columnWidth());
    // The width handed to the factory comes from the whole split's 1200 points, not from the
    // column's widget, which does not exist yet at that moment.
    EXPECT_EQ(builtWidth, TovelInspectorWidth::shared().width(1200));
    // A guarded pointer turns null when its widget is deleted. It is read right after the rebuild
    // with no event loop turn, so the old content must be deleted at once and not later.
    QPointer<QWidget> first = split.inspector();
    ASSERT_NE(first, nullptr);
    split.setShowsInspector(true);
    EXPECT_EQ(built, 1) << "showing what shows builds nothing";

    split.rebuildInspector();
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(first.isNull()) << "the column's old content goes";
    QPointer<QWidget> second = split.inspector();

    split.setShowsInspector(false);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(split.showsInspector());
    split.rebuildInspector();
    EXPECT_EQ(built, 2) << "a hidden column is not built again";
}

} // namespace
} // namespace orvo
