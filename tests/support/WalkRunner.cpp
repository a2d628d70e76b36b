// orvo_walk: runs the seeded walk of one store (or every store) for many
// seeds, outside ctest's fixed set:
//   orvo_walk --seeds N [--first S] [--steps K] [--store NAME] [--no-shrink]
// (as many steps as ctest's entries walk unless --steps says).
// Each store's walk lives in its area's test binary; this runs that binary
// with its walk's filter and the seeds in the environment it reads, and shows
// what gtest says of each case that failed. A seed that broke a rule is then
// shrunk: steps are dropped while its replay (ORVO_WALK_TRACE) still breaks
// the same rule, and the shortest trace found is printed, ready to be kept
// as a fixed case. A binary that dies inside a case (a crash, a fatal
// message) prints no trace of its own: the runner names the case and its
// seed, and replays that seed alone with the steps shown, so the steps up to
// the one it died in can be replayed as a trace.
#include "WalkStores.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ChildRun
{
    int status = 0;
    // The case gtest started last and did not end (empty: none).
    std::string unfinished;
    std::vector<std::string> lines;
};

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Runs the binary with `filter` and `extraEnv` (NAME=VALUE), reading what it
// prints. `echo`: the lines are shown as they come, but for gtest's own
// bookkeeping of cases that passed, so that only failures and the summary
// stand out.
ChildRun runChild(const char *binary, const std::string &filter, const std::vector<std::string> &extraEnv, bool echo)
{
    ChildRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        run.status = 1 << 8;
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        run.status = 1 << 8;
        return run;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
        for (const std::string &assignment : extraEnv)
            putenv(const_cast<char *>(assignment.c_str()));
        const std::string filterArgument = std::string("--gtest_filter=") + filter;
        execl(binary, binary, filterArgument.c_str(), static_cast<char *>(nullptr));
        std::perror("orvo_walk");
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE *out = fdopen(pipeEnds[0], "r");
    std::string line;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
        if (c != '\n') {
            line.push_back(char(c));
            continue;
        }
        bool bookkeeping = false;
        if (startsWith(line, "[ RUN      ] ")) {
            run.unfinished = line.substr(13);
            bookkeeping = true;
        } else if (startsWith(line, "[       OK ] ") || startsWith(line, "[  SKIPPED ] ")) {
            run.unfinished.clear();
            bookkeeping = true;
        } else if (startsWith(line, "[  FAILED  ] ") && !run.unfinished.empty()) {
            run.unfinished.clear();
        } else if (startsWith(line, "[----------]")) {
            bookkeeping = true;
        }
        if (echo && !bookkeeping) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        run.lines.push_back(line);
        line.clear();
    }
    std::fclose(out);
    waitpid(child, &run.status, 0);
    return run;
}

std::string howItEnded(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char *name = strsignal(signal);
        return "died of signal " + std::to_string(signal) + " (" + (name ? name : "?") + ")";
    }
    return "exited " + std::to_string(WEXITSTATUS(status));
}

// A seed's case ("Store/Fixture.Case/<index>") and the seed it walks (the
// store's walk draws from that seed and its own name together: its trace
// names the seed it drew from).
bool seedCase(const std::string &name, std::string &prefix, unsigned long long &seed)
{
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash + 1 >= name.size()
        || name.find_first_not_of("0123456789", slash + 1) != std::string::npos)
        return false;
    const char *first = std::getenv("ORVO_WALK_FIRST_SEED");
    seed = (first ? std::strtoull(first, nullptr, 10) : 1ull) + std::strtoull(name.c_str() + slash + 1, nullptr, 10);
    prefix = name.substr(0, slash);
    return true;
}

