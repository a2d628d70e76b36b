/*
 * Checks how version texts become three numbers and how two such versions, each with a build
 * number, are ordered. Both tests run a table of named cases through one function, parseVersion or
 * isOlder, and compare the result with the value in the row. The two meet at {0, 0, 0}: a rejected
 * text parses to it, and the last ordering case shows it to be older than 0.0.1. No state passes
 * between cases, so rows can be added in any order.
 */
#include "platform/updater/VersionNumber.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace orvo {

// GoogleTest finds this by argument-dependent lookup, which does not look into the unnamed
// namespace below, so it stays outside it.
void PrintTo(const ParsedVersion &v, std::ostream *out)
{
    *out << "(" << v.major << ", " << v.minor << ", " << v.patch << ")";
}

namespace {

struct ParseCase
{
    const char *name;
    std::optional<QString> text;
    ParsedVersion expected;
};

TEST(VersionNumber, ParsesByTheFixedRules)
{
    // A bad major or a wrong shape zeroes the whole version, while a minor or patch that is no
    // usable number becomes 0 alone: 9223372036854775808.1 is one past the qint64 limit and gives
    // 0.0.0, but 1.99999999999999999999.3 keeps 1 and 3.
    const ParseCase cases[] = {
        {"no text", std::nullopt, {0, 0, 0}},
        {"empty", QString(), {0, 0, 0}},
        {"only white space", QStringLiteral(" \t\n"), {0, 0, 0}},
        {"major only", QStringLiteral("1"), {1, 0, 0}},
        {"three parts", QStringLiteral("1.2.3"), {1, 2, 3}},
        {"four parts", QStringLiteral("1.2.3.4"), {0, 0, 0}},
        {"empty major", QStringLiteral(".5"), {0, 0, 0}},
        {"lone dot", QStringLiteral("."), {0, 0, 0}},
        {"trailing dot", QStringLiteral("1."), {1, 0, 0}},
        {"letter prefix", QStringLiteral("v1"), {0, 0, 0}},
        {"trailing line break", QStringLiteral("1.2\n"), {1, 2, 0}},
        {"white space both ends", QStringLiteral("\r\n 3.4.5 \t"), {3, 4, 5}},
        {"Unicode white space trimmed", QStringLiteral("\u00a0\u20037.1\u2028"), {7, 1, 0}},
        {"pre-release suffix", QStringLiteral("2.4.1-rc"), {0, 0, 0}},
        {"empty middle piece", QStringLiteral("2..1"), {2, 0, 1}},
        {"three dots", QStringLiteral("1..."), {0, 0, 0}},
        {"inner space", QStringLiteral("1. 2"), {0, 0, 0}},
        {"sign", QStringLiteral("+1.2"), {0, 0, 0}},
        {"leading zeros", QStringLiteral("007.010.000"), {7, 10, 0}},
        {"largest major", QStringLiteral("9223372036854775807"), {9223372036854775807LL, 0, 0}},
        {"major overflows", QStringLiteral("9223372036854775808.1"), {0, 0, 0}},
        {"minor overflows", QStringLiteral("1.99999999999999999999.3"), {1, 0, 3}},
        // Digits of other scripts pass the character check but are no numbers.
        {"Arabic-Indic major", QStringLiteral("\u0661.2"), {0, 0, 0}},
        {"Arabic-Indic minor", QStringLiteral("1.\u0662.3"), {1, 0, 3}},
        {"Devanagari patch", QStringLiteral("1.2.\u0969"), {1, 2, 0}},
        // Outside the Basic Multilingual Plane (a surrogate pair in UTF-16).
        {"mathematical digit minor", QString::fromUcs4(U"4.\U0001D7D8.1"), {4, 0, 1}},
        {"other-script digit and letter", QStringLiteral("1.\u0662a"), {0, 0, 0}},
        {"superscript is no decimal digit", QStringLiteral("1.\u00b2"), {0, 0, 0}},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(parseVersion(c.text), c.expected) << c.name;
}

struct OlderCase
{
    const char *name;
    ParsedVersion mine;
    qint64 myBuild;
    ParsedVersion theirs;
    qint64 theirBuild;
    bool older;
};

TEST(VersionNumber, IsOlderComparesNumbersThenBuild)
{
    // The builds count only when all three numbers are equal: 1.2.3 build 9 is older than 1.2.4
    // build 0. Identical versions are not older.
    const OlderCase cases[] = {
        {"major decides over everything", {1, 9, 9}, 99, {2, 0, 0}, 0, true},
        {"newer major", {3, 0, 0}, 0, {2, 9, 9}, 99, false},
        {"minor decides", {1, 2, 9}, 9, {1, 3, 0}, 0, true},
        {"newer minor", {1, 4, 0}, 0, {1, 3, 9}, 9, false},
        {"patch decides", {1, 2, 3}, 9, {1, 2, 4}, 0, true},
        {"newer patch", {1, 2, 5}, 0, {1, 2, 4}, 9, false},
        {"equal numbers, lower build", {1, 2, 3}, 4, {1, 2, 3}, 5, true},
        {"equal numbers, higher build", {1, 2, 3}, 6, {1, 2, 3}, 5, false},
        {"identical", {1, 2, 3}, 5, {1, 2, 3}, 5, false},
        {"unparsed running version is older", {0, 0, 0}, 0, {0, 0, 1}, 0, true},
    };
    for (const OlderCase &c : cases)
        EXPECT_EQ(isOlder(c.mine, c.myBuild, c.theirs, c.theirBuild), c.older) << c.name;
}

} // namespace
} // namespace orvo
