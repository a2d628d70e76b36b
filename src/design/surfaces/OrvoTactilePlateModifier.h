#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"
#include "design/theme/Palette.h"

#include <optional>

namespace orvo {

class OrvoTransition;
class OrvoSurfaceOverlay;

// A rounded card on surfaceRaised with a soft shadow; selected: selectionFill
// and an accent outline at 0.55; hovered (only while interactive): hoverWash;
// a state tint colours the outline (0.28, 0.42 under the pointer).
class OrvoTactilePlateModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    OrvoTactilePlateModifier(QWidget *plate, bool selected, bool interactive,
                             std::optional<DynamicColor> stateTint, qreal cornerRadius);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);
    std::optional<DynamicColor> stateTint() const { return m_stateTint; }
    void setStateTint(std::optional<DynamicColor> tint);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    // The outline colour for the current state and appearance.
    QColor outlineColor() const;

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    void paintOver(QPainter &painter, const QRectF &rect) override;
    bool acceptsHover() const override { return m_interactive; }
    void hoverChanged(bool hovered) override;

private:
    void paintShadow(QPainter &painter, const QRectF &plateRect) const;

    bool m_selected;
    bool m_interactive;
    std::optional<DynamicColor> m_stateTint;
    qreal m_cornerRadius;
    OrvoTransition *m_hover = nullptr;
    OrvoTransition *m_selection = nullptr;
    OrvoSurfaceOverlay *m_shadow = nullptr;
};

// The plate's look for a view that paints many plates itself (a canvas of
// cards). The soft shadow around a plate at `plateRect` (the plate then
// covers its middle); cheap for any number of plates of one corner radius.
void paintTactilePlateShadow(QPainter &painter, const QRectF &plateRect, qreal cornerRadius);
// The outline: the border, or the state tint at 0.28 rising to 0.42 with
// `hover`, eased into the selected outline by `selection` (both 0 to 1).
QColor tactilePlateOutline(const std::optional<QColor> &stateTint, qreal hover, qreal selection);

// Makes plate a tactile plate; the modifier lives as long as the plate.
OrvoTactilePlateModifier *tactilePlate(QWidget *plate, bool isSelected = false, bool isInteractive = true,
                                       std::optional<DynamicColor> stateTint = std::nullopt,
                                       qreal cornerRadius = 10);

} // namespace orvo
