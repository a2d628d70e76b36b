#include "design/surfaces/OrvoTactilePlateModifier.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/OrvoTransition.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal shadowOpacity = 0.05;
constexpr qreal shadowBlur = 3;
constexpr QPointF shadowOffset(0, 1);

} // namespace

TactilePlateShadow tactilePlateShadow(QSizeF size, qreal cornerRadius, qreal devicePixelRatio)
{
    const qreal margin = std::ceil(shadowBlur * 2) + 2;
    const QSizeF area(size.width() + 2 * margin, size.height() + 2 * margin);
    QImage image((area * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(devicePixelRatio, devicePixelRatio);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, shadowOpacity));
        p.drawPath(continuousRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius));
    }
    image = blurredImage(image, shadowBlur * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    return {image, QPointF(-margin, -margin) + shadowOffset};
}

QColor tactilePlateOutline(const std::optional<QColor> &stateTint, qreal hover, qreal selection)
{
    const QColor rest = stateTint ? atOpacity(*stateTint, 0.28 + (0.42 - 0.28) * hover) : palette::border();
    return mixColor(rest, atOpacity(palette::accent(), 0.55), selection);
}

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
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const TactilePlateShadow shadow = tactilePlateShadow(plateRect.size(), m_cornerRadius, dpr);
    painter.drawImage(plateRect.topLeft() + shadow.origin, shadow.image);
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
    const std::optional<QColor> tint = m_stateTint ? std::optional<QColor>(m_stateTint->current()) : std::nullopt;
    const QColor outline = tactilePlateOutline(tint, m_hover->value(), m_selection->value());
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
