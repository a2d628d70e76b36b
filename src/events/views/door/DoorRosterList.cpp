#include "events/views/door/DoorRosterList.h"

#include <utility>

#include "design/surfaces/FocusRing.h"
#include "design/kit/AccessibleControl.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/door/DoorRoster.h"
#include "events/views/door/DoorViewKit.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <QScrollBar>
#include <QToolTip>
#include <QVariantAnimation>

namespace orvo {

namespace gc = guest_colors;

namespace door_list_detail {

QString doorCheckInTime(const QDateTime &at, const QTimeZone &zone)
{
    // "h:mm a" in the event's zone, the user's locale.
    return QLocale().toString(at.toTimeZone(zone).time(), QStringLiteral("h:mm AP"));
}

} // namespace door_list_detail

using namespace door_list_detail;

DoorRosterList::DoorRosterList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A list of the guests one steps through; the keyboard's focus rings it inside its edge.
    setAccessibleControl(this, QAccessible::List);
    setAccessibleName(QStringLiteral("Guests"));
    attachFocusRing(this, {4, -2});
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    repaintOnThemeChange(viewport());
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_spinAngle = value.toReal();
        viewport()->update();
    });
}

DoorRosterList::~DoorRosterList() = default;

void DoorRosterList::setRows(QList<DoorAttendee> rows, QSet<QString> busy)
{
    m_rows = std::move(rows);
    m_busy = std::move(busy);
    if (m_busy.isEmpty())
        m_spin->stop();
    else if (m_spin->state() != QAbstractAnimation::Running)
        m_spin->start();
    updateScrollRange();
    viewport()->update();
}

void DoorRosterList::updateScrollRange()
{
    const int content = m_rows.isEmpty() ? 0
                                         : 2 * kTopInset + int(m_rows.size()) * kRowHeight
                                               + int(m_rows.size() - 1) * kRowSpacing;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, content - viewport()->height()));
}

void DoorRosterList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

QRect DoorRosterList::rowRect(int index) const
{
    const int top = kTopInset + index * (kRowHeight + kRowSpacing) - verticalScrollBar()->value();
    return QRect(kSideInset, top, qMax(0, viewport()->width() - 2 * kSideInset), kRowHeight);
}

std::optional<QRect> DoorRosterList::buttonRect(int index) const
{
    if (index < 0 || index >= m_rows.size() || !doorAttendeeIsWritable(m_rows[index]))
        return std::nullopt;
    const QRect card = rowRect(index);
    return QRect(card.right() - 24 - kButtonSize.width() + 1, card.center().y() - kButtonSize.height() / 2,
                 kButtonSize.width(), kButtonSize.height());
}

std::optional<int> DoorRosterList::rowAt(QPoint point) const
{
    const int y = point.y() + verticalScrollBar()->value() - kTopInset;
    if (y < 0)
        return std::nullopt;
    const int index = y / (kRowHeight + kRowSpacing);
    if (index >= m_rows.size() || y % (kRowHeight + kRowSpacing) >= kRowHeight)
        return std::nullopt;
    if (!rowRect(index).contains(point))
        return std::nullopt;
    return index;
}

void DoorRosterList::setRefusal(QString refusal)
{
    if (refusal == m_refusal)
        return;
    m_refusal = std::move(refusal);
    viewport()->update();
}

QString DoorRosterList::buttonToolTip(int index) const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    return m_rows.value(index).checkedInAt ? QStringLiteral("Tap to check out") : QStringLiteral("Tap to check in");
}

bool DoorRosterList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<int> index = rowAt(help->pos());
        const std::optional<QRect> button = index ? buttonRect(*index) : std::nullopt;
        if (button && button->contains(help->pos()))
            QToolTip::showText(help->globalPos(), buttonToolTip(*index), viewport(), *button);
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void DoorRosterList::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> index = rowAt(event->position().toPoint());
    const std::optional<QRect> button = index ? buttonRect(*index) : std::nullopt;
    const bool overButton = button && button->contains(event->position().toPoint()) && !m_busy.contains(m_rows[*index].id)
                            && m_refusal.isEmpty();
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DoorRosterList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is one press at the door: the first click checked the
    // guest in (or out) and the second must not undo it.
    if (event->button() == Qt::LeftButton) {
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void DoorRosterList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && std::exchange(m_swallowRelease, false)) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const std::optional<int> index = rowAt(event->position().toPoint());
        const std::optional<QRect> button = index ? buttonRect(*index) : std::nullopt;
        if (button && button->contains(event->position().toPoint()) && !m_busy.contains(m_rows[*index].id)
            && m_onToggle && m_refusal.isEmpty()) {
            const DoorAttendee row = m_rows[*index];
            m_onToggle(row);
            return;
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

QString DoorRosterList::checkInText(int index) const
{
    if (index < 0 || index >= m_rows.size() || !m_rows.at(index).checkedInAt)
        return {};
    return QStringLiteral("IN AT ") + doorCheckInTime(*m_rows.at(index).checkedInAt, m_zone);
}

void DoorRosterList::setTimeZone(QTimeZone zone)
{
    if (zone == m_zone)
        return;
    m_zone = std::move(zone);
    viewport()->update();
}

void DoorRosterList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(viewport()->rect(), gc::background().current());
    if (m_rows.isEmpty())
        return;
    const int stride = kRowHeight + kRowSpacing;
    const int scroll = verticalScrollBar()->value();
    const int first = qMax(0, (scroll - kTopInset) / stride);
    for (int i = first; i < m_rows.size(); ++i) {
        const QRect card = rowRect(i);
        if (card.top() > viewport()->height())
            break;
        paintRow(painter, i, card);
    }
}

