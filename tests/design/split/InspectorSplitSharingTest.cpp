// Inspector splits built without a width of their own observe the one
// process-wide width: a drag in one split moves the column of every other.
#include "design/split/TovelInspectorSplit.h"
#include "design/split/TovelInspectorWidth.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

TEST(InspectorSplitSharingTest, SplitsShownOneAfterTheOtherShareOneWidth)
{
    auto first = std::make_unique<TovelInspectorSplit>(true, new QWidget, new QWidget);
    EXPECT_TRUE(first->showsInspector());
    TovelInspectorWidth *shared = &first->column();
    first.reset();
    TovelInspectorSplit second(true, new QWidget, new QWidget);
    TovelInspectorSplit hidden(false, new QWidget, new QWidget);
    EXPECT_EQ(&second.column(), shared) << "the width outlives the split that first used it";
    EXPECT_EQ(&hidden.column(), &TovelInspectorWidth::shared());
    EXPECT_FALSE(hidden.showsInspector());
    EXPECT_FALSE(hidden.inspector()->isVisibleTo(&hidden));

    // A width dragged in one split is the width of the other.
    TovelInspectorSplit third(true, new QWidget, new QWidget);
    for (TovelInspectorSplit *split : {&second, &third}) {
        split->resize(1200, 400);
        split->show();
    }
    QApplication::processEvents();
    shared->setLive(400);
    EXPECT_EQ(second.inspector()->width(), 400);
    EXPECT_EQ(third.inspector()->width(), 400);
    shared->setLive(std::nullopt);
    EXPECT_EQ(third.inspector()->width(), int(shared->width(1200)));
}

} // namespace
} // namespace orvo
