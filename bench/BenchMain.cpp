#include "support/BenchmarkRun.h"

#include <QCoreApplication>

// Benchmarks run on a Qt event loop (network, coroutines); none shows anything.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return orvo::bench::runSelectedBenchmarks(argc, argv);
}
