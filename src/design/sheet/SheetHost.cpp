#include "design/sheet/SheetHost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QVBoxLayout>

namespace orvo {

SheetHost::SheetHost(QWidget *host, Content content, std::function<void()> dismissed)
    : QObject(host)
    , m_host(host)
    , m_make(std::move(content))
    , m_dismissed(std::move(dismissed))
{
}

SheetHost::~SheetHost()
{
    m_takingDown = true;
    if (m_dialog)
        delete m_dialog.data();
}

bool SheetHost::gateOpen() const
{
    return !m_gate || !m_gateOpen || m_gateOpen();
}

QDialog *SheetHost::dialog() const
{
    return m_dialog.data();
}

bool SheetHost::isShown() const
{
    return m_dialog && m_dialog->isVisible();
}

void SheetHost::setRequested(bool requested)
{
    if (m_requested == requested)
        return;
    m_requested = requested;
    sync();
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || watched != m_window || !m_dialog)
        return QObject::eventFilter(watched, event);
    // The window goes only if the sheet lets itself be closed; one hidden for
    // the gate shows first, so its question can be answered.
    if (!m_dialog->isVisible())
        m_dialog->show();
    if (m_dialog->close())
        return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
}

void SheetHost::sync()
{
    const bool show = m_requested && gateOpen() && m_host;
    if (show && m_dialog) {
        // Back from a closed gate: the same dialog with what was typed in it.
        if (!m_dialog->isVisible())
            m_dialog->show();
    } else if (show) {
        auto *dialog = new QDialog(m_host->window());
        dialog->setObjectName(QStringLiteral("sheetDialog"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        m_content = m_make ? m_make(*dialog) : nullptr;
        if (m_content)
            layout->addWidget(m_content);
        connect(dialog, &QDialog::finished, this, [this] {
            if (m_takingDown)
                return;
            // The operator closed it: the request ends here.
            m_requested = false;
            if (m_dismissed)
                m_dismissed();
        });
        m_dialog = dialog;
        if (m_window != m_host->window()) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = m_host->window();
            m_window->installEventFilter(this);
        }
        dialog->open();
    } else if (m_dialog && m_requested && m_host) {
        // The gate closed: hidden, not answered, so nothing typed is lost.
        m_takingDown = true;
        m_dialog->hide();
        m_takingDown = false;
    } else if (m_dialog) {
        // The request was withdrawn; deleted later, since the withdrawal may
        // come from a control inside the sheet.
        m_takingDown = true;
        QDialog *dialog = m_dialog;
        m_dialog = nullptr;
        m_content = nullptr;
        dialog->hide();
        dialog->deleteLater();
        m_takingDown = false;
    }
}

} // namespace orvo