// The seed walked alone with its steps shown: the steps it took before it died.
void replayUntilItDies(const WalkStoreEntry &store, const std::string &prefix, unsigned long long seed)
{
    const std::vector<std::string> env{"ORVO_WALK_SEEDS=1", "ORVO_WALK_FIRST_SEED=" + std::to_string(seed),
                                       "ORVO_WALK_VERBOSE=1"};
    const ChildRun again = runChild(store.binary, prefix + "/0", env, false);
    std::string steps;
    int count = 0;
    // The seed the store's walk drew from, as the verbose walk names it:
    // the trace replays from it.
    unsigned long long walkSeed = seed;
    for (const std::string &line : again.lines) {
        if (startsWith(line, "  walk seed "))
            walkSeed = std::strtoull(line.c_str() + 12, nullptr, 10);
        // A step as the verbose walk prints it once it has run: "  [i] step".
        if (!startsWith(line, "  [") || line.find("] ") == std::string::npos)
            continue;
        const std::size_t close = line.find("] ");
        if (line.find_first_not_of("0123456789", 3) != close)
            continue;
        steps += (count++ ? "; " : "") + line.substr(close + 2);
    }
    if (!again.unfinished.empty()) {
        std::printf("  replayed alone it %s again in step %d; the steps before it:\n  seed %llu: %s\n",
                    howItEnded(again.status).c_str(), count, walkSeed, steps.c_str());
    } else {
        std::printf("  replayed alone it %s after %d steps (it did not die again):\n  seed %llu: %s\n",
                    howItEnded(again.status).c_str(), count, walkSeed, steps.c_str());
    }
    std::fflush(stdout);
}

// A rule a seed broke, as its report prints it: the case, the trace, the
// first rule's number.
struct Broken
{
    std::string caseName;
    unsigned long long seed = 0;
    std::vector<std::string> steps;
    std::string rule;
};

std::vector<std::string> splitSteps(const std::string &text)
{
    std::vector<std::string> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("; ", at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            steps.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return steps;
}

std::string joinSteps(const std::vector<std::string> &steps)
{
    std::string text;
    for (const std::string &step : steps)
        text += (text.empty() ? "" : "; ") + step;
    return text;
}

// The rules each failing case broke, read from what the walk printed:
//   the walk broke at step K of
//     seed N: step; step; ...
//     rule R (Name): what
std::vector<Broken> brokenRules(const ChildRun &run)
{
    std::vector<Broken> found;
    std::string running;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const std::string &line = run.lines[i];
        if (startsWith(line, "[ RUN      ] "))
            running = line.substr(13);
        if (!startsWith(line, "the walk broke at step") || i + 1 >= run.lines.size())
            continue;
        const std::string traceLine = run.lines[i + 1];
        const std::size_t seedAt = traceLine.find("seed ");
        const std::size_t colon = traceLine.find(": ", seedAt);
        if (seedAt == std::string::npos || colon == std::string::npos)
            continue;
        Broken broken;
        broken.caseName = running;
        broken.seed = std::strtoull(traceLine.c_str() + seedAt + 5, nullptr, 10);
        broken.steps = splitSteps(traceLine.substr(colon + 2));
        if (i + 2 < run.lines.size()) {
            const std::string &ruleLine = run.lines[i + 2];
            const std::size_t ruleAt = ruleLine.find("rule ");
            if (ruleAt != std::string::npos)
                broken.rule = ruleLine.substr(ruleAt, ruleLine.find(' ', ruleAt + 5) - ruleAt);
        }
        found.push_back(std::move(broken));
    }
    return found;
}

// Whether the steps replayed still break the rule.
bool stillBreaks(const WalkStoreEntry &store, const std::string &prefix, const Broken &broken,
                 const std::vector<std::string> &steps)
{
    const std::string trace = "seed " + std::to_string(broken.seed) + ": " + joinSteps(steps);
    const std::vector<std::string> env{"ORVO_WALK_SEEDS=1", "ORVO_WALK_FIRST_SEED=" + std::to_string(broken.seed),
                                       "ORVO_WALK_TRACE=" + trace};
    const ChildRun again = runChild(store.binary, prefix + "/0", env, false);
    for (const Broken &b : brokenRules(again)) {
        if (b.rule == broken.rule)
            return true;
    }
    return false;
}

