#pragma once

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

// Scrolls a list from top to bottom a page at a time, painting each page,
// and reports the frames' count, median, 99th percentile and worst time, on
// the wall clock and in the thread's own CPU time (a worst wall frame far
// above its CPU time was the thread descheduled, not work on the scroll path).
inline void measureScrollTopToBottom(benchmark::State &state, QScrollBar *bar, QWidget *viewport)
{
    std::vector<double> frames;
    std::vector<double> cpu;
    for (auto _ : state) {
        bar->setValue(0);
        viewport->repaint();
        frames.clear();
        cpu.clear();
        const int step = viewport->height();
        QElapsedTimer timer;
        while (bar->value() < bar->maximum()) {
            const double cpuStart = threadCpuMs();
            timer.start();
            bar->setValue(std::min(bar->maximum(), bar->value() + step));
            viewport->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            cpu.push_back(threadCpuMs() - cpuStart);
        }
    }
    std::sort(frames.begin(), frames.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
    state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
    state.counters["cpu_p99_ms"] = cpu.empty() ? 0 : cpu[cpu.size() * 99 / 100];
    state.counters["cpu_worst_ms"] = cpu.empty() ? 0 : cpu.back();
}

// The frames of one benchmark, on the wall clock and in the thread's CPU
// time, reported against the frame goals: every frame under 16 ms, the
// median under 8 (`within_goal` 1 when both hold on the wall clock).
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
    }

private:
    QElapsedTimer m_clock;
    double m_cpuStart = 0;
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

} // namespace orvo::view_bench
