#include "design/sheet/SheetGateFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

#include <utility>

namespace orvo {

namespace {

constexpr int kRetryMs = 50;
// Past this the control is looked for less often (the sheet may stay shown
// a long while without it), never given up while the operator has not acted.
constexpr qint64 kQuickWaitMs = 10000;
constexpr int kSlowRetryMs = 1000;

// Turned off or hidden, a control hands the keys on: a move of the console's.
bool pushedOff(const QWidget *old)
{
    return old && (!old->isEnabled() || !old->isVisible());
}

bool operatorsReason(int reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MenuBarFocusReason:
        return true;
    default:
        return false;
    }
}

} // namespace

SheetGateFocus::SheetGateFocus(QDialog &dialog, std::function<bool()> open)
    : QObject(&dialog)
    , m_dialog(dialog)
    , m_open(std::move(open))
{
    setObjectName(QLatin1String(kObjectName));
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &SheetGateFocus::retry);
    connect(qApp, &QApplication::focusChanged, this, &SheetGateFocus::focusMoved);
}

void SheetGateFocus::focusMoved(QWidget *old, QWidget *now)
{
    if (m_watching) {
        if (operatorsMove(old, now)) {
            operatorActed();
            return;
        }
        // The console took the keys off the control (its screen turned it off
        // again, or built it anew): it gets them back once it is on. No
        // search of the sheet here: a change of focus is also told from
        // inside a widget's destruction, its tree half gone; the retry looks.
        if (!m_retry.isActive() && now != m_mark.widget())
            waitForControl();
        return;
    }
    // Pushed on by a control turned off or hidden, the focus is not the
    // operator's move: the control stays noted.
    if (old && m_mark.widget() == old && pushedOff(old))
        return;
    if (!now || !m_dialog.isAncestorOf(now) || !m_open())
        return;
    m_mark.note(now);
}

bool SheetGateFocus::operatorsMove(QWidget *old, QWidget *now) const
{
    return now && now == m_focusedIn && operatorsReason(m_focusReason) && !pushedOff(old);
}

bool SheetGateFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched->isWidgetType()) {
            m_focusedIn = static_cast<QWidget *>(watched);
            m_focusReason = static_cast<QFocusEvent *>(event)->reason();
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // What the operator does stands, where the keys are now.
        operatorActed();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SheetGateFocus::operatorActed()
{
    endWatch();
    QWidget *now = QApplication::focusWidget();
    if (now && m_dialog.isAncestorOf(now) && m_open())
        m_mark.note(now);
}

void SheetGateFocus::giveBack()
{
    endWatch();
    if (!m_mark.isSet())
        return;
    m_watching = true;
    m_focusedIn = nullptr;
    m_focusReason = Qt::OtherFocusReason;
    qApp->installEventFilter(this);
    m_waiting.start();
    if (!tryNow())
        waitForControl();
}

void SheetGateFocus::waitForControl()
{
    m_retry.setInterval(m_waiting.elapsed() > kQuickWaitMs ? kSlowRetryMs : kRetryMs);
    m_retry.start();
}

void SheetGateFocus::endWatch()
{
    m_retry.stop();
    if (!std::exchange(m_watching, false))
        return;
    qApp->removeEventFilter(this);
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
    // Hidden again or behind a closed gate: the next return starts anew.
    if (!m_dialog.isVisible() || !m_open()) {
        endWatch();
        return;
    }
    if (!tryNow() && m_waiting.elapsed() > kQuickWaitMs)
        m_retry.setInterval(kSlowRetryMs);
}

} // namespace orvo
