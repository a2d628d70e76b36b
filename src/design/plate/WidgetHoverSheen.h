#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <optional>

class QTimer;

namespace orvo {

// One sweep of light across a surface: when shown (unless motion is
// reduced) it runs a pass of 1.15 s, drawn by hoverSheen() at most 60 times a
// second, then rests, drawing nothing, until shown again. Fills its widget,
// clipped to a rounded rectangle of cornerRadius; never takes the pointer.
class WidgetHoverSheen : public QWidget
{
    Q_OBJECT

public:
    static constexpr double passDuration = 1.15; // seconds

    struct ShaderInputs
    {
        float progress;
        float strength;
    };

    explicit WidgetHoverSheen(QWidget *parent = nullptr);
    ~WidgetHoverSheen() override;

    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    // Multiplies what is drawn (the plate fades its sheen in and out).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

    // A pass is running.
    bool isPassing() const { return m_passStart.has_value(); }
    // What the shader is given now.
    ShaderInputs currentInputs() const;

    // For a pass at fraction t (clamped to 0–1): progress is a smootherstep
    // carried from -0.4 to 1.4, strength sin(πt)^1.3 × 0.09. With no pass
    // running: progress -0.5, strength 0.
    static ShaderInputs inputsAt(std::optional<double> t);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void endPass();

    std::optional<QElapsedTimer> m_passStart;
    QTimer *m_frames;
    QTimer *m_passEnd;
    qreal m_cornerRadius = 0;
    qreal m_opacity = 1;
};

} // namespace orvo
