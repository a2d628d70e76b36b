#include "overview/OverviewState.h"

#include "overview/layout/OverviewLayoutState.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

// The desk's edit mode: the draft it starts from, the guard's refusals, and
// saving or resetting the layout with what each answer leaves on the desk.

namespace orvo {

void OverviewState::beginEditing()
{
    if (!m_stores.layout)
        return;
    m_editSession.adoptLoaded(m_stores.layout->widgetInstances(), m_stores.layout->layoutDocument(), widgetTypeIDs());
}

// The guard's own sentences: what a press it refused would end with.
std::optional<QString> OverviewState::writeRefusal() const
{
    return workspaceGuardRefusalSentence(appState());
}

std::optional<QString> OverviewState::saveRefusal() const
{
    if (workspaceWriteRefusal(appState()) != WorkspaceWriteRefusal::readOnly)
        return std::nullopt;
    return workspaceGuardRefusalText(WorkspaceWriteRefusal::readOnly);
}

QCoro::Task<bool> OverviewState::saveEdits()
{
    QPointer<OverviewState> self(this);
    OverviewLayoutState *layout = m_stores.layout;
    if (!layout || m_editSession.isSaving())
        co_return false;
    // Refused before anything is sent or kept: the draft stays with the reason.
    if (const std::optional<QString> refusal = saveRefusal()) {
        m_editSession.setSaving(false, *refusal);
        co_return false;
    }
    m_editSession.setSaving(true);
    QCoro::Task<bool> saving = layout->saveLayout(m_editSession.makeDocument());
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return saved;
    if (saved) {
        self->m_editSession.adoptSaved(layout->layoutDocument(), self->widgetTypeIDs());
        self->loadDeskCardData();
        co_return true;
    }
    if (!layout->saveError() && layout->keepsUnsentSave()) {
        // Kept on this computer: the field shows what the next load sends,
        // with the note beside the edit control; a Cancel has nothing left to undo.
        self->m_editSession.adoptSaved(layout->layoutDocument(), self->widgetTypeIDs());
        self->loadDeskCardData();
        co_return false;
    }
    // The draft, the desk and edit mode stay for a retry or a cancel.
    self->m_editSession.setSaving(false, layout->saveError().value_or(QString::fromUtf8(OverviewLayoutState::kSaveFailedText)));
    co_return false;
}

QCoro::Task<bool> OverviewState::resetEdits()
{
    QPointer<OverviewState> self(this);
    OverviewLayoutState *layout = m_stores.layout;
    if (!layout || m_editSession.isSaving())
        co_return false;
    if (const std::optional<QString> refusal = writeRefusal()) {
        m_editSession.setSaving(false, *refusal);
        co_return false;
    }
    m_editSession.setSaving(true);
    QCoro::Task<bool> resetting = layout->resetLayout();
    const bool reset = co_await std::move(resetting);
    if (!self)
        co_return reset;
    if (reset) {
        self->m_editSession.adoptReset(layout->layoutDocument(), self->widgetTypeIDs());
        self->loadDeskCardData();
        co_return true;
    }
    self->m_editSession.setSaving(false,
                                  layout->saveError().value_or(QString::fromUtf8(OverviewLayoutState::kResetFailedText)));
    co_return false;
}

} // namespace orvo
