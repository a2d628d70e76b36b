#pragma once

#include "appstate/AppPhase.h"
#include "appstate/TovelCalendarRoute.h"
#include "backend/SessionRestoreOutcome.h"
#include "backend/TenantService.h"
#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelWorkspaceStamp.h"
#include "appstate/NavigationGate.h"
#include "appstate/StandingWatch.h"
#include "platform/async/SingleFlight.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvo {

class AuthService;
class CacheContainerProvider;
class TovelRequestDisposition;

// What the workspace on screen lends the application state while it is
// shown: the modules' veto on navigation, the work-calendar opener and the
// window that hosts it.
class WorkspaceHooks
{
public:
    virtual ~WorkspaceHooks() = default;
    // Whether the modules let navigation go to `destination` from `current`.
    virtual bool allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const = 0;
    // Opens a work-calendar entry in the main window; answers a text to show, if any.
    virtual QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry) = 0;
    // Shows the route's work-calendar window; false when none can be shown.
    virtual bool openWorkCalendar(const TovelCalendarRoute &route)
    {
        Q_UNUSED(route);
        return false;
    }
    // The window hosting the workspace; null while it has none.
    virtual QWidget *mainWindow() const = 0;
    // Whether an editor is open in that window (a sheet, a focused field, an
    // open story, letter or call sheet): the one rule for every opening that
    // would take the operator elsewhere.
    virtual bool hasOpenEditor() const { return false; }
};

// The one application-wide state of the process: the phase the main window
// shows, the session gate, the open workspace and its identity, the selected
// module and the module availability. GUI thread only.
//
// Every asynchronous operation keeps the access generation (or a workspace
// stamp) before it waits and drops its result silently when the workspace
// changed meanwhile. None of them throws.
class AppState final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kStandingWatchInterval = StandingWatch::kDefaultInterval;

    // Owner role, exactly as the server names it.
    static constexpr char kOwnerRole[] = "owner";

    // Operator texts of access resolution and the sign-in link.
    static QString storageFailureText();      // the saved sign-in could not be read
    static QString operatorWithoutAccessText(); // access not granted, console enabled
    static QString tenantWithoutAccessText();   // access not granted, console not enabled
    static QString ownerStillSettingUpText();   // onboarding pending, not the owner
    static QString accessDeniedText();          // a call refused as access denied

    // Starts nothing; start-up begins with bootstrap(). The version and build
    // are the running client's unless given.
    AppState(AuthService &auth, TenantService tenant, QObject *parent = nullptr);
    AppState(AuthService &auth, TenantService tenant, QString clientVersion, qint64 clientBuild,
             QObject *parent = nullptr);
    ~AppState() override;

    // Published values (each write emits its signal).
    const AppPhase &phase() const noexcept { return m_phase; }
    TovelSessionGate sessionGate() const noexcept { return m_sessionGate; }
    const QString &workspaceIdentity() const noexcept { return m_workspaceIdentity; }
    std::optional<TovelModule> selectedModule() const noexcept { return m_navigation.selectedModule(); }
    const std::optional<TovelDestination> &pendingDestination() const noexcept
    {
        return m_navigation.pendingDestination();
    }
    const std::optional<TovelModuleAvailability> &moduleAvailability() const noexcept
    {
        return m_navigation.moduleAvailability();
    }
    bool moduleAvailabilityFailed() const noexcept { return m_navigation.moduleAvailabilityFailed(); }
    qint64 moduleAvailabilityRevision() const noexcept { return m_navigation.moduleAvailabilityRevision(); }
    // The navigation gate the values above come from.
    const NavigationGate &navigation() const noexcept { return m_navigation; }

    AuthService &auth() const noexcept { return m_auth; }
    // The read cache of the open workspace (made on first use, under the
    // private data folder); the workspace session reads it.
    CacheContainerProvider &cache();
    const TenantService &tenant() const noexcept { return m_tenant; }
    qint64 accessGeneration() const noexcept { return m_accessGeneration; }
    const std::optional<QUuid> &workspaceUserId() const noexcept { return m_workspaceUserId; }
    bool observing() const noexcept { return m_observing; }
    bool hasStandingWatch() const noexcept { return m_standingWatch.isRunning(); }
    bool hasActivation() const noexcept { return m_activationRunning; }
    // Whether the latest switch to ready asked to be animated (the view
    // applies the operator's motion preference).
    bool lastReadyAnimated() const noexcept { return m_lastReadyAnimated; }
    // The workspace identity the ready phase's context belongs to; it lags
    // behind workspaceIdentity() while an access decision is under way.
    const QString &readyIdentity() const noexcept { return m_readyIdentity; }
    // Whether a signed-in session is held (the failure classification's input).
    bool hasSignedInSession() const { return hasSession(); }

    // The workspace on screen installs its hooks and removes them when it
    // leaves; they go with their owner.
    void setWorkspaceHooks(QObject *owner, WorkspaceHooks *hooks);
    void clearWorkspaceHooks(const QObject *owner);
    WorkspaceHooks *workspaceHooks() const { return m_hooksOwner ? m_hooks : nullptr; }
    // The window of the workspace on screen, if any.
    QWidget *calendarMainWindow() const;
    // Opens a work-calendar entry through the workspace on screen.
    QCoro::Task<std::optional<QString>> openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry);
    // The work-calendar window of `route`, through the workspace shown; only
    // for the signed-in workspace's own route.
    bool openWorkCalendar(const TovelCalendarRoute &route);

    // Set by the first window that starts bootstrap(): start-up runs once per process.
    bool startedBootstrap = false;
    // The Overview's focused card adds and removes members; emptied with every new generation.
    QSet<FocusedWorkspace> clearFocusedWorkspaces;

    // Runs a task nobody awaits (a click, start-up, a link): a failure it
    // throws is written to the console and ends on the error screen, never
    // lost inside the coroutine.
    void runDetached(QCoro::Task<void> task);

    // The one way the gate changes; a gate other than open stops the live work.
    void setSessionGate(TovelSessionGate gate);

    // Start-up and access resolution.
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> applyRestoreOutcome(SessionRestoreOutcome outcome, bool shellShowing);
    QCoro::Task<void> handleTerminalLoss();
    QCoro::Task<void> handleRecovered();
    QCoro::Task<void> completeSignIn();
    QCoro::Task<void> resolveAccess(std::optional<TenantContext> preserving, bool animated);
    QCoro::Task<void> checkStandingAccess();
    // The server's access answer for this console, as the standing check reads it.
    QCoro::Task<TovelAccessContext> readAccess() const;
    // The operator's own name, saved: the open workspace's context carries it at once.
    void adoptOperatorName(const QString &name);
    // The name the context would carry for `name` as the server stores it.
    QString operatorShownName(const QString &name) const;
    void invalidateEditorialDesks();

    // Navigation and module gating.
    bool canOpen(const TovelDestination &destination) const;
    // Whether the module opened (not when it may not be opened now or the
    // module shown vetoed the route).
    bool selectModule(const TovelDestination &destination);
    // The shell clears a pending destination once it has applied it.
    void clearPendingDestination() { m_navigation.setPendingDestination(std::nullopt); }
    QCoro::Task<void> loadModuleAvailability();
    std::optional<TovelCalendarRoute> calendarRoute() const;

    // Session gate, standing watch, activation and retry.
    void startStandingWatch();
    void stopStandingWatch() { m_standingWatch.stop(); }
    QCoro::Task<void> retryConnection();
    QCoro::Task<void> revalidateSession();
    QCoro::Task<void> activate();
    QCoro::Task<void> handle(TovelRequestDisposition disposition);
    QCoro::Task<void> refreshWorkspaceContext();
    TovelWorkspaceStamp currentStamp() const;
    bool isCurrentStamp(const TovelWorkspaceStamp &stamp) const;

    // Sign-out, sign-in link, onboarding, invites, welcome photo.
    QCoro::Task<void> signOut();
    QCoro::Task<void> handleOpenURL(QUrl url);
    QCoro::Task<void> completeOnboarding(QString displayName, std::optional<QString> operatorName,
                                         std::optional<QString> logoUrl);
    // None on success, else the text to show (possibly none).
    QCoro::Task<std::optional<QString>> redeemInvite(QString code);
    QCoro::Task<void> completeWelcomePhoto(QUuid tenant, QUuid actor);

    // Tests shorten the watch's pause.
    void setStandingWatchInterval(std::chrono::milliseconds interval) { m_standingWatch.setInterval(interval); }

