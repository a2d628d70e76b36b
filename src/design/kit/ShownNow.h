#pragma once

#include <QLayout>
#include <QWidget>

namespace orvo {

// Shows at once the pieces just made in a box already on screen, instead of
// at Qt's queued show: a layout pass in between counts them hidden, so the
// column above is laid out short for a moment and a scroll near its end
// clamps and stays there. A piece hidden on purpose stays hidden.
inline void showMadeNow(QWidget &piece)
{
    if (!piece.isWindow() && !(piece.isHidden() && piece.testAttribute(Qt::WA_WState_ExplicitShowHide)))
        piece.show();
}

// Every piece directly in the box.
inline void showMadeNowIn(QWidget &box)
{
    for (QWidget *piece : box.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        showMadeNow(*piece);
}

// Every piece the layout holds (a box's other children left as they are).
inline void showMadeNowIn(QLayout &layout)
{
    for (int i = 0; i < layout.count(); ++i) {
        if (QWidget *piece = layout.itemAt(i)->widget())
            showMadeNow(*piece);
    }
}

} // namespace orvo
