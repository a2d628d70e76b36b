#include "startup/StartupReport.h"

#include "support/DriverKit.h"

#include <algorithm>

namespace orvo::bench {

namespace {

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
                         : measure == Measure::cpu    ? at->cpuMs / floor->cpuMs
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

} // namespace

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
    const std::vector<double> signInCpuRatios = pairedRatios(signIn, signInDrawn, Measure::cpu);
    const std::vector<double> residentRatios = pairedRatios(signIn, signInDrawn, Measure::resident, sessionRead);
    const std::vector<double> shellRatios = pairedRatios(shell, shellDrawn, Measure::sinceExec);
    ratios.signIn = quantile(signInRatios, 0.5);
    ratios.signInCpu = quantile(signInCpuRatios, 0.5);
    ratios.resident = quantile(residentRatios, 0.5);
    ratios.shell = quantile(shellRatios, 0.5);
    say(QStringLiteral("ratios to the bare window of the same round, median of the rounds:"));
    say(QStringLiteral("  sign-in drawn %1, goal <= %2x").arg(ratioWithSpread(signInRatios)).arg(kSignInGoal, 0, 'f', 2));
    say(QStringLiteral("  CPU by the sign-in drawn %1, goal <= %2x")
            .arg(ratioWithSpread(signInCpuRatios))
            .arg(kSignInCpuGoal, 0, 'f', 2));
    say(QStringLiteral("  resident at sign-in (keychain answered) %1, goal <= %2x")
            .arg(ratioWithSpread(residentRatios))
            .arg(kResidentGoal, 0, 'f', 2));
    say(QStringLiteral("  saved session's shell drawn %1, goal <= %2x").arg(ratioWithSpread(shellRatios)).arg(kShellGoal, 0, 'f', 2));
    return ratios;
}

} // namespace orvo::bench
