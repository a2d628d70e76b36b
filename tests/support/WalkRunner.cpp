// orvo_walk: runs the seeded walk of one store (or every store) for many
// seeds, outside ctest's fixed set:
//   orvo_walk --seeds N [--first S] [--steps K] [--store NAME]
// Each store's walk lives in its area's test binary; this runs that binary
// with its walk's filter and the seeds in the environment it reads.
#include "WalkStores.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int runStore(const WalkStoreEntry &store)
{
    std::printf("walk %s\n", store.name);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        const std::string filter = std::string("--gtest_filter=") + store.filter;
        execl(store.binary, store.binary, filter.c_str(), "--gtest_brief=1", static_cast<char *>(nullptr));
        std::perror("orvo_walk");
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: orvo_walk --seeds N [--first S] [--steps K] [--store NAME]\nstores:");
    for (const WalkStoreEntry &store : kWalkStores)
        std::fprintf(stderr, " %s", store.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const char *only = nullptr;
    setenv("ORVO_WALK", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
        else
            return usage();
    }
    int failed = 0;
    bool found = false;
    for (const WalkStoreEntry &store : kWalkStores) {
        if (only && std::strcmp(only, store.name))
            continue;
        found = true;
        failed += runStore(store) != 0;
    }
    if (!found)
        return usage();
    return failed ? 1 : 0;
}
