// The shell's lifecycle: the workspace task, the session-gate observer and its
// teardown, the publishing access task, module focus, activation, the
// workspace refresh and the disappearance teardown.
#include "app/shell/TovelShellView.h"

#include "app/shell/SessionSheet.h"
#include "app/shell/stores/CallSheetState.h"
#include "app/shell/stores/EventsState.h"
#include "app/shell/stores/PublishingState.h"
#include "app/shell/stores/SamplesState.h"
#include "app/shell/stores/WorkspaceStores.h"
#include "app/state/AppState.h"
#include "app/state/ConnectionMonitor.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "cache/CacheContainerProvider.h"
#include "cache/TovelSyncController.h"
#include "platform/async/LifetimeGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace orvo {

bool TovelShellView::sessionActive() const
{
    return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active;
}

void TovelShellView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_installedWindow = window();
    m_state.calendarMainWindow = m_installedWindow;
    if (m_onScreen || isWelcomePhoto())
        return;
    m_onScreen = true;
    qApp->installEventFilter(this);
    m_directoryAllowed = m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory));
    bindOperatorPortraits();
    runWorkspaceTask();
    runPublishingAccessTask();
    wireStores();
    activateSamples();
}

void TovelShellView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still holds the shell: only a real hide counts.
    if (event->spontaneous())
        return;
    if (m_installedWindow && m_state.calendarMainWindow == m_installedWindow)
        m_state.calendarMainWindow = nullptr;
    m_installedWindow = nullptr;
    if (m_onScreen)
        shellDidDisappear();
}

bool TovelShellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::Resize) {
        for (QWidget *overlay : {m_seatingOverlay, m_doorOverlay}) {
            if (overlay)
                overlay->setGeometry(m_frame->rect());
        }
    }
    if (watched == qApp && event->type() == QEvent::ApplicationActivate)
        appDidBecomeActive();
    return QWidget::eventFilter(watched, event);
}

void TovelShellView::runWorkspaceTask()
{
    if (m_state.sessionGate() != TovelSessionGate::open)
        return;
    note(QStringLiteral("CacheContainerProvider.openStore"));
    CacheContainerProvider::shared().openStore(m_context.tenantId);
    m_settings->adoptContext(m_context);
    m_publishing->adoptTenant(m_context.tenantId);
    QPointer<AppState> state(&m_state);
    m_settings->onProfileFetched = [state]() -> QCoro::Task<void> {
        if (state)
            return state->refreshWorkspaceContext();
        return []() -> QCoro::Task<void> { co_return; }();
    };
    note(QStringLiteral("SettingsState.onProfileFetched"));
    note(QStringLiteral("AppState.startStandingWatch"));
    m_state.startStandingWatch();
    startWorkspaceSync();
}

void TovelShellView::startWorkspaceSync()
{
    // The controller's live refresh lands with the read cache's sync; the
    // shell's workspaceRefresh() is the callback it will run.
    note(QStringLiteral("TovelSyncController.start"));
    moduleFocusDidChange();
}

void TovelShellView::startNotifications()
{
    if (m_notifications->hasStarted)
        return;
    m_notifications->hasStarted = true;
    m_notifications->loadUnreadCount();
    m_notifications->startRealtime();
    m_notifications->startPolling();
}

void TovelShellView::sessionGateDidChange()
{
    bindOperatorPortraits();
    bindDirectoryAccess();
    switch (m_state.sessionGate()) {
    case TovelSessionGate::open:
        note(QStringLiteral("ConnectionMonitor.start"));
        ConnectionMonitor::shared().start();
        startNotifications();
        note(QStringLiteral("AppState.startStandingWatch"));
        m_state.startStandingWatch();
        startWorkspaceSync();
        if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)))
            m_callSheets->reload();
        break;
    case TovelSessionGate::signInRequired:
    case TovelSessionGate::storageUnavailable:
        m_publishing->explicitPublishingDestination = false;
        m_publishing->setSubarea(PublishingSubarea::documents);
        teardown(true);
        break;
    case TovelSessionGate::recovering:
        teardown(false);
        break;
    }
    activateSamples();
}

void TovelShellView::teardown(bool)
{
    // The operator's protected input survives a lost connection or sign-in:
    // it goes only with a sign-out or a real loss of Publishing access.
    m_publishing->editorialDesk().reset(false, false);
    note(QStringLiteral("ConnectionMonitor.stop"));
    ConnectionMonitor::shared().stop();
    m_notifications->stop();
    // The application state has cancelled its watch on the same gate change.
    note(QStringLiteral("AppState.standingWatch.cancel"));
    note(QStringLiteral("TovelSyncController.stop"));
    TovelSyncController::shared().stop();
    m_callSheets->clearTransientState();
    m_samples->stopLive();
}

void TovelShellView::runPublishingAccessTask()
{
    const bool allowed = m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing));
    const qint64 revision = m_state.moduleAvailabilityRevision();
    // Keyed by the availability revision while Publishing may be opened, by nothing otherwise.
    const qint64 key = allowed ? revision + 1 : 0;
    if (m_publishingAllowed && key == m_publishingTaskRun)
        return;
    m_publishingAllowed = allowed;
    m_publishingTaskRun = key;
    if (allowed) {
        m_publishing->adoptTenant(m_context.tenantId);
        m_publishing->loadEditorialAccess();
        return;
    }
    // A failed or missing availability is no loss of access: the protected
    // input stays until a loaded record really refuses Publishing.
    m_publishing->editorialDesk().reset(m_state.moduleAvailability().has_value(), false);
}

