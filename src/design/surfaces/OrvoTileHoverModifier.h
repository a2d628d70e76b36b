#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"
#include "design/theme/Palette.h"

namespace orvo {

class OrvoTransition;

// A rounded tile (radius 11) in caller-chosen colours whose fill turns
// hoverFill and outline borderStrong under the pointer.
class OrvoTileHoverModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    OrvoTileHoverModifier(QWidget *tile, const DynamicColor &baseBg, const DynamicColor &baseBorder);

    static constexpr qreal cornerRadius = 11;

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    void hoverChanged(bool hovered) override;

private:
    DynamicColor m_baseBg;
    DynamicColor m_baseBorder;
    OrvoTransition *m_hover = nullptr;
};

} // namespace orvo
