// The console's start-up, measured from outside: this driver runs the built
// console (its own process each time, with ORVO_STARTUP_TRACE=1) against
// the stand-in executable with its demo and reports, as medians of the runs:
//   exec -> first window drawn and exec -> sign-in screen drawn, without a
//     saved session, with the resident memory at the sign-in screen;
//   exec -> shell drawn with a saved session (signed in once by this driver
//     through the console's own auth service and keychain), with the
//     resident memory then.
// Each round runs the bare window (bench/startup/BareWindow, the floor the
// goals are ratios to) and the console, in turn, the order reversed every
// other round, with a pause after each exit (--pause, 300 ms); each ratio is
// taken within a round and the goals are held to the median of the rounds,
// printed with its quartiles and range. The last line is the goals' pass line.
// It also prints where the console's time goes before the sign-in screen,
// mark by mark. Times are taken here, from just before the exec to the
// arrival of the program's mark line; memory is the program's own at its mark.
// bench/startup/outside-stopwatch times the same programs from a process of
// its own (with --serve for the stand-in and the sign-in).
//
//   xvfb-run -a tests/support/with-secret-service build-release/bin/tovel_startup_bench [--runs 10] [--console path]
//     [--baseline path]   (an earlier build run in the same rounds, reported first)
//   (or QT_QPA_PLATFORM=offscreen instead of xvfb-run)
//
// Use a Release build folder. Not a CTest test: a measurement, quoted with
// the machine's load average.

#include "startup/StartupStage.h"
#include "support/DriverKit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using orvo::bench::loadAverage;
using orvo::bench::runEventsFor;
using orvo::bench::say;

// The goals, as ratios to the bare window measured in the same run.
constexpr double kSignInGoal = 1.25;
constexpr double kResidentGoal = 1.3;
constexpr double kShellGoal = 2.0;

// What ran between a console mark and the one before it; an earlier build
// (--baseline) has fewer marks, so a step there can hold several of these.
QString stepMeaning(const QString &previous, const QString &mark)
{
    static const QHash<QString, QString> longerSteps{
        {QStringLiteral("configured objects-built"),
         QStringLiteral("the updater, the faces' registration, the state, theme, main window and menus")},
        {QStringLiteral("session-read sign-in-drawn"),
         QStringLiteral("the sign-in screen built and drawn")},
        {QStringLiteral("sign-in-drawn session-read"),
         QStringLiteral("the saved session looked for (keychain, bus) behind the drawn form")},
        {QStringLiteral("window-drawn shell-drawn"),
         QStringLiteral("the session read and checked with the backend, the shell built and drawn")},
    };
    if (const auto longer = longerSteps.constFind(previous + u' ' + mark); longer != longerSteps.cend())
        return *longer;
    static const QHash<QString, QString> meanings{
        {QStringLiteral("main"), QStringLiteral("exec, loader, relocation, static initialisers")},
        {QStringLiteral("application"), QStringLiteral("QApplication and the platform plugin")},
        {QStringLiteral("look"), QStringLiteral("style, palette and the bundled faces")},
        {QStringLiteral("instance"), QStringLiteral("the message handler, the single-instance claim")},
        {QStringLiteral("configured"), QStringLiteral("certificates, the backend's configuration and client")},
        {QStringLiteral("updater-built"), QStringLiteral("the updater and its network manager")},
        {QStringLiteral("window-built"), QStringLiteral("the faces' registration, the state, theme and main window")},
        {QStringLiteral("objects-built"), QStringLiteral("the menus and the Go commands")},
        {QStringLiteral("console-built"), QStringLiteral("showing the main window")},
        {QStringLiteral("window-shown"), QStringLiteral("building and showing the window")},
        {QStringLiteral("window-drawn"), QStringLiteral("the window's first paint")},
        {QStringLiteral("session-read"), QStringLiteral("the saved session looked for (keychain, bus)")},
        {QStringLiteral("sign-in-drawn"), QStringLiteral("the window's first paint, the sign-in form in it")},
        {QStringLiteral("session-found"), QStringLiteral("the saved session read (keychain, bus)")},
        {QStringLiteral("workspace-asked"), QStringLiteral("the session checked with the backend, its access resolved")},
        {QStringLiteral("workspace-loaded"), QStringLiteral("the rest of the workspace library's load")},
        {QStringLiteral("session-made"), QStringLiteral("the workspace session: the areas' stores, offers and modules")},
        {QStringLiteral("shell-built"), QStringLiteral("the shell view and its first module's view")},
        {QStringLiteral("shell-drawn"), QStringLiteral("the session restored, the shell built and drawn")},
    };
    return meanings.value(mark);
}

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

