#include "design/badges/CapsuleBadge.h"

#include "design/theme/Drawing.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvo {

CapsuleBadge::CapsuleBadge(const QString &text, const QFont &font, DynamicColor ink, DynamicColor fill,
                           QSizeF padding, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_ink(std::move(ink)), m_fill(std::move(fill)), m_padding(padding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void CapsuleBadge::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void CapsuleBadge::setColors(DynamicColor ink, DynamicColor fill)
{
    m_ink = std::move(ink);
    m_fill = std::move(fill);
    update();
}

void CapsuleBadge::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

QSize CapsuleBadge::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * m_padding.width())),
                 int(std::ceil(metrics.height() + 2 * m_padding.height())));
}

void CapsuleBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_radius < 0) {
        painter.fillPath(capsulePath(QRectF(rect())), m_fill.current());
    } else {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(plate, m_fill.current());
    }
    painter.setFont(m_font);
    painter.setPen(m_ink.current());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace orvo
