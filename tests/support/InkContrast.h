#pragma once

// How well a picture's ink reads: the strongest contrast (WCAG's ratio) any
// of its pixels (those in `area`, when given) has against the ground at
// `ground` (text wants 4.5:1).

#include "support/KeyboardChecks.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace orvo::test {

inline double inkContrast(const QImage &picture, QPoint ground = {}, QRect area = {})
{
    const QRgb under = picture.pixel(ground);
    const QRect seen = area.isValid() ? area & picture.rect() : picture.rect();
    double strongest = 1;
    for (int y = seen.top(); y <= seen.bottom(); ++y)
        for (int x = seen.left(); x <= seen.right(); ++x)
            strongest = std::max(strongest, keyboard_detail::contrast(picture.pixel(x, y), under));
    return strongest;
}

// The same for an icon drawn at side × side points on a plain `ground` (a
// menu's surface, say).
inline double iconContrastOn(const QIcon &icon, const QColor &ground, int side = 16)
{
    QImage item(side, side, QImage::Format_RGB32);
    item.fill(ground);
    QPainter(&item).drawPixmap(0, 0, icon.pixmap(QSize(side, side), 1.0));
    return inkContrast(item);
}

} // namespace orvo::test
