/*
 * Lists the guest notifications of one event and keeps the list in step with three stores, whose
 * changed signals all lead to follow(). That method works out the event, hands the frame its state
 * and item ids, and leaves the rows in m_shown. The frame's scroller calls makePages through the
 * page maker, which builds the row widgets from m_shown. The first show starts the loads, and a
 * click on a row goes through revealGuest to the Events module.
 */
#include "overview/views/widgets/OverviewEventsActivityWidget.h"

#include "appstate/AppState.h"
#include "communications/NotificationsState.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/feeds/OverviewEventWidgetFeed.h"
#include "overview/feeds/OverviewNotificationFeed.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetRow.h"
#include "platform/json/UuidText.h"

#include <QDateTime>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OverviewEventsActivityWidget::OverviewEventsActivityWidget(OverviewWidgetInstance instance, bool isEditing,
                                                           AppState *app, OverviewState *overview, EventsState *events,
                                                           NotificationsState *notifications,
                                                           ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_app(app)
    , m_overview(overview)
    , m_events(events)
    , m_notifications(notifications)
{
    setObjectName(QStringLiteral("eventsActivity"));
    QLabel *caption = themedLabel(QStringLiteral("ACTIVITY"), withTracking(monoFont(10, FontWeight::Bold), 0.4),
                                  kc::textMuted(), nullptr, QStringLiteral("widgetTitle"));
    m_frame = new OverviewListWidgetFrame(caption, 14, 6, QString(), monitor, this);
    m_eventLine = themedLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(), nullptr,
                              QStringLiteral("eventLine"));
    m_frame->setSubheading(m_eventLine);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    m_frame->scroller()->setPageMaker([this](QSize page, QWidget *owner) { return makePages(page, owner); });
    // The casts give the list one element type for three different stores. A store that was passed
    // as null is skipped, and the other methods test for it again.
    for (WorkspaceStore *store : {static_cast<WorkspaceStore *>(m_notifications), static_cast<WorkspaceStore *>(m_events),
                                  static_cast<WorkspaceStore *>(m_overview)}) {
        if (store)
            connect(store, &WorkspaceStore::changed, this, &OverviewEventsActivityWidget::follow);
    }
    // Fills the widget from what the stores hold already, without waiting for a first change.
    follow();
}

std::optional<QUuid> OverviewEventsActivityWidget::eventRead() const
{
    // Without an overview store there is no focused night, and the instance alone decides the
    // event.
    return overviewWidgetEvent(m_instance, m_overview ? m_overview->nightDeck().focus : std::nullopt);
}

QList<TenantNotification> OverviewEventsActivityWidget::activity() const
{
    return m_notifications ? overviewGuestActivity(m_notifications->guestActivity(), eventRead())
                           : QList<TenantNotification>{};
}

void OverviewEventsActivityWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it comes back on screen; the flag keeps the loads to
    // the first one.
    if (m_loadAsked || !m_app)
        return;
    m_loadAsked = true;
    if (m_notifications)
        m_app->runDetached(m_notifications->loadList());
    if (m_events) {
        m_events->restoreEventsFromCache();
        m_app->runDetached(m_events->loadEvents(false));
    }
}

void OverviewEventsActivityWidget::follow()
{
    const std::optional<OverviewEvent> focus = m_overview ? m_overview->nightDeck().focus : std::nullopt;
    m_eventLine->setText(overviewEventLine(m_instance, focus, m_events ? m_events->events : QList<EventRow>{}));
    const QList<TenantNotification> rows = activity();
    // With no event to read, the empty text says so, and the inbox's loading and error states are
    // left out because they would describe a list nobody asked for.
    if (!eventRead()) {
        m_frame->setEmptyText(overviewNoEventText(m_instance));
        m_frame->showContent({});
    } else {
        m_frame->setEmptyText(QStringLiteral("No recent guest activity."));
        if (m_notifications)
            m_frame->showContent({m_notifications->isLoading(), m_notifications->listError(), !rows.isEmpty()});
        else
            m_frame->showContent({});
    }
    // The rows are replaced before the frame hears of the new ids, so pages it asks for from then
    // on are built from the same rows.
    m_shown = rows;
    m_frame->noteItems(overviewNotificationIds(rows));
}

bool OverviewEventsActivityWidget::revealGuest(const TenantNotification &notification)
{
    if (!m_app || !m_events)
        return false;
    // The callback holds a weak pointer to the store and its own copy of the ids, not this widget,
    // so it still works if the widget has gone and does nothing if the store has.
    QPointer<EventsState> events(m_events);
    EventsState::GuestReveal reveal{notification.sourceId, payloadUuid(notification, QStringLiteral("member_id")),
                                    payloadUuid(notification, QStringLiteral("legacy_guest_id"))};
    return openFromOverview(*m_app, TovelDestination::moduleOnly(TovelModule::events), [events, reveal] {
        if (events)
            events->revealGuest(reveal);
    });
}

QList<QWidget *> OverviewEventsActivityWidget::makePages(QSize pageSize, QWidget *parent)
{
    QList<QWidget *> built;
    const auto pages = cutOverviewPages(m_shown, m_instance.size, [](const TenantNotification &item) {
        return uuidText(item.notificationId);
    });
    const int rows = overviewRowsPerPage(m_instance.size);
    // Whole pixels only: a page 200 high with 3 rows gives 66 each and leaves 2 over. The row
    // count must be above zero.
    const int rowHeight = pageSize.height() / rows;
    // One time is taken for the whole pass, so the lines of rows built together agree with each
    // other.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto &page : pages) {
        QList<QWidget *> shown;
        for (const TenantNotification &item : page.items) {
            const QString id = uuidText(item.notificationId);
            OverviewWidgetRow::Parts parts;
            parts.name = item.guestName();
            parts.line = overviewGuestActivityLine(item, now);
            auto *row = new OverviewWidgetRow(std::move(parts), m_editing, nullptr);
            // The item is captured by value, because the line is worked out again for later times,
            // when m_shown may hold other rows.
            m_frame->keepLineCurrent(row, [item](const QDateTime &at) { return overviewGuestActivityLine(item, at); });
            row->setObjectName(QStringLiteral("activity-") + id);
            auto *border = new OrvoRevealBorderModifier(row, m_frame->isGlowing(id));
            Q_UNUSED(border);
            // This copy keeps a click on the notification the row was built for, even after
            // follow() has replaced m_shown.
            connect(row, &OverviewWidgetRow::opened, this, [this, item] { revealGuest(item); });
            shown.append(row);
        }
        built.append(overviewRowPage(page.id, shown, rowHeight, parent));
    }
    return built;
}

} // namespace orvo
