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

// Saves a screenshot unless a wait of the running test ran out (then fails
// the test instead): every saver goes through here.
template <typename Picture, typename... Rest>
bool saveScreenshot(const Picture &picture, const QString &file, Rest &&...rest)
{
    return screenshotMayBeSaved(file) && picture.save(file, std::forward<Rest>(rest)...);
}

} // namespace orvo::test
