#pragma once

#include "communications/TenantNotification.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class AppState;
class ConnectionMonitor;
class DirectoryState;
class NotificationsState;
class OverviewListWidgetFrame;

// "RELATIONSHIP": the workspace's newest relationship notifications
// (connections accepted, relationships upgraded, invites claimed, members
// approved), a page of people; a click (not while editing) opens the person
// in the Directory. Reads the inbox and the contact book (for portraits) when
// shown; the inbox keeps its list live afterwards.
class OverviewDirectoryRelationshipWidget : public QWidget
{
    Q_OBJECT

public:
    OverviewDirectoryRelationshipWidget(WidgetSize size, bool isEditing, AppState *app,
                                        NotificationsState *notifications, DirectoryState *directory,
                                        ConnectionMonitor *monitor, QWidget *parent);

    OverviewListWidgetFrame *frame() const noexcept { return m_frame; }
    QList<TenantNotification> items() const;
    // Opens the Directory, then the person the row names; nothing changes
    // when the Directory may not be opened.
    bool openRelationship(const TenantNotification &notification);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    QList<QWidget *> makePages(QSize pageSize, QWidget *parent);

    WidgetSize m_size;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<NotificationsState> m_notifications;
    QPointer<DirectoryState> m_directory;
    OverviewListWidgetFrame *m_frame;
    QList<TenantNotification> m_shown;
    bool m_loadAsked = false;
};

} // namespace orvo
