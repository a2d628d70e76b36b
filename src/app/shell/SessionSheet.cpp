#include "app/shell/SessionSheet.h"

#include "appstate/AppState.h"

#include <QDialog>
#include <QWidget>

namespace orvo {

SessionSheet::SessionSheet(AppState &state, QWidget *host, std::function<void(QDialog &)> content,
                           std::function<void()> onDismiss)
    : QObject(host)
    , m_state(state)
    , m_host(host)
    , m_content(std::move(content))
    , m_onDismiss(std::move(onDismiss))
{
    connect(&m_state, &AppState::sessionGateChanged, this, &SessionSheet::sync);
}

SessionSheet::~SessionSheet()
{
    takeDown();
}

void SessionSheet::setHostGate(std::optional<TovelSessionGate> gate)
{
    if (gate == m_hostGate)
        return;
    m_hostGate = gate;
    sync();
}

TovelSessionGate SessionSheet::effectiveGate() const
{
    return m_hostGate ? *m_hostGate : m_state.sessionGate();
}

void SessionSheet::setRequested(bool requested)
{
    // The caller's own change always stands, also while the gate is closed.
    m_requested = requested;
    sync();
}

bool SessionSheet::isShown() const
{
    return m_dialog && m_dialog->isVisible();
}

void SessionSheet::sync()
{
    const bool wanted = m_requested && effectiveGate() == TovelSessionGate::open && m_host;
    if (wanted == isShown())
        return;
    if (!wanted) {
        takeDown();
        return;
    }
    auto *dialog = new QDialog(m_host->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setObjectName(QStringLiteral("sessionSheet"));
    m_content(*dialog);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_closingForGate || dialog != m_dialog)
            return;
        // The operator closed it: that clears the request.
        m_requested = false;
        emit requestedChanged(false);
        if (m_onDismiss)
            m_onDismiss();
    });
    m_dialog = dialog;
    dialog->open();
}

void SessionSheet::takeDown()
{
    if (!m_dialog)
        return;
    QPointer<QDialog> dialog = m_dialog;
    m_dialog = nullptr;
    m_closingForGate = true;
    dialog->close();
    m_closingForGate = false;
}

} // namespace orvo
