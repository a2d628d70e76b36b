#include "events/views/door/DoorViewKit.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace orvo {

PaintedButton::PaintedButton(QSize size, Painter paint, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
    , m_paint(std::move(paint))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // It paints no focus of its own.
    attachFocusRing(this, {4, 2});
    repaintOnThemeChange(this);
}

void PaintedButton::setPreferredSize(QSize size)
{
    m_size = size;
    updateGeometry();
}

void PaintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    m_paint(painter, *this);
}

void PaintedButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void PaintedButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

CaptionButton::CaptionButton(const QString &text, qreal size, DynamicColor color, QWidget *parent, qreal tracking)
    : QAbstractButton(parent)
    , m_color(std::move(color))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // It paints no focus of its own.
    attachFocusRing(this, {4, 2});
    setFont(withTracking(monoFont(size, FontWeight::Bold), tracking));
    repaintOnThemeChange(this);
}

void CaptionButton::setColor(DynamicColor color)
{
    m_color = std::move(color);
    update();
}

QSize CaptionButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(qCeil(metrics.horizontalAdvance(text())) + 2, qCeil(metrics.height()));
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.current());
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CaptionButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace orvo
