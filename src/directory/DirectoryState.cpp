/*
 * Holds the selection, opened contact and inspector flag for one owner; binding a different owner
 * clears all three.
 */
#include "directory/DirectoryState.h"

namespace orvo {

void DirectoryState::setSelection(std::optional<QString> selection)
{
    m_selection = std::move(selection);
    emit changed();
}

void DirectoryState::bindToCurrentAccess(const DirectoryAccess &current)
{
    // Rebinding an equal access keeps the selection and emits nothing.
    if (m_owner == current)
        return;
    m_owner = current;
    m_selection.reset();
    m_openedContact.reset();
    m_inspectorShown = false;
    emit changed();
}

QCoro::Task<void> DirectoryState::prefetch(bool)
{
    co_return;
}

QCoro::Task<void> DirectoryState::openContact(QString memberId)
{
    m_openedContact = memberId;
    // Moves from memberId, so the copy above must come first.
    m_selection = std::move(memberId);
    emit changed();
    co_return;
}

void DirectoryState::syncInspectorWithSelection()
{
    // setSelection and openContact leave this flag alone; it follows them only here.
    m_inspectorShown = m_selection.has_value();
    emit changed();
}

} // namespace orvo
