#pragma once

// What tovel_startup_bench takes from each run (the marks' arrival, resident
// memory and CPU time, the steps beside the GUI thread) and its report of a
// console's series: medians, breakdowns, a timeline and the paired ratios to
// the bare window of the same rounds.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace orvo::bench {

// The goals, as ratios to the bare window measured in the same run.
inline constexpr double kSignInGoal = 1.15;
inline constexpr double kResidentGoal = 1.3;
inline constexpr double kShellGoal = 1.6;
// The console's own CPU time (all threads) by its sign-in form against the
// bare window's by its first paint: the one figure of the start that a
// machine's load barely moves.
inline constexpr double kSignInCpuGoal = 1.2;

// One run's marks: when each line arrived (ms after the exec) and the
// resident memory it carried (kB).
struct StartupMark
{
    double sinceExecMs = 0;
    long residentKb = 0;
    double cpuMs = 0; // the program's own CPU time (all threads) by then
    double sinceMainMs = 0; // the program's own clock, from its main
};

// A step the console ran beside its GUI thread (or timed on it as a span),
// on the program's own clock.
struct StartupStep
{
    QString thread;
    double startMs = 0;
    double endMs = 0;
};

// Every mark of one run, in the order they came.
struct StartupRun
{
    QStringList names;
    std::vector<StartupMark> marks;
    QHash<QString, StartupStep> steps;

    std::optional<StartupMark> at(const QString &name) const
    {
        const qsizetype index = names.indexOf(name);
        if (index < 0)
            return std::nullopt;
        return marks[size_t(index)];
    }
};

// A console's runs and the bare window's of the same rounds.
struct Series
{
    std::vector<StartupRun> bare;
    std::vector<StartupRun> console;
    // The rounds in which both reached their marks: a ratio is taken within
    // a round, so a change in the machine's load between rounds falls out.
    std::vector<std::pair<StartupRun, StartupRun>> pairs;
};

// The medians of the rounds' ratios to the bare window (-1: none measured).
struct Ratios
{
    double signIn = -1;
    double signInCpu = -1;
    double resident = -1;
    double shell = -1;
};

// One console's figures over its series: medians, both breakdowns and the
// ratios to the bare window of the same rounds.
Ratios report(const Series &signIn, const Series &shell);

} // namespace orvo::bench