// Runs `program` until it has printed each of `awaited` (or the limit).
std::optional<StartupRun> runUntil(const QString &program, const QProcessEnvironment &environment,
                                   const QStringList &awaited, int limitMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QByteArray pending;
    QElapsedTimer clock;
    StartupRun run;
    int found = 0;
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        const double at = clock.nsecsElapsed() / 1e6;
        pending += process.readAllStandardError();
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> parts = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            // "orvo-startup-step <thread> <start ms> <end ms> <name>": the first of each name.
            if (parts.size() == 5 && parts[0] == "orvo-startup-step") {
                const QString name = QString::fromLatin1(parts[4]);
                if (!run.steps.contains(name))
                    run.steps.insert(name, {QString::fromLatin1(parts[1]), parts[2].toDouble(), parts[3].toDouble()});
                continue;
            }
            if (parts.size() != 5 || parts[0] != "orvo-startup")
                continue;
            const QString name = QString::fromLatin1(parts[4]);
            if (run.names.contains(name))
                continue;
            run.names.append(name);
            run.marks.push_back({at, parts[2].toLong(), parts[3].toDouble(), parts[1].toDouble()});
            if (awaited.contains(name))
                ++found;
        }
    });
    clock.start();
    process.start(program, {});
    while (found < awaited.size() && clock.elapsed() < limitMs && process.state() != QProcess::NotRunning)
        runEventsFor(5);
    const bool complete = found == awaited.size();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (!complete)
        return std::nullopt;
    return run;
}

struct Series
{
    std::vector<StartupRun> bare;
    std::vector<StartupRun> console;
    // The rounds in which both reached their marks: a ratio is taken within
    // a round, so a change in the machine's load between rounds falls out.
    std::vector<std::pair<StartupRun, StartupRun>> pairs;
};

// `runs` rounds after one that warms the caches and is not counted: in each,
// the bare window and each console until `awaited`, the order reversed every
// other round (a program that follows another inherits what its exit left
// running), with `pauseMs` after every exit, as a person starting them by
// hand would leave. One series per console, each paired with the bare window
// of its round.
std::vector<Series> alternatingRuns(const QString &bareWindow, const QStringList &consoles,
                                    const QProcessEnvironment &environment, const QStringList &awaited, int runs,
                                    int pauseMs)
{
    std::vector<Series> series(size_t(consoles.size()));
    for (int run = 0; run <= runs; ++run) {
        std::optional<StartupRun> bare;
        std::vector<std::optional<StartupRun>> seen(size_t(consoles.size()));
        // -1 is the bare window, then each console by its index.
        QList<qsizetype> order;
        for (qsizetype index = -1; index < consoles.size(); ++index)
            order.append(index);
        // Each program takes each place in a round in turn: a slot's own cost
        // (the one after a pause, the one after another start) falls on all alike.
        std::rotate(order.begin(), order.begin() + run % order.size(), order.end());
        for (const qsizetype index : std::as_const(order)) {
            if (index < 0) {
                bare = runUntil(bareWindow, environment, {QStringLiteral("window-drawn")}, 30000);
                if (!bare)
                    say(QStringLiteral("run %1: the bare window was not drawn within 30 s").arg(run));
            } else {
                seen[size_t(index)] = runUntil(consoles[index], environment, awaited, 30000);
                if (!seen[size_t(index)])
                    say(QStringLiteral("run %1: no %2 within 30 s from %3").arg(run).arg(awaited.back(), consoles[index]));
            }
            runEventsFor(pauseMs);
        }
        if (run == 0)
            continue;
        for (qsizetype index = 0; index < consoles.size(); ++index) {
            Series &into = series[size_t(index)];
            if (bare)
                into.bare.push_back(*bare);
            if (seen[size_t(index)])
                into.console.push_back(*seen[size_t(index)]);
            if (bare && seen[size_t(index)])
                into.pairs.emplace_back(*bare, *seen[size_t(index)]);
        }
    }
    return series;
}

