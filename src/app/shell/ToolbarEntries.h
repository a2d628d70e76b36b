#pragma once

#include "communications/ContextDestination.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/NotificationsPanel.h"

#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QUuid>

#include <functional>
#include <memory>


namespace orvo {

class AppState;
class NotificationsState;
struct TenantNotification;

// The bell: the unread count of the notifications store as a badge; a click
// opens the store's panel under it (reading the list again) or closes it.
// The panel is made the first time the store opens it.
// open is the action for a notification the operator opens.
class NotificationsBell final : public QToolButton
{
    Q_OBJECT

public:
    NotificationsBell(NotificationsState &store, std::function<void(const TenantNotification &)> open,
                      QWidget *parent = nullptr);
    ~NotificationsBell() override;

    // The badge's text; empty while nothing is unread.
    QString badgeText() const;
    const std::function<void(const TenantNotification &)> &openAction() const noexcept { return m_open; }
    // Null until the panel is first opened.
    NotificationsPanel *panel() const noexcept { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    NotificationsState &m_store;
    std::function<void(const TenantNotification &)> m_open;
    QPointer<NotificationsPanel> m_panel;
};

// The conversations inbox entry of one workspace and scope; the shell makes a
// new one whenever the workspace identity changes, so nothing carries over.
// A green dot while the inbox's page counts unread messages; a click opens or
// closes the inbox under it. While it is on screen the inbox reads its page
// every 10 s. The entry keeps the inbox's store, which feeds the dot; its
// window is made the first time the store is made visible (a click, a route).
class ContextDiscussionEntry final : public QToolButton
{
    Q_OBJECT

public:
    ContextDiscussionEntry(AppState &state, QUuid tenant, QString scope,
                           std::function<void(const ContextDestination &)> openSource, QWidget *parent = nullptr);
    ~ContextDiscussionEntry() override;

    const QUuid &tenant() const noexcept { return m_tenant; }
    const QString &scope() const noexcept { return m_scope; }
    const std::function<void(const ContextDestination &)> &openSource() const noexcept { return m_openSource; }
    ContextConversations &inbox() const noexcept { return *m_inbox; }
    // The inbox's window; null until it is first opened.
    ContextConversationsPanel *panel() const noexcept { return m_panel; }
    bool showsUnreadDot() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    AppState &m_state;
    QUuid m_tenant;
    QString m_scope;
    std::function<void(const ContextDestination &)> m_openSource;
    std::unique_ptr<ContextConversations> m_inbox;
    bool m_reopen = false; // the inbox's window was open as the shell was hidden
    QPointer<ContextConversationsPanel> m_panel;
};

} // namespace orvo
