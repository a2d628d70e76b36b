#pragma once

// What the census finds missing today, each with why: the owners of the
// areas (and the lead) shrink it as rows join their tables. An entry that is
// no longer missing fails the census too, so the list stays true.

#include <vector>

namespace orvo::test {

struct CensusGap
{
    // "control" (a write control in no read-only row), "sheet" (a sheet with
    // typed input in no gate-flip row), "list" (a list read in no paging
    // row), "write" (a store write of the matrix no walked store sends).
    const char *kind;
    // As the census prints it.
    const char *what;
    const char *why;
};

inline const std::vector<CensusGap> &censusGaps()
{
    static const std::vector<CensusGap> gaps{
    };
    return gaps;
}

} // namespace orvo::test
