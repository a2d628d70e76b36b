// The console's start-up, measured from outside: this driver runs the built
// console (its own process each time, with ORVO_STARTUP_TRACE=1) against
// the stand-in executable with its demo and reports, as medians of the runs:
//   exec -> first window drawn and exec -> sign-in screen drawn, without a
//     saved session, with the resident memory at the sign-in screen;
//   exec -> shell drawn with a saved session (signed in once by this driver
//     through the console's own auth service and keychain), with the
//     resident memory then.
// Each console run follows a run of the bare window (bench/startup/BareWindow),
// the floor the goals are ratios to; the last line is the goals' pass line.
// It also prints where the console's time goes before the sign-in screen,
// mark by mark. Times are taken here, from just before the exec to the
// arrival of the program's mark line; memory is the program's own at its mark.
//
//   xvfb-run -a tests/support/with-secret-service build-release/bin/tovel_startup_bench [--runs 10] [--console path]
//     [--baseline path]   (an earlier build run in the same rounds, reported first)
//   (or QT_QPA_PLATFORM=offscreen instead of xvfb-run)
//
// Use a Release build folder. Not a CTest test: a measurement, quoted with
// the machine's load average.

#include "backend/AuthService.h"
#include "backend/SupabaseManager.h"
#include "platform/net/TrustedCertificates.h"
#include "support/DriverKit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using orvo::bench::loadAverage;
using orvo::bench::runEventsFor;
using orvo::bench::say;

constexpr char kDemoEmail[] = "demo@orvo-tovel.test";

// The goals, as ratios to the bare window measured in the same run.
constexpr double kSignInGoal = 1.5;
constexpr double kResidentGoal = 1.4;
constexpr double kShellGoal = 3.0;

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
};

// Every mark of one run, in the order they came.
struct StartupRun
{
    QStringList names;
    std::vector<StartupMark> marks;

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
            if (parts.size() != 5 || parts[0] != "orvo-startup")
                continue;
            const QString name = QString::fromLatin1(parts[4]);
            if (run.names.contains(name))
                continue;
            run.names.append(name);
            run.marks.push_back({at, parts[2].toLong(), parts[3].toDouble()});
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
    // The runs in which both reached their marks, bare window first: a ratio
    // is taken within a pair, so a change in the machine's load between
    // pairs falls out of it.
    std::vector<std::pair<StartupRun, StartupRun>> pairs;
};

