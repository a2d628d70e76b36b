/*
 * Draws a word with a gradient as its pen and, when animated, repaints on a timer so the gradient
 * slides behind the glyphs. The timer carries no state: each paint takes the phase from the clock,
 * so a late frame does not slow the sweep. updateFrames decides whether the timer runs and is
 * called on show, on hide and when the motion preference changes.
 */
#include "design/brand/IridescentWordmark.h"

#include "design/brand/WordmarkTextSize.h"
#include "design/surfaces/IridescentSpectrum.h"
#include "design/theme/MotionPreference.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace orvo {

namespace {

// 1000 / 34 is about 29.4 frames a second; 33 would give 30.3 and pass the limit.
constexpr int wordmarkFrameIntervalMs = 34; // at most 30 redraws a second

} // namespace

IridescentWordmark::IridescentWordmark(const QString &text, qreal fontSize, bool isAnimated, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fontSize(fontSize)
    , m_animated(isAnimated)
    , m_frames(new QTimer(this))
    , m_clock([] { return secondsSinceReferenceDate(); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_frames->setInterval(wordmarkFrameIntervalMs);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The update matters when motion becomes reduced: the timer has just stopped, and this last
    // repaint brings the colours to phase 0.
    connect(&MotionPreference::shared(), &MotionPreference::changed, this, [this] {
        updateFrames();
        update();
    });
}

IridescentWordmark::~IridescentWordmark() = default;

void IridescentWordmark::setUsesToolbarPadding(bool uses)
{
    if (uses == m_toolbarPadding)
        return;
    m_toolbarPadding = uses;
    updateGeometry();
    update();
}

// `clock` must hold a function, as phase calls it unchecked while the mark sweeps.
void IridescentWordmark::setClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
    update();
}

bool IridescentWordmark::isSweeping() const
{
    return m_animated && !MotionPreference::shared().reduceMotion();
}

double IridescentWordmark::phase() const
{
    return isSweeping() ? iridescentSweepPhase(m_clock()) : 0.0;
}

QSize IridescentWordmark::sizeHint() const
{
    const QSizeF size = wordmarkTextSize(m_text, m_fontSize);
    // For a measured width of 100 this gives 120 with toolbar padding and 84 without.
    const qreal width = m_toolbarPadding ? size.width() + 20 : size.width() - 16;
    return QSize(qRound(width), qRound(size.height()));
}

void IridescentWordmark::paintSpectrumText(QPainter &painter, const QRectF &frame, const QString &text,
                                           qreal fontSize, double phase)
{
    if (text.isEmpty())
        return;
    const qreal w = wordmarkTextSize(text, fontSize).width();
    const QFont font = wordmarkDrawFont(fontSize);
    const QFontMetricsF metrics(font);

    // The spectrum spans three text widths centred on the frame and slides by
    // phase × width; the glyphs stay put.
    const qreal left = frame.center().x() - 1.5 * w + phase * w;
    // With w = 100 and the centre at 60, phase 0 runs the gradient from -90 to 210, so its middle
    // third, 10 to 110, lies behind the word. Phase 0.5 moves it 50 to the right.
    QLinearGradient gradient(QPointF(left, 0), QPointF(left + 3 * w, 0));
    const QList<QColor> &colors = iridescentSpectrum();
    // Spreads the colours evenly from 0 to 1, five of them at steps of 0.25. The spectrum needs at
    // least two, since the divisor is one less than their number.
    for (int i = 0; i < colors.size(); ++i)
        gradient.setColorAt(qreal(i) / qreal(colors.size() - 1), colors.at(i));

    const qreal textWidth = metrics.horizontalAdvance(text);
    // drawText takes the baseline, so the line box is centred first and the ascent added: centre
    // 12, height 20 and ascent 15 put the top at 2 and the baseline at 17.
    const QPointF baseline(frame.center().x() - textWidth / 2,
                           frame.center().y() - metrics.height() / 2 + metrics.ascent());
    // The painter belongs to the caller, whose font, pen and hints must come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QPen(QBrush(gradient), 0));
    painter.drawText(baseline, text);
    painter.restore();
}

void IridescentWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    paintSpectrumText(painter, QRectF(rect()), m_text, m_fontSize, phase());
}

void IridescentWordmark::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateFrames();
}

void IridescentWordmark::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateFrames();
}

void IridescentWordmark::updateFrames()
{
    // A hidden mark draws nothing, so it needs no frames either.
    const bool run = isSweeping() && isVisible();
    // Starting an active QTimer restarts its interval, so a running one is left alone.
    if (run && !m_frames->isActive())
        m_frames->start();
    else if (!run)
        m_frames->stop();
}

} // namespace orvo
