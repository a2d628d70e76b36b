#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QPainter;
class QWidget;

namespace orvo {

// The base of the surface modifiers: a helper object attached to any widget
// (its parent is the widget) that paints behind and over the widget's own
// painting and watches its pointer and focus. Several modifiers may be
// attached to one widget; they paint in the order they were attached.
class OrvoSurfaceModifier : public QObject
{
    Q_OBJECT

public:
    explicit OrvoSurfaceModifier(QWidget *target);
    ~OrvoSurfaceModifier() override;

    QWidget *target() const { return m_target; }
    // The pointer is over the target (as the modifier tracks it).
    bool isHovered() const { return m_hovered; }

protected:
    // Before the widget paints itself (children paint later, on top).
    virtual void paintBehind(QPainter &painter, const QRectF &rect);
    // After the widget painted itself.
    virtual void paintOver(QPainter &painter, const QRectF &rect);
    // The pointer entered or left; answers whether the hover flag follows.
    virtual bool acceptsHover() const { return true; }
    virtual void hoverChanged(bool hovered);
    virtual void focusChanged(bool focused);
    // The target was shown or hidden (view state starts afresh each time it
    // appears).
    virtual void targetShown();
    virtual void targetHidden();
    // Keyboard focus is on the target or inside it.
    bool targetHasFocus() const;
    void repaint();

private:
    friend class OrvoSurfaceHost;
    void pointerEntered(bool inside);

    QPointer<QWidget> m_target;
    bool m_hovered = false;
};

} // namespace orvo
