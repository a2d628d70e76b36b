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
#include "design/images/TovelImageCache.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/paths/AppPaths.h"
#include "workspace/WorkspaceStore.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <exception>

namespace orvo {

namespace {

// Monotonic, so changes to the system clock do not disturb it. The starting point is arbitrary:
// only the difference between two readings means anything.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Builds in a fixed order: all areas' stores, their attachment to the state, the monitor and the
// sync, then offers, modules and lifecycles. The observers come last, so no state change reaches a
// half-built session through them.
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
        // Whether a client was given is remembered apart from the pointer. Once a given client is
        // destroyed the lookup yields null, where testing the pointer alone would switch over to
        // the shared client.
        if (hasGiven)
            return given.data();
        try {
            return &SupabaseManager::shared().client().realtime();
        } catch (const ConfigurationError &) {
            return nullptr;
        }
    };
    // The accessors are callables so that areas read the value of the moment: m_monitor is still
    // null while the stores are being made, and setContext() may replace m_context later.
    const AreaSetup setup{
        state,
        this,
        [this]() -> const TenantContext & { return m_context; },
        [session = QPointer<WorkspaceSession>(this)]() -> TovelImageCache * {
            return session ? &session->imageCache() : nullptr;
        },
        realtimeLookup,
        [this] { return m_onScreen; },
        [this] { return liveWorkAllowed(); },
        [this] { return sessionActive(); },
        [this] { return uptime(); },
        [this] { return now(); },
        [session = QPointer<WorkspaceSession>(this)]() -> ConnectionMonitor * {
            return session ? session->m_monitor : nullptr;
        },
    };
    const QList<AreaRegistration> areas = workspaceAreas();
    QList<QList<WorkspaceStore *>> areaStores;
    QList<WorkspaceStore *> allStores;
    for (const AreaRegistration &area : areas) {
        // An area without stores still gets an empty list, so that areaStores[i] belongs to
        // areas[i] in the loops below.
        areaStores.append(area.makeStores ? area.makeStores(setup) : QList<WorkspaceStore *>{});
        allStores.append(areaStores.last());
    }
    const WorkspaceAreaStores stores = findWorkspaceAreaStores(allStores);
    m_samples = stores.samples;
    m_samplesOverview = stores.samplesOverview;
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
    // A separate pass, so that each area's addModules sees the offers of every area, including
    // those later in the list.
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (areas[i].addModules)
            areas[i].addModules(areaStores[i], setup, offers, m_modules);
    }
    // Only areas with a lifecycle enter m_areas, so its indexes need not match those of `areas`.
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (areas[i].lifecycle)
            m_areas.push_back(areas[i].lifecycle(areaStores[i], setup));
    }

    if (!isWelcomePhoto())
        observeState();
}

WorkspaceSession::~WorkspaceSession()
{
    // Stops the live work and runs the areas' disappeared hooks while the session's members still
    // exist.
    if (m_onScreen)
        disappear();
}

TovelImageCache &WorkspaceSession::imageCache()
{
    if (!m_images) {
        // The folder follows the tenant whose read cache is open.
        QPointer<AppState> state(&m_state);
        m_images = new TovelImageCache(
            AppPaths::caches().subfolder(QString::fromLatin1(AppPaths::kImageCacheFolder)),
            [state]() -> std::optional<QUuid> {
                // The session does not own the state, so the state may be gone when the image
                // cache asks; there is then no tenant.
                if (!state)
                    return std::nullopt;
                return state->cache().tenantId();
            },
            this);
    }
    return *m_images;
}

// `hook` names a member of AreaLifecycle: given &AreaLifecycle::stopLive and AreaLiveStop::left,
// it calls each area's stopLive with left. The arguments are passed on without being moved, so one
// area cannot use them up for the next.
template <typename Hook, typename... Args>
void WorkspaceSession::forEachArea(Hook AreaLifecycle::*hook, Args... args)
{
    for (const AreaLifecycle &area : m_areas) {
        if (area.*hook)
            (area.*hook)(args...);
    }
}

