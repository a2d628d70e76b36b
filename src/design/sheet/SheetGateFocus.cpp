#include "design/sheet/SheetGateFocus.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <utility>

namespace orvo {

namespace {

constexpr int kRetryMs = 50;
constexpr qint64 kWaitMs = 10000;

} // namespace

SheetGateFocus::SheetGateFocus(QDialog &dialog, std::function<bool()> open)
    : QObject(&dialog)
    , m_dialog(dialog)
    , m_open(std::move(open))
{
    setObjectName(QLatin1String(kObjectName));
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &SheetGateFocus::retry);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Pushed on by a control turned off or hidden, the focus is not the
        // operator's move: the control stays noted.
        if (old && m_mark.widget() == old && (!old->isEnabled() || !old->isVisible()))
            return;
        if (!now || !m_dialog.isAncestorOf(now) || !m_open())
            return;
        // While the control is waited for, the first move is the window's
        // activation; the next is the operator's, which ends the wait.
        if (m_retry.isActive() && !m_parked) {
            m_parked = now;
            return;
        }
        if (m_retry.isActive() && now == m_parked)
            return;
        // Pushed on from where it was parked (that control turned off or
        // hidden) is no move of the operator's either: parked there instead.
        if (m_retry.isActive() && old && old == m_parked && (!old->isEnabled() || !old->isVisible())) {
            m_parked = now;
            return;
        }
        m_retry.stop();
        m_mark.note(now);
    });
}

void SheetGateFocus::giveBack()
{
    m_retry.stop();
    if (!m_mark.isSet() || tryNow())
        return;
    QWidget *focused = QApplication::focusWidget();
    m_parked = focused && m_dialog.isAncestorOf(focused) ? focused : nullptr;
    m_waiting.start();
    m_retry.start();
}

bool SheetGateFocus::tryNow()
{
    QWidget *back = m_mark.find(m_dialog);
    if (!back)
        return false;
    m_retry.stop();
    if (back != m_dialog.focusWidget() || QApplication::focusWidget() != back)
        back->setFocus(Qt::OtherFocusReason);
    m_mark.restoreCaret(*back);
    return true;
}

void SheetGateFocus::retry()
{
    // Hidden again, moved on by the operator, or waited for long enough: the
    // focus stays. Keys on no control at all are no move of the operator's
    // (the one they were parked on turned off meanwhile): the wait goes on.
    QWidget *focused = QApplication::focusWidget();
    if (!m_dialog.isVisible() || (m_parked && focused && focused != m_parked) || m_waiting.elapsed() > kWaitMs) {
        m_retry.stop();
        return;
    }
    tryNow();
}

} // namespace orvo
