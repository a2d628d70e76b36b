/*
 * Shows relationship notifications as pages of people and opens the Directory at the one clicked.
 * Each change of the inbox runs follow(), which tells the frame what state to show, stores the
 * list in m_shown and passes on its ids. The frame's scroller calls makePages() for the rows,
 * which are cut from m_shown and not from the inbox. A change in the contact book only rebuilds
 * the pages, since it affects nothing but the portraits.
 */
#include "overview/views/widgets/OverviewDirectoryRelationshipWidget.h"

#include "appstate/AppState.h"
#include "communications/NotificationsState.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/WidgetPersonMark.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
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

OverviewDirectoryRelationshipWidget::OverviewDirectoryRelationshipWidget(WidgetSize size, bool isEditing, AppState *app,
                                                                         NotificationsState *notifications,
                                                                         DirectoryState *directory,
                                                                         ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_editing(isEditing)
    , m_app(app)
    , m_notifications(notifications)
    , m_directory(directory)
{
    setObjectName(QStringLiteral("directoryRelationship"));
    QLabel *caption = themedLabel(QStringLiteral("RELATIONSHIP"), withTracking(monoFont(10, FontWeight::Bold), 0.4),
                                  kc::textMuted(), nullptr, QStringLiteral("widgetTitle"));
    m_frame = new OverviewListWidgetFrame(caption, 16, 6, QStringLiteral("No recent relationships."), monitor, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    // Set before follow() runs below, so the scroller has a maker by the time there are items to
    // page.
    m_frame->scroller()->setPageMaker([this](QSize page, QWidget *owner) { return makePages(page, owner); });
    if (m_notifications)
        connect(m_notifications, &WorkspaceStore::changed, this, &OverviewDirectoryRelationshipWidget::follow);
    // The portraits come with the contact book.
    if (m_directory)
        connect(m_directory, &DirectoryState::connectionsChanged, this, [this] { m_frame->scroller()->rebuild(); });
    follow();
}

QList<TenantNotification> OverviewDirectoryRelationshipWidget::items() const
{
    return m_notifications ? overviewRelationshipItems(m_notifications->relationshipActivity())
                           : QList<TenantNotification>{};
}

void OverviewDirectoryRelationshipWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The loads are asked for once in the widget's life. The flag goes up before they start, so
    // hiding and showing the card meanwhile doesn't start them twice.
    if (m_loadAsked || !m_app)
        return;
    m_loadAsked = true;
    if (m_notifications)
        m_app->runDetached(m_notifications->loadList());
    if (m_directory)
        m_app->runDetached(m_directory->refreshContacts(false));
}

void OverviewDirectoryRelationshipWidget::follow()
{
    if (!m_notifications) {
        m_frame->showContent({});
        return;
    }
    const QList<TenantNotification> shown = items();
    // In order: whether a load is running, its error, and whether there are items to show.
    m_frame->showContent({m_notifications->isLoading(), m_notifications->listError(), !shown.isEmpty()});
    // Stored before the ids are passed on, so pages built from then on read the new list.
    m_shown = shown;
    m_frame->noteItems(overviewNotificationIds(shown));
}

bool OverviewDirectoryRelationshipWidget::openRelationship(const TenantNotification &notification)
{
    if (!m_app)
        return false;
    // The function below holds guarded pointers and the member's ID instead of `this`, so it needs
    // neither the widget nor the notification.
    QPointer<AppState> app(m_app);
    QPointer<DirectoryState> directory(m_directory);
    const std::optional<QString> member = notification.payloadString(QStringLiteral("member_id"));
    return openFromOverview(*m_app, TovelDestination::moduleOnly(TovelModule::directory), [app, directory, member] {
        // A notification without a member ID, or with an empty one, still opens the Directory,
        // just at nobody in particular.
        if (app && directory && member && !member->isEmpty())
            app->runDetached(directory->openContact(*member));
    });
}

QList<QWidget *> OverviewDirectoryRelationshipWidget::makePages(QSize pageSize, QWidget *parent)
{
    QList<QWidget *> built;
    const auto pages = cutOverviewPages(m_shown, m_size, [](const TenantNotification &item) {
        return uuidText(item.notificationId);
    });
    const int rows = overviewRowsPerPage(m_size);
    // Whole pixels: a page 200 high with three rows would give 66 each and leave 2 over.
    const int rowHeight = pageSize.height() / rows;
    const qreal markSize = m_size == WidgetSize::s ? 36 : 32;
    // Taken once, so that all rows of a build measure their age from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Gives the reference below an empty list to bind to when there is no directory; portraits are
    // then looked up among no contacts.
    const QList<DirectoryMember> none;
    const QList<DirectoryMember> &connections = m_directory ? m_directory->connections() : none;
    for (const auto &page : pages) {
        QList<QWidget *> shown;
        for (const TenantNotification &item : page.items) {
            const QString id = uuidText(item.notificationId);
            // Read once per row, so the mark and the border agree on whether it glows.
            const bool lit = m_frame->isGlowing(id);
            OverviewWidgetRow::Parts parts;
            parts.mark = new WidgetPersonMark(overviewRelationshipPortrait(item, connections), item.guestName(),
                                              markSize, lit);
            parts.name = item.guestName();
            parts.line = overviewRelationshipLine(item, now);
            // Made without a parent; the rows are gathered and handed to overviewRowPage()
            // together with the page's parent.
            auto *row = new OverviewWidgetRow(std::move(parts), m_editing, nullptr);
            // Works the line out again for a later time. The item is captured by value, because
            // m_shown may have been replaced by then.
            m_frame->keepLineCurrent(row, [item](const QDateTime &at) { return overviewRelationshipLine(item, at); });
            row->setObjectName(QStringLiteral("relationship-") + id);
            auto *border = new OrvoRevealBorderModifier(row, lit);
            Q_UNUSED(border);
            // Holds its own copy too, so a click opens the person the row shows even if the list
            // has changed since.
            connect(row, &OverviewWidgetRow::opened, this, [this, item] { openRelationship(item); });
            shown.append(row);
        }
        built.append(overviewRowPage(page.id, shown, rowHeight, parent));
    }
    return built;
}

} // namespace orvo
