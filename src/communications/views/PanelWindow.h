#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

class QEvent;
class QObject;
class QWidget;

namespace orvo::panel_window {

// What the toolbar's panels (the conversations inbox, the bell's list) share
// as frameless tool windows hanging from their toolbar button.

// Moves `panel` under `anchor`, inside the anchor's screen.
void placeUnder(QWidget &panel, const QWidget &anchor, QSize size);
// The available area of the screen that holds `anchor` (its window's).
QRect screenAreaOf(const QWidget &anchor, QSize fallback);

// A press in another window of the application than the panel: not in its
// own windows, a menu or a tooltip, nor on the anchor (whose click toggles it).
bool pressedElsewhere(const QWidget &panel, const QWidget *anchor, QObject *watched, QEvent *event);

// The widgets of type Row in a list's layout, in order.
template <typename Row>
QList<Row *> rowsOf(const QLayout &layout)
{
    QList<Row *> out;
    for (int i = 0; i < layout.count(); ++i)
        if (auto *row = qobject_cast<Row *>(layout.itemAt(i)->widget()))
            out.append(row);
    return out;
}

} // namespace orvo::panel_window
