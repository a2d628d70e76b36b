#include "events/preview/views/PreviewSpinner.h"

#include "design/theme/Palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace orvo {

PreviewSpinner::PreviewSpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void PreviewSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void PreviewSpinner::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

void PreviewSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPen track(atOpacity(secondaryLabelColor(), 0.3), 2);
    painter.setPen(track);
    painter.drawEllipse(ring);
    QPen arc(secondaryLabelColor(), 2);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    painter.drawArc(ring, int(-m_angle * 16), 100 * 16);
}

} // namespace orvo
