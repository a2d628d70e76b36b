/*
 * Settles how a sheet closes: requestClose() ignores the request, raises the discard question or
 * emits closeRequested(), and keepEditing() or confirmDiscard() answers the question. Changes on
 * the desk are passed on as stateChanged().
 */
#include "publishing/stories/EditorialDraftSheet.h"

#include "publishing/desk/EditorialDeskState.h"

namespace orvo {

EditorialDraftSheet::EditorialDraftSheet(EditorialDeskState &desk, QObject *parent) : QObject(parent), m_desk(&desk)
{
    connect(&desk, &EditorialDeskState::changed, this, &EditorialDraftSheet::stateChanged);
}

void EditorialDraftSheet::requestClose()
{
    // The request is dropped, not queued.
    if (m_desk->writing())
        return;
    if (hasUnsavedInput() && !m_desk->pending()) {
        m_discard = true;
        emit stateChanged();
        return;
    }
    emit closeRequested();
}

void EditorialDraftSheet::keepEditing()
{
    m_discard = false;
    emit stateChanged();
}

void EditorialDraftSheet::confirmDiscard()
{
    m_discard = false;
    emit closeRequested();
}

} // namespace orvo
