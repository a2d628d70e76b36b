#pragma once

#include <QElapsedTimer>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace orvo::view_bench {

// Scrolls a list from top to bottom a page at a time, painting each page,
// and reports the frames' count, median, 99th percentile and worst time.
inline void measureScrollTopToBottom(benchmark::State &state, QScrollBar *bar, QWidget *viewport)
{
    std::vector<double> frames;
    for (auto _ : state) {
        bar->setValue(0);
        viewport->repaint();
        frames.clear();
        const int step = viewport->height();
        QElapsedTimer timer;
        while (bar->value() < bar->maximum()) {
            timer.start();
            bar->setValue(std::min(bar->maximum(), bar->value() + step));
            viewport->repaint();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = double(frames.size());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
    state.counters["worst_ms"] = frames.empty() ? 0 : frames.back();
}

} // namespace orvo::view_bench
