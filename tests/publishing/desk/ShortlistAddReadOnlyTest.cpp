// The shortlist's add form in the console's shell under a read-only
// workspace and a paused session: a name typed, "[ ADD TO SHORTLIST ]"
// refuses and says why while the suggestions are still read.
#include "PublishingReadOnlySupport.h"

#include "support/ReadOnlyTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ShortlistAddReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &ShortlistAddReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"AddToShortlist", TovelModule::publishing, publishingAddToShortlistRow},
    };
    return table;
}

TEST_P(ShortlistAddReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Publishing, ShortlistAddReadOnlyTest, readOnlyCases(ShortlistAddReadOnlyTest::rows()),
                         readOnlyCaseName(ShortlistAddReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
