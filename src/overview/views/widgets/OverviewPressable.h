#pragma once

#include "design/surfaces/FocusRing.h"

#include <QWidget>

#include <functional>

namespace orvo {

// A painted area of the Overview that takes presses over its whole
// rectangle (a tile, a card's row, an add-sheet entry): a left click
// released inside it, or Return or Space while it has the focus.
class OverviewPressable : public QWidget
{
    Q_OBJECT

public:
    // `ring`: where the keyboard's focus ring runs (inside, for a row that fills its list).
    OverviewPressable(std::function<void()> action, QWidget *parent, FocusRingShape ring = {});

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_action;
};

} // namespace orvo
