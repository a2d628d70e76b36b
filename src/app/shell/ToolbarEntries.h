#pragma once

#include "communications/ContextDestination.h"
#include "communications/views/ContextConversationsPanel.h"

#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QUuid>

#include <functional>

class QFrame;

namespace orvo {

class AppState;
class NotificationsState;
struct TenantNotification;

// A toolbar symbol button that opens a small panel under itself. The panels
// are placeholders until the inbox and the notification list land.
class ToolbarPanelButton : public QToolButton
{
    Q_OBJECT

public:
    ToolbarPanelButton(const QString &symbol, const QString &panelTitle, QWidget *parent = nullptr);
    ~ToolbarPanelButton() override;

    // The panel while it exists (it is made on first open).
    QFrame *panel() const { return m_panel; }
    bool isPanelShown() const;

protected:
    void showPanel(bool shown);
    // Called when the panel closes by itself (a click outside it).
    virtual void panelClosed() {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_panelTitle;
    QPointer<QFrame> m_panel;
    // The panel's identity for the event filter, which also sees the panel's
    // last events while it is destroyed (no longer a QFrame, so m_panel may
    // not be read then).
    const QObject *m_panelObject = nullptr;
};

// The bell: the unread count of the notifications store as a badge, and the
// store's panel. open is the action for a notification the operator opens.
class NotificationsBell final : public ToolbarPanelButton
{
    Q_OBJECT

public:
    NotificationsBell(NotificationsState &store, std::function<void(const TenantNotification &)> open,
                      QWidget *parent = nullptr);
    ~NotificationsBell() override;

    // The badge's text; empty while nothing is unread.
    QString badgeText() const;
    const std::function<void(const TenantNotification &)> &openAction() const noexcept { return m_open; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void panelClosed() override;

private:
    void sync();

    NotificationsState &m_store;
    std::function<void(const TenantNotification &)> m_open;
};

// The conversations inbox entry of one workspace and scope; the shell makes a
// new one whenever the workspace identity changes, so nothing carries over.
// A green dot while the inbox's page counts unread messages; a click opens or
// closes the inbox under it. While it is on screen the inbox reads its page
// every 10 s.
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
    ContextConversationsPanel *panel() const noexcept { return m_panel; }
    bool showsUnreadDot() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    QUuid m_tenant;
    QString m_scope;
    std::function<void(const ContextDestination &)> m_openSource;
    QPointer<ContextConversationsPanel> m_panel;
};

} // namespace orvo
