#include "communications/NotificationsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "communications/LiveTick.h"

#include "platform/async/SleepFor.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QTimer>

#include <algorithm>

namespace orvo {

namespace {

QList<TenantNotification> ofTypes(const QList<TenantNotification> &rows, const QSet<QString> &types)
{
    QList<TenantNotification> out;
    for (const TenantNotification &row : rows) {
        if (types.contains(row.notificationType))
            out.append(row);
    }
    return out;
}

// No row of the inbox, or no unread one, is left.
QCoro::Task<bool> noRowsLeft(std::shared_ptr<NotificationsService> service, bool unreadOnly)
{
    const auto rows = co_await service->rowCount(unreadOnly);
    co_return rows == 0;
}

// The console's own refusal (a paused session) is kept to be said.
QCoro::Task<QJsonValue> guarded(std::function<QCoro::Task<QJsonValue>()> call,
                                std::shared_ptr<std::optional<QString>> guard)
{
    try {
        QJsonValue answer = co_await call();
        co_return answer;
    } catch (...) {
        *guard = guardRefusalText(std::current_exception());
        throw;
    }
}

// Read by its id: a page of the newest rows misses a row that newer ones
// pushed past the page, and that row's absence would pass for the change.
QCoro::Task<bool> rowRead(std::shared_ptr<NotificationsService> service, QUuid id, bool gone)
{
    const QList<TenantNotification> rows = co_await service->fetchNotification(id);
    for (const TenantNotification &row : rows) {
        if (row.notificationId == id)
            co_return !gone && row.isRead;
    }
    co_return true;
}

} // namespace

NotificationsState::NotificationsState(QObject *parent)
    : WorkspaceStore(parent)
    , m_sleep(sleepFor)
{
}

NotificationsState::~NotificationsState()
{
    m_poll.cancel();
    if (m_channel && m_channelClient)
        m_channelClient->removeChannel(m_channel);
}

void NotificationsState::setUnreadCount(int count)
{
    count = std::max(count, 0);
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    emit changed();
}

void NotificationsState::setPanelOpen(bool open)
{
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    emit changed();
}

QList<TenantNotification> NotificationsState::relationshipActivity() const
{
    static const QSet<QString> types{QStringLiteral("connection_accepted"), QStringLiteral("relationship_upgraded"),
                                     QStringLiteral("member_invite_claimed"), QStringLiteral("member_approved")};
    return ofTypes(m_notifications, types);
}

QList<TenantNotification> NotificationsState::guestActivity() const
{
    static const QSet<QString> types{QStringLiteral("rsvp_confirmed"), QStringLiteral("rsvp_declined"),
                                     QStringLiteral("event_checkin")};
    return ofTypes(m_notifications, types);
}

quint64 NotificationsState::recordChange(bool removes, QSet<QUuid> ids, bool everyRow)
{
    LocalChange change;
    change.serial = ++m_changeSerial;
    change.removes = removes;
    change.everyRow = everyRow;
    change.ids = std::move(ids);
    m_changes.append(std::move(change));
    return m_changeSerial;
}

NotificationsState::LocalChange *NotificationsState::changeOf(quint64 serial)
{
    for (LocalChange &change : m_changes) {
        if (change.serial == serial)
            return &change;
    }
    return nullptr;
}

NotificationsState::ReadStart NotificationsState::readStart() const
{
    ReadStart start;
    start.since = m_changeSerial;
    for (const LocalChange &change : m_changes) {
        if (!change.settled)
            start.outstanding.insert(change.serial);
    }
    return start;
}

bool NotificationsState::missesChanges(const ReadStart &start) const
{
    return m_changeSerial != start.since || !start.outstanding.isEmpty();
}

void NotificationsState::reapplyChanges(const ReadStart &start)
{
    for (const LocalChange &change : std::as_const(m_changes)) {
        if (change.undone || (change.serial <= start.since && !start.outstanding.contains(change.serial)))
            continue;
        const auto touched = [&](const TenantNotification &row) {
            return change.everyRow || change.ids.contains(row.notificationId);
        };
        if (change.removes) {
            m_notifications.removeIf(touched);
            continue;
        }
        for (TenantNotification &row : m_notifications) {
            if (touched(row))
                row.isRead = true;
        }
    }
    // What this read holds needs no making again.
    m_changes.removeIf([&](const LocalChange &change) {
        return change.settled && change.serial <= start.since && !start.outstanding.contains(change.serial);
    });
}

QCoro::Task<void> NotificationsState::refreshUnreadCount()
{
    if (!m_service)
        co_return;
    QPointer<NotificationsState> self(this);
    const quint64 lifecycle = m_lifecycleGeneration;
    const ReadStart start = readStart();
    const std::shared_ptr<NotificationsService> service = m_service;
    std::optional<qint64> count;
    try {
        count = co_await service->unreadCount();
    } catch (...) {
    }
    // A count that may not hold the operator's latest change leaves the
    // count the change made; the next read after it corrects it.
    if (self && count && m_lifecycleGeneration == lifecycle && !missesChanges(start))
        setUnreadCount(int(std::min<qint64>(*count, std::numeric_limits<int>::max())));
}

QCoro::Task<void> NotificationsState::loadList()
{
    m_wantsLiveList = true;
    const quint64 token = ++m_listGeneration;
    m_isLoading = true;
    emit changed();
    if (!m_service)
        co_return;
    QPointer<NotificationsState> self(this);
    const std::shared_ptr<NotificationsService> service = m_service;
    const ReadStart start = readStart();
    std::optional<QList<TenantNotification>> rows;
    try {
        rows = co_await service->fetchNotifications(kListLimit, 0, false);
    } catch (...) {
    }
    if (!self || m_listGeneration != token)
        co_return;
    if (!rows) {
        m_listError = QString::fromLatin1(kLoadFailedText);
        m_isLoading = false;
        emit changed();
        co_return;
    }
    m_notifications = std::move(*rows);
    m_listError.reset();
    // The operator's changes the answer may not hold yet stay made.
    const bool missed = missesChanges(start);
    reapplyChanges(start);
    // The rows are the server's now: a change whose outcome was unclear no
    // longer shows as made (unless this read began before it was sent).
    if (m_updateOutcome == WriteOutcome::Kind::unclear && !missed) {
        m_updateOutcome.reset();
        m_updateError.reset();
    }
    emit changed();
    co_await refreshUnreadCount();
    if (self && m_listGeneration == token) {
        m_isLoading = false;
        emit changed();
    }
}

void NotificationsState::subscribe()
{
    RealtimeClient *client = m_realtime ? m_realtime() : nullptr;
    if (!client)
        return;
    if (m_channel)
        m_channelClient->removeChannel(m_channel);
    RealtimeChannel *channel = client->channel(QStringLiteral("tovel-notifications-") + uuidText(QUuid::createUuid()));
    QPointer<NotificationsState> self(this);
    channel->onPostgresChanges({PostgresChangeEvent::Insert, QStringLiteral("public"),
                                QStringLiteral("orvo_tenant_notifications"), QString()},
                               [self](const PostgresChange &) {
                                   if (self)
                                       self->inserted();
                               });
    // No retry: the count poll keeps the badge within 30 s of the server.
    connect(channel, &RealtimeChannel::statusChanged, this, [](RealtimeChannel::Status status) {
        if (status == RealtimeChannel::Status::Errored)
            diagnostic(u"Tovel notifications", QStringLiteral("subscribe failed: the channel was refused"));
    });
    m_channel = channel;
    m_channelClient = client;
    channel->subscribe();
    emit changed();
}

void NotificationsState::inserted()
{
    // One event at a time; events meanwhile fold into one more.
    if (m_insertReading) {
        m_insertAgain = true;
        return;
    }
    m_insertReading = true;
    QPointer<NotificationsState> self(this);
    const quint64 lifecycle = m_lifecycleGeneration;
    QTimer::singleShot(0, this, [self, lifecycle] { QCoro::connect(insertReads(self, lifecycle), qApp, [] {}); });
}

QCoro::Task<void> NotificationsState::insertReads(QPointer<NotificationsState> self, quint64 lifecycle)
{
    while (self && self->m_lifecycleGeneration == lifecycle) {
        self->m_insertAgain = false;
        if (self->m_panelOpen || self->m_wantsLiveList)
            co_await self->loadList();
        else
            co_await self->refreshUnreadCount();
        if (!self || !self->m_insertAgain)
            break;
    }
    if (self)
        self->m_insertReading = false;
}

void NotificationsState::startPolling()
{
    m_polling = true;
    QPointer<NotificationsState> self(this);
    m_poll.start([self](CancelToken token) {
        return liveTick(self, std::move(token), std::chrono::duration_cast<std::chrono::milliseconds>(kPollInterval),
                        &NotificationsState::refreshUnreadCount);
    });
    emit changed();
}

void NotificationsState::stop()
{
    ++m_lifecycleGeneration;
    m_panelOpen = false;
    ++m_listGeneration;
    m_notifications.clear();
    m_unreadCount = 0;
    m_isLoading = false;
    m_listError.reset();
    m_updateError.reset();
    m_updateOutcome.reset();
    m_wantsLiveList = false;
    m_changes.clear();
    hasStarted = false;
    m_poll.cancel();
    m_polling = false;
    m_writes.reset();
    if (m_channel && m_channelClient)
        m_channelClient->removeChannel(m_channel);
    m_channel = nullptr;
    m_channelClient = nullptr;
    emit changed();
}

// --- operator actions ---

QCoro::Task<void> NotificationsState::write(QString key, std::function<QCoro::Task<QJsonValue>()> call,
                                            std::function<QCoro::Task<bool>()> confirm, std::function<void()> undo,
                                            quint64 change)
{
    if (!m_service)
        co_return;
    QPointer<NotificationsState> self(this);
    const quint64 lifecycle = m_lifecycleGeneration;
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    // An earlier change whose outcome stayed unclear still shows as made: its
    // word stands until a list read shows what the server holds.
    const bool unclearBefore = m_updateOutcome == WriteOutcome::Kind::unclear;
    if (!unclearBefore) {
        m_updateError.reset();
        m_updateOutcome.reset();
    }
    auto guard = std::make_shared<std::optional<QString>>();
    // The answer goes through the common rule: `false` or success false is a refusal.
    Write<QJsonValue> write;
    write.call = [call, guard](CancelToken) { return guarded(call, guard); };
    write.confirm = [confirm](CancelToken) { return confirm(); };
    write.key = std::move(key);
    write.ticket = [this, lifecycle] { return m_lifecycleGeneration == lifecycle; };
    const WriteResult<QJsonValue> result = co_await runWrite(m_writes, std::move(write));
    if (!self)
        co_return;
    if (LocalChange *made = changeOf(change)) {
        made->settled = true;
        made->undone = !result.outcome.isApplied() && !result.outcome.isUnsettled();
    }
    if (result.outcome.isApplied()) {
        if (unclearBefore && m_updateOutcome == WriteOutcome::Kind::unclear && stillCurrent(stamp))
            co_await loadList();
        co_return;
    }
    // The console's own refusal is said even when the workspace paused
    // meanwhile, and so is what became of the change while the rows shown
    // are still this workspace's (the store paused for a lost connection
    // keeps them): they must not show as done what was not made.
    if (!result.landed && !*guard && !self->stillCurrent(stamp))
        co_return;
    // The server's truth replaces the local change.
    m_updateOutcome = result.outcome.isUnsettled() ? WriteOutcome::Kind::unclear : WriteOutcome::Kind::refused;
    if (!result.outcome.isUnsettled() && undo)
        undo();
    if (result.outcome.isUnsettled())
        m_updateError = QString::fromLatin1(WriteOutcome::kUnclearText);
    else
        m_updateError = *guard ? QString::fromLatin1(kUpdateFailedText) + QLatin1Char(' ') + **guard
                               : QString::fromLatin1(kUpdateFailedText);
    emit changed();
    if (result.landed || unclearBefore)
        co_await loadList();
    // The list could not show the server's rows: the earlier change may
    // still show as made, so its word is kept beside this one's.
    if (self && unclearBefore && m_updateOutcome == WriteOutcome::Kind::refused && m_listError) {
        m_updateOutcome = WriteOutcome::Kind::unclear;
        m_updateError = *m_updateError + QLatin1Char(' ') + QString::fromLatin1(WriteOutcome::kUnclearText);
        emit changed();
    }
}

QCoro::Task<void> NotificationsState::markRead(TenantNotification notification)
{
    if (notification.isRead)
        co_return;
    for (TenantNotification &row : m_notifications) {
        if (row.notificationId == notification.notificationId) {
            row.isRead = true;
            break;
        }
    }
    m_unreadCount = std::max(0, m_unreadCount - 1);
    const quint64 change = recordChange(false, {notification.notificationId});
    emit changed();
    const std::shared_ptr<NotificationsService> service = m_service;
    const QUuid id = notification.notificationId;
    // Locals: GCC 12 may destroy a co_await operand's temporaries twice.
    std::function<QCoro::Task<QJsonValue>()> call = [service, id] { return service->markRead(id); };
    std::function<QCoro::Task<bool>()> confirm = [service, id] { return rowRead(service, id, false); };
    std::function<void()> undo = [this, id] { markUnread({id}); };
    QCoro::Task<void> written
        = write(QStringLiteral("mark:") + uuidText(id), std::move(call), std::move(confirm), std::move(undo), change);
    co_await std::move(written);
}

void NotificationsState::markUnread(const QSet<QUuid> &ids)
{
    for (TenantNotification &row : m_notifications) {
        if (row.isRead && ids.contains(row.notificationId)) {
            row.isRead = false;
            ++m_unreadCount;
        }
    }
    emit changed();
}

QCoro::Task<void> NotificationsState::markAllRead()
{
    QSet<QUuid> marked;
    for (TenantNotification &row : m_notifications) {
        if (!row.isRead)
            marked.insert(row.notificationId);
        row.isRead = true;
    }
    m_unreadCount = 0;
    const quint64 change = recordChange(false, marked, true);
    emit changed();
    const std::shared_ptr<NotificationsService> service = m_service;
    // Locals: GCC 12 may destroy a co_await operand's temporaries twice.
    std::function<QCoro::Task<QJsonValue>()> call = [service] { return service->markAllOperationalRead(); };
    std::function<QCoro::Task<bool>()> confirm = [service] { return noRowsLeft(service, true); };
    std::function<void()> undo = [this, marked] { markUnread(marked); };
    QCoro::Task<void> written
        = write(QStringLiteral("mark-all"), std::move(call), std::move(confirm), std::move(undo), change);
    co_await std::move(written);
}

QCoro::Task<void> NotificationsState::dismiss(TenantNotification notification)
{
    const qsizetype at = std::distance(m_notifications.cbegin(),
                                       std::find_if(m_notifications.cbegin(), m_notifications.cend(),
                                                    [&](const TenantNotification &row) {
                                                        return row.notificationId == notification.notificationId;
                                                    }));
    m_notifications.removeIf(
        [&](const TenantNotification &row) { return row.notificationId == notification.notificationId; });
    if (!notification.isRead)
        m_unreadCount = std::max(0, m_unreadCount - 1);
    const quint64 change = recordChange(true, {notification.notificationId});
    emit changed();
    const std::shared_ptr<NotificationsService> service = m_service;
    const QUuid id = notification.notificationId;
    // Locals: GCC 12 may destroy a co_await operand's temporaries twice.
    std::function<QCoro::Task<QJsonValue>()> call = [service, id] { return service->remove(id); };
    std::function<QCoro::Task<bool>()> confirm = [service, id] { return rowRead(service, id, true); };
    std::function<void()> undo = [this, notification, at] {
        for (const TenantNotification &row : std::as_const(m_notifications)) {
            if (row.notificationId == notification.notificationId)
                return;
        }
        m_notifications.insert(std::min(at, m_notifications.size()), notification);
        if (!notification.isRead)
            ++m_unreadCount;
        emit changed();
    };
    QCoro::Task<void> written = write(QStringLiteral("dismiss:") + uuidText(id), std::move(call), std::move(confirm),
                                      std::move(undo), change);
    co_await std::move(written);
}

QCoro::Task<void> NotificationsState::clearAll()
{
    ++m_listGeneration;
    m_isLoading = false;
    const QList<TenantNotification> cleared = m_notifications;
    const int unread = m_unreadCount;
    QSet<QUuid> ids;
    for (const TenantNotification &row : cleared)
        ids.insert(row.notificationId);
    m_notifications.clear();
    m_unreadCount = 0;
    const quint64 change = recordChange(true, ids, true);
    emit changed();
    const std::shared_ptr<NotificationsService> service = m_service;
    // Locals: GCC 12 may destroy a co_await operand's temporaries twice.
    std::function<QCoro::Task<QJsonValue>()> call = [service] { return service->clearOperational(); };
    std::function<QCoro::Task<bool>()> confirm = [service] { return noRowsLeft(service, false); };
    // Only over a list nothing has filled since.
    std::function<void()> undo = [this, cleared, unread] {
        if (!m_notifications.isEmpty())
            return;
        m_notifications = cleared;
        m_unreadCount = unread;
        emit changed();
    };
    QCoro::Task<void> written
        = write(QStringLiteral("clear"), std::move(call), std::move(confirm), std::move(undo), change);
    co_await std::move(written);
}

} // namespace orvo
