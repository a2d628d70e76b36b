#include "platform/updater/VersionNumber.h"

#include <QChar>
#include <QList>
#include <QStringView>

#include <limits>

namespace orvo {

namespace {

// A non-empty run of ASCII digits within qint64. Digits of other scripts pass
// the character check but are not numbers here.
std::optional<qint64> decimalInteger(QStringView piece)
{
    if (piece.isEmpty())
        return std::nullopt;
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool onlyDigitsAndDots(const QString &text)
{
    // By code point, so digits outside the Basic Multilingual Plane count too.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        if (c != u'.' && !QChar::isDigit(char32_t(c)))
            return false;
    }
    return true;
}

} // namespace

ParsedVersion parseVersion(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty() || !onlyDigitsAndDots(trimmed))
        return {};
    const QList<QStringView> pieces = QStringView(trimmed).split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() > 3)
        return {};
    const std::optional<qint64> major = decimalInteger(pieces.at(0));
    if (!major)
        return {};
    const auto piece = [&pieces](qsizetype index) {
        return index < pieces.size() ? decimalInteger(pieces.at(index)).value_or(0) : 0;
    };
    return ParsedVersion{*major, piece(1), piece(2)};
}

bool isOlder(const ParsedVersion &mine, qint64 myBuild, const ParsedVersion &theirs, qint64 theirBuild)
{
    if (mine.major != theirs.major)
        return mine.major < theirs.major;
    if (mine.minor != theirs.minor)
        return mine.minor < theirs.minor;
    if (mine.patch != theirs.patch)
        return mine.patch < theirs.patch;
    return myBuild < theirBuild;
}

} // namespace orvo
