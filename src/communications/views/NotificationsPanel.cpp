#include "communications/views/NotificationsPanel.h"

#include "communications/NotificationsState.h"
#include "communications/views/PanelWindow.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "workspace/WriteOutcome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

QToolButton *headerButton(const QString &text, DynamicColor ink, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(text);
    button->setFont(monoFont(9, FontWeight::Medium));
    setThemedInk(button, ink);
    return button;
}

// Server text shown in a label as typed.
QLabel *plainLabel(const QFont &font, DynamicColor color, QWidget *parent, const QString &name)
{
    QLabel *label = themedLabel(QString(), font, color, parent, name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- a row ---

NotificationRow::NotificationRow(TenantNotification notification, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notification-row"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    // The unread mark is painted in the left margin.
    row->setContentsMargins(16 + 6 + 8, 8, 16, 8);
    row->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    m_title = plainLabel(monoFont(11, FontWeight::Bold), kc::textPrimary(), this, QStringLiteral("notification-title"));
    tags->addWidget(m_title);
    m_badge = plainLabel(monoFont(8, FontWeight::Bold), kc::textSecondary(), this, QStringLiteral("notification-source"));
    m_badge->setContentsMargins(4, 1, 4, 1);
    setThemedPlate(m_badge, ThemedPlate{palette::entry(palette::Name::surfaceRaised), kc::strokeStrong(), 3});
    tags->addWidget(m_badge);
    tags->addStretch(1);
    column->addLayout(tags);
    m_body = plainLabel(interFont(12), kc::textPrimary(), this, QStringLiteral("notification-body"));
    m_body->setWordWrap(true);
    column->addWidget(m_body);
    m_time = plainLabel(monoFont(9), kc::textSecondary(), this, QStringLiteral("notification-time"));
    column->addWidget(m_time);
    row->addLayout(column, 1);
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("notification-dismiss"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setFixedSize(18, 18);
    m_dismiss->setIconSize(QSize(9, 9));
    m_dismiss->setToolTip(QStringLiteral("Dismiss"));
    connect(m_dismiss, &QToolButton::clicked, this, &NotificationRow::dismissed);
    m_dismiss->installEventFilter(this);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);
    repaintOnThemeChange(this);
    setHovered(false);
    setNotification(std::move(notification), QDateTime::currentDateTimeUtc());
}

QString NotificationRow::sourceBadge(const TenantNotification &notification)
{
    const std::optional<TenantNotification::GuestTrack> track = notification.guestTrack();
    if (!track)
        return {};
    return *track == TenantNotification::GuestTrack::legacy ? QStringLiteral("LEGACY") : QStringLiteral("ORVO");
}

void NotificationRow::setNotification(TenantNotification notification, const QDateTime &now)
{
    m_notification = std::move(notification);
    const QString title = m_notification.title();
    const QString body = m_notification.body();
    m_title->setText(title.toUpper());
    const QString badge = sourceBadge(m_notification);
    m_badge->setText(badge);
    m_badge->setVisible(!badge.isEmpty());
    m_body->setText(body);
    m_time->setText(m_notification.relativeTime(now));
    setAccessibleName(title);
    setAccessibleDescription(body);
    // A screen reader going down the crosses hears which one each removes.
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss: ") + title);
    // Two of one kind ("RSVP Confirmed") are told apart by what each says.
    m_dismiss->setAccessibleDescription(body + QStringLiteral(", ") + m_time->text());
    update();
}

QString NotificationRow::shownTime() const
{
    return m_time->text();
}

void NotificationRow::setHovered(bool hovered)
{
    m_hovered = hovered;
    showCross();
    update();
}

void NotificationRow::showCross()
{
    // Keeps its place while hidden, so the text does not move under the
    // pointer; shown too while the keyboard is on it, or its ring rings nothing.
    const bool shown = m_hovered || m_dismiss->hasFocus();
    m_dismiss->setIcon(shown ? tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()) : QIcon());
}

bool NotificationRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dismiss && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        showCross();
    return QWidget::eventFilter(watched, event);
}

void NotificationRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void NotificationRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void NotificationRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NotificationRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click) {
        event->accept();
        emit opened();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NotificationRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = kc::textPrimary().current();
    if (m_hovered)
        painter.fillRect(rect(), kc::textPrimaryWash().current());
    if (!m_notification.isRead) {
        QColor wash = ink;
        wash.setAlphaF(0.04);
        painter.fillRect(rect(), wash);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kc::green().current());
        painter.drawEllipse(QRectF(16, 8 + 5, 6, 6));
    }
    QColor rule = kc::strokeStrong().current();
    rule.setAlphaF(rule.alphaF() * 0.5);
    painter.setPen(QPen(rule, 1));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

// --- the panel ---

NotificationsPanel::NotificationsPanel(NotificationsState &store,
                                       std::function<void(const TenantNotification &)> onNavigate, QWidget *anchor)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_store(store)
    , m_onNavigate(std::move(onNavigate))
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("notifications-panel"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    // Inside the panel's outline.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(8);
    headerRow->addWidget(themedLabel(QStringLiteral("// NOTIFICATIONS"), monoFont(10, FontWeight::Bold), kc::textPrimary(),
                                     header, QStringLiteral("notifications-title")));
    headerRow->addStretch(1);
    m_markAll = headerButton(QStringLiteral("MARK ALL READ"), kc::blue(), header, QStringLiteral("notifications-mark-all"));
    connect(m_markAll, &QToolButton::clicked, this, [this] { QCoro::connect(m_store.markAllRead(), this, [] {}); });
    headerRow->addWidget(m_markAll);
    m_clearAll = headerButton(QStringLiteral("CLEAR ALL"), kc::textSecondary(), header, QStringLiteral("notifications-clear"));
    headerRow->addWidget(m_clearAll);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    // Clearing cannot be taken back: the operator says so first.
    m_clearQuestion = new OrvoWindowConfirmation(this, QStringLiteral("Clear all notifications?"),
                                                 QStringLiteral("Every notification is removed from the inbox."),
                                                 QStringLiteral("Clear All"), QStringLiteral("Cancel"), true);
    connect(m_clearAll, &QToolButton::clicked, this, [this] { m_clearQuestion->setPresented(true); });
    connect(m_clearQuestion, &OrvoWindowConfirmation::confirmed, this,
            [this] { QCoro::connect(m_store.clearAll(), this, [] {}); });

    m_notice = themedLabel(QString(), interFont(11), kc::textSecondary(), this, QStringLiteral("notifications-notice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(16, 8, 16, 8);
    column->addWidget(m_notice);

    m_message = themedLabel(QString(), interFont(13), kc::textSecondary(), this, QStringLiteral("notifications-message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(0, 28, 0, 28);
    column->addWidget(m_message);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("notifications-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedWidth(kWidth - 2);
    setThemedBackground(m_scroll->viewport(), kc::surfaceRaised());
    m_list = new QWidget;
    setThemedBackground(m_list, kc::surfaceRaised());
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll);

    m_ages.setInterval(60'000);
    connect(&m_ages, &QTimer::timeout, this, [this] {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (NotificationRow *row : rows())
            row->setNotification(row->notification(), now);
    });
    connect(&m_store, &WorkspaceStore::changed, this, &NotificationsPanel::sync);
    qApp->installEventFilter(this);
    repaintOnThemeChange(this);
    sync();
}

NotificationsPanel::~NotificationsPanel()
{
    qApp->removeEventFilter(this);
}

QList<NotificationRow *> NotificationsPanel::rows() const
{
    return panel_window::rowsOf<NotificationRow>(*m_listLayout);
}

QString NotificationsPanel::message() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

QString NotificationsPanel::notice() const
{
    return m_notice->isHidden() ? QString() : m_notice->text();
}

void NotificationsPanel::sync()
{
    const bool empty = m_store.notifications().isEmpty();
    // A change left unclear keeps its control, so the operator can settle it
    // even when the rows already look done.
    const bool unclear = m_store.updateOutcome() == WriteOutcome::Kind::unclear;
    m_markAll->setVisible((m_store.unreadCount() > 0 && !empty) || unclear);
    m_clearAll->setVisible(!empty || unclear);
    m_notice->setText(m_store.updateError().value_or(QString()));
    m_notice->setVisible(m_store.updateError().has_value());
    const QString message = !empty                           ? QString()
                            : m_store.isLoading()            ? QString::fromLatin1(kLoadingText)
                            : m_store.listError().has_value() ? QString::fromLatin1(kFailedText)
                                                              : QString::fromLatin1(kEmptyText);
    m_message->setText(message);
    m_message->setVisible(empty);
    m_scroll->setVisible(!empty);
    syncRows();

    if (m_store.isPanelOpen() && !isVisible()) {
        fitHeight();
        layout()->activate();
        adjustSize();
        if (m_anchor)
            panel_window::placeUnder(*this, *m_anchor, size());
        show();
        raise();
        m_ages.start();
    } else if (!m_store.isPanelOpen() && isVisible()) {
        m_clearQuestion->setPresented(false);
        hide();
    }
}

void NotificationsPanel::syncRows()
{
    const QList<TenantNotification> &items = m_store.notifications();
    if (items == m_shown)
        return;
    m_shown = items;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<NotificationRow *> shownRows = rows();
    while (shownRows.size() > items.size()) {
        NotificationRow *row = shownRows.takeLast();
        m_listLayout->removeWidget(row);
        row->hide();
        // Later: it may be the row whose click asked for this change.
        row->deleteLater();
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i < shownRows.size()) {
            shownRows[i]->setNotification(items[i], now);
            continue;
        }
        auto *row = new NotificationRow(items[i], m_list);
        connect(row, &NotificationRow::opened, this, [this, row] {
            const TenantNotification notification = row->notification();
            QCoro::connect(m_store.markRead(notification), this, [] {});
            m_store.setPanelOpen(false);
            if (m_onNavigate)
                m_onNavigate(notification);
        });
        connect(row, &NotificationRow::dismissed, this, [this, row] {
            // The second press of a double click lands on the row that moved up
            // under the pointer: it dismisses nothing more.
            if (m_lastDismiss.isValid() && m_lastDismiss.elapsed() < QApplication::doubleClickInterval())
                return;
            m_lastDismiss.start();
            QCoro::connect(m_store.dismiss(row->notification()), this, [] {});
        });
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
    }
    fitHeight();
}

void NotificationsPanel::fitHeight()
{
    // As tall as a short list, at most 430 points (rows wrap their sentence
    // to the panel's width).
    int content = 0;
    for (NotificationRow *row : rows())
        content += row->hasHeightForWidth() ? row->heightForWidth(kWidth) : row->sizeHint().height();
    m_scroll->setFixedHeight(std::clamp(content, 1, kListMaxHeight));
}

bool NotificationsPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A press in another window of the application closes the panel, but
    // not while it asks its question, nor a press on the bell (which toggles).
    if (!m_clearQuestion->isPresented() && panel_window::pressedElsewhere(*this, m_anchor, watched, event))
        m_store.setPanelOpen(false);
    return QWidget::eventFilter(watched, event);
}

void NotificationsPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_store.setPanelOpen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotificationsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rows arriving after it opened make it taller: it stays under the bell,
    // whole on the bell's screen.
    if (isVisible() && m_anchor)
        panel_window::placeUnder(*this, *m_anchor, size());
}

void NotificationsPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_ages.stop();
    // Closed by itself: the store follows.
    if (!event->spontaneous() && m_store.isPanelOpen())
        m_store.setPanelOpen(false);
}

void NotificationsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kc::surfaceRaised().current());
    painter.setPen(kc::strokeStrong().current());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace orvo
