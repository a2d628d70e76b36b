#pragma once

#include "appstate/TenantContext.h"
#include "cache/TovelSyncController.h"
#include "platform/async/TaskSlot.h"
#include "workspace/AreaRegistration.h"
#include "workspace/ModuleRegistry.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

class AppState;
class CallSheetState;
class ConnectionMonitor;
class DirectoryState;
class DiscoveryState;
class EventsState;
class NotificationsState;
class OperatorPortraitStore;
class OutcomesState;
class PublishingState;
class RealtimeClient;
class SamplesOverviewState;
class SamplesState;
class SettingsState;
class TovelImageCache;
class TovelRequestDisposition;

// Everything one signed-in workspace runs, without any widget: its module
// stores, its module registry, the connection monitor, the cache sync and the
// standing watch. The root makes one per workspace identity, from that
// workspace's own finished context, and the shell view only shows it.
//
// Live work runs only while the session is on screen (between appear() and
// disappear()), the gate is open, the backend session active and the ready
// phase belongs to this session's identity; every gate change starts or stops
// it here, in one place: its own, and each area's through the lifecycle hooks
// of the area's registration (the notifications, the Samples feed, ...). A
// welcome-photo session runs none of it.
class WorkspaceSession final : public QObject
{
    Q_OBJECT

public:
    // `realtime` follows the connection; none looks up the process's backend
    // client when the monitor first starts.
    WorkspaceSession(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor = std::nullopt,
                     RealtimeClient *realtime = nullptr, QObject *parent = nullptr);
    ~WorkspaceSession() override;

    AppState &appState() const noexcept { return m_state; }
    const TenantContext &context() const noexcept { return m_context; }
    const QString &identity() const noexcept { return m_identity; }
    const std::optional<QUuid> &welcomeActor() const noexcept { return m_welcomeActor; }
    bool isWelcomePhoto() const noexcept { return m_welcomeActor.has_value(); }
    // Takes a refreshed context of the same identity in place.
    void setContext(TenantContext context);

    SamplesState &samplesState() const { return *m_samples; }
    // The Overview's Samples summary (started and stopped by the Overview).
    SamplesOverviewState &samplesOverview() const { return *m_samplesOverview; }
    OperatorPortraitStore &operatorPortraits() const { return *m_portraits; }
    DirectoryState &directoryState() const { return *m_directory; }
    DiscoveryState &discoveryState() const { return *m_discovery; }
    EventsState &eventsState() const { return *m_events; }
    OutcomesState &outcomesState() const { return *m_outcomes; }
    SettingsState &settingsState() const { return *m_settings; }
    PublishingState &publishingState() const { return *m_publishing; }
    CallSheetState &callSheetState() const { return *m_callSheets; }
    NotificationsState &notificationsState() const { return *m_notifications; }
    ConnectionMonitor &connectionMonitor() const { return *m_monitor; }
    TovelSyncController &sync() noexcept { return m_sync; }
    // The remote images of the workspace's views (memory and disk, under the
    // cache folder's "image-cache", one sub-folder per open tenant); made on
    // first use. Throws std::runtime_error when the cache folder cannot be used.
    TovelImageCache &imageCache();
    const ModuleRegistry &modules() const noexcept { return m_modules; }
    ModuleRegistry &modules() noexcept { return m_modules; }

    // The shell came on screen / left it.
    void appear();
    void disappear();
    bool isOnScreen() const noexcept { return m_onScreen; }
    // Whether any live work runs: monitor, sync, standing watch or an area's (notifications, the Samples feed).
    bool hasLiveWork() const;

    // Lifecycle steps, also run by the session's own observers.
    void sessionGateDidChange();
    QCoro::Task<void> workspaceRefresh(bool force);
    void appDidBecomeActive();

    // Monotonic seconds (the Samples feed's read times use the same clock)
    // and wall-clock time (cache freshness); replaceable in tests.
    std::function<double()> uptime;
    std::function<QDateTime()> now;

private:
    void observeState();
    bool liveWorkAllowed() const;
    void startLiveWork();
    void runWorkspaceTask();
    void startWorkspaceSync();
    void teardown(AreaLiveStop why);
    void stopAllLiveWork();
    void moduleFocusDidChange();
    bool sessionActive() const;
    // Calls one lifecycle hook of every area that set it, in the areas' order.
    template <typename Hook, typename... Args>
    void forEachArea(Hook AreaLifecycle::*hook, Args... args);

    AppState &m_state;
    TenantContext m_context;
    QString m_identity;
    std::optional<QUuid> m_welcomeActor;

    SamplesState *m_samples = nullptr;
    SamplesOverviewState *m_samplesOverview = nullptr;
    OperatorPortraitStore *m_portraits = nullptr;
    DirectoryState *m_directory = nullptr;
    DiscoveryState *m_discovery = nullptr;
    EventsState *m_events = nullptr;
    OutcomesState *m_outcomes = nullptr;
    SettingsState *m_settings = nullptr;
    PublishingState *m_publishing = nullptr;
    CallSheetState *m_callSheets = nullptr;
    NotificationsState *m_notifications = nullptr;
    ConnectionMonitor *m_monitor = nullptr;
    ModuleRegistry m_modules;
    // Each area's live work, in the areas' order.
    std::vector<AreaLifecycle> m_areas;

    bool m_onScreen = false;

    TovelImageCache *m_images = nullptr;

    // Last: cancelled first when the session goes away, while the stores exist.
    TovelSyncController m_sync;
};

} // namespace orvo
