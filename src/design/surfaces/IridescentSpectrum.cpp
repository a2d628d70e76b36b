#include "design/surfaces/IridescentSpectrum.h"

#include "design/theme/Palette.h"

#include <QDateTime>

namespace orvo {

const QList<QColor> &iridescentSpectrum()
{
    static const QList<QColor> colors = {
        colorFromHex(u"ff6b9d"), colorFromHex(u"c06bff"), colorFromHex(u"6bb6ff"),
        colorFromHex(u"6bffb8"), colorFromHex(u"ffd76b"), colorFromHex(u"ff6b9d"),
    };
    return colors;
}

double secondsSinceReferenceDate(qint64 msSinceEpoch)
{
    // 2001-01-01T00:00:00Z is 978307200 s after the Unix epoch.
    constexpr qint64 referenceMs = 978307200000LL;
    return double(msSinceEpoch - referenceMs) / 1000.0;
}

double secondsSinceReferenceDate()
{
    return secondsSinceReferenceDate(QDateTime::currentMSecsSinceEpoch());
}

} // namespace orvo
