#pragma once

#include "BenchGoals.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <unistd.h>

namespace orvo::bench {

// Google Benchmark's part of a benchmark program's main, once the program has
// set up what its benchmarks stand on (the application object, the look,
// folders of its own): the benchmarks the arguments select, run and reported,
// each row on the console with its goals and the load, compiler and display
// it ran with (those three in the context of any other format too).
// An argument neither Qt nor Google Benchmark took fails the run.
inline int runSelectedBenchmarks(int &argc, char **argv)
{
    // The console reporter's options as Google Benchmark reads them from
    // the arguments (its own reading is not public).
    bool console = true;
    bool color = isatty(STDOUT_FILENO) != 0;
    bool tabular = false;
    const auto valueOf = [](const char *argument, const char *flag) -> const char * {
        const size_t length = std::strlen(flag);
        return std::strncmp(argument, flag, length) == 0 && argument[length] == '=' ? argument + length + 1 : nullptr;
    };
    const auto truth = [](const char *value) {
        return std::strcmp(value, "true") == 0 || std::strcmp(value, "yes") == 0 || std::strcmp(value, "1") == 0;
    };
    for (int index = 1; index < argc; ++index) {
        if (const char *value = valueOf(argv[index], "--benchmark_format"))
            console = std::strcmp(value, "console") == 0;
        if (const char *value = valueOf(argv[index], "--benchmark_color"); value && std::strcmp(value, "auto") != 0)
            color = truth(value);
        if (const char *value = valueOf(argv[index], "--benchmark_counters_tabular"))
            tabular = truth(value);
    }
    benchmark::AddCustomContext("compiler", compilerName() + ", " + buildKind());
    benchmark::AddCustomContext("display", displayName());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        GoalReporter reporter(benchmark::ConsoleReporter::OutputOptions(
            (color ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None)
            | (tabular ? benchmark::ConsoleReporter::OO_Tabular : benchmark::ConsoleReporter::OO_None)));
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace orvo::bench
