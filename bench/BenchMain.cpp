#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Benchmarks run on a Qt event loop (network, coroutines); none shows anything.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
