#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"

namespace orvo {

class OrvoTransition;

// A faint hoverWash behind a list row while the pointer is over it (0.15 s
// ease-in-out).
class OrvoRowHoverModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    explicit OrvoRowHoverModifier(QWidget *row);

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    void hoverChanged(bool hovered) override;

private:
    OrvoTransition *m_hover = nullptr;
};

} // namespace orvo
