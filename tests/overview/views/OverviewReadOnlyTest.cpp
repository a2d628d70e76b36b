// The Overview screen in the console's shell under a read-only workspace
// and a paused session: [ NEW EVENT ] refuses and says why, the edit
// button is not offered, and reading and opening modules still work.
#include "overview/OverviewState.h"
#include "overview/views/OverviewConsoleView.h"
#include "overview/views/OverviewModuleView.h"
#include "support/ReadOnlyTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class OverviewReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &OverviewReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Console", TovelModule::overview,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 auto *view = console.stage().moduleView<OverviewModuleView>();
                 if (!view || !waitUntil([&] { return view->console() && view->console()->findChild<QWidget *>(QStringLiteral("newEvent")); },
                                         kStandInFinishes))
                     return nullptr;
                 return view;
             };
             // The demo's desk holds the events card, whose title bar offers a new event.
             row.writeControls = {QStringLiteral("newEvent")};
             row.stillWorks = [&console](QWidget &screen) {
                 auto *view = qobject_cast<OverviewModuleView *>(&screen);
                 ASSERT_NE(view, nullptr);
                 view->refresh();
                 EXPECT_FALSE(view->canEdit());
                 EXPECT_EQ(view->console()->findChild<QWidget *>(QStringLiteral("editWidgets")), nullptr)
                     << "no edit button while nothing may be changed";
                 QWidget *tile = view->console()->findChild<QWidget *>(QStringLiteral("tile-DIRECTORY"));
                 ASSERT_NE(tile, nullptr);
                 QTest::mouseClick(tile, Qt::LeftButton);
                 EXPECT_EQ(console.app().selectedModule(), TovelModule::directory) << "opening a module is reading";
             };
             return row;
         }},
    };
    return table;
}

TEST_P(OverviewReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Overview, OverviewReadOnlyTest, readOnlyCases(OverviewReadOnlyTest::rows()),
                         readOnlyCaseName(OverviewReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
