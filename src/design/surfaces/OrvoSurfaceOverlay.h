#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvo {

// A layer beside a target widget that may reach past the target's edges:
// focus rings, glows and shadows. It is a sibling (same parent), grown by
// margins, stacked just above (or just below) the target, follows the
// target's geometry and visibility, and never takes pointer events. Without a
// parent widget the target has no room outside itself and the layer stays
// hidden.
class OrvoSurfaceOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Placement { Above, Below };
    // painter, and the target's rectangle in the layer's coordinates.
    using Painter = std::function<void(QPainter &, const QRectF &)>;

    OrvoSurfaceOverlay(QWidget *target, const QMargins &margins, Placement placement, Painter painter);
    ~OrvoSurfaceOverlay() override;

    QWidget *target() const { return m_target; }
    // Whether the layer has something to draw; hidden when not.
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_target;
    QMargins m_margins;
    Placement m_placement;
    Painter m_painter;
    bool m_active = false;
};

} // namespace orvo
