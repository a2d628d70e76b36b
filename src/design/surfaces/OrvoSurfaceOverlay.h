#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvo {

// A layer beside a target widget that may reach past the target's edges:
// focus rings, glows and shadows. Grown by margins, it follows the target's
// geometry and visibility and never takes pointer events. Below the target
// it is a sibling stacked just under it. Above it, it hangs off the nearest
// ancestor with room for it (a ring around a button that fills a bar is not
// cut off by the bar), up to the window or the viewport of the scroll area
// the target is in, stacked above that ancestor's children. A focus ring
// hangs off that window or viewport itself, above every other layer there: a
// plate's rim or glow hung higher than the ring would otherwise wash it out
// where they cross. Without a parent widget the target has no room outside
// itself and the layer stays hidden.
class OrvoSurfaceOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Placement { Above, Below, Focus };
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
    void keepWithTarget();
    QWidget *host() const;
    void watchPath(QWidget *host);

    QPointer<QWidget> m_target;
    // The target's ancestors below the host, whose moves move the target.
    QList<QPointer<QWidget>> m_path;
    QMargins m_margins;
    Placement m_placement;
    Painter m_painter;
    bool m_active = false;
};

} // namespace orvo
