/*
 * Paints a tile's rounded background and outline, moving both from the given base colours towards
 * stronger palette colours as one animated hover level rises. Unlike a wash laid over a row, the
 * shape is painted at level 0 too, since it is the tile's own background.
 */
#include "design/surfaces/OrvoTileHoverModifier.h"

#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"

#include <QPainter>

namespace orvo {

OrvoTileHoverModifier::OrvoTileHoverModifier(QWidget *tile, const DynamicColor &baseBg,
                                             const DynamicColor &baseBorder)
    : OrvoSurfaceModifier(tile)
    , m_baseBg(baseBg)
    , m_baseBorder(baseBorder)
    , m_hover(new OrvoTransition(0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, &OrvoTileHoverModifier::repaint);
}

void OrvoTileHoverModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    const qreal t = m_hover->value();
    // The one-point outline stays inside the widget, which clips its edge.
    const QPainterPath shape = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    // Base colours are asked for their current value at each paint rather than kept resolved.
    painter.setPen(QPen(mixColor(m_baseBorder.current(), palette::borderStrong(), t), 1));
    painter.setBrush(mixColor(m_baseBg.current(), palette::hoverFill(), t));
    painter.drawPath(shape);
}

void OrvoTileHoverModifier::hoverChanged(bool hovered)
{
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

} // namespace orvo
