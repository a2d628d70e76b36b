#pragma once

#include <QWidget>

namespace orvo {

// Shows at once the pieces just made in a box already on screen, instead of
// at Qt's queued show: a layout pass in between counts them hidden, so the
// column above is laid out short for a moment and a scroll near its end
// clamps and stays there. A piece hidden on purpose stays hidden.
inline void showMadeNow(QWidget &box)
{
    for (QWidget *piece : box.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!piece->isWindow() && !(piece->isHidden() && piece->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            piece->show();
    }
}

} // namespace orvo
