#pragma once

// The fault matrix's cases: an area's rows under every fault, each a named
// case (WriteFaultMatrix.h is the one include).

#include "support/WriteFaultRows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace orvo::test {

// A row of an area's table: its name (a GoogleTest name: letters and digits)
// and how it is built over that area's fixture.
template <typename Fixture>
struct WriteFaultRowEntry
{
    const char *name;
    std::function<WriteFaultRow(Fixture &)> make;
    // How many requests the write sends after its first (its row's laterSteps).
    std::size_t laterSteps = 0;
};

using WriteFaultCase = std::tuple<std::size_t, WriteFaultMode>;

// The cases of a table: each row under each fault on each of its requests,
// those of two hands at once on one record too.
template <typename Fixture>
auto writeFaultCases(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    std::vector<WriteFault> faults(std::begin(kWriteFaults), std::end(kWriteFaults));
    faults.insert(faults.end(), std::begin(kRaceWriteFaults), std::end(kRaceWriteFaults));
    std::vector<WriteFaultCase> cases;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t step = 0; step <= rows[row].laterSteps; ++step) {
            for (WriteFault fault : faults)
                cases.emplace_back(row, WriteFaultMode(fault, step));
        }
    }
    return ::testing::ValuesIn(cases);
}

// The same cases (races have joined every table's).
template <typename Fixture>
auto writeFaultCasesWithRaces(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    return writeFaultCases(rows);
}

// "<Row>_<Fault>", "<Row>_<Fault>OnRequest<N>" for a later request.
template <typename Fixture>
auto writeFaultCaseName(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    return [&rows](const ::testing::TestParamInfo<WriteFaultCase> &info) {
        return std::string(rows.at(std::get<0>(info.param)).name) + '_' + writeFaultModeName(std::get<1>(info.param));
    };
}

// How an area's test reads (with its fixture F over a ready workspace):
//
//   class FWriteFaultTest : public F, public ::testing::WithParamInterface<WriteFaultCase>
//   {
//   public:
//       // The area's table; its rows' lambdas reach the fixture's members.
//       static const std::vector<WriteFaultRowEntry<FWriteFaultTest>> &rows();
//   };
//   TEST_P(FWriteFaultTest, HoldsTheWriteRules)
//   {
//       const auto &[row, fault] = GetParam();
//       runWriteFaultRow(context(), rows().at(row).make(*this), fault);
//   }
//   INSTANTIATE_TEST_SUITE_P(Area, FWriteFaultTest, writeFaultCases(FWriteFaultTest::rows()),
//                            writeFaultCaseName(FWriteFaultTest::rows()));

} // namespace orvo::test
