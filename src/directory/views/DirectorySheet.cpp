#include "directory/views/DirectorySheet.h"

#include "appstate/AppState.h"

#include <QDialog>
#include <QVBoxLayout>

namespace orvo {

DirectorySheet::DirectorySheet(QWidget *host, AppState *state, Content content, std::function<void()> dismissed)
    : QObject(host)
    , m_host(host)
    , m_state(state)
    , m_make(std::move(content))
    , m_dismissed(std::move(dismissed))
{
    if (state)
        connect(state, &AppState::sessionGateChanged, this, &DirectorySheet::sync);
}

DirectorySheet::~DirectorySheet()
{
    m_takingDown = true;
    if (m_dialog)
        delete m_dialog.data();
}

bool DirectorySheet::gateOpen() const
{
    return !m_state || m_state->sessionGate() == TovelSessionGate::open;
}

QDialog *DirectorySheet::dialog() const
{
    return m_dialog.data();
}

bool DirectorySheet::isShown() const
{
    return m_dialog && m_dialog->isVisible();
}

void DirectorySheet::setRequested(bool requested)
{
    if (m_requested == requested)
        return;
    m_requested = requested;
    sync();
}

void DirectorySheet::sync()
{
    const bool show = m_requested && gateOpen() && m_host;
    if (show && !m_dialog) {
        auto *dialog = new QDialog(m_host->window());
        dialog->setObjectName(QStringLiteral("directorySheet"));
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
        dialog->open();
    } else if (!show && m_dialog) {
        // Taken down without an answer; deleted later, since the request may
        // come from a control inside the sheet.
        m_takingDown = true;
        QDialog *dialog = m_dialog;
        m_dialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
        m_takingDown = false;
    }
}

} // namespace orvo