// Drops steps while the replay still breaks the same rule: halves first,
// then ever smaller runs of steps, down to single ones.
void shrink(const WalkStoreEntry &store, const Broken &broken, int budget)
{
    std::string prefix;
    unsigned long long seed = 0;
    if (!seedCase(broken.caseName, prefix, seed) || broken.rule.empty())
        return;
    std::vector<std::string> steps = broken.steps;
    std::printf("  shrinking seed %llu (%zu steps, %s) ...\n", broken.seed, steps.size(), broken.rule.c_str());
    std::fflush(stdout);
    int replays = 0;
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2); chunk >= 1 && replays < budget;) {
        bool dropped = false;
        for (std::size_t from = 0; from < steps.size() && replays < budget;) {
            std::vector<std::string> fewer = steps;
            fewer.erase(fewer.begin() + long(from), fewer.begin() + long(std::min(steps.size(), from + chunk)));
            ++replays;
            if (!fewer.empty() && stillBreaks(store, prefix, broken, fewer)) {
                steps = fewer;
                dropped = true;
            } else {
                from += chunk;
            }
        }
        if (!dropped) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
    }
    std::printf("  shortest trace found (%zu of %zu steps, %d replays), %s:\n  seed %llu: %s\n", steps.size(),
                broken.steps.size(), replays, broken.rule.c_str(), broken.seed, joinSteps(steps).c_str());
    std::fflush(stdout);
}

int runStore(const WalkStoreEntry &store, bool shrinking)
{
    std::printf("walk %s\n", store.name);
    std::fflush(stdout);
    const ChildRun run = runChild(store.binary, store.filter, {}, true);
    const bool ended = WIFEXITED(run.status);
    if (ended && WEXITSTATUS(run.status) == 0)
        return 0;
    if (!run.unfinished.empty()) {
        std::printf("walk %s: %s in %s\n", store.name, howItEnded(run.status).c_str(), run.unfinished.c_str());
        std::string prefix;
        unsigned long long seed = 0;
        if (seedCase(run.unfinished, prefix, seed)) {
            std::printf("  that case walks seed %llu\n", seed);
            std::fflush(stdout);
            replayUntilItDies(store, prefix, seed);
        }
    } else {
        bool caseFailed = false;
        for (const std::string &line : run.lines)
            caseFailed = caseFailed || startsWith(line, "[  FAILED  ] ");
        if (!caseFailed)
            std::printf("walk %s: %s after its last case ended, none failing\n", store.name,
                        howItEnded(run.status).c_str());
        if (shrinking) {
            for (const Broken &broken : brokenRules(run))
                shrink(store, broken, 150);
        }
    }
    std::fflush(stdout);
    return 1;
}

int usage()
{
    std::fprintf(stderr, "usage: orvo_walk --seeds N [--first S] [--steps K] [--store NAME] [--no-shrink]\nstores:");
    for (const WalkStoreEntry &store : kWalkStores)
        std::fprintf(stderr, " %s", store.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const char *only = nullptr;
    bool shrinking = true;
    setenv("ORVO_WALK", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ORVO_WALK_STEPS", ORVO_WALK_CI_STEPS, 0);
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seeds") && hasValue)
            setenv("ORVO_WALK_SEEDS", argv[++i], 1);
        else if (!std::strcmp(argv[i], "--first") && hasValue)
            setenv("ORVO_WALK_FIRST_SEED", argv[++i], 1);
        else if (!std::strcmp(argv[i], "--steps") && hasValue)
            setenv("ORVO_WALK_STEPS", argv[++i], 1);
        else if (!std::strcmp(argv[i], "--store") && hasValue)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--no-shrink"))
            shrinking = false;
        else
            return usage();
    }
    int failed = 0;
    bool found = false;
    for (const WalkStoreEntry &store : kWalkStores) {
        if (only && std::strcmp(only, store.name))
            continue;
        found = true;
        failed += runStore(store, shrinking) != 0;
    }
    if (!found)
        return usage();
    return failed ? 1 : 0;
}