// Each handler checks m_onScreen first, so a session off screen ignores these changes. The
// connections have the session as their context object and end with it.
void WorkspaceSession::observeState()
{
    connect(&m_state, &AppState::sessionGateChanged, this, [this] {
        if (m_onScreen)
            sessionGateDidChange();
    });
    connect(&m_state, &AppState::selectedModuleChanged, this, [this] {
        if (!m_onScreen)
            return;
        // The sync's focus moves at once, while the module reset waits for the event loop. The
        // reset reads the selected module when it runs, so after two quick switches both resets go
        // by the last one.
        moduleFocusDidChange();
        // After the switch has been published, as the views expect.
        QMetaObject::invokeMethod(
            this, [this] { m_modules.resetInactive(m_state.selectedModule()); }, Qt::QueuedConnection);
        forEachArea(&AreaLifecycle::moduleChanged);
    });
    connect(&m_state, &AppState::pendingDestinationChanged, this, [this] {
        if (!m_onScreen || !m_state.pendingDestination())
            return;
        const TovelDestination destination = *m_state.pendingDestination();
        if (m_state.canOpen(destination))
            m_modules.applySubpage(destination, m_state.selectedModule());
        // Cleared whether or not it could be opened, so a refused destination is dropped. If
        // clearing emits the signal again, the check at the top ends that round.
        m_state.clearPendingDestination();
    });
    connect(&m_state, &AppState::workspaceIdentityChanged, this, [this] {
        if (m_onScreen)
            forEachArea(&AreaLifecycle::identityChanged);
    });
    connect(&m_state, &AppState::phaseChanged, this, [this] {
        // An access decision that opened the gate and then left for a gate
        // screen or another workspace takes this workspace's live work along
        // before anything of it runs.
        if (m_onScreen && !(m_state.phase().isReady() && m_state.readyIdentity() == m_identity))
            stopAllLiveWork();
    });
    // phaseChanged is connected here a second time. Qt calls slots in connection order, so the
    // handler above stops the work of a workspace that was left before the areas hear
    // availabilityChanged.
    for (auto signal : {&AppState::moduleAvailabilityChanged, &AppState::moduleAvailabilityRevisionChanged,
                        &AppState::moduleAvailabilityFailedChanged, &AppState::phaseChanged}) {
        connect(&m_state, signal, this, [this] {
            if (m_onScreen)
                forEachArea(&AreaLifecycle::availabilityChanged);
        });
    }
}

void WorkspaceSession::setContext(TenantContext context)
{
    if (context == m_context)
        return;
    // Compared before the old context is overwritten. The hooks run afterwards, when the areas'
    // context accessor already gives the new one, and unlike the observers' hooks they also run
    // off screen.
    const bool readOnlyChanged = context.isReadOnly != m_context.isReadOnly;
    m_context = std::move(context);
    if (isWelcomePhoto())
        return;
    forEachArea(&AreaLifecycle::contextChanged, readOnlyChanged);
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
    if (m_monitor->isStarted() || m_sync.isRunning() || m_state.hasStandingWatch())
        return true;
    for (const AreaLifecycle &area : m_areas) {
        if (area.hasLiveWork && area.hasLiveWork())
            return true;
    }
    return false;
}

void WorkspaceSession::appear()
{
    if (m_onScreen || isWelcomePhoto())
        return;
    // Set first, because liveWorkAllowed() includes this flag: otherwise runWorkspaceTask() would
    // open the cache but start neither watch nor sync.
    m_onScreen = true;
    runWorkspaceTask();
    forEachArea(&AreaLifecycle::appeared);
    // Asked anew although runWorkspaceTask() has asked already, since area hooks have run in
    // between and may have changed the answer.
    if (liveWorkAllowed()) {
        m_monitor->start();
        forEachArea(&AreaLifecycle::startLive, AreaLiveStart::appeared);
    }
}

void WorkspaceSession::disappear()
{
    if (!m_onScreen)
        return;
    // Cleared before the stops, so anything they set off finds liveWorkAllowed() false and cannot
    // start work again.
    m_onScreen = false;
    stopAllLiveWork();
    forEachArea(&AreaLifecycle::disappeared);
}

// The phase observer calls this while m_onScreen stays set, so a later disappear() runs it again:
// the areas' stopLive hooks must bear being called twice.
void WorkspaceSession::stopAllLiveWork()
{
    forEachArea(&AreaLifecycle::stopLive, AreaLiveStop::left);
    m_sync.stop();
    m_monitor->stop();
    // The watch belongs to the workspace on screen; a leaving one takes it along.
    m_state.stopStandingWatch();
}

