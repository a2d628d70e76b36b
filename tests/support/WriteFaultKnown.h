#pragma once

// The fault matrix's cases known to fail for a fault not fixed yet
// (WriteFaultMatrix.h is the one include).

#include "support/WriteFaultRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvo::test {

// Cases the matrix found failing when it learnt to count at the stand-in,
// to fault every request of a write, to fail the check of a lost answer, to
// give every row the shared "no" and to press twice, for faults not fixed
// yet: each entry is a test suite, a fault, the rows it hits and what goes
// wrong. The case is skipped with that text; the owner of the code removes
// the rows once fixed. A new row never goes here: it passes, or lists its
// own knownFaults.
// Which check of the case the entry is for: the whole case (skipped), or
// one check (reported, not failed, while the rest of the case runs).
enum class KnownMatrixCheck {
    wholeCase,
    // An unclear end is checked before the write goes out again.
    checkedBeforeSentAgain,
    // Another operator's change is still there once the write has settled.
    anotherChangeKept,
};

struct KnownMatrixFault
{
    const char *suite;
    WriteFault fault;
    const char *rows; // comma-separated row names
    const char *what;
    KnownMatrixCheck check = KnownMatrixCheck::wholeCase;
};

// Rows that give no other operator's change of their record
// (WriteFaultRow::anotherChange) and name no record only this desk holds
// (makesRecordNobodyHolds), when the matrix learnt to run that fault for
// every row: the area's owner gives each row one or the other and takes it
// off the list (WriteFaultKnownRows.h).
inline constexpr char kNoOtherOperatorsChange[] =
    "the row gives no other operator's change of its record (anotherChange) and names no record only this "
    "desk holds (makesRecordNobodyHolds)";

inline const std::vector<KnownMatrixFault> &knownMatrixFaults();

// The running case's entry for the check, if any ("<Suite>" and
// "<Test>/<Row>_<Fault>").
inline const char *knownMatrixFaultOfThisCase(WriteFault fault, KnownMatrixCheck check = KnownMatrixCheck::wholeCase)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return nullptr;
    const std::string name = info->name();
    const std::size_t slash = name.rfind('/');
    const std::size_t underscore = name.rfind('_');
    if (slash == std::string::npos || underscore == std::string::npos || underscore < slash)
        return nullptr;
    const std::string row = name.substr(slash + 1, underscore - slash - 1);
    for (const KnownMatrixFault &entry : knownMatrixFaults()) {
        if (entry.fault != fault || entry.check != check || info->test_suite_name() != std::string(entry.suite))
            continue;
        const std::string rows = std::string(",") + entry.rows + ",";
        if (rows.find("," + row + ",") != std::string::npos)
            return entry.what;
    }
    return nullptr;
}

} // namespace orvo::test

#include "support/WriteFaultKnownRows.h"
