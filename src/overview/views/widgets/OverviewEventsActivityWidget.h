#pragma once

#include "communications/TenantNotification.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvo {

class AppState;
class ConnectionMonitor;
class EventsState;
class NotificationsState;
class OverviewListWidgetFrame;
class OverviewState;

// "ACTIVITY": the latest guest activity (confirmations, declines, check-ins)
// of one night, the pinned event or the console's focused night, from the
// workspace inbox. New rows glow for a moment; a click (not while editing)
// opens the guest in Events.
class OverviewEventsActivityWidget : public QWidget
{
    Q_OBJECT

public:
    OverviewEventsActivityWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                 OverviewState *overview, EventsState *events, NotificationsState *notifications,
                                 ConnectionMonitor *monitor, QWidget *parent);

    OverviewListWidgetFrame *frame() const noexcept { return m_frame; }
    std::optional<QUuid> eventRead() const;
    QList<TenantNotification> activity() const;
    // Opens the event on the guest the row names; nothing changes when
    // Events may not be opened.
    bool revealGuest(const TenantNotification &notification);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    QList<QWidget *> makePages(QSize pageSize, QWidget *parent);

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<OverviewState> m_overview;
    QPointer<EventsState> m_events;
    QPointer<NotificationsState> m_notifications;
    OverviewListWidgetFrame *m_frame;
    QLabel *m_eventLine;
    QList<TenantNotification> m_shown;
    bool m_loadAsked = false;
};

} // namespace orvo