enum class Measure { sinceExec, resident, cpu };

// One mark's times (ms after the exec), resident memory (MB) or the
// program's CPU time (ms) over the runs that printed it.
std::vector<double> column(const std::vector<StartupRun> &runs, const QString &mark, Measure measure)
{
    std::vector<double> values;
    for (const StartupRun &run : runs) {
        const std::optional<StartupMark> at = run.at(mark);
        if (!at)
            continue;
        values.push_back(measure == Measure::resident ? at->residentKb / 1024.0
                         : measure == Measure::cpu    ? at->cpuMs
                                                      : at->sinceExecMs);
    }
    return values;
}

double median(std::vector<double> values);

// The later of two marks in a run: a console that draws its sign-in form
// before the keychain answers is measured for memory once both happened.
std::optional<StartupMark> laterOf(const StartupRun &run, const QString &first, const QString &second)
{
    const std::optional<StartupMark> a = run.at(first);
    const std::optional<StartupMark> b = run.at(second);
    if (!a || !b)
        return a ? a : b;
    return a->sinceExecMs >= b->sinceExecMs ? a : b;
}

// The console's `mark` (or the later of it and `orLater`) over the bare
// window's first paint of the same round, in time or in resident memory,
// one ratio per round.
std::vector<double> pairedRatios(const Series &series, const QString &mark, Measure measure,
                                 const QString &orLater = {})
{
    std::vector<double> ratios;
    for (const auto &[bare, console] : series.pairs) {
        const std::optional<StartupMark> floor = bare.at(QStringLiteral("window-drawn"));
        const std::optional<StartupMark> at = orLater.isEmpty() ? console.at(mark) : laterOf(console, mark, orLater);
        if (!floor || !at)
            continue;
        ratios.push_back(measure == Measure::resident ? double(at->residentKb) / double(floor->residentKb)
                                                      : at->sinceExecMs / floor->sinceExecMs);
    }
    return ratios;
}

// A value at `share` (0 to 1) of the sorted values, between neighbours.
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const double at = share * double(values.size() - 1);
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

