#pragma once

#include "directory/DirectoryAccess.h"
#include "workspace/WorkspaceStore.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class DirectoryState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    const std::optional<QString> &selection() const noexcept { return m_selection; }
    void setSelection(std::optional<QString> selection);
    bool inspectorShown() const noexcept { return m_inspectorShown; }
    const std::optional<QString> &openedContact() const noexcept { return m_openedContact; }
    const std::optional<DirectoryAccess> &owner() const noexcept { return m_owner; }

    // Resets the store when it belongs to another access than `current`.
    void bindToCurrentAccess(const DirectoryAccess &current);
    QCoro::Task<void> prefetch(bool force);
    QCoro::Task<void> openContact(QString memberId);
    void syncInspectorWithSelection();

private:
    std::optional<QString> m_selection;
    std::optional<QString> m_openedContact;
    std::optional<DirectoryAccess> m_owner;
    bool m_inspectorShown = false;
};

} // namespace orvo
