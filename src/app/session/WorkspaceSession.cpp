// The workspace's live work: the workspace task, the session-gate observer
// and its teardown, the publishing access task, module focus, activation,
// the workspace refresh and the disappearance teardown.
#include "app/session/WorkspaceSession.h"

#include "app/areas/WorkspaceAreas.h"
#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "backend/ConfigurationError.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "communications/NotificationsState.h"
#include "design/images/TovelImageCache.h"
#include "directory/DirectoryState.h"
#include "events/EventsState.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/UuidText.h"
#include "platform/paths/AppPaths.h"
#include "publishing/CallSheetState.h"
#include "publishing/PublishingState.h"
#include "samples/SamplesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <exception>

namespace orvo {

namespace {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

WorkspaceSession::WorkspaceSession(AppState &state, TenantContext context, std::optional<QUuid> welcomeActor,
                                   RealtimeClient *realtime, QObject *parent)
    : QObject(parent)
    , uptime(steadySeconds)
    , now([] { return QDateTime::currentDateTimeUtc(); })
    , m_state(state)
    , m_context(std::move(context))
    , m_identity(state.workspaceIdentity())
    , m_welcomeActor(welcomeActor)
{
    // The cache sync's nudges and the areas' live channels come over the same
    // realtime client as the monitor's.
    std::function<RealtimeClient *()> realtimeLookup = [given = QPointer<RealtimeClient>(realtime),
                                                        hasGiven = realtime != nullptr]() -> RealtimeClient * {
        if (hasGiven)
            return given.data();
        try {
            return &SupabaseManager::shared().client().realtime();
        } catch (const ConfigurationError &) {
            return nullptr;
        }
    };
    const AreaSetup setup{
        state,
        this,
        [this]() -> const TenantContext & { return m_context; },
        [session = QPointer<WorkspaceSession>(this)]() -> TovelImageCache * {
            return session ? &session->imageCache() : nullptr;
        },
        realtimeLookup,
    };
    const QList<AreaRegistration> areas = workspaceAreas();
    QList<QList<WorkspaceStore *>> areaStores;
    QList<WorkspaceStore *> allStores;
    for (const AreaRegistration &area : areas) {
        areaStores.append(area.makeStores ? area.makeStores(setup) : QList<WorkspaceStore *>{});
        allStores.append(areaStores.last());
    }
    const WorkspaceAreaStores stores = findWorkspaceAreaStores(allStores);
    m_samples = stores.samples;
    m_directory = stores.directory;
    m_discovery = stores.discovery;
    m_events = stores.events;
    m_outcomes = stores.outcomes;
    m_settings = stores.settings;
    m_portraits = stores.portraits;
    m_publishing = stores.publishing;
    m_callSheets = stores.callSheets;
    m_notifications = stores.notifications;
    for (WorkspaceStore *store : allStores)
        store->attach(&state);
    m_monitor = realtime ? new ConnectionMonitor(*realtime, this) : new ConnectionMonitor(this);
    m_sync.setRealtime(realtimeLookup);

    AreaOffers offers;
    offers.allStores = allStores;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (areas[i].offer)
            areas[i].offer(areaStores[i], setup, offers);
    }
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (areas[i].addModules)
            areas[i].addModules(areaStores[i], setup, offers, m_modules);
    }

    if (!isWelcomePhoto())
        observeState();
}

WorkspaceSession::~WorkspaceSession()
{
    if (m_onScreen)
        disappear();
}

TovelImageCache &WorkspaceSession::imageCache()
{
    if (!m_images) {
        // The folder follows the tenant whose read cache is open.
        QPointer<AppState> state(&m_state);
        m_images = new TovelImageCache(
            AppPaths().subfolder(QStringLiteral("image-cache")),
            [state]() -> std::optional<QUuid> {
                if (!state)
                    return std::nullopt;
                return state->cache().tenantId();
            },
            this);
    }
    return *m_images;
}