// "1.28x (quartiles 1.22-1.31, range 1.15-1.40, 10 pairs)".
QString ratioWithSpread(const std::vector<double> &ratios)
{
    if (ratios.empty())
        return QStringLiteral("no pairs");
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    return QStringLiteral("%1x (quartiles %2-%3, range %4-%5, %6 pairs)")
        .arg(quantile(ratios, 0.5), 0, 'f', 2)
        .arg(quantile(ratios, 0.25), 0, 'f', 2)
        .arg(quantile(ratios, 0.75), 0, 'f', 2)
        .arg(*low, 0, 'f', 2)
        .arg(*high, 0, 'f', 2)
        .arg(ratios.size());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each mark's median arrival (ms after the exec) and the step from the one
// before (what ran between the two marks), up to `last`.
void sayPhases(const QString &title, const std::vector<StartupRun> &runs, const QString &last)
{
    if (runs.empty())
        return;
    say(QStringLiteral("%1 (median ms after the exec, step, resident MB):").arg(title));
    double previous = 0;
    QString previousName;
    for (const QString &name : runs.front().names) {
        const double at = median(column(runs, name, Measure::sinceExec));
        say(QStringLiteral("  %1 %2 (+%3) %4 MB  %5")
                .arg(name, -14)
                .arg(at, 7, 'f', 1)
                .arg(at - previous, 0, 'f', 1)
                .arg(median(column(runs, name, Measure::resident)), 0, 'f', 1)
                .arg(stepMeaning(previousName, name)));
        previous = at;
        previousName = name;
        if (name == last)
            break;
    }
}

// One timeline of the runs, on the program's own clock (ms after its main):
// each GUI-thread mark at its median, each step with its thread, median start
// and end, in the order they start. Shows what runs beside what, and what
// waits.
void sayTimeline(const QString &title, const std::vector<StartupRun> &runs, const QString &last)
{
    if (runs.empty())
        return;
    struct Row
    {
        QString thread;
        QString name;
        double start = 0;
        double end = -1; // a mark has none
    };
    std::vector<Row> rows;
    for (const QString &name : runs.front().names) {
        std::vector<double> at;
        for (const StartupRun &run : runs) {
            if (const qsizetype index = run.names.indexOf(name); index >= 0)
                at.push_back(run.marks[size_t(index)].sinceMainMs);
        }
        rows.push_back({QStringLiteral("gui"), name, median(at)});
        if (name == last)
            break;
    }
    for (auto it = runs.front().steps.cbegin(); it != runs.front().steps.cend(); ++it) {
        std::vector<double> starts;
        std::vector<double> ends;
        for (const StartupRun &run : runs) {
            if (const auto step = run.steps.constFind(it.key()); step != run.steps.cend()) {
                starts.push_back(step->startMs);
                ends.push_back(step->endMs);
            }
        }
        rows.push_back({it->thread, it.key(), median(starts), median(ends)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.start < b.start; });
    say(QStringLiteral("%1 (median ms after main; thread, mark or step start-end):").arg(title));
    for (const Row &row : rows) {
        say(row.end < 0 ? QStringLiteral("  %1 %2 %3").arg(row.thread, -8).arg(row.name, -18).arg(row.start, 7, 'f', 1)
                        : QStringLiteral("  %1 %2 %3-%4 (%5)")
                              .arg(row.thread, -8)
                              .arg(row.name, -18)
                              .arg(row.start, 7, 'f', 1)
                              .arg(row.end, 0, 'f', 1)
                              .arg(row.end - row.start, 0, 'f', 1));
    }
}

QString figures(const QString &name, const std::vector<double> &values, const QString &unit)
{
    if (values.empty())
        return name + QStringLiteral(": no runs");
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("%1: median %2 %3 (min %4, max %5, %6 runs)")
        .arg(name)
        .arg(median(values), 0, 'f', 1)
        .arg(unit)
        .arg(*low, 0, 'f', 1)
        .arg(*high, 0, 'f', 1)
        .arg(values.size());
}

struct Ratios
{
    double signIn = -1;
    double resident = -1;
    double shell = -1;
};

// One console's figures over its series: medians, both breakdowns and the
// ratios to the bare window of the same rounds.
Ratios report(const Series &signIn, const Series &shell)
{
    const QString windowDrawn = QStringLiteral("window-drawn");
    const QString signInDrawn = QStringLiteral("sign-in-drawn");
    const QString shellDrawn = QStringLiteral("shell-drawn");
    const QString sessionRead = QStringLiteral("session-read");
    std::vector<StartupRun> bareRuns = signIn.bare;
    bareRuns.insert(bareRuns.end(), shell.bare.begin(), shell.bare.end());
    say(figures(QStringLiteral("bare window: exec -> drawn"), column(bareRuns, windowDrawn, Measure::sinceExec),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("bare window: resident when drawn"), column(bareRuns, windowDrawn, Measure::resident),
                QStringLiteral("MB")));
    say(figures(QStringLiteral("exec -> first window drawn"), column(signIn.console, windowDrawn, Measure::sinceExec),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("exec -> sign-in screen drawn"), column(signIn.console, signInDrawn, Measure::sinceExec),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("console CPU by the sign-in screen"), column(signIn.console, signInDrawn, Measure::cpu),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("resident at the sign-in screen"), column(signIn.console, signInDrawn, Measure::resident),
                QStringLiteral("MB")));
    say(figures(QStringLiteral("exec -> saved session looked for"), column(signIn.console, sessionRead, Measure::sinceExec),
                QStringLiteral("ms")));
    std::vector<double> settled;
    for (const StartupRun &run : signIn.console) {
        if (const std::optional<StartupMark> at = laterOf(run, signInDrawn, sessionRead))
            settled.push_back(at->residentKb / 1024.0);
    }
    say(figures(QStringLiteral("resident once drawn and the keychain answered"), settled, QStringLiteral("MB")));
    say(figures(QStringLiteral("saved session: exec -> shell drawn"), column(shell.console, shellDrawn, Measure::sinceExec),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("console CPU by the shell"), column(shell.console, shellDrawn, Measure::cpu),
                QStringLiteral("ms")));
    say(figures(QStringLiteral("resident at the shell"), column(shell.console, shellDrawn, Measure::resident),
                QStringLiteral("MB")));

    // Where the time goes before the sign-in screen, the bare window's beside
    // the console's: the same mark in both is the same step.
    sayPhases(QStringLiteral("bare window"), bareRuns, windowDrawn);
    sayPhases(QStringLiteral("console, to the sign-in screen and the keychain's answer"), signIn.console,
              signIn.console.empty() || signIn.console.front().names.indexOf(sessionRead)
                                                > signIn.console.front().names.indexOf(signInDrawn)
                  ? sessionRead
                  : signInDrawn);
    sayPhases(QStringLiteral("console with a saved session, before the shell"), shell.console, shellDrawn);
    sayTimeline(QStringLiteral("console with a saved session, one timeline"), shell.console, shellDrawn);

    Ratios ratios;
    const std::vector<double> signInRatios = pairedRatios(signIn, signInDrawn, Measure::sinceExec);
    const std::vector<double> residentRatios = pairedRatios(signIn, signInDrawn, Measure::resident, sessionRead);
    const std::vector<double> shellRatios = pairedRatios(shell, shellDrawn, Measure::sinceExec);
    ratios.signIn = quantile(signInRatios, 0.5);
    ratios.resident = quantile(residentRatios, 0.5);
    ratios.shell = quantile(shellRatios, 0.5);
    say(QStringLiteral("ratios to the bare window of the same round, median of the rounds:"));
    say(QStringLiteral("  sign-in drawn %1, goal <= %2x").arg(ratioWithSpread(signInRatios)).arg(kSignInGoal, 0, 'f', 2));
    say(QStringLiteral("  resident at sign-in (keychain answered) %1, goal <= %2x")
            .arg(ratioWithSpread(residentRatios))
            .arg(kResidentGoal, 0, 'f', 2));
    say(QStringLiteral("  saved session's shell drawn %1, goal <= %2x").arg(ratioWithSpread(shellRatios)).arg(kShellGoal, 0, 'f', 2));
    return ratios;
}

// The helper an outside stopwatch drives (bench/startup/outside-stopwatch):
// the stand-in up, its values printed ("value NAME=text" lines, then
// "ready"), then one command a line on stdin: "sign-in" signs the demo
// operator in ("signed-in" or "sign-in failed"); the end of stdin stops it.
int serve(orvo::bench::StartupStage &stage)
{
    for (auto it = stage.standInValues().cbegin(); it != stage.standInValues().cend(); ++it)
        say(QStringLiteral("value %1=%2").arg(QString::fromUtf8(it.key()), QString::fromUtf8(it.value())));
    say(QStringLiteral("ready"));
    QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
    int status = -1;
    QByteArray pending;
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            status = 0;
            return;
        }
        pending.append(chunk, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "sign-in")
                say(stage.signIn() ? QStringLiteral("signed-in") : QStringLiteral("sign-in failed"));
        }
    });
    while (status < 0)
        runEventsFor(50);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs of each kind."),
                                        QStringLiteral("N"), QStringLiteral("10"));
    // Another build of the console (an earlier one kept for a comparison).
    const QCommandLineOption consoleOption(QStringLiteral("console"), QStringLiteral("The console binary to measure."),
                                           QStringLiteral("path"), QStringLiteral(ORVO_CONSOLE_EXE));
    // An earlier build measured in the same rounds, for a before and after.
    const QCommandLineOption baselineOption(QStringLiteral("baseline"),
                                            QStringLiteral("Another console binary run in the same rounds."),
                                            QStringLiteral("path"));
    // The pause after each program's exit (a start right after an exit pays
    // for what the exit left running: 10-20 ms, the bare window's too).
    const QCommandLineOption pauseOption(QStringLiteral("pause"), QStringLiteral("Milliseconds between runs."),
                                         QStringLiteral("ms"), QStringLiteral("300"));
    const QCommandLineOption serveOption(QStringLiteral("serve"),
                                         QStringLiteral("Only the stand-in and the sign-in, for an outside stopwatch."));
    parser.addOptions({runsOption, consoleOption, baselineOption, pauseOption, serveOption});
    parser.addHelpOption();
    parser.process(app);
    const int runs = std::max(parser.value(runsOption).toInt(), 1);
    const int pauseMs = std::max(parser.value(pauseOption).toInt(), 0);
    const QString console = parser.value(consoleOption);
    QStringList consoles{console};
    if (parser.isSet(baselineOption))
        consoles.append(parser.value(baselineOption));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        say(QStringLiteral("no session bus: run under tests/support/with-secret-service (the saved session lives there)"));

    orvo::bench::StartupStage stage;
    if (!stage.start(QStringLiteral(TOVEL_LOCAL_BACKEND_EXE)))
        return 1;
    if (parser.isSet(serveOption))
        return serve(stage);
    const QProcessEnvironment &environment = stage.consoleEnvironment();
    say(QStringLiteral("console %1; load average %2; %3 ms between runs, the order reversed every other round")
            .arg(consoles.join(QStringLiteral(", then ")), loadAverage())
            .arg(pauseMs));

    const QString bareWindow = QStringLiteral(ORVO_BARE_WINDOW_EXE);
    const QString windowDrawn = QStringLiteral("window-drawn");
    const QString signInDrawn = QStringLiteral("sign-in-drawn");
    const QString shellDrawn = QStringLiteral("shell-drawn");
    const QString loadBefore = loadAverage();
    const std::vector<Series> signInSeries =
        alternatingRuns(bareWindow, consoles, environment, {windowDrawn, signInDrawn, QStringLiteral("session-read")},
                        runs, pauseMs);
    const QString loadAfterSignIn = loadAverage();

    if (!stage.signIn())
        return 1;

    const std::vector<Series> shellSeries =
        alternatingRuns(bareWindow, consoles, environment, {windowDrawn, shellDrawn}, runs, pauseMs);
    const QString loadAfterShell = loadAverage();

    // The baseline first, the console measured last (its pass line ends the output).
    for (qsizetype index = consoles.size() - 1; index > 0; --index) {
        say(QStringLiteral("--- baseline %1").arg(consoles[index]));
        report(signInSeries[size_t(index)], shellSeries[size_t(index)]);
    }
    if (consoles.size() > 1)
        say(QStringLiteral("--- console %1").arg(console));
    const Series &signIn = signInSeries.front();
    const Series &shell = shellSeries.front();
    const Ratios ratios = report(signIn, shell);
    const double signInRatio = ratios.signIn;
    const double residentRatio = ratios.resident;
    const double shellRatio = ratios.shell;
    const bool measured = !signIn.pairs.empty() && !shell.pairs.empty();
    say(QStringLiteral("load average %1 before, %2 after the sign-in runs, %3 after the shell runs")
            .arg(loadBefore, loadAfterSignIn, loadAfterShell));

    const bool pass = measured && signInRatio <= kSignInGoal && residentRatio <= kResidentGoal && shellRatio <= kShellGoal;
    say(QStringLiteral("%1: sign-in %2, resident %3, shell %4")
            .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
            .arg(measured && signInRatio <= kSignInGoal ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(measured && residentRatio <= kResidentGoal ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(measured && shellRatio <= kShellGoal ? QStringLiteral("met") : QStringLiteral("missed")));
    stage.stop();
    return measured ? 0 : 1;
}
