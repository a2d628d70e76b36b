#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace orvo {

class OrvoTransition;
class OrvoSurfaceOverlay;

// A moving rainbow outline over a view while active: the spectrum slides
// diagonally once every 2.4 s (redrawn at most 30 times a second), with a
// violet glow; fades in over 0.35 s and out over 1.0 s, and the spectrum is
// dropped 1.05 s after deactivation unless the view was lit again meanwhile.
class OrvoIridescentRevealBorderModifier : public QObject
{
    Q_OBJECT

public:
    OrvoIridescentRevealBorderModifier(QWidget *view, bool active = false);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    qreal litLevel() const;
    bool showsSpectrum() const { return m_showSpectrum; }

    // Phase of the sweep, 0 ≤ p < 1, at t seconds since the reference date.
    static qreal phaseAt(double secondsSinceReferenceDate);
    static constexpr int spectrumRemovalDelayMs = 1050;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void light(bool lit);
    void setShowSpectrum(bool show);

    QPointer<QWidget> m_view;
    bool m_active = false;
    bool m_showSpectrum = false;
    OrvoTransition *m_lit = nullptr;
    OrvoSurfaceOverlay *m_layer = nullptr;
    QTimer *m_frames = nullptr;
};

} // namespace orvo
