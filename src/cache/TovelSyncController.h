#pragma once

#include "platform/async/TaskSlot.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace orvo {

class RealtimeChannel;
class RealtimeClient;
struct PostgresChange;

// Keeps the open workspace's read cache in step with the backend: runs the
// workspace's refresh callback on request, one refresh at a time (requests
// during a run are folded into one more run, their force flags ORed). The
// requests come from callers, from a tick (not forced) and from two realtime
// channels of nudges (forced): relationship notifications and member nudges
// of the workspace. One per workspace session. GUI thread.
class TovelSyncController : public QObject
{
    Q_OBJECT

public:
    using Refresh = std::function<QCoro::Task<void>(bool force)>;
    // The realtime client the nudges arrive on; none runs without nudges.
    using RealtimeLookup = std::function<RealtimeClient *()>;

    static constexpr std::chrono::milliseconds kTickInterval{60000};
    // Notification types that change the workspace's network.
    static bool isNudgingNotification(const QString &type);

    explicit TovelSyncController(QObject *parent = nullptr);
    ~TovelSyncController() override;

    void setRealtime(RealtimeLookup lookup) { m_realtimeLookup = std::move(lookup); }

    // Serves `tenantId` with `refresh`: starts the tick and opens both
    // channels (new names on every start). A running controller is stopped
    // first. Requests no refresh by itself.
    void start(QUuid tenantId, Refresh refresh);
    // Cancels its work, leaves its channels and forgets the workspace, the
    // refresh callback and its focus and force marks. Safe to call when
    // nothing runs. A refresh already running runs to its end.
    void stop();
    void requestRefresh(bool force);

    void setFocus(bool directory, bool events);
    bool directoryFocused() const noexcept { return m_directoryFocused; }
    bool eventsFocused() const noexcept { return m_eventsFocused; }

    bool isRunning() const noexcept { return m_tenantId.has_value(); }
    const std::optional<QUuid> &tenantId() const noexcept { return m_tenantId; }
    bool isRefreshing() const noexcept { return m_run.isRunning(); }
    RealtimeChannel *relationshipChannel() const;
    RealtimeChannel *memberNudgeChannel() const;

    // The tick's period and the wall clock that names the channels;
    // replaceable in tests.
    std::chrono::milliseconds tickInterval = kTickInterval;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    void cancelAll();
    void startTick();
    void subscribeRelationshipNudges(RealtimeClient *client);
    void subscribeMemberNudges(RealtimeClient *client);
    // Follows the channel's joins; a failed one is written once and the
    // channel is left until the next start.
    void watchSubscription(RealtimeChannel *channel, const QString &what);
    void relationshipChange(const PostgresChange &change);
    static QCoro::Task<void> drain(TovelSyncController *self, Refresh refresh, CancelToken token);
    static QCoro::Task<void> tick(QPointer<TovelSyncController> self, std::chrono::milliseconds interval,
                                  CancelToken token);

    RealtimeLookup m_realtimeLookup;
    QPointer<RealtimeClient> m_client;
    QPointer<RealtimeChannel> m_relationshipChannel;
    QPointer<RealtimeChannel> m_memberNudgeChannel;
    std::optional<QUuid> m_tenantId;
    Refresh m_refresh;
    std::optional<bool> m_queued; // a request waiting for the running refresh, with its force flag
    bool m_directoryFocused = false;
    bool m_eventsFocused = false;
    // Last: their runs are cancelled first when the controller goes away.
    TaskSlot m_tick;
    TaskSlot m_run;
};

} // namespace orvo