void WorkspaceSession::observeState()
{
    connect(&m_state, &AppState::sessionGateChanged, this, [this] {
        if (m_onScreen)
            sessionGateDidChange();
    });
    connect(&m_state, &AppState::selectedModuleChanged, this, [this] {
        if (!m_onScreen)
            return;
        moduleFocusDidChange();
        // After the switch has been published, as the views expect.
        QMetaObject::invokeMethod(
            this, [this] { m_modules.resetInactive(m_state.selectedModule()); }, Qt::QueuedConnection);
        activateSamples();
    });
    connect(&m_state, &AppState::pendingDestinationChanged, this, [this] {
        if (!m_onScreen || !m_state.pendingDestination())
            return;
        const TovelDestination destination = *m_state.pendingDestination();
        if (m_state.canOpen(destination))
            m_modules.applySubpage(destination, m_state.selectedModule());
        m_state.clearPendingDestination();
    });
    connect(&m_state, &AppState::workspaceIdentityChanged, this, [this] {
        if (m_onScreen)
            bindOperatorPortraits();
    });
    connect(&m_state, &AppState::phaseChanged, this, [this] {
        // An access decision that opened the gate and then left for a gate
        // screen or another workspace takes this workspace's live work along
        // before anything of it runs.
        if (m_onScreen && !(m_state.phase().isReady() && m_state.readyIdentity() == m_identity))
            stopAllLiveWork();
    });
    for (auto signal : {&AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityRevisionChanged,
                        &AppState::moduleAvailabilityFailedChanged, &AppState::phaseChanged}) {
        connect(&m_state, signal, this, [this] {
            if (!m_onScreen)
                return;
            bindDirectoryAccess();
            runPublishingAccessTask();
            activateSamples();
        });
    }
}

void WorkspaceSession::setContext(TenantContext context)
{
    if (context == m_context)
        return;
    const bool readOnlyChanged = context.isReadOnly != m_context.isReadOnly;
    m_context = std::move(context);
    if (isWelcomePhoto())
        return;
    m_settings->adoptContext(m_context);
    if (readOnlyChanged)
        m_samples->setWorkspaceReadOnly(m_context.isReadOnly);
}

bool WorkspaceSession::sessionActive() const
{
    return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active;
}

bool WorkspaceSession::liveWorkAllowed() const
{
    // A session whose workspace is no longer the ready one is leaving: an
    // access decision moved on (another identity, a gate screen) and the
    // root is about to replace it.
    return m_onScreen && !isWelcomePhoto() && m_state.sessionGate() == TovelSessionGate::open && sessionActive()
           && m_state.phase().isReady() && m_state.readyIdentity() == m_identity
           && m_state.workspaceIdentity() == m_identity;
}

bool WorkspaceSession::hasLiveWork() const
{
    return m_monitor->isStarted() || m_notifications->hasStarted || m_sync.isRunning()
           || m_state.hasStandingWatch() || m_samples->liveOpen();
}

void WorkspaceSession::appear()
{
    if (m_onScreen || isWelcomePhoto())
        return;
    m_onScreen = true;
    m_directoryAllowed = m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory));
    bindOperatorPortraits();
    runWorkspaceTask();
    runPublishingAccessTask();
    m_samples->setWorkspaceReadOnly(m_context.isReadOnly);
    if (liveWorkAllowed()) {
        m_monitor->start();
        startNotifications();
    }
    activateSamples();
}

void WorkspaceSession::disappear()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    stopAllLiveWork();
    // Signing out ends the operator's unsaved editorial input with the session.
    const AppPhase::Kind phase = m_state.phase().kind;
    if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
        m_publishing->editorialDesk().reset(true, false);
}

void WorkspaceSession::stopAllLiveWork()
{
    m_notifications->stop();
    m_samples->stopLive();
    m_sync.stop();
    m_monitor->stop();
    // The watch belongs to the workspace on screen; a leaving one takes it along.
    m_state.stopStandingWatch();
}

