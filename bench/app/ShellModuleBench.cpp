// A sidebar press in the signed-in shell until the module is painted with
// its data: the demo workspace signed in over the in-process stand-in (TLS),
// the shell at 1280 by 820 offscreen, each module row of the sidebar pressed
// in turn, round after round. A press is timed from the click to the last
// first paint of the shell after the last answer the press brought, once
// the stand-in has had no request made or answered for kQuiet (animations
// may paint on; they are not waited for). The first press of a module is its
// cold figure (its store's first read), the later ones warm.
//
// Sizes: the demo as it is (`/1`) and with four and sixteen times its
// records (`/4`, `/16`): the Directory's people and every row of the
// stand-in's tables that many times, the copies under new ids (the areas the demo answers through
// procedures of its own keep their size; the counters say how many rows were
// added). Once the workspace is open the stand-in answers on a thread of
// its own, as a hosted service answers elsewhere: its work on four times the
// rows is not the console's (ORVO_BENCH_STAND_IN_ON_GUI_THREAD=1 keeps it on
// the console's thread, as the tests have it, for figures of before).
//
// Counters (ms, wall clock): cold_median, cold_worst, warm_median, warm_worst
// over every module row; per module, <module>_cold and <module>_warm (the
// median of its warm presses) and <module>_warm_first_paint (the median of
// its warm presses until the first paint, what the store holds shown before
// any answer); unsettled: presses still busy after 10 s. At the larger
// sizes each module's cold and warm press is held to at most 1.2 times its
// figure at `/1` (run `/1` in the same program: the goals need it).

#include "app/session/WorkspaceSession.h"
#include "app/shell/SidebarView.h"
#include "app/shell/TovelShellView.h"
#include "backend/TovelModule.h"
#include "design/theme/ConsoleLook.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"
#include "../support/BenchGoals.h"
#include "../support/BenchmarkRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QEventLoop>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace orvo;

constexpr qint64 kQuietNs = 300'000'000;
constexpr qint64 kGiveUpNs = 10'000'000'000;

// Every table's rows `times` over, the copies under new ids (a uuid "id"
// replaced); the tables keep their uuid columns and row security. Returns
// the rows added.
qsizetype multiplyTables(localbackend::RestService &rest, int times)
{
    qsizetype added = 0;
    for (const QString &name : rest.tableNames()) {
        const QJsonArray rows = rest.tableRows(name);
        if (rows.isEmpty())
            continue;
        localbackend::RestService::TableSpec shape;
        shape.workspaceColumn = rest.workspaceColumn(name);
        const QSet<QString> uuids = rest.uuidColumns(name);
        for (const QString &column : uuids)
            shape.columns.append({column, localbackend::ColumnType::Uuid});
        QJsonArray more = rows;
        for (int copy = 1; copy < times; ++copy) {
            for (const QJsonValue &value : rows) {
                QJsonObject row = value.toObject();
                if (!row.value(QStringLiteral("id")).isString())
                    continue;
                const QString id = row.value(QStringLiteral("id")).toString();
                if (QUuid::fromString(id).isNull())
                    continue;
                row.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
                more.append(row);
                ++added;
            }
        }
        rest.setTable(name, more, shape);
    }
    return added;
}

// The last paint of any widget in the shell's window, on one clock.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget &window, const QElapsedTimer &clock)
        : m_window(window)
        , m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    qint64 lastPaint = -1;
    // The first paint after `after` (the last answer seen, set on the
    // stand-in's thread), or -1.
    std::atomic<qint64> after = 0;
    qint64 firstAfter = -1;
    // The first paint after `since` (the press), or -1: the module as it is
    // shown before any answer (what its store already holds).
    qint64 since = 0;
    qint64 firstSince = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &m_window) {
            lastPaint = m_clock.nsecsElapsed();
            if (firstAfter < after)
                firstAfter = lastPaint;
            if (firstSince < since)
                firstSince = lastPaint;
        }
        return false;
    }

