#pragma once

#include <functional>

class QWidget;

namespace orvo::startup_trace {

// Start-up marks for measuring the path to the first window, on only when
// the environment has ORVO_STARTUP_TRACE=1: one line on stderr per mark,
//   orvo-startup <ms since begin()> <resident kB> <process CPU ms> <name>
// and, after each first-paint mark, the shared libraries mapped by then:
//   orvo-startup-libraries <count> <name>
// and, for a step that runs beside the GUI thread, its span on the timeline:
//   orvo-startup-step <thread> <start ms> <end ms> <name>
// read by the start-up benchmark (bench/startup). Off, each call is one test
// of a flag.

// Starts the clock; the first thing main does.
void begin();
bool enabled();
void mark(const char *name);
// Milliseconds since begin(); 0 when off. Any thread.
double now();
// A step of `thread` (a short name, no spaces) from `startMs` until now. Any thread.
void step(const char *thread, const char *name, double startMs);
// Marks `name` once, after the widget's first paint.
void markFirstPaint(QWidget *widget, const char *name);
// Runs `action` once, after the widget's first paint (traced or not): work a
// start puts off until its first window is on screen.
void afterFirstPaint(QWidget *widget, std::function<void()> action);

} // namespace orvo::startup_trace