void WorkspaceSession::runWorkspaceTask()
{
    if (m_state.sessionGate() != TovelSessionGate::open)
        return;
    m_state.cache().openStore(m_context.tenantId);
    m_settings->adoptContext(m_context);
    m_publishing->adoptTenant(m_context.tenantId);
    QPointer<AppState> state(&m_state);
    m_settings->onProfileFetched = [state]() -> QCoro::Task<void> {
        if (state)
            return state->refreshWorkspaceContext();
        return []() -> QCoro::Task<void> { co_return; }();
    };
    if (!liveWorkAllowed())
        return;
    m_state.startStandingWatch();
    startWorkspaceSync();
}

void WorkspaceSession::startWorkspaceSync()
{
    QPointer<WorkspaceSession> self(this);
    m_sync.start(m_context.tenantId, [self](bool force) -> QCoro::Task<void> {
        if (self)
            return self->workspaceRefresh(force);
        return []() -> QCoro::Task<void> { co_return; }();
    });
    moduleFocusDidChange();
}

void WorkspaceSession::startNotifications()
{
    if (m_notifications->hasStarted)
        return;
    m_notifications->hasStarted = true;
    m_notifications->loadUnreadCount();
    m_notifications->startRealtime();
    m_notifications->startPolling();
}

void WorkspaceSession::sessionGateDidChange()
{
    bindOperatorPortraits();
    bindDirectoryAccess();
    switch (m_state.sessionGate()) {
    case TovelSessionGate::open:
        startLiveWork();
        break;
    case TovelSessionGate::signInRequired:
    case TovelSessionGate::storageUnavailable:
        m_publishing->explicitPublishingDestination = false;
        m_publishing->setSubarea(PublishingSubarea::documents);
        teardown();
        break;
    case TovelSessionGate::recovering:
        teardown();
        break;
    }
    activateSamples();
}

void WorkspaceSession::startLiveWork()
{
    if (!liveWorkAllowed())
        return;
    m_monitor->start();
    startNotifications();
    m_state.startStandingWatch();
    startWorkspaceSync();
    if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)))
        m_callSheets->reload();
}

void WorkspaceSession::teardown()
{
    // The operator's protected input survives a lost connection or sign-in:
    // it goes only with a sign-out or a real loss of Publishing access.
    m_publishing->editorialDesk().reset(false, false);
    m_monitor->stop();
    m_notifications->stop();
    // The application state has cancelled its watch on the same gate change.
    m_state.stopStandingWatch();
    m_sync.stop();
    m_callSheets->clearTransientState();
    m_samples->stopLive();
}

void WorkspaceSession::runPublishingAccessTask()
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

void WorkspaceSession::moduleFocusDidChange()
{
    const std::optional<TovelModule> module = m_state.selectedModule();
    const bool directory = module == TovelModule::directory;
    const bool events = module == TovelModule::events;
    const bool gained = (directory && !m_sync.directoryFocused()) || (events && !m_sync.eventsFocused());
    m_sync.setFocus(directory, events);
    if (gained)
        m_sync.requestRefresh(false);
}

void WorkspaceSession::bindOperatorPortraits()
{
    std::optional<QUuid> actor;
    if (m_state.sessionGate() == TovelSessionGate::open && sessionActive())
        actor = m_state.workspaceUserId();
    m_portraits->bind(actor ? std::optional(m_context.tenantId) : std::nullopt, actor);
}

void WorkspaceSession::bindDirectoryAccess()
{
    m_directory->bindToCurrentAccess();
    m_directoryAllowed = m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory));
}

