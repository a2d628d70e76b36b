#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;

namespace orvo {

// The design's timing curves: cubic Béziers (0.42, 0, 0.58, 1) and (0, 0, 0.58, 1).
QEasingCurve orvoEaseInOut();
QEasingCurve orvoEaseOut();

// Durations of the design's transitions, in milliseconds.
namespace motion {
inline constexpr int hoverMs = 150;     // hover and selection, ease-in-out
inline constexpr int plateMs = 200;     // plates, ease-out
} // namespace motion

// A number that moves to a new target along a curve, or jumps there when
// motion is reduced (MotionPreference) or the duration is 0. Widgets keep one
// per animated look (hover 0→1, selection 0→1, …) and repaint on valueChanged.
class OrvoTransition : public QObject
{
    Q_OBJECT

public:
    explicit OrvoTransition(qreal initial = 0.0, QObject *parent = nullptr);
    ~OrvoTransition() override;

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    bool isRunning() const;

    // Starts from the current value; a running move is replaced.
    void animateTo(qreal target, int durationMs, const QEasingCurve &curve);
    // Sets the value at once, stopping any move.
    void jumpTo(qreal target);

signals:
    void valueChanged(qreal value);

private:
    void setValue(qreal value);

    qreal m_value = 0.0;
    qreal m_target = 0.0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace orvo
