#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget> // OrvoSurfaceModifier::target() needs the complete type

namespace orvo {

class OrvoSurfaceOverlay;
class OrvoTransition;
class WidgetHoverSheen;

// The lit plate behind an Overview widget, attached to the widget itself: it
// takes exactly the widget's frame and neither clips nor pads it. From the
// bottom: an ambient and a contact shadow, the surfaceRaised base, a tinted
// face gradient, a brushed grain, a structure lit from a light point, a
// one-point top highlight; above the widget's content, a rim in border.
//
// An interactive plate answers the pointer: while it is over the plate
// (and motion is not reduced) the plate is raised: it lifts one point, its
// shadows deepen and one sheen sweeps across it; the light point follows the
// pointer. Changes of the raised look ease out over 0.2 s. The light and dark
// variants follow ThemeManager's mode at once.
class OverviewWidgetPlateModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 11;
    static constexpr QPointF rest{0.32, 0.2};

    // The constants of one variant and state.
    struct Look
    {
        qreal rimOpacity;
        qreal brushedIntensity;
        qreal structureIntensity;
        qreal highlightOpacity;
        QColor contactColor; // opacity included
        qreal contactBlur;
        QColor ambientColor; // opacity included
        qreal ambientBlur;
        qreal ambientOffsetY;
    };
    static Look look(bool light, bool raised);

    OverviewWidgetPlateModifier(QWidget *content, bool isInteractive);
    ~OverviewWidgetPlateModifier() override;

    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    // The plate's own hover state (only an interactive plate takes it).
    bool isPlateHovered() const { return m_plateHovered; }
    QPointF lightUV() const { return m_lightUV; }
    QSizeF plateSize() const { return m_plateSize; }
    // Interactive, hovered and motion not reduced.
    bool isRaised() const;
    // The eased raised level, 0 at rest to 1 raised.
    qreal raiseLevel() const;
    // The running sheen, or null.
    WidgetHoverSheen *sheen() const;

    // Continuous hover, in the content's coordinates: the pointer is at
    // `location`, or has left.
    void hoverAt(QPointF location);
    void hoverEnded();

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    bool acceptsHover() const override { return false; } // tracked here, with locations
    void targetShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool light() const;
    void updateRaised();
    void applyRaiseLevel(qreal level);
    void placeSheen();
    void repaintAll();
    void paintShadows(QPainter &painter, const QRectF &plateRect) const;
    void paintRim(QPainter &painter, const QRectF &plateRect) const;
    void setLift(int pixels);
    void trackPointer(bool track);

    bool m_interactive;
    bool m_plateHovered = false;
    bool m_pointerInside = false;
    bool m_shown = false;
    QPointF m_lightUV = rest;
    QSizeF m_plateSize;
    OrvoTransition *m_raise;
    OrvoSurfaceOverlay *m_shadows = nullptr;
    OrvoSurfaceOverlay *m_rim = nullptr;
    QPointer<WidgetHoverSheen> m_sheen;
    // The one-point lift moves the widget; its resting place is where its
    // parent's layout puts it.
    QPoint m_restPos;
    int m_lift = 0;
    bool m_trackingPointer = false;
};

// Puts content on a widget plate; the plate lives as long as the content.
OverviewWidgetPlateModifier *overviewWidgetPlate(QWidget *content, bool isInteractive = true);

} // namespace orvo
