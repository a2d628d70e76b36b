// The shell's part in its session's lifecycle: it tells the session when it
// comes on screen and leaves, and lends the application state its hooks while
// it is shown; and the focus through a session cover.
#include "app/shell/TovelShellView.h"

#include "app/session/WorkspaceSession.h"
#include "app/shell/CoverFocusReturn.h"
#include "design/kit/ShownNow.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLayout>
#include <QShowEvent>

#include <utility>

namespace orvo {

void TovelShellView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_installedWindow = window();
    if (m_onScreen || isWelcomePhoto())
        return;
    m_onScreen = true;
    m_state.setWorkspaceHooks(this, this);
    qApp->installEventFilter(this);
    m_session->appear();
    // The toolbar's entries are shown with the shell, and a piece shown
    // inside a box being shown only queues its box's layout: the row laid out
    // before them squeezed sign-out in the first frame.
    if (m_toolbar) {
        for (QWidget *box : m_toolbar->findChildren<QWidget *>()) {
            if (QLayout *row = box->layout())
                row->activate();
        }
        placeNow(*m_toolbar);
    }
}

void TovelShellView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still holds the shell: only a real hide counts.
    if (event->spontaneous())
        return;
    m_installedWindow = nullptr;
    // The shoot-day sheet belongs to the window the day was opened over.
    closeShootSheet();
    if (!m_onScreen)
        return;
    m_onScreen = false;
    m_state.clearWorkspaceHooks(this);
    qApp->removeEventFilter(this);
    m_session->disappear();
}

bool TovelShellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::Resize) {
        for (QWidget *overlay : {m_seatingOverlay, m_doorOverlay}) {
            if (overlay)
                overlay->setGeometry(m_frame->rect());
        }
    }
    if (watched == qApp && event->type() == QEvent::ApplicationActivate)
        m_session->appDidBecomeActive();
    return QWidget::eventFilter(watched, event);
}

void TovelShellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *overlay : {m_signInOverlay, m_storagePanel}) {
        if (overlay)
            overlay->setGeometry(rect());
    }
}

void TovelShellView::noteFocusUnderCover()
{
    if (m_focusUnderCover)
        m_focusUnderCover->note();
}

void TovelShellView::returnFocusFromCover()
{
    // Back to where the operator was, once that is shown again (CoverFocusReturn).
    if (m_focusUnderCover)
        m_focusUnderCover->giveBack();
}

bool TovelShellView::focusNextPrevChild(bool next)
{
    // The Events overlays cover the whole frame (sidebar and page): what lies
    // under them cannot be seen or clicked, so Tab passes over it too.
    QWidget *cover = m_doorOverlay ? m_doorOverlay : m_seatingOverlay;
    if (!m_frame || !cover || !cover->isVisible())
        return QWidget::focusNextPrevChild(next);
    const QWidget *start = QApplication::focusWidget();
    // Bounded: a chain with nothing outside the cover ends where it began.
    for (int step = 0; step < 2000; ++step) {
        if (!QWidget::focusNextPrevChild(next))
            return false;
        const QWidget *now = QApplication::focusWidget();
        if (!now || now == start || now == cover || cover->isAncestorOf(now) || !m_frame->isAncestorOf(now))
            return true;
    }
    return true;
}

} // namespace orvo
