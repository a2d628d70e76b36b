#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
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

// One widget's own layout at once; a scroll area, which has none, sizes its
// piece and shows or hides its bars at once.
inline void layOutOneNow(QWidget &piece)
{
    if (QLayout *layout = piece.layout())
        layout->activate();
    if (qobject_cast<QScrollArea *>(&piece)) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(&piece, &request);
    }
}

// Lays out at once the box and the boxes around it, up to its window, as a
// show does: a piece hidden, taken out or resized in a box on screen leaves
// the boxes as they were until their queued layout request runs, so the
// frame drawn meanwhile shows the old places (a gap, a piece mid-column).
// A scroll area on the way takes its new height and bars too.
inline void placeNow(QWidget &box)
{
    for (QWidget *at = &box; at && at->isVisible(); at = at->parentWidget()) {
        layOutOneNow(*at);
        if (at->isWindow())
            break;
    }
}

// The same after changes deep inside `box` (a caption's new text, a line
// shown or hidden in a nested box): every box in it is laid out first, the
// innermost before those around them, then `box` and those around it.
inline void placeNowWithin(QWidget &box)
{
    if (!box.isVisible())
        return;
    const QList<QWidget *> inside = box.findChildren<QWidget *>();
    for (auto at = inside.crbegin(); at != inside.crend(); ++at) {
        QWidget *piece = *at;
        if (!piece->isWindow() && piece->isVisible())
            layOutOneNow(*piece);
    }
    placeNow(box);
}

} // namespace orvo
