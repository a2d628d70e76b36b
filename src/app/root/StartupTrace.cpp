#include "app/root/StartupTrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <ctime>

#include <link.h>
#include <unistd.h>

namespace orvo::startup_trace {

namespace startup_trace_detail {

bool on = false;
QElapsedTimer clock;

long residentKilobytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// How many shared libraries the process has loaded (the dynamic loader's
// list, the ones with a path: the binary and the vDSO are not counted). The
// loader's list, not /proc/self/maps: reading and parsing the maps took
// about 0.7 ms, which held a second mark of the same paint (the sign-in
// form's, after the window's).
int mappedLibraries()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *counted) {
            const char *name = info->dlpi_name;
            if (name && name[0] == '/' && std::strstr(name, ".so"))
                ++*static_cast<int *>(counted);
            return 0;
        },
        &count);
    return count;
}

// Acts once the first paint has been handled, then goes.
class FirstPaintAction : public QObject
{
public:
    FirstPaintAction(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint and the flush that follows it.
            QMetaObject::invokeMethod(
                this,
                [this, watched] {
                    watched->removeEventFilter(this);
                    const std::function<void()> action = std::move(m_action);
                    deleteLater();
                    action();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_seen = false;
};

// Marks once the widget's first paint is on its window: after the update
// that painted it and the flush that ends that update. A mark queued after the
// paint read late by whatever the same turn of the event loop still ran (a
// socket's TLS hello, say), which the frame on screen did not wait for. Only
// while tracing: it sees every event of the process until it marks.
class FlushedPaintMark : public QObject
{
public:
    FlushedPaintMark(QWidget *widget, const char *name)
        : QObject(widget)
        , m_widget(widget)
        , m_name(name)
    {
        widget->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done)
            return false;
        if (watched == m_widget && event->type() == QEvent::Paint) {
            if (!m_painted) {
                m_painted = true;
                // Painted outside an update of its window (its first expose, a
                // grab, a repaint): marked once that has been handled.
                if (!m_inUpdate)
                    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
            }
            return false;
        }
        if (event->type() == QEvent::UpdateRequest && !m_inUpdate && m_widget && watched == m_widget->window()) {
            // The update delivered from here (to the filters after this one
            // and the window), so that its end is seen.
            m_inUpdate = true;
            QCoreApplication::sendEvent(watched, event);
            m_inUpdate = false;
            if (m_painted)
                finish();
            return true;
        }
        return false;
    }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        qApp->removeEventFilter(this);
        if (m_widget)
            m_widget->removeEventFilter(this);
        mark(m_name);
        std::fprintf(stderr, "orvo-startup-libraries %d %s\n", mappedLibraries(), m_name);
        std::fflush(stderr);
        deleteLater();
    }

    QPointer<QWidget> m_widget;
    const char *m_name;
    bool m_painted = false;
    bool m_inUpdate = false;
    bool m_done = false;
};

} // namespace startup_trace_detail

void begin()
{
    startup_trace_detail::on = qEnvironmentVariableIntValue("ORVO_STARTUP_TRACE") == 1;
    if (startup_trace_detail::on)
        startup_trace_detail::clock.start();
}

bool enabled()
{
    return startup_trace_detail::on;
}

void mark(const char *name)
{
    if (!startup_trace_detail::on)
        return;
    // The process's CPU time too: on a busy machine it tells work from waiting.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "orvo-startup %.1f %ld %.1f %s\n", startup_trace_detail::clock.nsecsElapsed() / 1e6,
                 startup_trace_detail::residentKilobytes(), double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, name);
    std::fflush(stderr);
}

double now()
{
    return startup_trace_detail::on ? startup_trace_detail::clock.nsecsElapsed() / 1e6 : 0.0;
}

void step(const char *thread, const char *name, double startMs)
{
    if (!startup_trace_detail::on)
        return;
    std::fprintf(stderr, "orvo-startup-step %s %.1f %.1f %s\n", thread, startMs, now(), name);
    std::fflush(stderr);
}

void markFirstPaint(QWidget *widget, const char *name)
{
    // With the mark, what the process has mapped by then:
    //   orvo-startup-libraries <count> <name>
    if (startup_trace_detail::on && widget)
        new startup_trace_detail::FlushedPaintMark(widget, name);
}

void afterFirstPaint(QWidget *widget, std::function<void()> action)
{
    if (widget && action)
        new startup_trace_detail::FirstPaintAction(widget, std::move(action));
}

} // namespace orvo::startup_trace
