/*
 * Paints two small marks for a guest's RSVP status, a grey dot and an amber tag, as standalone
 * widgets with their own tooltips. Colours are looked up at paint time and a repaint is requested
 * on theme change, so neither widget stores a colour.
 */
#include "events/views/guests/GuestStatusMarks.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QPainter>

namespace orvo {

namespace ec = events_colors;

namespace guest_status_marks_detail {

// Shared by sizeHint and paintEvent: measuring with another font than the one painted would clip
// the caption or leave a gap.
QFont reconfirmFont()
{
    return withTracking(monoFont(9, FontWeight::Bold), 0.3);
}

} // namespace guest_status_marks_detail

using namespace guest_status_marks_detail;

PostponedPendingDot::PostponedPendingDot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("postponedPendingDot"));
    setFixedSize(12, 16);
    setToolTip(QString::fromUtf8(kText));
    setAccessibleName(QString::fromUtf8(kText));
    repaintOnThemeChange(this);
}

void PostponedPendingDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ec::mutedGrey().current());
    // 3.5 + 5 + 3.5 makes the width of 12 and 5.5 + 5 + 5.5 the height of 16, so these offsets
    // must change together with the fixed size.
    painter.drawEllipse(QRectF(3.5, 5.5, 5, 5));
}

ReconfirmTag::ReconfirmTag(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reconfirmTag"));
    setToolTip(QString::fromUtf8(kTooltip));
    repaintOnThemeChange(this);
}

QSize ReconfirmTag::sizeHint() const
{
    const QFontMetrics metrics(reconfirmFont());
    // Left padding 6, icon 8, gap 3, caption, right padding 6. paintEvent repeats these numbers:
    // its icon starts at 6 and its text at 17.
    return {6 + 8 + 3 + metrics.horizontalAdvance(QString::fromUtf8(kText)) + 6, metrics.height() + 6};
}

void ReconfirmTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor amber = ec::amber().current();
    painter.setPen(Qt::NoPen);
    painter.setBrush(atOpacity(amber, 0.12));
    painter.drawPath(continuousRoundedRect(QRectF(rect()), 3));
    // A small calendar leaf with an exclamation mark, drawn in the tag's colour.
    const QRectF icon(6, (height() - 8) / 2.0, 8, 8);
    painter.setPen(QPen(amber, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset keeps the one-point outline inside the icon's 8 by 8 box.
    painter.drawRoundedRect(icon.adjusted(0.5, 1.5, -0.5, -0.5), 1, 1);
    painter.drawLine(QPointF(icon.left() + 0.5, icon.top() + 3), QPointF(icon.right() - 0.5, icon.top() + 3));
    painter.drawLine(QPointF(icon.center().x(), icon.top() + 4.2), QPointF(icon.center().x(), icon.bottom() - 2.2));
    painter.drawPoint(QPointF(icon.center().x(), icon.bottom() - 1.2));
    painter.setFont(reconfirmFont());
    painter.setPen(amber);
    painter.drawText(QRectF(icon.right() + 3, 0, width() - icon.right() - 3, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(kText));
}

} // namespace orvo
