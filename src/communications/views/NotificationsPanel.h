#pragma once

#include "communications/TenantNotification.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class NotificationsState;
class OrvoWindowConfirmation;

// One notification of the bell's panel: the unread mark, the title in
// capitals with the guest's source badge, the sentence and the age; a click
// anywhere on it opens it, the cross (shown under the pointer) dismisses it.
class NotificationRow final : public QWidget
{
    Q_OBJECT

public:
    NotificationRow(TenantNotification notification, QWidget *parent = nullptr);

    const TenantNotification &notification() const noexcept { return m_notification; }
    void setNotification(TenantNotification notification, const QDateTime &now);
    // "LEGACY", "ORVO" or empty.
    static QString sourceBadge(const TenantNotification &notification);
    QToolButton *dismissButton() const noexcept { return m_dismiss; }
    QString shownTime() const;

signals:
    void opened();
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovered(bool hovered);
    void showCross();

    TenantNotification m_notification;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_time = nullptr;
    QToolButton *m_dismiss = nullptr;
    bool m_hovered = false;
    bool m_pressed = false;
};

// The bell's panel: a frameless tool window (it asks a question before
// clearing everything) under the bell, 380 wide, listing the notifications
// store's rows. It follows the store's panel flag; a click in another window
// of the application or Escape closes it. Every change goes through the
// store, which says when one did not land.
class NotificationsPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 380;
    static constexpr int kListMaxHeight = 430;
    static constexpr char kLoadingText[] = "Loading notifications\u2026";
    static constexpr char kFailedText[] = "Notifications could not be loaded.";
    static constexpr char kEmptyText[] = "No notifications";

    NotificationsPanel(NotificationsState &store, std::function<void(const TenantNotification &)> onNavigate,
                       QWidget *anchor);
    ~NotificationsPanel() override;

    QList<NotificationRow *> rows() const;
    // The message shown instead of the list, or empty while the list shows.
    QString message() const;
    QToolButton *markAllReadButton() const noexcept { return m_markAll; }
    QToolButton *clearAllButton() const noexcept { return m_clearAll; }
    OrvoWindowConfirmation *clearConfirmation() const noexcept { return m_clearQuestion; }
    // The store's word on a change that did not land, as shown; empty when none.
    QString notice() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void syncRows();
    void fitHeight();

    NotificationsState &m_store;
    std::function<void(const TenantNotification &)> m_onNavigate;
    QPointer<QWidget> m_anchor;
    QToolButton *m_markAll = nullptr;
    QToolButton *m_clearAll = nullptr;
    OrvoWindowConfirmation *m_clearQuestion = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<TenantNotification> m_shown;
    // The ages move on while the panel is open.
    QTimer m_ages;
    // When a row was last dismissed.
    QElapsedTimer m_lastDismiss;
};

} // namespace orvo
