/*
 * Hosts the defaults editor on a settings page and decides when the stationery is loaded. Showing
 * the page, or a phase change while it is visible, leads to reload, which compares the current
 * workspace with the one last read and skips a repeat. Hiding forgets that workspace.
 */
#include "settings/views/DocumentsSettingsView.h"

#include "appstate/AppState.h"
#include "publishing/letters/PublishingState.h"

#include <QVBoxLayout>

namespace orvo {

DocumentDefaultsInputs DocumentsSettingsView::withPageWidths(DocumentDefaultsInputs inputs)
{
    inputs.showsPreview = true;
    inputs.overviewWidth = 1100;
    inputs.previewWidth = 420;
    inputs.alongsideWidth = 980;
    return inputs;
}

DocumentsSettingsView::DocumentsSettingsView(DocumentDefaultsInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(withPageWidths(std::move(inputs)))
{
    setObjectName(QStringLiteral("documentsSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor = new DocumentDefaultsEditor(m_inputs, this);
    layout->addWidget(m_editor, 1);
    if (m_inputs.appState)
        connect(m_inputs.appState, &AppState::phaseChanged, this, [this] {
            // A hidden page can ignore the change, because showEvent calls reload anyway.
            if (isVisible())
                reload();
        });
}

void DocumentsSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void DocumentsSettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The next appearance reads again.
    m_readFor.reset();
}

void DocumentsSettingsView::reload()
{
    if (!m_inputs.state || !m_inputs.appState || !m_inputs.context)
        return;
    const TenantContext context = m_inputs.context();
    // Only another workspace reads again; a new role or read-only flag does not.
    if (m_readFor == context.tenantId)
        return;
    // Noted before the load starts, so a phase change during the read does not start a second one
    // for the same workspace.
    m_readFor = context.tenantId;
    m_inputs.appState->runDetached(m_inputs.state->loadStationery(context));
}

} // namespace orvo
