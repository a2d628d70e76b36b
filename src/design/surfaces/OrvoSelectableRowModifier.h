#pragma once

#include "design/surfaces/OrvoSurfaceModifier.h"

namespace orvo {

class OrvoTransition;

// A row that can be selected (selectionFill) and hovered (hoverWash; the
// selection wins) and shows keyboard focus as a one-point focusRing line
// inside its edge. A row Tab reaches (its focus policy set before the
// modifier) reads as a list item, named by the texts it shows, selected
// while it is.
class OrvoSelectableRowModifier : public OrvoSurfaceModifier
{
    Q_OBJECT

public:
    OrvoSelectableRowModifier(QWidget *row, bool selected = false);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintBehind(QPainter &painter, const QRectF &rect) override;
    void paintOver(QPainter &painter, const QRectF &rect) override;
    void hoverChanged(bool hovered) override;
    void focusChanged(bool focused) override;

private:
    bool m_selected = false;
    OrvoTransition *m_hover = nullptr;
};

} // namespace orvo
