#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

class QTimer;

namespace orvo {

// One pass of light across a member card's portrait, started by a hover
// entry while no pass runs and motion is not reduced; it runs its full
// length and redraws at most 60 times a second only during the pass. Drawn
// by the design system's hoverSheen(); never takes the pointer.
class CardHoverSheen : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        float progress;
        float intensity;
    };

    explicit CardHoverSheen(double passDuration = 1.15, QWidget *parent = nullptr);
    ~CardHoverSheen() override;

    // The card's hover changed.
    void setHovered(bool hovered);
    bool isPassing() const { return m_passStart.has_value(); }
    bool isAnimating() const;
    Inputs currentInputs() const;

    // For a pass at fraction t (clamped to 0–1): a smootherstep carried from
    // -0.4 to 1.4, intensity sin(πt)^1.3 × 0.1. No pass: -0.5 and 0.
    static Inputs inputsAt(std::optional<double> t);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void endPass();

    double m_passDuration;
    bool m_hovered = false;
    std::optional<QElapsedTimer> m_passStart;
    QTimer *m_frames;
    QTimer *m_passEnd;
};

} // namespace orvo
