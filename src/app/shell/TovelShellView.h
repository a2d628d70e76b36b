#pragma once

#include "app/shell/SidebarView.h"
#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "appstate/TovelCalendarRoute.h"
#include "backend/TovelModule.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QStackedWidget;

namespace orvo {

class CoverFocusReturn;

class AppState;
class CalendarShootDetail;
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
class WorkspaceSession;
struct CallSheetRead;
struct ContextDestination;
struct TenantNotification;

// A shoot day opened from the work calendar, shown as the shoot-day sheet.
struct CalendarShootTarget
{
    QUuid id;
    QString date;
    TovelCalendarRoute route;
    qint64 generation = 0;
    bool operator==(const CalendarShootTarget &) const = default;
};

// The root view of a signed-in workspace: shows its WorkspaceSession (the
// stores, registry and live work, which it owns no part of) through the
// banners, sidebar, toolbar and module host, tells the session when it comes
// on screen and leaves, lends the application state its hooks while shown,
// and routes notifications, conversations and work-calendar records. With a
// welcome actor it shows the welcome-photo step instead.
class TovelShellView final : public QWidget, public WorkspaceHooks
{
    Q_OBJECT

public:
    TovelShellView(WorkspaceSession &session, QWidget *parent = nullptr);
    // A shell with a session of its own (tests and single windows).
    TovelShellView(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor = std::nullopt,
                   QWidget *parent = nullptr);
    ~TovelShellView() override;

    WorkspaceSession &session() const noexcept { return *m_session; }

    const TenantContext &context() const noexcept;
    const std::optional<QUuid> &welcomeActor() const noexcept;
    bool isWelcomePhoto() const noexcept;
    // Takes a refreshed context of the same identity in place.
    void setContext(TenantContext context);
    static QString tenantTitle(const TenantContext &context);

    // The session's stores.
    SamplesState &samplesState() const;
    OperatorPortraitStore &operatorPortraits() const;
    DirectoryState &directoryState() const;
    DiscoveryState &discoveryState() const;
    EventsState &eventsState() const;
    OutcomesState &outcomesState() const;
    SettingsState &settingsState() const;
    PublishingState &publishingState() const;
    CallSheetState &callSheetState() const;
    NotificationsState &notificationsState() const;
    const std::optional<CalendarShootTarget> &calendarShoot() const noexcept { return m_calendarShoot; }
    SessionSheet &shootSheet() const { return *m_shootSheet; }
    SidebarView *sidebar() const { return m_sidebar; }
    QWidget *workspaceColumn() const;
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

    // WorkspaceHooks, lent to the application state while the shell is shown.
    bool allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const override;
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry) override;
    QWidget *mainWindow() const override { return m_installedWindow; }
    bool openWorkCalendar(const TovelCalendarRoute &route) override;
    // Shows a route's work-calendar window; set by the application's root.
    std::function<void(const TovelCalendarRoute &)> openWorkCalendarWindow;
    bool hasOpenEditor(QWidget *window) const;
    bool hasOpenEditor() const override { return hasOpenEditor(m_installedWindow); }
    // Reads one call sheet of the route's tenant; replaceable so tests can
    // point it at another relation's rows.
    std::function<QCoro::Task<CallSheetRead>(QUuid, TovelCalendarRoute)> fetchCallSheet;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildWelcome();
    void buildNormal();
    void syncChrome();
    // The widget the operator was in as a session cover came over the shell
    // (turned off under it, it loses the focus), and its focus given back as
    // the cover goes.
    void noteFocusUnderCover();
    void returnFocusFromCover();
    void syncAvatarPhoto();
    void syncWorkspaceColumn();
    // Holds back a kept column's sheets (or lets them show again) and keeps
    // its module's resets away.
    void holdColumn(TovelModule module, QWidget *column, bool held);
    // The shoot-day sheet's guard: the day's workspace is the one on screen,
    // under the access resolution it was opened in, and both Publishing and
    // the Overview may open.
    bool shootDayGuardHolds() const;
    // Ends the shoot-day sheet and its day.
    void closeShootSheet();
    // Publishing and the Overview both open: a shoot day may show.
    bool shootDayModulesOpen() const;
    void syncShootDay();
    void syncEventOverlays();
    void rebuildConversationsEntry();
    void bringMainWindowForward() const;
    void build();
    SidebarStores sidebarStores() const;

    // Set only when the shell made its session itself.
    std::unique_ptr<WorkspaceSession> m_ownedSession;
    WorkspaceSession *m_session = nullptr;
    AppState &m_state;

    SamplesState *m_samples = nullptr;
    DirectoryState *m_directory = nullptr;
    EventsState *m_events = nullptr;
    OutcomesState *m_outcomes = nullptr;
    SettingsState *m_settings = nullptr;
    PublishingState *m_publishing = nullptr;
    CallSheetState *m_callSheets = nullptr;
    NotificationsState *m_notifications = nullptr;
    std::optional<CalendarShootTarget> m_calendarShoot;
    SessionSheet *m_shootSheet = nullptr;
    QPointer<CalendarShootDetail> m_shootDetail;
    // The sheet's content: the day while its guard holds, else a message that closes.
    QPointer<QWidget> m_shootHolder;

    ShellBannerStack *m_banners = nullptr;
    QWidget *m_toolbar = nullptr;
    QWidget *m_topBarSlot = nullptr;
    ChromeLabelButton *m_brandChip = nullptr;
    ChromeLabelButton *m_avatar = nullptr;
    SidebarView *m_sidebar = nullptr;
    QStackedWidget *m_columns = nullptr;
    QWidget *m_column = nullptr;
    std::optional<std::optional<TovelModule>> m_columnModule;
    // Columns of modules left with a sheet open, kept until they are back.
    std::map<TovelModule, QPointer<QWidget>> m_keptColumns;
    QWidget *m_signInOverlay = nullptr;
    QWidget *m_storagePanel = nullptr;
    CoverFocusReturn *m_focusUnderCover = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_conversations = nullptr;
    QWidget *m_seatingOverlay = nullptr;
    QWidget *m_doorOverlay = nullptr;

    QPointer<QWidget> m_installedWindow;
    bool m_onScreen = false;
};

} // namespace orvo