// `runs` rounds after one that warms the caches and is not counted: in each,
// the bare window, then each console until `awaited`, in turn, so that a
// change in the machine's load falls on all alike. One series per console,
// each paired with the bare window of its round.
std::vector<Series> alternatingRuns(const QString &bareWindow, const QStringList &consoles,
                                    const QProcessEnvironment &environment, const QStringList &awaited, int runs)
{
    std::vector<Series> series(size_t(consoles.size()));
    for (int run = 0; run <= runs; ++run) {
        std::optional<StartupRun> bare = runUntil(bareWindow, environment, {QStringLiteral("window-drawn")}, 30000);
        if (!bare)
            say(QStringLiteral("run %1: the bare window was not drawn within 30 s").arg(run));
        for (qsizetype index = 0; index < consoles.size(); ++index) {
            std::optional<StartupRun> seen = runUntil(consoles[index], environment, awaited, 30000);
            if (!seen)
                say(QStringLiteral("run %1: no %2 within 30 s from %3").arg(run).arg(awaited.back(), consoles[index]));
            if (run == 0)
                continue;
            Series &into = series[size_t(index)];
            if (bare)
                into.bare.push_back(*bare);
            if (seen)
                into.console.push_back(*seen);
            if (bare && seen)
                into.pairs.emplace_back(*bare, *seen);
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

// The median over the pairs of the console's `mark` (or the later of it and
// `orLater`) to the bare window's first paint, in time or in resident memory.
double pairedRatio(const Series &series, const QString &mark, Measure measure, const QString &orLater = {})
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
    return median(ratios);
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

    Ratios ratios;
    ratios.signIn = pairedRatio(signIn, signInDrawn, Measure::sinceExec);
    ratios.resident = pairedRatio(signIn, signInDrawn, Measure::resident, sessionRead);
    ratios.shell = pairedRatio(shell, shellDrawn, Measure::sinceExec);
    say(QStringLiteral("ratios to the bare window (medians over the pairs of runs): sign-in drawn %1x (goal <= %2x), resident at sign-in (keychain answered) %3x "
                       "(goal <= %4x), saved session's shell %5x (goal <= %6x)")
            .arg(ratios.signIn, 0, 'f', 2)
            .arg(kSignInGoal, 0, 'f', 1)
            .arg(ratios.resident, 0, 'f', 2)
            .arg(kResidentGoal, 0, 'f', 1)
            .arg(ratios.shell, 0, 'f', 2)
            .arg(kShellGoal, 0, 'f', 1));
    return ratios;
}

// Signs the demo operator in through the console's own auth service, so the
// session lands in the keychain item the console reads at start. The code
// comes from the stand-in's log.
QCoro::Task<bool> signInOnce(QProcess *standIn, QByteArray *standInLog)
{
    orvo::AuthService &auth = orvo::AuthService::shared();
    co_await auth.sendSignInCode(QString::fromLatin1(kDemoEmail));
    static const QRegularExpression codeLine(QStringLiteral("sign-in code for %1: (\\d{6})")
                                                 .arg(QRegularExpression::escape(QString::fromLatin1(kDemoEmail))));
    QElapsedTimer waited;
    waited.start();
    QString code;
    while (code.isEmpty() && waited.elapsed() < 10000) {
        *standInLog += standIn->readAll();
        QRegularExpressionMatchIterator it = codeLine.globalMatch(QString::fromUtf8(*standInLog));
        while (it.hasNext())
            code = it.next().captured(1);
        if (code.isEmpty())
            runEventsFor(20);
    }
    if (code.isEmpty())
        co_return false;
    co_await auth.verifySignInCode(QString::fromLatin1(kDemoEmail), code);
    co_return true;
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
    parser.addOptions({runsOption, consoleOption, baselineOption});
    parser.addHelpOption();
    parser.process(app);
    const int runs = std::max(parser.value(runsOption).toInt(), 1);
    const QString console = parser.value(consoleOption);
    QStringList consoles{console};
    if (parser.isSet(baselineOption))
        consoles.append(parser.value(baselineOption));
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        say(QStringLiteral("no session bus: run under tests/support/with-secret-service (the saved session lives there)"));

    QTemporaryDir folder;
    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::MergedChannels); // the sign-in code is read from its log
    const QHash<QByteArray, QByteArray> env =
        orvo::bench::startDemoStandIn(standIn, QStringLiteral(TOVEL_LOCAL_BACKEND_EXE), folder.path());
    QByteArray standInLog;
    if (env.value("SUPABASE_HOST").isEmpty()) {
        say(QStringLiteral("no env file from the stand-in"));
        return 1;
    }

    // The console's environment: the stand-in, the marks, folders of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it) {
        environment.insert(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
        qputenv(it.key().constData(), it.value());
    }
    environment.insert(QStringLiteral("ORVO_STARTUP_TRACE"), QStringLiteral("1"));
    // A desktop's runtime folder is a tmpfs (/run/user/<uid>); the console
    // keeps its single-instance lock there, synced to disk on each start.
    QTemporaryDir runtime(QStringLiteral("/dev/shm/orvo-startup-XXXXXX"));
    if (runtime.isValid() && QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                        | QFileDevice::ExeOwner))
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = folder.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(name), path);
    }
    say(QStringLiteral("console %1; load average %2").arg(consoles.join(QStringLiteral(", then ")), loadAverage()));

    const QString bareWindow = QStringLiteral(ORVO_BARE_WINDOW_EXE);
    const QString windowDrawn = QStringLiteral("window-drawn");
    const QString signInDrawn = QStringLiteral("sign-in-drawn");
    const QString shellDrawn = QStringLiteral("shell-drawn");
    const QString loadBefore = loadAverage();
    const std::vector<Series> signInSeries =
        alternatingRuns(bareWindow, consoles, environment, {windowDrawn, signInDrawn, QStringLiteral("session-read")},
                        runs);
    const QString loadAfterSignIn = loadAverage();

    try {
        orvo::TrustedCertificates::trustPemFile(QString::fromUtf8(env.value("ORVO_TRUSTED_CA_FILE")));
        QCoro::Task<bool> signedIn = signInOnce(&standIn, &standInLog);
        if (!QCoro::waitFor(std::move(signedIn))) {
            say(QStringLiteral("no sign-in code in the stand-in's log"));
            return 1;
        }
    } catch (const std::exception &error) {
        say(QStringLiteral("the sign-in failed: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }

    const std::vector<Series> shellSeries =
        alternatingRuns(bareWindow, consoles, environment, {windowDrawn, shellDrawn}, runs);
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
    standIn.terminate();
    standIn.waitForFinished(5000);
    return measured ? 0 : 1;
}
