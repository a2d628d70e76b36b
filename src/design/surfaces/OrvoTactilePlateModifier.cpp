#include "design/surfaces/OrvoTactilePlateModifier.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"

#include <QPainter>
#include <QWidget>

namespace orvo {

namespace {

constexpr qreal shadowOpacity = 0.05;
constexpr qreal shadowBlur = 3;
constexpr QPointF shadowOffset(0, 1);

} // namespace

OrvoTactilePlateModifier::OrvoTactilePlateModifier(QWidget *plate, bool selected, bool interactive,
                                                   std::optional<DynamicColor> stateTint, qreal cornerRadius)
    : OrvoSurfaceModifier(plate)
    , m_selected(selected)
    , m_interactive(interactive)
    , m_stateTint(std::move(stateTint))
    , m_cornerRadius(cornerRadius)
    , m_hover(new OrvoTransition(0.0, this))
    , m_selection(new OrvoTransition(selected ? 1.0 : 0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, &OrvoTactilePlateModifier::repaint);
    connect(m_selection, &OrvoTransition::valueChanged, this, &OrvoTactilePlateModifier::repaint);
    // The shadow falls outside the plate, so it lives on a layer beneath it.
    m_shadow = new OrvoSurfaceOverlay(plate, QMargins(8, 8, 8, 8), OrvoSurfaceOverlay::Placement::Below,
                                      [this](QPainter &painter, const QRectF &plateRect) {
                                          paintShadow(painter, plateRect);
                                      });
    m_shadow->setActive(true);
}

void OrvoTactilePlateModifier::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_selection->animateTo(selected ? 1.0 : 0.0, motion::plateMs, orvoEaseOut());
    repaint();
}

void OrvoTactilePlateModifier::setInteractive(bool interactive)
{
    m_interactive = interactive;
}

void OrvoTactilePlateModifier::setStateTint(std::optional<DynamicColor> tint)
{
    m_stateTint = std::move(tint);
    repaint();
}

void OrvoTactilePlateModifier::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    repaint();
    if (m_shadow)
        m_shadow->update();
}

QColor OrvoTactilePlateModifier::outlineColor() const
{
    if (m_selected)
        return atOpacity(palette::accent(), 0.55);
    if (m_stateTint)
        return atOpacity(m_stateTint->current(), isHovered() ? 0.42 : 0.28);
    return palette::border();
}

void OrvoTactilePlateModifier::paintShadow(QPainter &painter, const QRectF &plateRect) const
{
    drawBlurredShape(painter, continuousRoundedRect(plateRect, m_cornerRadius), QColor::fromRgbF(0, 0, 0, shadowOpacity),
                     shadowBlur, shadowOffset);
}

void OrvoTactilePlateModifier::paintBehind(QPainter &painter, const QRectF &rect)
{
    const QPainterPath shape = continuousRoundedRect(rect, m_cornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceRaised());
    painter.drawPath(shape);
    const qreal selected = m_selection->value();
    const qreal hovered = m_hover->value() * (1.0 - selected);
    if (hovered > 0) {
        painter.setBrush(atOpacity(palette::hoverWash(), hovered));
        painter.drawPath(shape);
    }
    if (selected > 0) {
        painter.setBrush(atOpacity(palette::selectionFill(), selected));
        painter.drawPath(shape);
    }
}

void OrvoTactilePlateModifier::paintOver(QPainter &painter, const QRectF &rect)
{
    // The resting outline eases between its states like the fills do.
    QColor rest = palette::border();
    if (m_stateTint) {
        const qreal h = m_hover->value();
        rest = atOpacity(m_stateTint->current(), 0.28 + (0.42 - 0.28) * h);
    }
    const QColor outline = mixColor(rest, atOpacity(palette::accent(), 0.55), m_selection->value());
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius));
}

void OrvoTactilePlateModifier::hoverChanged(bool hovered)
{
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::plateMs, orvoEaseOut());
}

OrvoTactilePlateModifier *tactilePlate(QWidget *plate, bool isSelected, bool isInteractive,
                                       std::optional<DynamicColor> stateTint, qreal cornerRadius)
{
    return new OrvoTactilePlateModifier(plate, isSelected, isInteractive, std::move(stateTint), cornerRadius);
}

} // namespace orvo
