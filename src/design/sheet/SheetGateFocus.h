#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "design/sheet/FocusMark.h"

#include <functional>

class QDialog;
class QWidget;

namespace orvo {

// The control the operator was last in inside a sheet while its gate was
// open, given back when the sheet shows again after the gate closed. A closed
// gate turns the sheet's controls off (the focus moves on) and hides it; as it
// shows again its controls may still be off until the screen's own answer to
// the opened gate, or its content may build them anew (the same class and
// names count as the same control). It is waited for until the operator moves
// the focus themselves or a few seconds pass (on the monotonic clock).
class SheetGateFocus : public QObject
{
public:
    // Its name among the dialog's children.
    static constexpr char kObjectName[] = "orvoSheetGateFocus";

    // Lives with `dialog`; `open` answers whether the gate is open.
    SheetGateFocus(QDialog &dialog, std::function<bool()> open);

    // The sheet shows again: the noted control takes the keys back.
    void giveBack();

private:
    bool tryNow();
    void retry();

    QDialog &m_dialog;
    std::function<bool()> m_open;
    FocusMark m_mark;
    // Where the focus was as the wait began: a move away from it is the operator's.
    QPointer<QWidget> m_parked;
    QTimer m_retry;
    QElapsedTimer m_waiting;
};

} // namespace orvo