signals:
    void phaseChanged();
    void sessionGateChanged();
    void workspaceIdentityChanged();
    void selectedModuleChanged();
    void pendingDestinationChanged();
    void moduleAvailabilityChanged();
    void moduleAvailabilityFailedChanged();
    void moduleAvailabilityRevisionChanged();
    // accessGeneration() moved on: what was opened under the old one ends.
    void accessGenerationChanged();

private:
    // Tests drive phases and published values directly through it.
    friend struct AppStateTestAccess;

    void setPhase(AppPhase phase);
    void setWorkspaceIdentity(QString identity);
    // Advances the access generation and forgets the focused workspaces.
    qint64 advanceGeneration();
    void stopLiveWork();
    bool hasSession() const;
    // The ready workspace's context while the gate is open and the backend
    // session active (the conditions of every live workspace read); else none.
    const TenantContext *liveReadyContext() const;
    std::optional<QUuid> sessionUserId() const;
    static QCoro::Task<void> awaitDetached(QPointer<AppState> state, QCoro::Task<void> task);
    // The failure of a resolution step, applied unless the run is stale.
    QCoro::Task<void> applyResolutionFailure(std::exception_ptr error, bool preserving);

    AuthService &m_auth;
    TenantService m_tenant;
    QString m_clientVersion;
    qint64 m_clientBuild = 0;

    AppPhase m_phase;
    TovelSessionGate m_sessionGate = TovelSessionGate::open;
    QString m_workspaceIdentity;
    NavigationGate m_navigation;
    std::unique_ptr<CacheContainerProvider> m_cache;
    qint64 m_accessGeneration = 0;
    // The access read again in place (the standing check, a refresh of the
    // context): each read is numbered as it goes out, and its answer is
    // taken only while no read sent after it has been taken (a refresh
    // whose logo answers late must not undo a check that learnt since).
    // The refreshes' own number: only they read the name and the logo.
    quint64 m_accessReadsSent = 0;
    quint64 m_accessReadTaken = 0;
    quint64 m_contextReadTaken = 0;
    std::optional<QUuid> m_workspaceUserId;
    bool m_observing = false;
    bool m_lastReadyAnimated = false;
    QString m_readyIdentity;
    QPointer<QObject> m_hooksOwner;
    WorkspaceHooks *m_hooks = nullptr;
    bool m_activationRunning = false;

    SingleFlight<void> m_activation;
    // Last: its task is cancelled first when the state goes away.
    StandingWatch m_standingWatch;
};

} // namespace orvo
