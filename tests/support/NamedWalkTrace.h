#pragma once

// A fault the walk found, kept as a fixed case: its printed trace under the
// case's name, replayed by runWalkTrace. Apart from SeededWalk.h (which the
// GUI tests precompile) so a table of traces costs no rebuild of the rest.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvo::test {

struct NamedWalkTrace
{
    const char *name;
    const char *trace;
};

// Names the cases of INSTANTIATE_TEST_SUITE_P over ValuesIn(a table of traces).
inline std::string namedWalkTraceName(const ::testing::TestParamInfo<NamedWalkTrace> &info)
{
    return std::string(info.param.name);
}

// For a fixture whose parameter is a number (the one its seeds run on): the
// table's rows by index, and their names.
template <std::size_t N>
auto namedWalkTraceIndices(const NamedWalkTrace (&)[N])
{
    return ::testing::Range(std::uint64_t(0), std::uint64_t(N));
}

template <std::size_t N>
auto namedWalkTraceIndexName(const NamedWalkTrace (&traces)[N])
{
    return [&traces](const ::testing::TestParamInfo<std::uint64_t> &info) { return std::string(traces[info.param].name); };
}

} // namespace orvo::test
