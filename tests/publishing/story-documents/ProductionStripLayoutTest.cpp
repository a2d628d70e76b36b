/*
 * Checks the measurements and wording of the production strip without creating a widget. The form
 * is worked out from the compact and dormant flags, and the connector lines follow from the width,
 * the number of groups and that form. Marks, tooltips and accessible texts come from a group's
 * facts, or from the message while the strip is dormant.
 */
#include "publishing/production/EditorialProduction.h"
#include "publishing/production/ProductionStripLayout.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

TEST(ProductionStripLayout, FormsAndConnectors)
{
    const ProductionStripForm dormant = ProductionStripForm::of(true, true);
    EXPECT_EQ(dormant.kind, ProductionStripForm::Kind::dormant) << "dormant wins over compact";
    EXPECT_EQ(dormant.cellMinimumHeight, 30);
    EXPECT_EQ(dormant.symbolSize, 18);
    EXPECT_EQ(dormant.symbolFrameHeight, 24);
    EXPECT_FALSE(dormant.showsNames());
    EXPECT_FALSE(dormant.showsMarks());

    // Only the height of the lines depends on the form. For the dormant one, 12 is half of its
    // symbol frame height of 24.
    struct Case
    {
        bool compact;
        bool dormant;
        qreal y;
    };
    for (const Case &c : {Case{false, false, 18}, Case{true, false, 14}, Case{false, true, 12}}) {
        SCOPED_TRACE(c.y);
        const QList<QRectF> lines = productionStripConnectors(400, 4, ProductionStripForm::of(c.compact, c.dormant));
        ASSERT_EQ(lines.size(), 3);
        // Four groups in 400 get 100 each, with centres at 50, 150 and so on. A line keeps 23
        // clear of both centres, so the first starts at 73 and is 100 - 46 = 54 wide.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i], QRectF(73 + 100 * i, c.y, 54, 1));
    }
    EXPECT_TRUE(productionStripConnectors(400, 1, {}).isEmpty()) << "one group: no line";
    EXPECT_TRUE(productionStripConnectors(400, 0, {}).isEmpty());
    // Here the step is 92 / 2 = 46, which leaves 46 - 46 = 0 for the line.
    EXPECT_EQ(productionStripConnectors(92, 2, {}).at(0).width(), 0) << "a step of 46 or less";
}

TEST(ProductionStripLayout, MarksTooltipsAndAccessibility)
{
    using Status = EditorialProductionFact::Status;
    const auto group = [](std::initializer_list<Status> statuses) {
        EditorialProductionGroup g{QStringLiteral("Team"), QStringLiteral("person.2"), {}};
        int n = 0;
        for (Status status : statuses) {
            ++n;
            g.facts.append({QString::number(n), QStringLiteral("Fact %1").arg(n), QStringLiteral("Detail %1.").arg(n), status});
        }
        return g;
    };
    // One recorded fact fills the mark wherever it stands in the list. Without one, a missing fact
    // gives the open circle, and a group with no facts looks like one whose facts are unavailable.
    EXPECT_EQ(productionStripMark(group({Status::missing, Status::recorded, Status::unavailable})), "circle.fill");
    EXPECT_EQ(productionStripMark(group({Status::unavailable, Status::missing})), "circle");
    EXPECT_EQ(productionStripMark(group({Status::unavailable})), "minus.circle");
    EXPECT_EQ(productionStripMark(group({})), "minus.circle");

    const EditorialProductionGroup two = group({Status::missing, Status::recorded});
    const QString message = QStringLiteral("Commission this Story first.");
    EXPECT_EQ(productionStripTooltip(two, false, message), QStringLiteral("Fact 1: Detail 1.\nFact 2: Detail 2."));
    EXPECT_EQ(productionStripTooltip(two, true, message), message);
    EXPECT_EQ(productionStripAccessibleName(two, false, message), QStringLiteral("Open Team details"));
    EXPECT_EQ(productionStripAccessibleName(two, true, message), QStringLiteral("Team. Commission this Story first."));
    EXPECT_EQ(productionStripAccessibleValue(two, false, message), QStringLiteral("Detail 1. Detail 2."));
    EXPECT_EQ(productionStripAccessibleValue(group({}), false, message), QString());
}

} // namespace
} // namespace orvo
