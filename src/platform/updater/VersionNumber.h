#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace orvo {

// A release's version as three numbers; text that does not follow the rules
// of parseVersion() becomes (0, 0, 0).
struct ParsedVersion
{
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;

    friend auto operator<=>(const ParsedVersion &, const ParsedVersion &) = default;
    friend bool operator==(const ParsedVersion &, const ParsedVersion &) = default;
};

// Reads "major[.minor[.patch]]". Other parts of the program compare versions
// with these exact rules, so they must not drift:
//  - no text, or nothing left after trimming white space and line breaks at
//    both ends: (0, 0, 0);
//  - any character other than a decimal digit (of any script) or ".": (0, 0, 0);
//  - more than three "."-separated pieces (empty pieces count): (0, 0, 0);
//  - the major piece must be a non-empty 64-bit decimal integer in ASCII
//    digits, otherwise (0, 0, 0);
//  - a missing, empty or unreadable minor or patch piece is 0.
// "1.2\n" -> (1, 2, 0); "2..1" -> (2, 0, 1); ".5" -> (0, 0, 0); "2.4.1-rc" -> (0, 0, 0).
ParsedVersion parseVersion(const std::optional<QString> &text);

// Whether the running release (mine, myBuild) is older than another: the
// first differing number decides; with equal versions, the build does.
bool isOlder(const ParsedVersion &mine, qint64 myBuild, const ParsedVersion &theirs, qint64 theirBuild);

} // namespace orvo
