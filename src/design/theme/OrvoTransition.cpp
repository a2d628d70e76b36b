/*
 * Moves a number towards a target by driving one QVariantAnimation and passing its ticks through
 * setValue, which stores the value and emits the signal. Both animateTo and jumpTo record the
 * target and stop the old run first. A jump uses the same setValue, so listeners need no second
 * path.
 */
#include "design/theme/OrvoTransition.h"

#include "design/theme/MotionPreference.h"

#include <QPointF>
#include <QVariantAnimation>

namespace orvo {

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

} // namespace

QEasingCurve orvoEaseInOut()
{
    return cubicBezier({0.42, 0.0}, {0.58, 1.0});
}

QEasingCurve orvoEaseOut()
{
    return cubicBezier({0.0, 0.0}, {0.58, 1.0});
}

OrvoTransition::OrvoTransition(qreal initial, QObject *parent)
    : QObject(parent)
    , m_value(initial)
    , m_target(initial)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setValue(v.toReal()); });
}

OrvoTransition::~OrvoTransition() = default;

bool OrvoTransition::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void OrvoTransition::animateTo(qreal target, int durationMs, const QEasingCurve &curve)
{
    if (durationMs <= 0 || MotionPreference::shared().reduceMotion()) {
        jumpTo(target);
        return;
    }
    // qFuzzyCompare is relative and fails near 0, hence the 1.0 added to both sides. A repeated
    // request for the same target returns here, so it doesn't restart the curve.
    if (qFuzzyCompare(target + 1.0, m_target + 1.0) && (isRunning() || qFuzzyCompare(m_value + 1.0, target + 1.0)))
        return;
    m_animation->stop();
    m_target = target;
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    m_animation->start();
}

void OrvoTransition::jumpTo(qreal target)
{
    m_animation->stop();
    m_target = target;
    setValue(target);
}

void OrvoTransition::setValue(qreal value)
{
    // The comparison is exact, so a jump to the present value emits nothing.
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
}

} // namespace orvo
