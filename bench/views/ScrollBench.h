#pragma once

#include "../support/BenchGoals.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace orvo::view_bench {

// The calling thread's CPU time in milliseconds: what a frame did, without
// the time the thread waited for a core on a busy machine.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The frames of one benchmark, on the wall clock and in the thread's CPU
// time, reported against the frame goals: every frame under 16 ms, the
// median under 8 (`within_goal` 1 when both hold on the wall clock), and in
// the thread's CPU time every frame under 8 ms, the median under 4 (the
// figures a loaded machine does not move).
class FrameTimes
{
public:
    void start()
    {
        m_cpuStart = threadCpuMs();
        m_clock.start();
    }
    // The wall time since start(), for a frame's split.
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    void stop()
    {
        m_wall.push_back(double(m_clock.nsecsElapsed()) / 1e6);
        m_cpu.push_back(threadCpuMs() - m_cpuStart);
    }
    void report(benchmark::State &state, const char *prefix = "")
    {
        std::sort(m_wall.begin(), m_wall.end());
        std::sort(m_cpu.begin(), m_cpu.end());
        const auto at = [](const std::vector<double> &values, size_t index) {
            return values.empty() ? 0.0 : values[std::min(index, values.size() - 1)];
        };
        const std::string name(prefix);
        const double median = at(m_wall, m_wall.size() / 2);
        const double worst = m_wall.empty() ? 0.0 : m_wall.back();
        state.counters[name + "median_ms"] = median;
        state.counters[name + "worst_ms"] = worst;
        state.counters[name + "cpu_median_ms"] = at(m_cpu, m_cpu.size() / 2);
        state.counters[name + "cpu_worst_ms"] = m_cpu.empty() ? 0.0 : m_cpu.back();
        state.counters[name + "within_goal"] = !m_wall.empty() && worst < 16 && median < 8 ? 1 : 0;
        const bool measured = !m_wall.empty();
        const std::string frames = name.empty() ? std::string("frame") : name + " frame";
        bench::goal(frames + " CPU worst", state.counters[name + "cpu_worst_ms"], bench::Bound::Below, 8, " ms",
                    measured);
        bench::goal(frames + " CPU median", state.counters[name + "cpu_median_ms"], bench::Bound::Below, 4, " ms",
                    measured);
        bench::goal(frames + " wall worst", worst, bench::Bound::Below, 16, " ms", measured);
        bench::goal(frames + " wall median", median, bench::Bound::Below, 8, " ms", measured);
    }
    // The 99th percentiles beside report()'s figures, after it (it sorts).
    void reportP99(benchmark::State &state, const char *prefix = "") const
    {
        const std::string name(prefix);
        const auto p99 = [](const std::vector<double> &values) {
            return values.empty() ? 0.0 : values[std::min(values.size() * 99 / 100, values.size() - 1)];
        };
        state.counters[name + "p99_ms"] = p99(m_wall);
        state.counters[name + "cpu_p99_ms"] = p99(m_cpu);
    }

private:
    QElapsedTimer m_clock;
    double m_cpuStart = 0;
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

// Scrolls a list from top to bottom a page at a time, painting each page,
// and reports every pass's frames together as the other frame benches do
// (`FrameTimes`: median and worst on the wall clock and in the thread's CPU
// time, `within_goal`), with the 99th percentiles and the frames of one pass.
// The jump back to the top before each pass is not a frame of the scroll.
inline void measureScrollTopToBottom(benchmark::State &state, QScrollBar *bar, QWidget *viewport)
{
    FrameTimes times;
    double framesPerPass = 0;
    for (auto _ : state) {
        bar->setValue(0);
        viewport->repaint();
        // A viewport without height would never reach the bottom.
        const int step = std::max(1, viewport->height());
        int frames = 0;
        while (bar->value() < bar->maximum()) {
            times.start();
            bar->setValue(std::min(bar->maximum(), bar->value() + step));
            viewport->repaint();
            times.stop();
            ++frames;
        }
        framesPerPass = frames;
    }
    state.counters["frames"] = framesPerPass;
    times.report(state);
    times.reportP99(state);
}

} // namespace orvo::view_bench
