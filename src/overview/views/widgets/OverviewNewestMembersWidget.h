#pragma once

#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class AppState;
class ConnectionMonitor;
class DiscoveryState;
class OverviewListWidgetFrame;
struct DiscoveryMember;

// "NEW TO ORVO": the network's newest members from the Discovery store, a
// page of people; a click (not while editing) opens the member in Discovery.
// Asks for the newest 12 when shown; the list then changes whenever any
// screen reloads it.
class OverviewNewestMembersWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 kNewestLimit = 12;

    OverviewNewestMembersWidget(WidgetSize size, bool isEditing, AppState *app, DiscoveryState *discovery,
                                ConnectionMonitor *monitor, QWidget *parent);

    OverviewListWidgetFrame *frame() const noexcept { return m_frame; }
    // Opens the member in Discovery; the selection changes only once the
    // module may be opened.
    bool openMember(const DiscoveryMember &member);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    QList<QWidget *> makePages(QSize pageSize, QWidget *parent);

    WidgetSize m_size;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<DiscoveryState> m_discovery;
    OverviewListWidgetFrame *m_frame;
    bool m_loadAsked = false;
};

} // namespace orvo
