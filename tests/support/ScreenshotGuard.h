#pragma once

#include "support/Await.h"

#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace orvo::test {

// Whether a screenshot may be saved now: not once a wait of the running test
// ran out, for the picture would show something else than what its name
// promises (a sheet not yet open, a list still loading). Fails the test then.
inline bool screenshotMayBeSaved(const QString &file)
{
    if (timedOutWaits() == 0)
        return true;
    ADD_FAILURE() << file.toStdString() << " is not saved: " << timedOutWaits()
                  << " wait(s) of this test ran out before it";
    return false;
}

// A screenshot is written fast rather than small: PNG is lossless at every
// level, and zlib's default level took most of a screenshot test's time.
// Qt maps a PNG quality of 85 to zlib's level 1.
inline constexpr int kScreenshotPngQuality = 85;

template <typename Picture>
bool writeScreenshot(const Picture &picture, const QString &file)
{
    if (file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return picture.save(file, "PNG", kScreenshotPngQuality);
    return picture.save(file);
}

// Saves a screenshot unless a wait of the running test ran out (then fails
// the test instead): every saver goes through here.
template <typename Picture, typename... Rest>
bool saveScreenshot(const Picture &picture, const QString &file, Rest &&...rest)
{
    if (!screenshotMayBeSaved(file))
        return false;
    if constexpr (sizeof...(Rest) == 0)
        return writeScreenshot(picture, file);
    else
        return picture.save(file, std::forward<Rest>(rest)...);
}

} // namespace orvo::test
