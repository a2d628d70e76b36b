#include "design/brand/WordmarkTextSize.h"

#include "design/theme/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <cmath>
#include <numbers>

namespace orvo {

namespace {

constexpr qreal tracking = -0.5;

struct MeasureKey
{
    QString text;
    qreal fontSize;
    bool operator==(const MeasureKey &) const = default;
};

size_t qHash(const MeasureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.fontSize);
}

// Layouts ask a mark for its size many times over and the sweep paints it 30
// times a second, each time the same face resolved and the same text shaped.
// What the font database answers changes only when a face is added or
// removed, so that empties it.
QHash<MeasureKey, QSizeF> &measuredSizes()
{
    static QHash<MeasureKey, QSizeF> sizes;
    static const bool watched = qGuiApp
        && QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { sizes.clear(); });
    Q_UNUSED(watched);
    return sizes;
}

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
    QHash<MeasureKey, QSizeF> &sizes = measuredSizes();
    const MeasureKey key{text, fontSize};
    if (const auto found = sizes.constFind(key); found != sizes.cend())
        return *found;
    const QFontMetricsF metrics(wordmarkMeasureFont(fontSize));
    const QSizeF size(std::ceil(metrics.horizontalAdvance(text)) + 16, std::ceil(metrics.height() * 1.1));
    sizes.insert(key, size);
    return size;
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
