#include "app/shell/CoverFocusReturn.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <utility>

namespace orvo {

namespace {

constexpr int kRetryMs = 50;
constexpr qint64 kWaitMs = 10000;

QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(widget);
    return element ? element->text(QAccessible::Name) : widget->accessibleName();
}

bool canTakeFocus(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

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
    // The window's focus widget, also while another window is active,
    // unless a control turned off by the closing gate passed it on.
    QWidget *focused = m_last ? m_last.data() : m_shell.window()->focusWidget();
    m_held = focused && m_shell.isAncestorOf(focused);
    m_widget = m_held ? focused : nullptr;
    m_class = m_held ? QByteArray(focused->metaObject()->className()) : QByteArray();
    m_objectName = m_held ? focused->objectName() : QString();
    m_name = m_held ? accessibleNameOf(focused) : QString();
}

void CoverFocusReturn::giveBack()
{
    if (!m_held || tryNow())
        return;
    m_parked = m_shell.window()->focusWidget();
    m_waiting.start();
    m_retry.start();
}

QWidget *CoverFocusReturn::stop() const
{
    if (m_widget)
        return m_widget;
    // Built anew in its place: the one shown with its class and names.
    if (m_objectName.isEmpty() && m_name.isEmpty())
        return nullptr;
    const QList<QWidget *> all = m_shell.findChildren<QWidget *>(m_objectName);
    for (QWidget *widget : all) {
        if (m_class == widget->metaObject()->className() && canTakeFocus(*widget) && accessibleNameOf(widget) == m_name
            && widget->window() == m_shell.window())
            return widget;
    }
    return nullptr;
}

bool CoverFocusReturn::tryNow()
{
    QWidget *back = stop();
    if (!back || !canTakeFocus(*back))
        return false;
    m_held = false;
    m_retry.stop();
    back->setFocus(Qt::OtherFocusReason);
    return true;
}

void CoverFocusReturn::retry()
{
    // Moved on by the operator, or waited for long enough: the focus stays.
    if (m_shell.window()->focusWidget() != m_parked || m_waiting.elapsed() > kWaitMs) {
        m_held = false;
        m_retry.stop();
        return;
    }
    tryNow();
}

} // namespace orvo
