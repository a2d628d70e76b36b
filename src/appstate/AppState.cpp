/*
 * Holds the application's phase, session gate, workspace identity and access generation, and
 * announces each write to them with a signal. Navigation is left to a gate object whose signals
 * are passed on as the state's own, and work that needs the workspace's windows goes through hooks
 * that an owner registers. The live context, the session's user and the access generation together
 * decide whether a request or a late answer still belongs to the open workspace.
 */
#include "appstate/AppState.h"

#include "appstate/ClientVersion.h"
#include "appstate/SettingsSubarea.h"
#include "backend/AuthService.h"
#include "backend/BackendFailureText.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "cache/CacheContainerProvider.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/paths/AppPaths.h"

namespace orvo {

QString AppState::storageFailureText()
{
    return QStringLiteral("The saved sign-in could not be read.");
}

QString AppState::operatorWithoutAccessText()
{
    return QStringLiteral("Your operator account does not have Orvo Tovel access. Contact your organization owner.");
}

QString AppState::tenantWithoutAccessText()
{
    return QStringLiteral("Orvo Tovel is not enabled for your organization. Contact Orvo to request Tovel access.");
}

QString AppState::ownerStillSettingUpText()
{
    return QStringLiteral(
        "Your workspace owner is still setting up Tovel. You can sign in again once setup is complete.");
}

QString AppState::accessDeniedText()
{
    return QString::fromUtf8(backend_failure_text::kAccessDenied);
}

AppState::AppState(AuthService &auth, TenantService tenant, QObject *parent)
    : AppState(auth, std::move(tenant), clientVersion(), clientBuild(), parent)
{
}

AppState::AppState(AuthService &auth, TenantService tenant, QString version, qint64 build, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_tenant(std::move(tenant))
    , m_clientVersion(std::move(version))
    , m_clientBuild(build)
{
    // The gate's values are the state's published values.
    connect(&m_navigation, &NavigationGate::selectedModuleChanged, this, &AppState::selectedModuleChanged);
    connect(&m_navigation, &NavigationGate::pendingDestinationChanged, this, &AppState::pendingDestinationChanged);
    connect(&m_navigation, &NavigationGate::moduleAvailabilityChanged, this, &AppState::moduleAvailabilityChanged);
    connect(&m_navigation, &NavigationGate::moduleAvailabilityFailedChanged, this,
            &AppState::moduleAvailabilityFailedChanged);
    connect(&m_navigation, &NavigationGate::moduleAvailabilityRevisionChanged, this,
            &AppState::moduleAvailabilityRevisionChanged);
}

AppState::~AppState() = default;

void AppState::runDetached(QCoro::Task<void> task)
{
    // The returned task frees itself when it ends.
    awaitDetached(QPointer<AppState>(this), std::move(task));
}

// Waits for the task and turns an unexpected failure into the error phase. The state is held by
// QPointer because it may be destroyed while the task is suspended; it is not touched before the
// check at the end.
QCoro::Task<void> AppState::awaitDetached(QPointer<AppState> state, QCoro::Task<void> task)
{
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const CancelledError &) {
        // Cancellation is a normal end: nothing is logged and the phase stays.
        co_return;
    } catch (const std::exception &error) {
        // Copied out, since the exception is gone once its handler ends.
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    diagnostic(u"App", QStringLiteral("a step failed unexpectedly: ") + failure);
    // An error already on screen is kept, so the first failure's message is not replaced by one
    // that follows from it.
    if (state && state->m_phase.kind != AppPhase::Kind::error)
        state->setPhase(AppPhase::error(QStringLiteral("Orvo Tovel could not continue: ") + failure));
}

CacheContainerProvider &AppState::cache()
{
    // Made at first use, then kept as long as the state.
    if (!m_cache)
        m_cache = std::make_unique<CacheContainerProvider>(AppPaths::caches().subfolder(QString::fromLatin1(AppPaths::kReadCacheFolder)));
    return *m_cache;
}

// Published values: every write notifies, as observers expect.

void AppState::setPhase(AppPhase phase)
{
    m_phase = std::move(phase);
    // Remembers the identity the workspace became ready under. A new identity therefore has to be
    // set before the ready phase, or the previous one is recorded. Done before the signal, so
    // listeners read the matching value.
    if (m_phase.isReady())
        m_readyIdentity = m_workspaceIdentity;
    emit phaseChanged();
}

void AppState::setWorkspaceIdentity(QString identity)
{
    m_workspaceIdentity = std::move(identity);
    emit workspaceIdentityChanged();
}

qint64 AppState::advanceGeneration()
{
    // Makes answers to earlier requests stale: a coroutine that noted generation 7 finds 8 after
    // its wait and drops its result.
    ++m_accessGeneration;
    clearFocusedWorkspaces.clear();
    emit accessGenerationChanged();
    return m_accessGeneration;
}

void AppState::stopLiveWork()
{
    // The workspace session stops its own live work on the same gate change.
    m_standingWatch.stop();
}

// The owner serves only as a key for clearWorkspaceHooks. A second registration replaces the
// first.
void AppState::setWorkspaceHooks(QObject *owner, WorkspaceHooks *hooks)
{
    m_hooksOwner = owner;
    m_hooks = hooks;
}

void AppState::clearWorkspaceHooks(const QObject *owner)
{
    // A new workspace may register before the old one is torn down; the old owner's late call must
    // not remove the new hooks.
    if (m_hooksOwner == owner) {
        m_hooksOwner = nullptr;
        m_hooks = nullptr;
    }
}

QWidget *AppState::calendarMainWindow() const
{
    WorkspaceHooks *hooks = workspaceHooks();
    return hooks ? hooks->mainWindow() : nullptr;
}

QCoro::Task<std::optional<QString>> AppState::openCalendarRecord(TovelCalendarRoute route, WorkCalendarEntry entry)
{
    WorkspaceHooks *hooks = workspaceHooks();
    if (!hooks)
        co_return QStringLiteral("This workspace is unavailable.");
    auto guard = LifetimeGuard(this);
    QCoro::Task<std::optional<QString>> opening = hooks->openCalendarRecord(route, std::move(entry));
    auto awaited = co_await std::move(opening);
    co_return awaited;
}

bool AppState::openWorkCalendar(const TovelCalendarRoute &route)
{
    WorkspaceHooks *hooks = workspaceHooks();
    // The route has to name the live tenant and user. One kept from before a change of tenant or
    // user is refused, and so is any route while calendarRoute() is empty.
    if (!hooks || calendarRoute() != route)
        return false;
    return hooks->openWorkCalendar(route);
}

bool AppState::hasSession() const
{
    return m_auth.currentSession().has_value();
}

// The context for work that needs the backend: a ready phase is not enough, the session must be
// usable too. The pointer leads into m_phase, so it must not be kept across a phase change or a
// co_await.
const TenantContext *AppState::liveReadyContext() const
{
    if (m_sessionGate != TovelSessionGate::open
        || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        return nullptr;
    return m_phase.readyContext();
}

std::optional<QUuid> AppState::sessionUserId() const
{
    if (const auto &session = m_auth.currentSession())
        return session->user.id;
    return std::nullopt;
}

// Runs all its steps even when the gate is unchanged, so a repeated call notifies again.
void AppState::setSessionGate(TovelSessionGate gate)
{
    m_sessionGate = gate;
    m_auth.setGateForPolicy(gate);
    // While recovering, the auth client refreshes ahead with its back-off: the
    // first refresh the backend answers brings the gate back (handleRecovered),
    // so a lost answer never leaves the console offline for good.
    m_auth.manager().client().auth().setRefreshAhead(gate == TovelSessionGate::recovering);
    // Opening starts nothing here: the shell restarts its live work itself.
    if (gate != TovelSessionGate::open)
        stopLiveWork();
    // Announced once all of it holds: a listener that reads or starts work
    // at once (a read on the session's return) finds the state settled.
    emit sessionGateChanged();
}

// Navigation and module gating.

bool AppState::canOpen(const TovelDestination &destination) const
{
    // Uses the phase's context rather than the live one, so a session gate that is not open does
    // not by itself take the context away.
    return m_navigation.canOpen(destination, m_phase.readyContext());
}

bool AppState::selectModule(const TovelDestination &destination)
{
    return m_navigation.select(destination, m_phase.readyContext(), workspaceHooks());
}

QCoro::Task<void> AppState::loadModuleAvailability()
{
    const TenantContext *live = liveReadyContext();
    if (!live)
        co_return;
    // Generation and tenant are copied before the wait, as the live pointer may no longer be valid
    // after it.
    const qint64 generation = m_accessGeneration;
    const QUuid tenantId = live->tenantId;
    auto guard = LifetimeGuard(this);

    std::optional<TovelModuleAvailability> answer;
    try {
        // Whatever this throws leaves the answer empty, and an empty answer is handled as a failed
        // load below.
        answer = co_await m_tenant.workspaceModules();
    } catch (...) {
    }
    // The state may be gone after the wait, so this check comes before any member is read.
    if (!guard)
        co_return;
    if (!answer) {
        // A failure counts only for the access that asked: if the generation moved on meanwhile,
        // the newer availability is left alone.
        if (m_accessGeneration == generation)
            m_navigation.clearAvailability(true);
        co_return;
    }
    // Fetched anew, because the session may have closed or the tenant changed during the wait. An
    // answer for tenant A is dropped when B is open by now, or when no workspace is live.
    const TenantContext *context = liveReadyContext();
    if (m_accessGeneration != generation || !context || context->tenantId != tenantId)
        co_return;

    m_navigation.applyAvailability(*answer);
}

std::optional<TovelCalendarRoute> AppState::calendarRoute() const
{
    const TenantContext *context = liveReadyContext();
    // The workspace's user is checked for presence first, since two empty optionals compare equal
    // and a missing user would otherwise pass. The signed-in user must then be the one the
    // workspace was opened for.
    if (!context || !m_workspaceUserId || sessionUserId() != m_workspaceUserId)
        return std::nullopt;
    return TovelCalendarRoute{context->tenantId, *m_workspaceUserId};
}

} // namespace orvo
