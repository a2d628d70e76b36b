/*
 * Runs one timed sweep of light over a card. Hover entry starts a clock and two timers, one asking
 * for repaints and one ending the pass. Each paint derives its position from the clock, not from a
 * frame count, so late or dropped frames do not stretch the sweep.
 */
#include "discovery/views/CardHoverSheen.h"

#include "design/plate/PlateShaders.h"
#include "design/theme/MotionPreference.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

CardHoverSheen::CardHoverSheen(double passDuration, QWidget *parent)
    : QWidget(parent), m_passDuration(passDuration), m_frames(new QTimer(this)), m_passEnd(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_frames->setInterval(16); // at most 60 redraws a second
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_passEnd->setSingleShot(true);
    m_passEnd->setInterval(int(std::lround(m_passDuration * 1000)));
    connect(m_passEnd, &QTimer::timeout, this, &CardHoverSheen::endPass);
}

CardHoverSheen::~CardHoverSheen() = default;

void CardHoverSheen::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // Stored before the checks below, so an entry during a pass is used up: the pointer must leave
    // and enter again to start another.
    m_hovered = hovered;
    // Leaving, re-entering during a pass, or any change with motion reduced does nothing.
    if (!hovered || m_passStart || MotionPreference::shared().reduceMotion())
        return;
    m_passStart.emplace();
    m_passStart->start();
    m_passEnd->start();
    m_frames->start();
}

bool CardHoverSheen::isAnimating() const
{
    return m_frames->isActive();
}

CardHoverSheen::Inputs CardHoverSheen::inputsAt(std::optional<double> t)
{
    if (!t)
        return {-0.5f, 0.0f};
    const double x = std::clamp(*t, 0.0, 1.0);
    // At t = 0.5 the smootherstep is 0.5, giving progress 0.5 and the peak intensity of 0.1. The
    // clamp matters for a frame painted late: past 1 the sine turns negative, and pow() with a
    // fractional exponent would return NaN.
    const double progress = (x * x * x * (x * (6 * x - 15) + 10)) * 1.8 - 0.4;
    const double intensity = std::pow(std::sin(std::numbers::pi * x), 1.3) * 0.1;
    return {float(progress), float(intensity)};
}

CardHoverSheen::Inputs CardHoverSheen::currentInputs() const
{
    if (!m_passStart)
        return inputsAt(std::nullopt);
    return inputsAt(double(m_passStart->elapsed()) / (m_passDuration * 1000));
}

void CardHoverSheen::endPass()
{
    m_passEnd->stop();
    m_frames->stop();
    m_passStart.reset();
    // With the clock reset, this last repaint gets intensity 0 and draws nothing, which wipes the
    // final frame.
    update();
}

void CardHoverSheen::paintEvent(QPaintEvent *)
{
    const Inputs inputs = currentInputs();
    if (inputs.intensity <= 0)
        return;
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), hoverSheen(QSizeF(size()), inputs.progress, inputs.intensity, devicePixelRatioF()));
}

} // namespace orvo
