/*
 * Paints an event's picture in a rounded tile and runs a callback when the tile is clicked.
 * Entering and leaving send one transition toward 1 or 0, and its value changes repaint the tile.
 * paintEvent() turns the current level into the border colour and, unless motion is reduced, a
 * growth of up to 3%. A left press is accepted here so that the matching release comes back to the
 * tile, and the release decides whether the click counts.
 */
#include "overview/views/OverviewEventArtwork.h"

#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvo {

namespace {

const DynamicColor &tileColour()
{
    static const DynamicColor colour = dynamicColor(QColor(0x22, 0x22, 0x22), QColor(0xEB, 0xE8, 0xE1));
    return colour;
}

// The border between its resting and hovered colours.
QColor borderColour(qreal level)
{
    static const DynamicColor rest = dynamicColor(QColor(0x3B, 0x3B, 0x3B), QColor(0xD6, 0xD5, 0xCB));
    static const DynamicColor hover = dynamicColor(QColor(0xA0, 0xA0, 0xA0), QColor(0x6B, 0x6B, 0x6B));
    const QColor from = rest.current();
    const QColor to = hover.current();
    // Each channel is mixed on its own and rounded: from 59 to 160 at level 0.5 is 109.5, which
    // gives 110.
    const auto mix = [level](int a, int b) { return int(std::lround(a + (b - a) * level)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

OverviewEventArtwork::OverviewEventArtwork(QImage image, int height, std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_onOpen(std::move(onOpen))
    , m_hover(new OrvoTransition(0.0, this))
{
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("eventArtwork"));
    setFixedSize(kWidth, height);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Open invitation"));
    setAccessibleName(QStringLiteral("Open invitation artwork"));
}

void OverviewEventArtwork::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    const qreal level = hoverLevel();
    if (level > 0 && !MotionPreference::shared().reduceMotion()) {
        // Scaling works about the painter's origin, so the centre is moved there and back to make
        // the tile grow evenly on all sides.
        const qreal scale = 1 + 0.03 * level;
        painter.translate(frame.center());
        painter.scale(scale, scale);
        painter.translate(-frame.center());
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, 6, 6);
    // The clip lasts until restore(), so the border is drawn unclipped; the scale was set before
    // save() and still applies to it.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(frame, tileColour().current());
    if (!m_image.isNull()) {
        // The whole picture stays visible: 200 × 100 in a 76 × 76 tile becomes 76 × 38, with 19
        // points of tile colour above and below.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.drawImage(target, m_image);
    }
    painter.restore();
    painter.setPen(QPen(borderColour(level), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset puts the one-point line fully inside the tile.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

qreal OverviewEventArtwork::hoverLevel() const
{
    return m_hover->value();
}

void OverviewEventArtwork::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // The transition itself jumps while motion is reduced.
    m_hover->animateTo(1.0, motion::hoverMs, orvoEaseInOut());
    update();
    QWidget::enterEvent(event);
}

void OverviewEventArtwork::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_hover->animateTo(0.0, motion::hoverMs, orvoEaseInOut());
    update();
    QWidget::leaveEvent(event);
}

void OverviewEventArtwork::mousePressEvent(QMouseEvent *event)
{
    // The tile takes its own press, so the row under it does not open too.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OverviewEventArtwork::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the tile, or with no callback set, falls through to QWidget and opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen) {
        event->accept();
        m_onOpen();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace orvo
