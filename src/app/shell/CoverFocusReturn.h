#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "design/sheet/FocusMark.h"

#include <functional>

class QWidget;

namespace orvo {

// The focus a cover of the shell took (the sign-in screen, the storage
// panel): noted as the cover comes and given back as it goes, to the widget
// the operator was in, or to one built in its place (same class and names)
// when the page built it anew. A page that reads its data again after the
// cover shows that widget a moment later: it is waited for, until the
// operator moves the focus themselves, the shell notes another cover, or a
// few seconds pass (on the monotonic clock).
class CoverFocusReturn : public QObject
{
public:
    // `open` answers whether the session takes input: the focus followed
    // while it does is the one a cover's coming keeps, since a closed gate
    // turns controls off (their focus moves on) before the cover shows.
    CoverFocusReturn(QWidget &shell, std::function<bool()> open);

    // The focus the operator last had inside the shell while the session was open.
    void note();
    void giveBack();

private:
    bool tryNow();
    void retry();

    QWidget &m_shell;
    std::function<bool()> m_open;
    QPointer<QWidget> m_last;
    FocusMark m_mark;
    bool m_held = false;
    // Where the focus was as the wait began: a move away from it is the operator's.
    QPointer<QWidget> m_parked;
    QTimer m_retry;
    QElapsedTimer m_waiting;
};

} // namespace orvo
