// The Samples frame in the console's shell under a read-only workspace and a
// paused session: nothing on it writes, and it says why.
#include "support/ReadOnlyTable.h"

#include "app/shell/TovelShellView.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class SamplesReadOnlyShellTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &SamplesReadOnlyShellTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Frame", TovelModule::samples,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 SamplesState &desk = console.session().samplesState();
                 if (!waitUntil([&] { return desk.session().isReady() && desk.stock().value(); }, kStandInFinishes))
                     return nullptr;
                 QWidget *column = console.shell().workspaceColumn();
                 return column ? column->findChild<SamplesFrame *>() : nullptr;
             };
             return row;
         }},
    };
    return table;
}

TEST_P(SamplesReadOnlyShellTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesReadOnlyShellTest, readOnlyCases(SamplesReadOnlyShellTest::rows()),
                         readOnlyCaseName(SamplesReadOnlyShellTest::rows()));

} // namespace
} // namespace orvo::test
