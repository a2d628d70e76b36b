#pragma once

#include <benchmark/benchmark.h>

namespace orvo::bench {

// Google Benchmark's part of a benchmark program's main, once the program has
// set up what its benchmarks stand on (the application object, the look,
// folders of its own): the benchmarks the arguments select, run and reported.
// An argument neither Qt nor Google Benchmark took fails the run.
inline int runSelectedBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orvo::bench
