/*
 * Draws a faint ring with a brighter arc over it, and a timer that runs only between show and hide
 * moves the arc.
 */
#include "app/launch/ProgressSpinner.h"

#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QPainter>
#include <QTimer>

namespace orvo {

namespace {

constexpr int kFrameMs = 50;
constexpr int kStepDegrees = 30;

} // namespace

ProgressSpinner::ProgressSpinner(QWidget *parent)
    : QWidget(parent)
    , m_frames(new QTimer(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_frames->setInterval(kFrameMs);
    connect(m_frames, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 50 ms make one turn in 600 ms; 330 wraps to 0.
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
    repaintOnThemeChange(this);
}

ProgressSpinner::~ProgressSpinner() = default;

bool ProgressSpinner::isSpinning() const
{
    return m_frames->isActive();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = 2.0;
    // Half the pen's width falls outside the ellipse, so the inset keeps the stroke from being cut
    // off. A 16 pixel side leaves a 12 pixel box.
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(atOpacity(secondaryLabelColor(), 0.25), pen));
    painter.drawEllipse(box);
    // The arc spans 100 degrees, and its negated start angle makes it turn clockwise.
    painter.setPen(QPen(secondaryLabelColor(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_frames->start();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_frames->stop();
}

} // namespace orvo
