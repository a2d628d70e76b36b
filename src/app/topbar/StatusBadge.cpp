/*
 * Maps a connection status to a label, a palette colour and a pulse flag, and paints the badge
 * from these. Both sizeHint and paintEvent start from style(), so the measured label is the one
 * drawn. A status change therefore affects the layout as well as the pixels.
 */
#include "app/topbar/StatusBadge.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvo {

namespace {

constexpr qreal kDot = 5;
constexpr qreal kGap = 4;
constexpr qreal kBadgePadX = 6;
constexpr qreal kBadgePadY = 3;
constexpr qreal kBadgeRadius = 3;

QFont statusBadgeFont()
{
    return monoFont(8, FontWeight::Bold);
}

} // namespace

StatusBadge::Style StatusBadge::style(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connecting:
        return {QStringLiteral("CONNECTING"), palette::Name::warning, true};
    case ConnectionStatus::live:
        return {QStringLiteral("LIVE"), palette::Name::accent, false};
    case ConnectionStatus::reconnecting:
        return {QStringLiteral("RECONNECTING"), palette::Name::warning, true};
    case ConnectionStatus::offline:
        return {QStringLiteral("OFFLINE"), palette::Name::textSecondary, false};
    // Leaves the switch for the return below, which also covers a value outside the enum. Without
    // a default label, compilers can warn when a new status is not handled.
    case ConnectionStatus::error:
        break;
    }
    return {QStringLiteral("ERROR"), palette::Name::danger, false};
}

StatusBadge::StatusBadge(ConnectionStatus status, qreal pulseOpacity, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
    , m_pulseOpacity(pulseOpacity)
{
    setObjectName(QStringLiteral("statusBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

StatusBadge::~StatusBadge() = default;

void StatusBadge::setStatus(ConnectionStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    // Labels differ in width, so the layout has to ask for the size again; a repaint alone could
    // cut off "RECONNECTING" in the space of "LIVE".
    updateGeometry();
    update();
}

qreal StatusBadge::dotOpacity() const
{
    return style(m_status).pulses ? m_pulseOpacity : 1.0;
}

QSize StatusBadge::sizeHint() const
{
    const QFontMetricsF metrics(statusBadgeFont());
    // The fixed parts add up to 6 + 5 + 4 + 6 = 21, so a label 40.4 wide gives 61.4.
    const qreal width = kBadgePadX + kDot + kGap + metrics.horizontalAdvance(style(m_status).label) + kBadgePadX;
    const qreal height = kBadgePadY + std::max(kDot, metrics.height()) + kBadgePadY;
    // toSize rounds to the nearest integer and may round down: 61.4 becomes 61, and the extra
    // pixel makes it 62, so the label still fits.
    return QSizeF(width, height).toSize() + QSize(1, 0);
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    const Style s = style(m_status);
    const QColor color = palette::color(s.color);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Half a pixel of inset puts the 1-wide outline on pixel centres and keeps it inside the
    // widget.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(plate, kBadgeRadius);
    painter.fillPath(shape, atOpacity(color, 0.12));
    painter.setPen(QPen(color, 1));
    painter.drawPath(shape);

    const qreal midY = height() / 2.0;
    painter.setPen(Qt::NoPen);
    // Only the dot takes the pulse opacity; the outline and the label stay at full strength.
    painter.setBrush(atOpacity(color, dotOpacity()));
    painter.drawEllipse(QRectF(kBadgePadX, midY - kDot / 2, kDot, kDot));

    painter.setPen(color);
    painter.setFont(statusBadgeFont());
    // The text starts at x = 15, after padding, dot and gap, matching the sum in sizeHint.
    const QRectF textRect(kBadgePadX + kDot + kGap, 0, width() - (kBadgePadX + kDot + kGap), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, s.label);
}

} // namespace orvo
