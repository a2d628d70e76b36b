/*
 * Fades a wash in and out behind a row: hoverChanged sends one level towards 1 or 0, its value
 * changes request repaints, and paintBehind draws at the current level, or nothing at 0.
 */
#include "design/surfaces/OrvoRowHoverModifier.h"

#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QPainter>

namespace orvo {

OrvoRowHoverModifier::OrvoRowHoverModifier(QWidget *row)
    : OrvoSurfaceModifier(row)
    , m_hover(new OrvoTransition(0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, &OrvoRowHoverModifier::repaint);
}

void OrvoRowHoverModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    if (m_hover->value() > 0)
        painter.fillRect(rect, atOpacity(palette::hoverWash(), m_hover->value()));
}

void OrvoRowHoverModifier::hoverChanged(bool hovered)
{
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

} // namespace orvo