void WorkspaceSession::runWorkspaceTask()
{
    if (m_state.sessionGate() != TovelSessionGate::open)
        return;
    // Comes before the liveWorkAllowed() check: with the gate open but the backend session
    // inactive, the areas still get workspaceOpened, while the watch and the sync stay off.
    m_state.cache().openStore(m_context.tenantId);
    forEachArea(&AreaLifecycle::workspaceOpened);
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
        // For a session that is gone the sync still needs a task to await, so it gets one that
        // finishes at once. This inner lambda captures nothing, so its coroutine does not depend
        // on the temporary lambda object.
        return []() -> QCoro::Task<void> { co_return; }();
    });
    // Follows start(), so that a refresh requested for a newly focused module reaches a started
    // sync.
    moduleFocusDidChange();
}

void WorkspaceSession::sessionGateDidChange()
{
    // Every area hears of the gate change before its startLive or stopLive hook is called for it.
    forEachArea(&AreaLifecycle::gateChanged);
    switch (m_state.sessionGate()) {
    case TovelSessionGate::open:
        startLiveWork();
        break;
    case TovelSessionGate::signInRequired:
    case TovelSessionGate::storageUnavailable:
        teardown(AreaLiveStop::gateClosed);
        break;
    case TovelSessionGate::recovering:
        teardown(AreaLiveStop::recovering);
        break;
    }
}

void WorkspaceSession::startLiveWork()
{
    if (!liveWorkAllowed())
        return;
    m_monitor->start();
    forEachArea(&AreaLifecycle::startLive, AreaLiveStart::gateOpened);
    m_state.startStandingWatch();
    startWorkspaceSync();
}

// Unlike stopAllLiveWork(), this passes the areas the reason for the stop. The session stays on
// screen, so startLiveWork() can bring the work back when the gate opens again.
void WorkspaceSession::teardown(AreaLiveStop why)
{
    // The operator's protected input survives a lost connection or sign-in
    // (the areas keep it): it goes only with a sign-out or a real loss of access.
    forEachArea(&AreaLifecycle::stopLive, why);
    m_monitor->stop();
    // The application state has cancelled its watch on the same gate change.
    m_state.stopStandingWatch();
    m_sync.stop();
}

void WorkspaceSession::moduleFocusDidChange()
{
    const std::optional<TovelModule> module = m_state.selectedModule();
    const bool directory = module == TovelModule::directory;
    const bool events = module == TovelModule::events;
    // Worked out before setFocus() overwrites the old focus. Going from directory to events gains
    // focus and asks for a refresh; staying on events, or leaving for a module that is neither,
    // does not. With no module selected both flags are false.
    const bool gained = (directory && !m_sync.directoryFocused()) || (events && !m_sync.eventsFocused());
    m_sync.setFocus(directory, events);
    if (gained)
        m_sync.requestRefresh(false);
}

// The coroutine takes the session as a parameter, not a capture: parameters are copied into its
// frame, while captures would vanish with the temporary lambda at the first suspension. The
// returned task is dropped, and a QCoro task runs on without it.
void WorkspaceSession::appDidBecomeActive()
{
    if (!m_onScreen)
        return;
    // One task per activation; AppState::activate() joins them.
    [](QPointer<WorkspaceSession> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        co_await self->m_state.activate();
        // The session may have been destroyed and the gate or the backend session changed during
        // the await, so all three are tested again.
        if (!self || self->m_state.sessionGate() != TovelSessionGate::open || !self->sessionActive())
            co_return;
        if (self->m_state.canOpen(TovelDestination::moduleOnly(TovelModule::directory))
            && (self->m_sync.directoryFocused() || self->m_sync.eventsFocused()))
            self->m_sync.requestRefresh(false);
        // By index: the list stays, and a hook ends before the next one starts.
        for (std::size_t i = 0; self && i < self->m_areas.size(); ++i) {
            if (self->m_areas[i].activated)
                co_await self->m_areas[i].activated();
        }
    }(QPointer<WorkspaceSession>(this));
}

QCoro::Task<void> WorkspaceSession::workspaceRefresh(bool force)
{
    QPointer<WorkspaceSession> self(this);
    // `self` is tested first because the other conditions reach through `this`, which may be gone
    // after an await. The areas refresh one at a time, and once the backend session is no longer
    // active the remaining ones are skipped.
    for (std::size_t i = 0; self && sessionActive() && i < m_areas.size(); ++i) {
        if (m_areas[i].refresh)
            co_await m_areas[i].refresh(force);
    }
}

} // namespace orvo
