#include "overview/views/OverviewEventArtwork.h"

#include "design/theme/MotionPreference.h"
#include "design/theme/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

namespace {

const DynamicColor &tileColour()
{
    static const DynamicColor colour = dynamicColor(QColor(0x22, 0x22, 0x22), QColor(0xEB, 0xE8, 0xE1));
    return colour;
}

const DynamicColor &borderColour(bool hovered)
{
    static const DynamicColor rest = dynamicColor(QColor(0x3B, 0x3B, 0x3B), QColor(0xD6, 0xD5, 0xCB));
    static const DynamicColor hover = dynamicColor(QColor(0xA0, 0xA0, 0xA0), QColor(0x6B, 0x6B, 0x6B));
    return hovered ? hover : rest;
}

} // namespace

OverviewEventArtwork::OverviewEventArtwork(QImage image, int height, std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_onOpen(std::move(onOpen))
{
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
    if (m_hovered && !MotionPreference::shared().reduceMotion()) {
        painter.translate(frame.center());
        painter.scale(1.03, 1.03);
        painter.translate(-frame.center());
    }
    QPainterPath clip;
    clip.addRoundedRect(frame, 6, 6);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(frame, tileColour().current());
    if (!m_image.isNull()) {
        const QSizeF fitted = QSizeF(m_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.drawImage(target, m_image);
    }
    painter.restore();
    painter.setPen(QPen(borderColour(m_hovered).current(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void OverviewEventArtwork::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void OverviewEventArtwork::leaveEvent(QEvent *event)
{
    m_hovered = false;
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen) {
        event->accept();
        m_onOpen();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace orvo