void TovelShellView::moduleFocusDidChange()
{
    const std::optional<TovelModule> module = m_state.selectedModule();
    const bool directory = module == TovelModule::directory;
    const bool events = module == TovelModule::events;
    const bool gained = (directory && !m_directoryFocused) || (events && !m_eventsFocused);
    m_directoryFocused = directory;
    m_eventsFocused = events;
    if (gained)
        note(QStringLiteral("TovelSyncController.requestRefresh"));
}

void TovelShellView::bindOperatorPortraits()
{
    std::optional<QUuid> actor;
    if (m_state.sessionGate() == TovelSessionGate::open && sessionActive())
        actor = m_state.workspaceUserId();
    m_portraits->bind(actor ? std::optional(m_context.tenantId) : std::nullopt, actor);
}

void TovelShellView::bindDirectoryAccess()
{
    const bool allowed = m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory));
    m_directory->bindToCurrentAccess({m_state.workspaceUserId(), m_context.tenantId, m_state.accessGeneration()});
    m_directoryAllowed = allowed;
    // Any change of the access generation closes the shoot-day sheet.
    if (m_calendarShoot && m_calendarShoot->generation != m_state.accessGeneration()) {
        m_calendarShoot.reset();
        m_shootSheet->setRequested(false);
    }
}

void TovelShellView::wireStores()
{
    QPointer<TovelShellView> self(this);
    m_state.openCalendarRecord = [self](TovelCalendarRoute route, WorkCalendarEntry entry)
        -> QCoro::Task<std::optional<QString>> {
        if (!self)
            return []() -> QCoro::Task<std::optional<QString>> {
                co_return QStringLiteral("This workspace is unavailable.");
            }();
        return self->openCalendarRecord(route, std::move(entry));
    };
    QPointer<SamplesState> samples(m_samples);
    m_state.samplesRouteAllowed = [samples](const TovelDestination &d, std::optional<TovelModule> current) {
        return !samples || samples->allowsRoute(d, current);
    };
    m_samples->setWorkspaceReadOnly(m_context.isReadOnly);
    if (m_state.sessionGate() == TovelSessionGate::open && sessionActive()) {
        note(QStringLiteral("ConnectionMonitor.start"));
        ConnectionMonitor::shared().start();
        startNotifications();
    }
    auto forward = [self](TovelRequestDisposition disposition) {
        if (self)
            self->forwardSessionTrouble(disposition);
    };
    m_callSheets->onSessionTrouble = forward;
    m_settings->onSessionTrouble = forward;
}

void TovelShellView::shellDidDisappear()
{
    m_onScreen = false;
    qApp->removeEventFilter(this);
    m_notifications->stop();
    m_state.openCalendarRecord = nullptr;
    m_samples->stopLive();
    note(QStringLiteral("TovelSyncController.stop"));
    TovelSyncController::shared().stop();
    // Signing out ends the operator's unsaved editorial input with the session.
    const AppPhase::Kind phase = m_state.phase().kind;
    if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
        m_publishing->editorialDesk().reset(true, false);
}

void TovelShellView::appDidBecomeActive()
{
    // One task per activation; AppState::activate() joins them.
    [](QPointer<TovelShellView> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->m_state.activate();
        if (!self || self->m_state.sessionGate() != TovelSessionGate::open || !self->sessionActive())
            co_return;
        if (self->m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory))
            && (self->m_directoryFocused || self->m_eventsFocused))
            self->note(QStringLiteral("TovelSyncController.requestRefresh"));
        if (self->m_state.canOpen(TovelDestination::moduleOnly(TovelModule::samples))) {
            co_await self->m_samples->ensureLive();
            if (!self)
                co_return;
            const double now = QElapsedTimer().msecsSinceReference() / 1000.0;
            if (!self->m_samples->liveConnected() || now - self->m_samples->lastSuccessfulLiveRead() >= 15.0)
                self->m_samples->requestLiveRefresh();
        }
        co_await self->m_portraits->refresh();
    }(QPointer<TovelShellView>(this));
}

QCoro::Task<void> TovelShellView::workspaceRefresh(bool force)
{
    auto guard = LifetimeGuard(this);
    if (!sessionActive())
        co_return;
    const bool onDesk = m_state.selectedModule() == TovelModule::publishing
                        && m_publishing->subarea() == PublishingSubarea::editorialDesk;
    EditorialDeskState &desk = m_publishing->editorialDesk();
    if (!onDesk && desk.phase == EditorialLoad::loaded && !desk.writing
        && m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)))
        co_await desk.refreshIfNeeded(true);
    if (!guard || !sessionActive())
        co_return;
    if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory)))
        co_await m_directory->prefetch(force);
    if (!guard || force)
        co_return;
    if (m_settings->canManageSettings()) {
        co_await m_settings->loadProfile(true);
        if (!guard)
            co_return;
        co_await m_settings->loadTeam();
        if (!guard)
            co_return;
    }
    if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::events)))
        co_await m_events->refreshIfStale();
}

} // namespace orvo
