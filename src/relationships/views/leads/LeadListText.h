#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvo {

// Draws one line of a lead row's text in the painter's font and pen,
// elided at the right when it does not fit `rect`.
void drawLeadListLine(QPainter &painter, const QRectF &rect, const QString &text, Qt::Alignment alignment);

// Whether `text` certainly fits `width` in `font` without being measured:
// every character the font's own Latin-1 glyph, their advances summed with
// a tenth of the width left for kerning.
bool leadListTextFitsUnmeasured(const QString &text, const QFont &font, qreal width);

} // namespace orvo