QString WorkspaceSession::samplesActivationKey() const
{
    const bool open = m_state.sessionGate() == TovelSessionGate::open && sessionActive();
    const auto &availability = m_state.moduleAvailability();
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringList{m_state.selectedModule() == TovelModule::samples ? QStringLiteral("samples")
                                                                         : QStringLiteral("other"),
                       open ? QStringLiteral("open") : QStringLiteral("closed"), uuidText(m_context.tenantId),
                       flag(m_state.canOpen(TovelDestination::moduleOnly(TovelModule::samples))),
                       flag(availability && availability->samplesEnabled),
                       flag(availability && availability->samplesCompletionRequired)}
        .join(QLatin1Char('|'));
}

QCoro::Task<void> WorkspaceSession::activateSamples()
{
    const QString key = samplesActivationKey();
    if (!m_onScreen || key == m_samplesKey)
        co_return;
    m_samplesKey = key;
    auto guard = LifetimeGuard(this);
    const auto &availability = m_state.moduleAvailability();
    m_samples->setWorkspaceReadOnly(m_context.isReadOnly);
    m_samples->setModuleEnabled(availability && availability->samplesEnabled);
    if (!liveWorkAllowed() || !m_state.canOpen(TovelDestination::moduleOnly(TovelModule::samples))) {
        m_samples->stopLive();
        co_return;
    }
    if (m_state.selectedModule() != TovelModule::samples)
        co_return;
    if (!m_samples->moduleEnabled())
        m_samples->setArea(SamplesArea::loans);
    if (!m_samples->hasSession()) {
        co_await m_samples->openSession();
        if (!guard || m_samplesKey != key)
            co_return;
    }
    co_await m_samples->ensureLive();
}

void WorkspaceSession::appDidBecomeActive()
{
    if (!m_onScreen)
        return;
    // One task per activation; AppState::activate() joins them.
    [](QPointer<WorkspaceSession> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->m_state.activate();
        if (!self || self->m_state.sessionGate() != TovelSessionGate::open || !self->sessionActive())
            co_return;
        if (self->m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory))
            && (self->m_sync.directoryFocused() || self->m_sync.eventsFocused()))
            self->m_sync.requestRefresh(false);
        if (self->m_state.canOpen(TovelDestination::moduleOnly(TovelModule::samples))) {
            co_await self->m_samples->ensureLive();
            if (!self)
                co_return;
            const double sinceRead = self->uptime() - self->m_samples->lastSuccessfulLiveRead();
            if (!self->m_samples->liveConnected() || sinceRead >= 15.0)
                self->m_samples->requestLiveRefresh();
        }
        co_await self->m_portraits->refresh();
    }(QPointer<WorkspaceSession>(this));
}

QCoro::Task<void> WorkspaceSession::workspaceRefresh(bool force)
{
    auto guard = LifetimeGuard(this);
    if (!sessionActive())
        co_return;
    const bool onDesk = m_state.selectedModule() == TovelModule::publishing
                        && m_publishing->subarea() == PublishingSubarea::editorialDesk;
    EditorialDeskState &desk = m_publishing->editorialDesk();
    if (!onDesk && desk.phase() == EditorialLoad::loaded && !desk.writing()
        && m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)))
        co_await desk.refreshIfNeeded(true);
    if (!guard || !sessionActive())
        co_return;
    if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory)))
        co_await m_directory->prefetch(force);
    if (!guard || force)
        co_return;
    if (m_settings->canManageSettings()) {
        // Only what the cache no longer counts as fresh is read again.
        const auto stale = [this](CacheSyncEntity entity) {
            CacheStore *store = m_state.cache().store();
            return !store || store->isStale(entity, now());
        };
        if (stale(CacheSyncEntity::tenantProfile)) {
            co_await m_settings->loadProfile(true);
            if (!guard)
                co_return;
        }
        if (stale(CacheSyncEntity::teamMembers)) {
            co_await m_settings->loadTeam();
            if (!guard)
                co_return;
        }
    }
    if (m_state.canOpen(TovelDestination::moduleOnly(TovelModule::events)))
        co_await m_events->refreshIfStale();
}

} // namespace orvo
