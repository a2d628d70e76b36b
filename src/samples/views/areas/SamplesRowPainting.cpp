#include "samples/views/areas/SamplesRowPainting.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

namespace orvo::samples_painting {

namespace {

// A line of text as it is laid out once: the rows paint the same few texts
// at the same widths on every frame.
struct LaidKey
{
    QString text;
    qreal width;
    QFont font;
    bool operator==(const LaidKey &) const = default;
};

size_t qHash(const LaidKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, key.font);
}

const QStaticText &laidOut(const QString &text, qreal width, const QFont &font)
{
    static QHash<LaidKey, QStaticText> laid;
    LaidKey key{text, width, font};
    if (const auto found = laid.constFind(key); found != laid.cend())
        return *found;
    // Enough for every row on the screen; a window resized at length
    // starts afresh rather than keeping each width it passed.
    if (laid.size() >= 4096)
        laid.clear();
    QStaticText made(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    made.setTextFormat(Qt::PlainText);
    made.prepare(QTransform(), font);
    return *laid.insert(std::move(key), std::move(made));
}

} // namespace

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
    painter.restore();
    drawText(painter, box, font, ink, text, Qt::AlignCenter);
    return box.width();
}

void drawText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
              int flags)
{
    const QStaticText &shown = laidOut(text, rect.width(), font);
    const QSizeF size = shown.size();
    QPointF at = rect.topLeft();
    if (flags & Qt::AlignHCenter)
        at.rx() += (rect.width() - size.width()) / 2;
    else if (flags & Qt::AlignRight)
        at.rx() += rect.width() - size.width();
    if (flags & Qt::AlignVCenter)
        at.ry() += (rect.height() - size.height()) / 2;
    else if (flags & Qt::AlignBottom)
        at.ry() += rect.height() - size.height();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawStaticText(at, shown);
    painter.restore();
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
