/*
 * Runs one timed pass per show. showEvent() starts a clock, a repeating repaint timer and a
 * single-shot end timer, and each repaint turns the elapsed time into a position and strength
 * through inputsAt(). endPass(), reached from the end timer or from hiding, stops both timers and
 * clears the clock; an empty clock is what marks the sheen as resting.
 */
#include "design/plate/WidgetHoverSheen.h"

#include "design/plate/PlateShaders.h"
#include "design/theme/Drawing.h"
#include "design/theme/MotionPreference.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

namespace {

constexpr int sheenFrameIntervalMs = 16; // at most 60 redraws a second

} // namespace

WidgetHoverSheen::WidgetHoverSheen(QWidget *parent)
    : QWidget(parent), m_frames(new QTimer(this)), m_passEnd(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_frames->setInterval(sheenFrameIntervalMs);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_passEnd->setSingleShot(true);
    m_passEnd->setInterval(int(std::lround(passDuration * 1000)));
    connect(m_passEnd, &QTimer::timeout, this, &WidgetHoverSheen::endPass);
}

WidgetHoverSheen::~WidgetHoverSheen() = default;

void WidgetHoverSheen::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void WidgetHoverSheen::setOpacity(qreal opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

WidgetHoverSheen::ShaderInputs WidgetHoverSheen::inputsAt(std::optional<double> t)
{
    if (!t)
        return {-0.5f, 0.0f};
    // The clamp also keeps the sine below from going negative, where the power 1.3 would give NaN.
    const double x = std::clamp(*t, 0.0, 1.0);
    // At x = 0.5 the polynomial is 0.125 × (0.5 × (3 - 15) + 10) = 0.5, so progress is 0.5 × 1.8 -
    // 0.4 = 0.5, the middle of the diagonal. The ends, -0.4 and 1.4, put the band's centre beyond
    // the corners.
    const double progress = (x * x * x * (x * (6 * x - 15) + 10)) * 1.8 - 0.4;
    const double strength = std::pow(std::sin(std::numbers::pi * x), 1.3) * 0.09;
    return {float(progress), float(strength)};
}

WidgetHoverSheen::ShaderInputs WidgetHoverSheen::currentInputs() const
{
    if (!m_passStart)
        return inputsAt(std::nullopt);
    return inputsAt(double(m_passStart->elapsed()) / (passDuration * 1000));
}

void WidgetHoverSheen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a clock the strength stays 0, so paintEvent() draws nothing.
    if (MotionPreference::shared().reduceMotion())
        return;
    m_passStart.emplace();
    m_passStart->start();
    m_passEnd->start();
    m_frames->start();
}

void WidgetHoverSheen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    endPass();
}

void WidgetHoverSheen::endPass()
{
    m_passEnd->stop();
    m_frames->stop();
    m_passStart.reset();
    // Repaints once more after the clock is cleared, which removes the last frame drawn.
    update();
}

void WidgetHoverSheen::paintEvent(QPaintEvent *)
{
    const ShaderInputs inputs = currentInputs();
    if (inputs.strength <= 0 || m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    if (m_cornerRadius > 0)
        painter.setClipPath(continuousRoundedRect(QRectF(rect()), m_cornerRadius));
    painter.drawImage(QPointF(0, 0), hoverSheen(QSizeF(size()), inputs.progress, inputs.strength, devicePixelRatioF()));
}

} // namespace orvo
