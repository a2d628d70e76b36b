#pragma once

// The fault matrix's known cases, entry by entry (see WriteFaultKnown.h):
// what the matrix found when it learnt to run another operator's change for
// every row and to see that an unclear end is read back before the write is
// sent again. The owner of each area takes its rows off once fixed.

#include "support/WriteFaultKnown.h"

namespace orvo::test {

inline const std::vector<KnownMatrixFault> &knownMatrixFaults()
{
    static const std::vector<KnownMatrixFault> known{
    };
    return known;
}

} // namespace orvo::test
