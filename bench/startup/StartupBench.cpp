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

#include "startup/StartupReport.h"
#include "startup/StartupStage.h"
#include "support/BenchConditions.h"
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

using namespace orvo::bench;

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
    const double signInCpuRatio = ratios.signInCpu;
    const double residentRatio = ratios.resident;
    const double shellRatio = ratios.shell;
    const bool measured = !signIn.pairs.empty() && !shell.pairs.empty();
    say(QStringLiteral("load average %1 before, %2 after the sign-in runs, %3 after the shell runs")
            .arg(loadBefore, loadAfterSignIn, loadAfterShell));

    // Each goal on a line of its own with the conditions it was measured in
    // (the consoles measured are built alike: this program's compiler).
    const QString conditions = QStringLiteral("load %1 -> %2, %3, %4")
                                   .arg(loadBefore.section(u' ', 0, 0), loadAfterShell.section(u' ', 0, 0),
                                        QString::fromStdString(compilerName() + ", " + buildKind()),
                                        QString::fromStdString(displayName()));
    const auto goalLine = [&](const QString &measure, double ratio, double goal) {
        const bool met = measured && ratio <= goal;
        say(QStringLiteral("%1: %2x, goal <= %3x: %4 | %5")
                .arg(measure)
                .arg(ratio, 0, 'f', 2)
                .arg(goal, 0, 'f', 2)
                .arg(met ? QStringLiteral("PASS") : QStringLiteral("FAIL"), conditions));
        return met;
    };
    const bool signInMet = goalLine(QStringLiteral("exec -> sign-in drawn"), signInRatio, kSignInGoal);
    const bool signInCpuMet = goalLine(QStringLiteral("CPU by the sign-in drawn"), signInCpuRatio, kSignInCpuGoal);
    const bool residentMet = goalLine(QStringLiteral("resident at the sign-in"), residentRatio, kResidentGoal);
    const bool shellMet = goalLine(QStringLiteral("saved session -> shell drawn"), shellRatio, kShellGoal);
    const bool pass = signInMet && signInCpuMet && residentMet && shellMet;
    say(QStringLiteral("%1: sign-in %2, its CPU %3, resident %4, shell %5")
            .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
            .arg(signInMet ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(signInCpuMet ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(residentMet ? QStringLiteral("met") : QStringLiteral("missed"))
            .arg(shellMet ? QStringLiteral("met") : QStringLiteral("missed")));
    stage.stop();
    return measured ? 0 : 1;
}
