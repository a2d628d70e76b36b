#pragma once

// How well a picture's ink reads: the strongest contrast (WCAG's ratio) any
// of its pixels has against the ground at `ground` (text wants 4.5:1).

#include "support/KeyboardChecks.h"

#include <QImage>
#include <QPoint>

#include <algorithm>

namespace orvo::test {

inline double inkContrast(const QImage &picture, QPoint ground = {})
{
    const QRgb under = picture.pixel(ground);
    double strongest = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            strongest = std::max(strongest, keyboard_detail::contrast(picture.pixel(x, y), under));
    return strongest;
}

} // namespace orvo::test
