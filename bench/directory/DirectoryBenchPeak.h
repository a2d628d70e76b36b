#pragma once

#include <sys/resource.h>

namespace orvo::bench {

// The process's peak resident memory so far.
inline double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace orvo::bench
