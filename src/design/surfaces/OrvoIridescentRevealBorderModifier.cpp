#include "design/surfaces/OrvoIridescentRevealBorderModifier.h"

#include "design/surfaces/IridescentSpectrum.h"
#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace orvo {

namespace {

constexpr qreal iridescentCornerRadius = 6;
constexpr qreal iridescentStrokeWidth = 1.5;
constexpr qreal iridescentGlowBlur = 8;
constexpr double sweepSeconds = 2.4;
constexpr int frameMs = 1000 / 30 + 1; // at most 30 redraws a second

} // namespace

qreal OrvoIridescentRevealBorderModifier::phaseAt(double seconds)
{
    double p = std::fmod(seconds, sweepSeconds) / sweepSeconds;
    if (p < 0)
        p += 1.0;
    return p;
}

OrvoIridescentRevealBorderModifier::OrvoIridescentRevealBorderModifier(QWidget *view, bool active)
    : QObject(view)
    , m_view(view)
    , m_active(active)
    , m_lit(new OrvoTransition(0.0, this))
    , m_frames(new QTimer(this))
{
    m_frames->setInterval(frameMs);
    m_layer = new OrvoSurfaceOverlay(
        view, QMargins(20, 20, 20, 20), OrvoSurfaceOverlay::Placement::Above,
        [this](QPainter &painter, const QRectF &viewRect) {
            const qreal lit = m_lit->value();
            // Reduced motion: the spectrum stands still.
            const qreal p = MotionPreference::shared().reduceMotion() ? 0.0 : phaseAt(secondsSinceReferenceDate());
            const QPainterPath shape = continuousRoundedRect(viewRect, iridescentCornerRadius);
            painter.setOpacity(0.9 * lit);
            drawBlurredStroke(painter, shape, iridescentStrokeWidth, atOpacity(colorFromHex(u"c06bff"), 0.28 * lit), iridescentGlowBlur);
            QLinearGradient gradient(viewRect.left() + p * viewRect.width(), viewRect.top(),
                                     viewRect.left() + (p + 1) * viewRect.width(), viewRect.bottom());
            const QList<QColor> &colors = iridescentSpectrum();
            for (qsizetype i = 0; i < colors.size(); ++i)
                gradient.setColorAt(qreal(i) / qreal(colors.size() - 1), colors[i]);
            painter.setPen(QPen(QBrush(gradient), iridescentStrokeWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(shape);
        });
    connect(m_frames, &QTimer::timeout, m_layer, qOverload<>(&QWidget::update));
    connect(m_lit, &OrvoTransition::valueChanged, m_layer, qOverload<>(&QWidget::update));
    view->installEventFilter(this);
    if (view->isVisible() && m_active) {
        setShowSpectrum(true);
        light(true);
    }
}

void OrvoIridescentRevealBorderModifier::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        setShowSpectrum(true);
        light(true);
        return;
    }
    light(false);
    // The spectrum goes once the fade is over, unless lit again meanwhile.
    QPointer<OrvoIridescentRevealBorderModifier> self(this);
    QTimer::singleShot(spectrumRemovalDelayMs, this, [self] {
        if (self && !self->m_active)
            self->setShowSpectrum(false);
    });
}

qreal OrvoIridescentRevealBorderModifier::litLevel() const
{
    return m_lit->value();
}

void OrvoIridescentRevealBorderModifier::light(bool lit)
{
    m_lit->animateTo(lit ? 1.0 : 0.0, lit ? 350 : 1000, orvoEaseOut());
}

void OrvoIridescentRevealBorderModifier::setShowSpectrum(bool show)
{
    m_showSpectrum = show;
    if (m_layer)
        m_layer->setActive(show);
    if (show && !MotionPreference::shared().reduceMotion())
        m_frames->start();
    else
        m_frames->stop();
}

bool OrvoIridescentRevealBorderModifier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show) {
            m_lit->jumpTo(0.0);
            setShowSpectrum(m_active);
            light(m_active);
        } else if (event->type() == QEvent::Hide) {
            m_lit->jumpTo(0.0);
            setShowSpectrum(false);
        }
    }
    return false;
}

} // namespace orvo
