#pragma once

#include "workspace/WorkspaceStore.h"

#include <QCoro/QCoroTask>

namespace orvo {

class NotificationsState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using WorkspaceStore::WorkspaceStore;

    bool hasStarted = false;
    bool polling() const noexcept { return m_polling; }
    bool listening() const noexcept { return m_listening; }
    // The unread count the bell shows; loadUnreadCount stores it.
    int unreadCount() const noexcept { return m_unreadCount; }
    void setUnreadCount(int count);
    // Whether the bell's panel is open.
    bool isPanelOpen() const noexcept { return m_panelOpen; }
    void setPanelOpen(bool open);

    QCoro::Task<void> loadUnreadCount();
    void startRealtime();
    void startPolling();
    void stop();

private:
    bool m_polling = false;
    bool m_listening = false;
    bool m_panelOpen = false;
    int m_unreadCount = 0;
};

} // namespace orvo
