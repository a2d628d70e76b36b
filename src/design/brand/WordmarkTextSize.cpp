#include "design/brand/WordmarkTextSize.h"

#include "design/theme/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>
#include <numbers>

namespace orvo {

namespace {

constexpr qreal tracking = -0.5;

} // namespace

QFont wordmarkMeasureFont(qreal fontSize)
{
    const QFont inter = interFont(fontSize, FontWeight::Black);
    const QFontInfo resolved(inter);
    if (resolved.family() == faceFamily(FontFace::InterBlack) && resolved.weight() == faceWeight(FontFace::InterBlack))
        return withTracking(inter, tracking);
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPixelSize(qMax(1, qRound(fontSize)));
    system.setWeight(QFont::Black);
    return withTracking(system, tracking);
}

QSizeF wordmarkTextSize(const QString &text, qreal fontSize)
{
    if (text.isEmpty())
        return {16, 0};
    const QFontMetricsF metrics(wordmarkMeasureFont(fontSize));
    return {std::ceil(metrics.horizontalAdvance(text)) + 16, std::ceil(metrics.height() * 1.1)};
}

QFont wordmarkDrawFont(qreal fontSize)
{
    return withTracking(interFont(fontSize, FontWeight::Black), tracking);
}

double iridescentSweepPhase(double t)
{
    const double d = t - 4.0 * std::trunc(t / 4.0);
    const double u = d < 2.0 ? d / 2.0 : 1.0 - (d - 2.0) / 2.0;
    const double e = (1.0 - std::cos(std::numbers::pi * u)) / 2.0;
    return 2.0 * e - 1.0;
}

} // namespace orvo
