#pragma once

#include "app/shell/stores/ShellStore.h"
#include "app/state/TenantContext.h"
#include "app/state/TovelCalendarRoute.h"
#include "backend/TovelModule.h"
#include "platform/backend/BackendHttp.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QStackedWidget;

namespace orvo {

class AppState;
class CallSheetState;
class ChromeLabelButton;
class DirectoryState;
class DiscoveryState;
class EventsState;
class ModuleContentView;
class NotificationsState;
class OperatorPortraitStore;
class OutcomesState;
class PublishingState;
class SamplesState;
class SessionSheet;
class SettingsState;
class ShellBannerStack;
class SidebarView;
class TovelRequestDisposition;
struct CallSheetRead;
struct ContextDestination;
struct TenantNotification;

// Reads one call sheet ("orvo_verify_call_sheet_read") of the route's tenant.
QCoro::Task<CallSheetRead> fetchCallSheetRead(BackendHttp supabase, QUuid id, TovelCalendarRoute route);

// A shoot day opened from the work calendar, shown as the shoot-day sheet.
struct CalendarShootTarget
{
    QUuid id;
    QString date;
    TovelCalendarRoute route;
    qint64 generation = 0;
    bool operator==(const CalendarShootTarget &) const = default;
};

// The root view of a signed-in workspace: owns the workspace's module
// stores, shows the banners, sidebar, toolbar and module host, starts and
// stops the workspace's live services with the session gate, and routes
// destinations, notifications, conversations and work-calendar records.
// With a welcome actor it shows the welcome-photo step instead, and runs none
// of its hooks.
class TovelShellView final : public QWidget
{
    Q_OBJECT

public:
    TovelShellView(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor = std::nullopt,
                   QWidget *parent = nullptr);
    ~TovelShellView() override;

    const TenantContext &context() const noexcept { return m_context; }
    const std::optional<QUuid> &welcomeActor() const noexcept { return m_welcomeActor; }
    bool isWelcomePhoto() const noexcept { return m_welcomeActor.has_value(); }
    // Takes a refreshed context of the same identity in place.
    void setContext(TenantContext context);
    static QString tenantTitle(const TenantContext &context);

    // The owned stores.
    SamplesState &samplesState() const { return *m_samples; }
    OperatorPortraitStore &operatorPortraits() const { return *m_portraits; }
    DirectoryState &directoryState() const { return *m_directory; }
    DiscoveryState &discoveryState() const { return *m_discovery; }
    EventsState &eventsState() const { return *m_events; }
    OutcomesState &outcomesState() const { return *m_outcomes; }
    SettingsState &settingsState() const { return *m_settings; }
    PublishingState &publishingState() const { return *m_publishing; }
    CallSheetState &callSheetState() const { return *m_callSheets; }
    NotificationsState &notificationsState() const { return *m_notifications; }
    const std::optional<CalendarShootTarget> &calendarShoot() const noexcept { return m_calendarShoot; }
    SessionSheet &shootSheet() const { return *m_shootSheet; }
    SidebarView *sidebar() const { return m_sidebar; }
    QWidget *workspaceColumn() const;
    // Records the store and service calls of this shell, in order.
    void recordCalls(ShellCallLog *log);
    // The toolbar and, inside it, the slot where the conversations and
    // notifications entries go.
    QWidget *toolbar() const { return m_toolbar; }
    QWidget *topBarSlot() const { return m_topBarSlot; }
    // The full-screen Events overlays over the frame; null while not shown.
    QWidget *seatingOverlay() const;
    QWidget *doorModeOverlay() const;

    // Routing (main thread).
    bool switchToModule(TovelModule module);
    void applyDestination(const TovelDestination &destination);
    void openNotification(const TenantNotification &notification);
    void openContextSource(const ContextDestination &destination);
    void openWorkspaceSettings();
    void openAboutSettings();
    void resetInactiveModules();
    QString samplesActivationKey() const;
    QCoro::Task<void> activateSamples();
    void forwardSessionTrouble(const TovelRequestDisposition &disposition);

    // The work-calendar opener and its open-editor test.
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry);
    bool hasOpenEditor(QWidget *window) const;
    // Reads one call sheet of the route's tenant; replaceable so tests can
    // point it at another relation's rows.
    std::function<QCoro::Task<CallSheetRead>(QUuid, TovelCalendarRoute)> fetchCallSheet;

    // Lifecycle steps, run by the shell's own observers.
    void sessionGateDidChange();
    QCoro::Task<void> workspaceRefresh(bool force);
    void appDidBecomeActive();
    bool directoryFocused() const noexcept { return m_directoryFocused; }
    bool eventsFocused() const noexcept { return m_eventsFocused; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWelcome();
    void buildNormal();
    void syncChrome();
    void syncWorkspaceColumn();
    void syncShootSheet();
    void syncEventOverlays();
    void rebuildConversationsEntry();
    void runWorkspaceTask();
    void startWorkspaceSync();
    void moduleFocusDidChange();
    void bindOperatorPortraits();
    void bindDirectoryAccess();
    void runPublishingAccessTask();
    void wireStores();
    void shellDidDisappear();
    void startNotifications();
    void teardown(bool leavingForSignIn);
    void note(const QString &call) const;
    bool sessionActive() const;
    void bringMainWindowForward() const;

    AppState &m_state;
    TenantContext m_context;
    std::optional<QUuid> m_welcomeActor;
    std::optional<BackendHttp> m_supabase;
    ShellCallLog *m_log = nullptr;

    SamplesState *m_samples = nullptr;
    OperatorPortraitStore *m_portraits = nullptr;
    DirectoryState *m_directory = nullptr;
    DiscoveryState *m_discovery = nullptr;
    EventsState *m_events = nullptr;
    OutcomesState *m_outcomes = nullptr;
    SettingsState *m_settings = nullptr;
    PublishingState *m_publishing = nullptr;
    CallSheetState *m_callSheets = nullptr;
    NotificationsState *m_notifications = nullptr;
    std::optional<CalendarShootTarget> m_calendarShoot;
    SessionSheet *m_shootSheet = nullptr;

    ShellBannerStack *m_banners = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_topBarSlot = nullptr;
    ChromeLabelButton *m_brandChip = nullptr;
    ChromeLabelButton *m_avatar = nullptr;
    SidebarView *m_sidebar = nullptr;
    QStackedWidget *m_columns = nullptr;
    QWidget *m_column = nullptr;
    std::optional<std::optional<TovelModule>> m_columnModule;
    QWidget *m_signInOverlay = nullptr;
    QWidget *m_storagePanel = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_conversations = nullptr;
    QWidget *m_seatingOverlay = nullptr;
    QWidget *m_doorOverlay = nullptr;

    QPointer<QWidget> m_installedWindow;
    bool m_onScreen = false;
    bool m_directoryFocused = false;
    bool m_eventsFocused = false;
    bool m_directoryAllowed = false;
    std::optional<bool> m_publishingAllowed;
    QString m_samplesKey;
    qint64 m_publishingTaskRun = 0;
};

} // namespace orvo
