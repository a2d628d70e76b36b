#include "../support/BenchmarkRun.h"

#include <QApplication>

// View benchmarks paint real widgets on the offscreen platform.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return orvo::bench::runSelectedBenchmarks(argc, argv);
}
