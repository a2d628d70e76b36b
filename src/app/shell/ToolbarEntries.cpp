#include "app/shell/ToolbarEntries.h"

#include "communications/ContextSignalBus.h"
#include "communications/TenantNotification.h"
#include "communications/screens/CommunicationsRegistration.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/NotificationsState.h"
#include "communications/views/ContextConversationsPanel.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "design/icons/OrvoSymbols.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/StockControlLook.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <utility>

namespace orvo {

NotificationsBell::NotificationsBell(NotificationsState &store, std::function<void(const TenantNotification &)> open,
                                     QWidget *parent)
    : QToolButton(parent)
    , m_store(store)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("notificationsBell"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Notifications"));
    // The badge tells the count; the symbol stays the plain bell.
    setIcon(tintedSymbolIcon(QStringLiteral("bell"), palette::entry(palette::Name::textPrimary)));
    setIconSize(QSize(15, 15));
    setToolTip(QStringLiteral("Notifications"));
    repaintOnThemeChange(this);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_store.isPanelOpen()) {
            m_store.setPanelOpen(false);
            return;
        }
        m_store.setPanelOpen(true);
        // Each opening reads the list again; the store keeps only the newest answer.
        QCoro::connect(m_store.loadList(), this, [] {});
    });
    connect(&m_store, &WorkspaceStore::changed, this, &NotificationsBell::sync);
    sync();
}

NotificationsBell::~NotificationsBell()
{
    delete m_panel;
}

QString NotificationsBell::badgeText() const
{
    const int count = m_store.unreadCount();
    if (count < 1)
        return {};
    // The badge has room for one digit.
    return count > 9 ? QStringLiteral("9+") : QString::number(count);
}

void NotificationsBell::sync()
{
    // The list's window is made when the store first opens it; the badge is the store's.
    if (!m_panel && m_store.isPanelOpen())
        m_panel = new NotificationsPanel(m_store, m_open, this);
    // The badge's count, read aloud.
    const int count = m_store.unreadCount();
    setAccessibleDescription(count > 0 ? QStringLiteral("%1 unread").arg(count) : QString());
    update();
}

void NotificationsBell::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    const QString text = badgeText();
    if (text.isEmpty())
        return;
    // The badge sits on the corner of the focus outline, which runs over it.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = monoFont(8, FontWeight::Bold);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const qreal h = 12;
    const qreal w = std::max<qreal>(h, textWidth + 6);
    const QRectF badge(width() - w, 0, w, h);
    painter.fillPath(capsulePath(badge), palette::danger());
    painter.setPen(palette::textPrimary(Appearance::Dark));
    painter.drawText(badge, Qt::AlignCenter, text);
    if (stock_look::showsKeyboardFocus(&option))
        stock_look::paintFocusOutline(&painter, QRectF(rect()), 5);
}

ContextDiscussionEntry::ContextDiscussionEntry(AppState &state, QUuid tenant, QString scope,
                                               std::function<void(const ContextDestination &)> openSource,
                                               QWidget *parent)
    : QToolButton(parent)
    , m_state(state)
    , m_tenant(tenant)
    , m_scope(std::move(scope))
    , m_openSource(std::move(openSource))
    , m_inbox(makeConversationsInbox(state, m_tenant))
{
    setObjectName(QStringLiteral("conversationsEntry"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setIcon(tintedSymbolIcon(QStringLiteral("bubble.left.and.bubble.right"), palette::entry(palette::Name::textPrimary)));
    setIconSize(QSize(15, 15));
    setToolTip(QStringLiteral("Conversations"));
    repaintOnThemeChange(this);
    connect(m_inbox.get(), &ContextConversations::changed, this, &ContextDiscussionEntry::sync);
    connect(this, &QToolButton::clicked, this, [this] { m_inbox->setVisible(!m_inbox->isVisible()); });
    // Once made, the window opens the conversations routed to it itself.
    connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, this, [this](const ContextPointer &pointer) {
        if (!m_panel)
            m_inbox->open(pointer);
    });
    sync();
}

ContextDiscussionEntry::~ContextDiscussionEntry()
{
    // The window goes before the store it shows.
    delete m_panel;
}

bool ContextDiscussionEntry::showsUnreadDot() const
{
    return m_inbox->unread() > 0;
}

void ContextDiscussionEntry::sync()
{
    // Made when the store is first made visible; it shows itself from the store.
    if (!m_panel && m_inbox->isVisible())
        m_panel = makeConversationsPanel(m_state, *m_inbox, m_openSource, this);
    setAccessibleName(QStringLiteral("Conversations, %1 unread messages").arg(m_inbox->unread()));
    update();
}

void ContextDiscussionEntry::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    if (!event->spontaneous()) {
        m_inbox->appear();
        // The inbox's window the shell's cover closed opens again as it goes.
        if (std::exchange(m_reopen, false))
            m_inbox->setVisible(true);
    }
}

void ContextDiscussionEntry::hideEvent(QHideEvent *event)
{
    QToolButton::hideEvent(event);
    // A minimised window keeps the inbox polling.
    if (!event->spontaneous()) {
        m_reopen = m_inbox->isVisible();
        m_inbox->setVisible(false);
        m_inbox->disappear();
    }
}

void ContextDiscussionEntry::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!showsUnreadDot())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::entry(palette::Name::accent).current());
    painter.drawEllipse(QRectF(width() - 7, 1, 6, 6));
}

} // namespace orvo
