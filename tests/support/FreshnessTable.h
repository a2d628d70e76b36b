#pragma once

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orvo::test {

// The freshness table: every copy the console keeps "fresh" for a window
// (and so does not read again) is read again once the window has passed,
// and never stays fresh because the clock moved: a clock set back an hour
// (a time-zone or clock correction) leaves a mark that seems to lie in the
// future, which must count as old, not as fresh for the hour and the window.
// The test owns the clock: the store reads `clock`, the table moves it.
struct FreshnessTableRow
{
    const char *name;
    // How long a read counts as fresh.
    qint64 windowSeconds;
    // The store's ordinary (unforced) read, run to its end.
    std::function<void()> read;
    // How many times the backend was asked for this copy so far.
    std::function<qsizetype()> asked;
};

inline void runFreshnessTableRow(const FreshnessTableRow &row, QDateTime &clock)
{
    SCOPED_TRACE(row.name);
    const auto readsAgain = [&](const std::string &when, bool expected) {
        const qsizetype before = row.asked();
        row.read();
        const bool read = row.asked() > before;
        if (expected) {
            EXPECT_TRUE(read) << when << ": read again";
        } else {
            EXPECT_FALSE(read) << when << ": still fresh, not read";
        }
        return read;
    };
    if (!readsAgain("the first read", true))
        return;
    clock = clock.addSecs(row.windowSeconds - 1);
    readsAgain("a second before the window ends", false);
    clock = clock.addSecs(1);
    readsAgain("when the window ends", true);
    clock = clock.addSecs(-3600);
    readsAgain("the clock set back an hour", true);
    readsAgain("right after that read", false);
    clock = clock.addSecs(65 * 60);
    readsAgain("65 minutes later", true);
}

} // namespace orvo::test
