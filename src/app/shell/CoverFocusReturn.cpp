#include "app/shell/CoverFocusReturn.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace orvo {

namespace {

constexpr int kRetryMs = 50;
constexpr qint64 kWaitMs = 10000;

} // namespace

CoverFocusReturn::CoverFocusReturn(QWidget &shell, std::function<bool()> open)
    : QObject(&shell)
    , m_shell(shell)
    , m_open(std::move(open))
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CoverFocusReturn::retry);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Pushed on by a control turned off or hidden, the focus is not the
        // operator's move: the control stays noted.
        if (old && m_last == old && (!old->isEnabled() || !old->isVisible()))
            return;
        if (now && m_shell.isAncestorOf(now) && m_open())
            m_last = now;
    });
}

void CoverFocusReturn::note()
{
    m_retry.stop();
    // The window's focus widget, also while another window is active: the
    // operator may have moved it then (after a sheet closed, before the
    // window was active again), when no focus change is told. The one
    // followed counts only where a control turned off or hidden by the
    // closing gate passed the focus on.
    QWidget *current = m_shell.window()->focusWidget();
    const bool currentInShell = current && m_shell.isAncestorOf(current);
    const bool lastPassedOn = m_last && m_last != current && (!m_last->isEnabled() || !m_last->isVisible());
    QWidget *focused = (lastPassedOn || !currentInShell) && m_last ? m_last.data() : current;
    m_held = focused && m_shell.isAncestorOf(focused);
    m_mark.note(m_held ? focused : nullptr);
}

void CoverFocusReturn::giveBack()
{
    if (!m_held || tryNow())
        return;
    m_parked = m_shell.window()->focusWidget();
    m_waiting.start();
    m_retry.start();
}

bool CoverFocusReturn::tryNow()
{
    // One built anew counts only in the shell's own window, not in a sheet over it.
    QWidget *back = m_mark.find(m_shell, [this](const QWidget &widget) { return widget.window() == m_shell.window(); });
    if (!back)
        return false;
    m_held = false;
    m_retry.stop();
    back->setFocus(Qt::OtherFocusReason);
    m_mark.restoreCaret(*back);
    return true;
}

void CoverFocusReturn::retry()
{
    // Moved on by the operator, or waited for long enough: the focus stays.
    // Keys on no control, or pushed on from the one they were parked on (it
    // turned off, hid or went), are no move of the operator's: the wait goes on.
    QWidget *focused = m_shell.window()->focusWidget();
    if (focused && focused != m_parked && (!m_parked || !m_parked->isEnabled() || !m_parked->isVisible()))
        m_parked = focused;
    if ((focused && focused != m_parked) || m_waiting.elapsed() > kWaitMs) {
        m_held = false;
        m_retry.stop();
        return;
    }
    tryNow();
}

} // namespace orvo
