/*
 * Paints one line of text on a filled capsule or rounded rectangle and tells layouts how much room
 * it needs. The size hints and the painting measure with the same font and padding, so a badge
 * given its hinted size shows its text whole. Colours are resolved in each paint, so a change of
 * theme needs only a repaint.
 */
#include "design/badges/CapsuleBadge.h"

#include "design/theme/Drawing.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvo {

CapsuleBadge::CapsuleBadge(const QString &text, const QFont &font, DynamicColor ink, DynamicColor fill,
                           QSizeF padding, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_ink(std::move(ink)), m_fill(std::move(fill)), m_padding(padding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Maximum makes the hinted width the upper limit and lets a layout shrink the badge to
    // minimumSizeHint; the height is fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void CapsuleBadge::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // The hint depends on the text, so the layout must be told; colours and corner radius leave
    // the size alone and only repaint.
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
    // Rounded up so the text is not cut: 30.2 wide with a padding of 6 a side makes 42.2 and asks
    // for 43.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * m_padding.width())),
                 int(std::ceil(metrics.height() + 2 * m_padding.height())));
}

QSize CapsuleBadge::minimumSizeHint() const
{
    // Room for the text's first letter and "…": a shorter text whole.
    const QFontMetricsF metrics(m_font);
    const QString least = m_text.size() <= 2 ? m_text : m_text.left(1) + QChar(0x2026);
    // One letter and the ellipsis can be wider than a short text of narrow letters such as "ill",
    // so the smaller width counts and the minimum stays within the hint.
    const qreal width = std::min(metrics.horizontalAdvance(m_text), metrics.horizontalAdvance(least));
    return QSize(int(std::ceil(width + 2 * m_padding.width())), sizeHint().height());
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
    const QRectF room = QRectF(rect()).adjusted(m_padding.width(), 0, -m_padding.width(), 0);
    const QFontMetricsF metrics(m_font);
    // Whole when it fits (the width rounds up), else cut at its end.
    const QString shown = metrics.horizontalAdvance(m_text) <= room.width() + 1
                              ? m_text
                              : metrics.elidedText(m_text, Qt::ElideRight, room.width());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace orvo
