#pragma once

#include "BenchConditions.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orvo::bench {

enum class Bound { Below, AtMost };

struct Goal
{
    std::string measure;
    double figure = 0;
    Bound bound = Bound::Below;
    double limit = 0;
    std::string unit;
    bool measured = true;

    bool met() const { return measured && (bound == Bound::Below ? figure < limit : figure <= limit); }
};

// Goals a running benchmark has stated, printed under its row once it is
// reported (a benchmark's row is reported as soon as it ends).
class GoalBook
{
public:
    static GoalBook &instance()
    {
        static GoalBook book;
        return book;
    }
    void add(Goal goal)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_pending.push_back(std::move(goal));
    }
    std::vector<Goal> take()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_pending, {});
    }

private:
    std::mutex m_lock;
    std::vector<Goal> m_pending;
};

// States a goal for the running benchmark's row: `figure` against `limit`
// (strictly below, or at most), PASS or FAIL printed with the row. A figure
// that could not be taken (`measured` false) fails.
inline void goal(std::string measure, double figure, Bound bound, double limit, std::string unit,
                 bool measured = true)
{
    GoalBook::instance().add(Goal{std::move(measure), figure, bound, limit, std::move(unit), measured});
}

inline std::string describe(const Goal &goal)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s: %.3g%s, goal %s %.3g%s: %s", goal.measure.c_str(), goal.figure,
                  goal.unit.c_str(), goal.bound == Bound::Below ? "<" : "<=", goal.limit, goal.unit.c_str(),
                  !goal.measured ? "FAIL (not measured)" : goal.met() ? "PASS" : "FAIL");
    return line;
}

// The console's rows, each followed by its goals and the load it ran at
// (the one-minute load when it began and when it ended), the compiler and
// the display.
class GoalReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    bool ReportContext(const Context &context) override
    {
        const bool shown = benchmark::ConsoleReporter::ReportContext(context);
        GetOutputStream() << "Compiler: " << compilerName() << ", " << buildKind() << "; display: " << displayName()
                          << "\n";
        m_loadAtStart = oneMinuteLoad();
        return shown;
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        const double loadNow = oneMinuteLoad();
        std::ostream &out = GetOutputStream();
        for (const Goal &goal : GoalBook::instance().take())
            out << "    " << describe(goal) << "\n";
        char conditions[256];
        std::snprintf(conditions, sizeof conditions, "    load %.2f -> %.2f, ", m_loadAtStart, loadNow);
        out << conditions << compilerName() << ", " << displayName() << "\n";
        out.flush();
        m_loadAtStart = loadNow;
    }

private:
    double m_loadAtStart = -1;
};

} // namespace orvo::bench
