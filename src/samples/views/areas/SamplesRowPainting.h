#pragma once

#include "design/theme/Palette.h"
#include "samples/records/SamplesValues.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvo::samples_painting {

// A palette colour that follows the theme, for the areas' labels and panes.
inline const DynamicColor &tone(palette::Name name) { return palette::entry(name); }

// What the Samples areas' painted rows draw: a piece's picture on its
// plate, a status capsule and a line of text cut to its box.
void paintPlate(QPainter &painter, const QRectF &rect, const QImage &image, qreal radius);
// A capsule's colour: muted, amber when it asks for attention, green for a
// record under way.
enum class PillTone { neutral, attention, positive };
// Gives the capsule's width.
qreal paintPill(QPainter &painter, const QPointF &origin, const QString &text, PillTone tone);
// Amber when `attention`, else muted.
qreal paintPill(QPainter &painter, const QPointF &origin, const QString &text, bool attention);
void drawText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
              int flags = Qt::AlignLeft | Qt::AlignVCenter);

// What a picture well says for an image state that shows no picture (a
// ready state whose picture is null is unavailable).
QString imageMessage(const SamplesImageState &state);

} // namespace orvo::samples_painting
