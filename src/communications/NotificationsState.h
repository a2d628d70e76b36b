#pragma once

#include "communications/NotificationsService.h"
#include "communications/TenantNotification.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

// The workspace's notification inbox as the console sees it: the newest
// rows, the unread count, the list's load state and whether the bell's panel
// is open. Kept current by a list load on demand, a realtime channel on new
// notifications and a count poll every 30 s. Every operator action changes
// the store at once and is sent as a write: a write that did not land reloads
// the list and the count and says "Could not update notifications.".
class NotificationsState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kLoadFailedText[] = "Could not load.";
    static constexpr char kUpdateFailedText[] = "Could not update notifications.";
    static constexpr std::chrono::seconds kPollInterval{30};
    static constexpr qint64 kListLimit = 50;

    explicit NotificationsState(QObject *parent = nullptr);
    ~NotificationsState() override;

    // The backend the store reads and writes (without one, nothing is sent),
    // its realtime client, and the poll's sleep (tests shorten it).
    void setService(std::shared_ptr<NotificationsService> service) { m_service = std::move(service); }
    void setRealtime(std::function<RealtimeClient *()> realtime) { m_realtime = std::move(realtime); }
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)>;
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    const Sleep &sleep() const noexcept { return m_sleep; }

    bool hasStarted = false;
    bool polling() const noexcept { return m_polling; }
    bool listening() const noexcept { return m_channel != nullptr; }

    // --- published ---
    const QList<TenantNotification> &notifications() const noexcept { return m_notifications; }
    int unreadCount() const noexcept { return m_unreadCount; }
    void setUnreadCount(int count);
    bool isLoading() const noexcept { return m_isLoading; }
    bool isPanelOpen() const noexcept { return m_panelOpen; }
    void setPanelOpen(bool open);
    const std::optional<QString> &listError() const noexcept { return m_listError; }
    // What the last operator action came to: none while it is out or after
    // it landed, else kUpdateFailedText (or the check's word when it stayed unclear).
    // An unclear outcome's word stays, through later actions, until a list
    // read shows the server's rows in place of the change it left shown.
    const std::optional<QString> &updateError() const noexcept { return m_updateError; }
    // The kind of that outcome (refused, or unclear when the check could not
    // settle it), for the controls that depend on it; none with no error.
    const std::optional<WriteOutcome::Kind> &updateOutcome() const noexcept { return m_updateOutcome; }
    const WriteSlot &writes() const noexcept { return m_writes; }

    QList<TenantNotification> relationshipActivity() const;
    QList<TenantNotification> guestActivity() const;

    // --- live work ---
    QCoro::Task<void> refreshUnreadCount();
    void subscribe();
    void startPolling();
    void stop();

    QCoro::Task<void> loadList();
    QCoro::Task<void> markRead(TenantNotification notification);
    QCoro::Task<void> markAllRead();
    QCoro::Task<void> dismiss(TenantNotification notification);
    QCoro::Task<void> clearAll();

private:
    // One change the operator made on the rows shown: marked read, or taken
    // out (dismissed, cleared). A list or count read begun before it, or
    // while its write was still out, answers without it: the change is made
    // again on the rows that answer brings, until a read begun after it.
    struct LocalChange
    {
        quint64 serial = 0;
        bool removes = false;
        // Every row of the inbox then (mark all read, clear): every row an
        // older answer brings existed before it.
        bool everyRow = false;
        QSet<QUuid> ids;
        // Its write ended (whatever it came to).
        bool settled = false;
        // Refused: taken back, not made again.
        bool undone = false;
    };
    // Where a read begins: the last change made, and those still out.
    struct ReadStart
    {
        quint64 since = 0;
        QSet<quint64> outstanding;
    };
    quint64 recordChange(bool removes, QSet<QUuid> ids, bool everyRow = false);
    LocalChange *changeOf(quint64 serial);
    ReadStart readStart() const;
    // The changes a read that began at `start` does not hold.
    bool missesChanges(const ReadStart &start) const;
    void reapplyChanges(const ReadStart &start);

    // `undo` takes the local change back after a definite refusal, so that a
    // list that then fails to read again does not show what the server refused.
    QCoro::Task<void> write(QString key, std::function<QCoro::Task<QJsonValue>()> call,
                            std::function<QCoro::Task<bool>()> confirm, std::function<void()> undo, quint64 change);
    // Shows the rows `ids` unread again (those still listed).
    void markUnread(const QSet<QUuid> &ids);
    static QCoro::Task<void> insertReads(QPointer<NotificationsState> self, quint64 lifecycle);
    void inserted();

    std::shared_ptr<NotificationsService> m_service;
    std::function<RealtimeClient *()> m_realtime;
    Sleep m_sleep;

    QList<TenantNotification> m_notifications;
    int m_unreadCount = 0;
    bool m_isLoading = false;
    bool m_panelOpen = false;
    std::optional<QString> m_listError;
    std::optional<QString> m_updateError;
    std::optional<WriteOutcome::Kind> m_updateOutcome;
    quint64 m_listGeneration = 0;
    QList<LocalChange> m_changes;
    quint64 m_changeSerial = 0;
    quint64 m_lifecycleGeneration = 0;
    bool m_wantsLiveList = false;
    bool m_polling = false;
    bool m_insertReading = false;
    bool m_insertAgain = false;
    QPointer<RealtimeChannel> m_channel;
    QPointer<RealtimeClient> m_channelClient;
    TaskSlot m_poll;
    WriteSlot m_writes;
};

} // namespace orvo