void DoorRosterList::paintRow(QPainter &painter, int index, const QRect &card) const
{
    const DoorAttendee &row = m_rows[index];
    const bool in = row.checkedInAt.has_value();
    const QPainterPath shape = continuousRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    painter.fillPath(shape, atOpacity(gc::surface().current(), in ? 0.55 : 1.0));
    painter.setPen(QPen(row.isVip ? atOpacity(gc::amberBright().current(), 0.5) : gc::border().current(), 1));
    painter.drawPath(shape);

    int x = card.left() + 24;
    // VIP column: 18 points wide whether or not it holds the star.
    if (row.isVip) {
        QFont star = font();
        star.setPixelSize(16);
        painter.setFont(star);
        painter.setPen(gc::amber().current());
        painter.drawText(QRect(x, card.top(), 18, card.height()), Qt::AlignCenter, QStringLiteral("★"));
    }
    x += 18 + 24;

    const QRect button = buttonRect(index).value_or(QRect(card.right() - 24, card.top(), 0, 0));
    const int nameWidth = qMax(0, button.left() - 24 - x);
    const QFont nameFont = withTracking(interFont(17, FontWeight::Bold), -0.2);
    const QFont badgeFont = withTracking(monoFont(8, FontWeight::Bold), 0.5);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF badgeMetrics(badgeFont);
    const qreal badgeHeight = badgeMetrics.height() + 4;
    const qreal blockHeight = nameMetrics.height() + 4 + badgeHeight;
    const qreal top = card.center().y() - blockHeight / 2;

    painter.setFont(nameFont);
    painter.setPen((in ? gc::secondary() : gc::ink()).current());
    const QString name = nameMetrics.elidedText(row.displayName.toUpper(), Qt::ElideRight, nameWidth);
    painter.drawText(QRectF(x, top, nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);

    const QColor badgeColor = (row.channel == GuestChannel::orvo ? gc::green() : gc::muted()).current();
    const QString badge = doorKindBadge(row.kind);
    const QRectF badgeRect(x, top + nameMetrics.height() + 4, badgeMetrics.horizontalAdvance(badge) + 12, badgeHeight);
    painter.setPen(QPen(atOpacity(badgeColor, 0.4), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(badgeRect.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    painter.setFont(badgeFont);
    painter.setPen(badgeColor);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
    if (in) {
        painter.setFont(monoFont(9));
        painter.setPen(gc::green().current());
        painter.drawText(QRectF(badgeRect.right() + 8, badgeRect.top(), nameWidth, badgeRect.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, checkInText(index));
    }
    if (buttonRect(index)) {
        // A refused button shows dimmed.
        painter.save();
        if (!m_refusal.isEmpty())
            painter.setOpacity(0.4);
        paintButton(painter, row, button);
        painter.restore();
    }
}

void DoorRosterList::paintButton(QPainter &painter, const DoorAttendee &row, const QRect &button) const
{
    const bool in = row.checkedInAt.has_value();
    const QPainterPath shape = continuousRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8);
    const QColor green = gc::green().current();
    painter.fillPath(shape, in ? atOpacity(green, 0.12) : gc::hairline().current());
    painter.setPen(QPen(in ? atOpacity(green, 0.5) : gc::border().current(), 1));
    painter.drawPath(shape);
    if (m_busy.contains(row.id)) {
        // The small indeterminate progress indicator.
        const QRectF ring(button.center().x() - 7, button.center().y() - 7, 14, 14);
        painter.setPen(QPen(gc::secondary().current(), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, int(-m_spinAngle * 16), 270 * 16);
        return;
    }
    const QFont label = withTracking(monoFont(11, FontWeight::Bold), 0.5);
    painter.setFont(label);
    if (!in) {
        painter.setPen(gc::ink().current());
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("[ CHECK IN ]"));
        return;
    }
    const QString text = QStringLiteral("CHECKED IN");
    const QFontMetricsF metrics(label);
    const qreal width = 14 + 6 + metrics.horizontalAdvance(text);
    const qreal left = button.center().x() - width / 2;
    const QRectF mark(left, button.center().y() - 7, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawEllipse(mark);
    QPen tick(gc::background().current(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tick);
    painter.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(mark.left() + 3.5, mark.center().y());
    check.lineTo(mark.left() + 6, mark.bottom() - 4);
    check.lineTo(mark.right() - 3.5, mark.top() + 4);
    painter.drawPath(check);
    painter.setPen(green);
    painter.drawText(QRectF(mark.right() + 6, button.top(), metrics.horizontalAdvance(text) + 2, button.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace orvo
