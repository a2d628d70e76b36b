#include "communications/NotificationsState.h"

#include <algorithm>

namespace orvo {

void NotificationsState::setUnreadCount(int count)
{
    count = std::max(count, 0);
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    emit changed();
}

void NotificationsState::setPanelOpen(bool open)
{
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    emit changed();
}

QCoro::Task<void> NotificationsState::loadUnreadCount()
{
    co_return;
}

void NotificationsState::startRealtime()
{
    m_listening = true;
    emit changed();
}

void NotificationsState::startPolling()
{
    m_polling = true;
    emit changed();
}

void NotificationsState::stop()
{
    hasStarted = false;
    m_polling = false;
    m_listening = false;
    m_panelOpen = false;
    m_unreadCount = 0;
    emit changed();
}

} // namespace orvo