private:
    QWidget &m_window;
    const QElapsedTimer &m_clock;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_SidebarPressToModulePainted(benchmark::State &state)
{
    const int times = int(state.range(0));
    test::StandIn standIn(test::StandIn::Instance::Fresh);
    localbackend::DemoWorkspace demo;
    demo.directoryContacts *= times;
    demo.install(standIn.backend());
    const qsizetype added = times > 1 ? multiplyTables(standIn.rest(), times) : 0;

    test::ConsoleRuns runs{standIn};
    test::ConsoleStates states{standIn, runs};
    test::ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    auto shell = std::make_unique<TovelShellView>(session);
    shell->resize(1280, 820);
    shell->show();

    QElapsedTimer clock;
    clock.start();
    // Written where the stand-in answers, read by the console's thread.
    std::atomic<int> inFlight = 0;
    // ORVO_BENCH_LOG_REQUESTS=1: each press, request and answer on stderr
    // (ms on the bench's clock), to see what a press reads and waits for.
    const bool logRequests = qEnvironmentVariableIsSet("ORVO_BENCH_LOG_REQUESTS");
    std::atomic<qint64> lastRequest = 0;
    std::mutex pathLock;
    QString lastPath;
    PaintWatch paints(*shell, clock);
    QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestReceived, shell.get(),
        [&](const localbackend::HttpRequest &request) {
            ++inFlight;
            lastRequest = clock.nsecsElapsed();
            const std::lock_guard<std::mutex> hold(pathLock);
            lastPath = request.path;
            if (logRequests)
                std::fprintf(stderr, "request %.1f %s %s\n", double(clock.nsecsElapsed()) / 1e6,
                             qPrintable(request.method), qPrintable(request.path));
        },
        Qt::DirectConnection);
    QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestAnswered, shell.get(),
        [&](const localbackend::HttpRequest &request, int) {
            if (logRequests)
                std::fprintf(stderr, "answered %.1f %s\n", double(clock.nsecsElapsed()) / 1e6,
                             qPrintable(request.path));
            int was = inFlight.load();
            while (!inFlight.compare_exchange_weak(was, std::max(0, was - 1))) {
            }
            const qint64 now = clock.nsecsElapsed();
            lastRequest = now;
            paints.after = now;
        },
        Qt::DirectConnection);
    int unsettled = 0;
    // Turns the loop until no request is in flight and none was made for
    // kQuiet, then a little more for the last answer's paint; the time of
    // the first paint after the last answer (the last paint when none
    // followed it). Animations may paint on; they are not waited for.
    const auto settle = [&](qint64 from) {
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(2);
        paints.after = from;
        for (;;) {
            loop.exec();
            const qint64 now = clock.nsecsElapsed();
            // A request the stand-in never answers while the workspace is
            // open (a held subscription) would keep one in flight: quiet is
            // no request made or answered for kQuiet.
            if (now - std::max(from, lastRequest.load()) >= kQuietNs)
                break;
            if (now - from >= kGiveUpNs) {
                ++unsettled;
                const std::lock_guard<std::mutex> hold(pathLock);
                std::fprintf(stderr, "unsettled: %d in flight, last %s\n", inFlight.load(), qPrintable(lastPath));
                break;
            }
        }
        return paints.firstAfter >= 0 ? paints.firstAfter : paints.lastPaint;
    };
    settle(clock.nsecsElapsed());

    QThread standInThread;
    const bool ownThread = !qEnvironmentVariableIsSet("ORVO_BENCH_STAND_IN_ON_GUI_THREAD");
    if (ownThread) {
        standInThread.start();
        standIn.backend().moveWithServicesToThread(&standInThread);
    }

    // The module rows as the sidebar has them once the workspace is open.
    std::vector<std::pair<TovelModule, QString>> modules;
    for (const SidebarRow &row : shell->sidebar()->rows()) {
        if (row.utility || row.disabled || row.destination.subpage)
            continue;
        modules.emplace_back(row.destination.module, row.label);
    }
    const auto buttonOf = [&](const QString &label) -> QToolButton * {
        for (QToolButton *button : shell->sidebar()->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == label)
                return button;
        }
        return nullptr;
    };

    std::map<TovelModule, std::vector<double>> pressed;
    // Warm presses: the press until the module's first paint.
    std::map<TovelModule, std::vector<double>> shownFirst;
    std::vector<double> cold;
    std::vector<double> warm;
    for (auto _ : state) {
        for (const auto &[module, label] : modules) {
            QToolButton *button = buttonOf(label);
            if (!button)
                continue;
            if (logRequests)
                std::fprintf(stderr, "press %.1f %s\n", double(clock.nsecsElapsed()) / 1e6, qPrintable(label));
            const qint64 press = clock.nsecsElapsed();
            paints.lastPaint = -1;
            paints.firstAfter = -1;
            paints.since = press;
            paints.firstSince = -1;
            button->click();
            const qint64 painted = settle(press);
            const double ms = painted < press ? 0 : double(painted - press) / 1e6;
            std::vector<double> &seen = pressed[module];
            if (!seen.empty())
                shownFirst[module].push_back(paints.firstSince < press ? 0 : double(paints.firstSince - press) / 1e6);
            (seen.empty() ? cold : warm).push_back(ms);
            seen.push_back(ms);
        }
    }
    state.counters["modules"] = double(modules.size());
    state.counters["rows_added"] = double(added);
    state.counters["unsettled"] = unsettled;
    state.counters["cold_median"] = median(cold);
    state.counters["cold_worst"] = cold.empty() ? 0 : *std::max_element(cold.begin(), cold.end());
    state.counters["warm_median"] = median(warm);
    state.counters["warm_worst"] = warm.empty() ? 0 : *std::max_element(warm.begin(), warm.end());
    // Each module's presses at the demo's size, for the larger sizes' growth.
    static std::map<TovelModule, std::pair<double, double>> atDemoSize;
    for (const auto &[module, seen] : pressed) {
        const std::string name = rawValue(module).toStdString();
        const double coldMs = seen.front();
        const double warmMs = median(std::vector<double>(seen.begin() + 1, seen.end()));
        state.counters[name + "_cold"] = coldMs;
        state.counters[name + "_warm"] = warmMs;
        state.counters[name + "_warm_first_paint"] = median(shownFirst[module]);
        if (times == 1) {
            atDemoSize[module] = {coldMs, warmMs};
        } else if (const auto demoSize = atDemoSize.find(module); demoSize != atDemoSize.end()) {
            // A press stays as it was when the workspace grows.
            const auto growth = [](double now, double before) { return before > 0 ? now / before : 0; };
            const std::string grown = " at " + std::to_string(times) + "x against 1x";
            bench::goal(name + " cold" + grown, growth(coldMs, demoSize->second.first), bench::Bound::AtMost, 1.2,
                        "x", demoSize->second.first > 0);
            bench::goal(name + " warm" + grown, growth(warmMs, demoSize->second.second), bench::Bound::AtMost, 1.2,
                        "x", demoSize->second.second > 0);
        }
    }
    if (ownThread) {
        // Back on this thread before the workspace's end reads it.
        QThread *home = QCoreApplication::instance()->thread();
        QMetaObject::invokeMethod(
            &standIn.backend(), [&standIn, home] { standIn.backend().moveWithServicesToThread(home); },
            Qt::BlockingQueuedConnection);
        standInThread.quit();
        standInThread.wait();
    }
    state.counters["stand_in_own_thread"] = ownThread ? 1 : 0;
    shell.reset();
    workspace.clear();
}
BENCHMARK(BM_SidebarPressToModulePainted)->Arg(1)->Arg(4)->Arg(16)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Real widgets on the offscreen platform, in the console's look, away from
// the operator's data.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(place, QDir(home.path()).filePath(QString::fromLatin1(place)).toLocal8Bit());
    QApplication app(argc, argv);
    installConsoleLook(app);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvo Tovel Benchmarks"));
    return orvo::bench::runSelectedBenchmarks(argc, argv);
}
