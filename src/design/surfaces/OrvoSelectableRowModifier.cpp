/*
 * Paints a row's selection fill, hover wash and focus line, and keeps its accessible selected
 * state in step. Selection is a plain flag that switches at once, while hover is an animated
 * level; both end in a repaint, where paintBehind picks the fill and paintOver adds the line.
 */
#include "design/surfaces/OrvoSelectableRowModifier.h"

#include "design/kit/AccessibleControl.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QPainter>

namespace orvo {

OrvoSelectableRowModifier::OrvoSelectableRowModifier(QWidget *row, bool selected)
    : OrvoSurfaceModifier(row)
    , m_selected(selected)
    , m_hover(new OrvoTransition(0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, &OrvoSelectableRowModifier::repaint);
    // A row the keyboard reaches reads as an item of a list, named by what it
    // shows, selected or not.
    if (row->focusPolicy() & Qt::TabFocus) {
        setAccessibleControl(row, QAccessible::ListItem);
        setAccessibleSelected(row, selected);
    }
}

void OrvoSelectableRowModifier::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (target() && (target()->focusPolicy() & Qt::TabFocus))
        setAccessibleSelected(target(), selected);
    repaint();
}

void OrvoSelectableRowModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    // Hover keeps its level under the selection, so a row deselected with the pointer on it shows
    // the wash at once.
    if (m_selected)
        painter.fillRect(rect, palette::selectionFill());
    else if (m_hover->value() > 0)
        painter.fillRect(rect, atOpacity(palette::hoverWash(), m_hover->value()));
}

void OrvoSelectableRowModifier::paintOver(QPainter &painter, const QRectF &rect)
{
    if (!targetHasFocus())
        return;
    painter.setPen(QPen(palette::focusRing(), 1));
    painter.setBrush(Qt::NoBrush);
    // A 1-wide pen is centred on its path: inset by 0.5, a 100-wide row's line covers 0 to 1 and
    // 99 to 100, unclipped.
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
}

void OrvoSelectableRowModifier::hoverChanged(bool hovered)
{
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

void OrvoSelectableRowModifier::focusChanged(bool)
{
    repaint();
}

} // namespace orvo
