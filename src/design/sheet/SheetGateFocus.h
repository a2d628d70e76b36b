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

// The control the operator was in last inside a sheet while its gate was
// open, given back when the sheet shows again after the gate closed. A closed
// gate turns the sheet's controls off (the focus moves on) and hides it; as it
// shows again its controls may still be off until the screen's own answer to
// the opened gate, or its content may build them anew (the same class and
// names count as the same control), and that answer may take them off again
// after they were given back. So the control is waited for, and given back
// each time the console pushes the keys off it, until the operator acts (a
// key, a click, a focus move of theirs) or the sheet hides again; moves the
// console makes (the window's activation, a control turned off or hidden, a
// focus set by code) are no act of the operator's.
class SheetGateFocus : public QObject
{
public:
    // Its name among the dialog's children.
    static constexpr char kObjectName[] = "orvoSheetGateFocus";

    // Lives with `dialog`; `open` answers whether the gate is open.
    SheetGateFocus(QDialog &dialog, std::function<bool()> open);

    // The sheet shows again: the noted control takes the keys back.
    void giveBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved(QWidget *old, QWidget *now);
    bool operatorsMove(QWidget *old, QWidget *now) const;
    void operatorActed();
    void waitForControl();
    void endWatch();
    bool tryNow();
    void retry();

    QDialog &m_dialog;
    std::function<bool()> m_open;
    FocusMark m_mark;
    // From the give-back until the operator acts or the sheet hides.
    bool m_watching = false;
    // The last focus event seen while watching: a move's reason tells the
    // operator's (Tab, a click, a shortcut) from the console's.
    QPointer<QWidget> m_focusedIn;
    int m_focusReason = 0;
    QTimer m_retry;
    QElapsedTimer m_waiting;
};

} // namespace orvo
