#include "samples/views/areas/SamplesRowPainting.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvo::samples_painting {

// The picture of a piece, or the plate's quiet fill while there is none.
void paintPlate(QPainter &painter, const QRectF &rect, const QImage &image, qreal radius)
{
    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(rect, palette::surfaceInset());
    if (!image.isNull()) {
        const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, image);
    }
    painter.restore();
}

qreal paintPill(QPainter &painter, const QPointF &origin, const QString &text, bool attention)
{
    return paintPill(painter, origin, text, attention ? PillTone::attention : PillTone::neutral);
}

// A status capsule at `origin` (its top left); gives its width.
qreal paintPill(QPainter &painter, const QPointF &origin, const QString &text, PillTone tone)
{
    const QFont font = monoFont(9);
    const QFontMetricsF metrics(font);
    const QRectF box(origin, QSizeF(metrics.horizontalAdvance(text) + 16, metrics.height() + 8));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = tone == PillTone::attention ? palette::warning()
        : tone == PillTone::positive               ? palette::accent()
                                                   : palette::textSecondary();
    painter.setPen(QPen(atOpacity(ink, 0.5), 1));
    painter.setBrush(atOpacity(ink, 0.12));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
    return box.width();
}

void drawText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
              int flags)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, flags | Qt::TextSingleLine, shown);
}

QString imageMessage(const SamplesImageState &state)
{
    switch (state.kind) {
    case SamplesImageState::Case::ready:
        return QStringLiteral("Image unavailable");
    case SamplesImageState::Case::failed:
        return state.code == QLatin1String("pdf") ? QStringLiteral("PDF files are not opened here")
                                                  : QStringLiteral("Image unavailable");
    case SamplesImageState::Case::loading:
        return QStringLiteral("Loading image");
    case SamplesImageState::Case::idle:
    case SamplesImageState::Case::missing:
        break;
    }
    return QStringLiteral("No catalogue image");
}

} // namespace orvo::samples_painting
