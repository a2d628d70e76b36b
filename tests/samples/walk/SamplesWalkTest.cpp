// The Samples desk walked through its screens on drawn seeds: the whole
// desk, and the requests and the loans areas each on their own.
#include "samples/walk/SamplesWalkFixture.h"

namespace orvo::test {
namespace {

TEST_P(SamplesWalkTest, HoldsTheRules)
{
    SamplesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesWalkTest, ::testing::ValuesIn(walkSeeds()));

class SamplesRequestsWalkTest : public SamplesWalkTest
{
};

TEST_P(SamplesRequestsWalkTest, HoldsTheRules)
{
    SamplesWalkStore walked = walkStore(SamplesWalkFocus::requests);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SamplesRequests, SamplesRequestsWalkTest, ::testing::ValuesIn(walkSeeds()));

class SamplesLoansWalkTest : public SamplesWalkTest
{
};

TEST_P(SamplesLoansWalkTest, HoldsTheRules)
{
    SamplesWalkStore walked = walkStore(SamplesWalkFocus::loans);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SamplesLoans, SamplesLoansWalkTest, ::testing::ValuesIn(walkSeeds()));

} // namespace
} // namespace orvo::test
