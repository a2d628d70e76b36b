#pragma once

// What the seeded walk drives besides the store, its traces and results, and
// how many seeds and steps it walks (SeededWalk.h is the one include).

#include "support/SeededWalkRules.h"
#include "support/StandIn.h"
#include "support/WriteFaultMatrix.h"
#include "localbackend/HttpResponse.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace orvo {
class AppState;
class InMemoryKeychainStore;
class WorkspaceSession;
struct TenantContext;
} // namespace orvo

namespace orvo::test {

// What the walk drives besides the store.
struct WalkContext
{
    StandIn &standIn;
    AppState &app;
    // The console's network manager: a time-out ends its replies.
    QNetworkAccessManager *network = nullptr;
    InMemoryKeychainStore *keychain = nullptr;
    // The open workspace's session: each ready phase's context reaches it
    // (and its areas' stores) as the shell hands it on.
    WorkspaceSession *session = nullptr;
    // How long the walk waits for its own requests to end where it waits for
    // them; one still running then fails the step.
    std::chrono::milliseconds requestsEnd = kStandInFinishes;
};

// Where the walk hands a ready phase's context: the shell a screen walk
// shows the session in takes it, as the root hands it to the shell on
// screen (which hands it to the session and its own banner and sidebar);
// answers whether it did. WalkScreen sets it while it lives.
using WalkShellHandOn = std::function<bool(WorkspaceSession &, const TenantContext &)>;
inline WalkShellHandOn &walkShellHandOn()
{
    static WalkShellHandOn handOn;
    return handOn;
}

struct WalkTrace
{
    std::uint64_t seed = 0;
    QStringList steps;

    QString text() const { return QStringLiteral("seed %1: %2").arg(seed).arg(steps.join(QStringLiteral("; "))); }
    // Reads text() back.
    static WalkTrace parse(const QString &text)
    {
        WalkTrace trace;
        const qsizetype colon = text.indexOf(u':');
        trace.seed = text.mid(5, colon - 5).trimmed().toULongLong();
        for (const QString &step : text.mid(colon + 1).split(u';', Qt::SkipEmptyParts))
            trace.steps.append(step.trimmed());
        return trace;
    }
};

// The seed a store's walk of `seed` draws its steps and values from: the
// store's name and the seed together, so that the same seed walks other
// steps in every store. A trace names it, and a replay draws from the seed
// its trace names (a trace kept from before names the seed alone).
inline std::uint64_t walkSeedOf(const QString &store, std::uint64_t seed)
{
    std::uint64_t mixed = 0xcbf29ce484222325ull;
    for (const QChar c : store) {
        mixed ^= c.unicode();
        mixed *= 0x100000001b3ull;
    }
    mixed += seed * 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    // Ten digits: far from the small seeds traces kept before named.
    return 1'000'000'000ull + mixed % 9'000'000'000ull;
}

struct WalkResult
{
    WalkTrace trace;
    // The store and the seed it walked (0 for a replayed trace).
    QString store;
    std::uint64_t storeSeed = 0;
    // The first step that broke a rule, and what broke (empty when it held).
    int failedStep = -1;
    std::vector<WalkChecks::Failure> failures;
    bool ok() const { return failures.empty(); }
    std::string report() const
    {
        const QString of = storeSeed ? QStringLiteral(" (%1's seed %2)").arg(store).arg(storeSeed) : QString();
        QString out = QStringLiteral("the walk broke at step %1 of%2\n  %3\n").arg(failedStep).arg(of, trace.text());
        for (const WalkChecks::Failure &f : failures)
            out += QStringLiteral("  rule %1 (%2): %3\n").arg(int(f.rule)).arg(QLatin1String(walkRuleName(f.rule)), f.what);
        return out.toStdString();
    }
};

// Whether the walk runs: its ctest entries and orvo_walk set ORVO_WALK, so
// the area's own shards leave its cases to them.
inline bool walkRequested() { return std::getenv("ORVO_WALK") != nullptr; }

// ORVO_WALK_VERBOSE prints each step and the writes the stand-in answered in it.
inline bool walkVerbose() { return std::getenv("ORVO_WALK_VERBOSE") != nullptr; }

// How long a step may wait on an answer an earlier step holds back before
// the walk goes on without it.
inline constexpr std::chrono::milliseconds kWalkQuiet{1500};
// ... or how long nothing of the walk's own but what the stand-in holds may
// run: the step can only be waiting for a held answer then (longer than a
// store's gathering of live signals before its read, 350 ms in the desk's).
inline constexpr std::chrono::milliseconds kWalkHeldStill{500};
// How long the walk's end waits for a step still suspended (SeededWalk's
// destructor): one only slow ends, on a loaded machine too.
inline constexpr std::chrono::milliseconds kWalkStepsEnd{60000};

// How long the console may take to give the keys back to the control the
// operator was in (a sheet shown again, a cover gone): as long as it waits
// for that control itself.
inline constexpr std::chrono::milliseconds kWalkFocusReturns{10000};

// How late a slow read's answer comes (well within the client's wait).
inline constexpr std::chrono::milliseconds kWalkSlowAnswer{350};

// Steps a walk takes per seed when no count is given: ctest's entries name
// theirs (ORVO_WALK_SEEDS and ORVO_WALK_STEPS, set once in
// tests/support/CMakeLists.txt); these are for a binary run by hand.
inline constexpr int kWalkSteps = 24;

// The seeds a store walks: ORVO_WALK_SEEDS (a count) and ORVO_WALK_FIRST_SEED
// from the environment (orvo_walk sets them), else the fixed ones given.
inline std::vector<std::uint64_t> walkSeeds(int fixedCount = 8)
{
    int count = fixedCount;
    std::uint64_t first = 1;
    if (const char *seeds = std::getenv("ORVO_WALK_SEEDS"))
        count = std::max(1, std::atoi(seeds));
    if (const char *from = std::getenv("ORVO_WALK_FIRST_SEED"))
        first = std::strtoull(from, nullptr, 10);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + std::uint64_t(i));
    return out;
}

inline int walkStepsFromEnvironment()
{
    if (const char *steps = std::getenv("ORVO_WALK_STEPS"))
        return std::max(1, std::atoi(steps));
    return kWalkSteps;
}

namespace walk_detail {

inline QString faultToken(WriteFault fault) { return QString::fromLatin1(writeFaultName(fault)); }

inline std::optional<WriteFault> faultFromToken(const QString &token)
{
    for (WriteFault fault : kWriteFaults) {
        if (token == faultToken(fault))
            return fault;
    }
    if (token == faultToken(WriteFault::lostWhileAnotherChanges))
        return WriteFault::lostWhileAnotherChanges;
    return std::nullopt;
}

inline localbackend::HttpResponse postgrestError(int status, const char *code, const char *message)
{
    return write_fault_detail::postgrestError(status, code, message);
}

} // namespace walk_detail

} // namespace orvo::test
