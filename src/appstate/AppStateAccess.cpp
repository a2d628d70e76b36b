// Start-up, access resolution and the reactions to a sign-in that changes
// underneath the running application.
#include "appstate/AppState.h"

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelAccessError.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/FailedWith.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"

#include <QPointer>
#include <QTimer>

namespace orvo {

namespace {

// The state sits behind static functions, so it is shared across the process and not held per
// AppState; checkStandingAccess() reads it back there before it accepts an answer.
void setBackendSession(TovelBackendSessionState state)
{
    ReadOnlyGuardURLProtocol::setSessionState(state);
}

} // namespace

QCoro::Task<void> AppState::bootstrap()
{
    auto guard = LifetimeGuard(this);
    // A second call restores the session again but does not register the observers twice, which
    // would run each reaction two times.
    if (!m_observing) {
        m_observing = true;
        // Each reaction runs in a task of its own, after the event that caused it.
        QPointer<AppState> weak(this);
        // Registered before the restore below, so a loss or recovery reported while the restore is
        // still waiting also reaches this object.
        m_auth.observe(
            [weak] {
                QTimer::singleShot(0, weak.data(), [weak] {
                    // The object can be gone by the time the timer fires, hence the second check.
                    // The returned task is dropped on purpose: a QCoro task starts at once and
                    // runs on without its handle.
                    if (weak)
                        weak->handleTerminalLoss();
                });
            },
            [weak] {
                QTimer::singleShot(0, weak.data(), [weak] {
                    if (weak)
                        weak->handleRecovered();
                });
            });
    }
    setPhase(AppPhase::of(AppPhase::Kind::launching));
    const SessionRestoreOutcome outcome = co_await m_auth.restoreSession();
    // False when this object was destroyed during the wait; touching a member after that would
    // read freed memory.
    if (!guard)
        co_return;
    co_await applyRestoreOutcome(outcome, false);
}

// Turns the result of a session restore into phase, gate and backend state. With shellShowing the
// workspace stays on screen where it can and mostly the gate changes; without it the phase has to
// name a screen for the outcome.
QCoro::Task<void> AppState::applyRestoreOutcome(SessionRestoreOutcome outcome, bool shellShowing)
{
    switch (outcome) {
    case SessionRestoreOutcome::restored: {
        std::optional<TenantContext> keep;
        // Passing the shown context on keeps resolveAccess() from replacing the workspace with its
        // resolving screen, and lets it recognise the same workspace afterwards.
        if (shellShowing && m_phase.readyContext())
            keep = *m_phase.readyContext();
        co_await resolveAccess(std::move(keep), false);
        break;
    }
    case SessionRestoreOutcome::signedOut:
        if (shellShowing) {
            co_await handleTerminalLoss();
        } else {
            setSessionGate(TovelSessionGate::open);
            setBackendSession(TovelBackendSessionState::none);
            setPhase(AppPhase::of(AppPhase::Kind::unauthenticated));
        }
        break;
    case SessionRestoreOutcome::recovering:
        setBackendSession(TovelBackendSessionState::none);
        // Without a shell both the phase and the gate say recovering, with one the gate alone
        // does. handleRecovered() therefore accepts either as its sign to act.
        if (!shellShowing)
            setPhase(AppPhase::of(AppPhase::Kind::recovering));
        setSessionGate(TovelSessionGate::recovering);
        break;
    case SessionRestoreOutcome::storageFailure:
        setBackendSession(TovelBackendSessionState::none);
        setSessionGate(TovelSessionGate::storageUnavailable);
        // A workspace on screen stays under the shell's storage panel: an
        // unreadable keychain is no loss of access, and the error screen would
        // take every sheet down with what was typed in it.
        if (!shellShowing)
            setPhase(AppPhase::error(m_auth.storageFailure().value_or(storageFailureText())));
        break;
    }
}

QCoro::Task<void> AppState::handleTerminalLoss()
{
    // Has to come first: the desks are found through m_workspaceUserId, which the branch for a
    // workspace that is not ready resets further down.
    invalidateEditorialDesks();
    // A sign-out under way drives the phase itself, so the loss it causes must not advance the
    // generation or change the gate here.
    if (m_phase.kind == AppPhase::Kind::signingOut)
        co_return;
    // Makes the operations still waiting on the old generation stale, so a late answer cannot
    // bring the lost workspace back.
    advanceGeneration();
    setBackendSession(TovelBackendSessionState::none);
    stopLiveWork();
    // m_workspaceUserId and the identity are kept in this case. resolveAccess() compares them
    // after the next sign-in to tell whether the same person came back.
    if (m_phase.isReady()) {
        // The shell stays behind its sign-in overlay, so the same person can
        // sign in again without losing it.
        setSessionGate(TovelSessionGate::signInRequired);
    } else {
        setSessionGate(TovelSessionGate::open);
        m_workspaceUserId.reset();
        setWorkspaceIdentity(QString());
        if (m_phase.kind != AppPhase::Kind::unauthenticated)
            setPhase(AppPhase::of(AppPhase::Kind::unauthenticated));
    }
}

QCoro::Task<void> AppState::handleRecovered()
{
    // A recovery report outside a recovering state changes nothing, so a workspace that is already
    // open is not resolved a second time.
    if (m_sessionGate != TovelSessionGate::recovering && m_phase.kind != AppPhase::Kind::recovering)
        co_return;
    if (!hasSession())
        co_return;
    if (m_phase.isReady()) {
        // Active first: the gate's signal restarts the live work, which needs it.
        setBackendSession(TovelBackendSessionState::active);
        setSessionGate(TovelSessionGate::open);
        // Runs after both writes above because liveReadyContext() gives none unless the gate is
        // open and the backend session active; called earlier, the check would return without
        // asking the server.
        co_await checkStandingAccess();
    } else {
        co_await resolveAccess(std::nullopt, false);
    }
}

QCoro::Task<void> AppState::completeSignIn()
{
    std::optional<TenantContext> keep;
    // The context is kept just for a sign-in through the overlay of a ready workspace. Whether the
    // new user really is the same one is decided later, in resolveAccess(), so a different user
    // still gets a new identity.
    if (m_phase.readyContext() && m_sessionGate == TovelSessionGate::signInRequired)
        keep = *m_phase.readyContext();
    co_await resolveAccess(std::move(keep), false);
}

// Chooses the screen for a failed access or welcome read. A preserved workspace stays up for a
// shown text, a cancelled call or a lost connection, but a refusal of access replaces it in either
// case. The caller must have checked for staleness first, since nothing here does.
QCoro::Task<void> AppState::applyResolutionFailure(std::exception_ptr error, bool preserving)
{
    // Tested before the general classification, because this error carries its own description for
    // the no-access screen.
    if (const auto accessError = failedWith<TovelAccessError>(error)) {
        setSessionGate(TovelSessionGate::open);
        setPhase(AppPhase::noTovelAccess(accessError->description()));
        co_return;
    }
    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(error, hasSession()));
    switch (disposition.kind()) {
    case TovelRequestDisposition::Kind::accessDenied:
        setSessionGate(TovelSessionGate::open);
        setPhase(AppPhase::noTovelAccess(accessDeniedText()));
        break;
    case TovelRequestDisposition::Kind::show:
        if (!preserving)
            setPhase(AppPhase::error(disposition.text()));
        break;
    case TovelRequestDisposition::Kind::ignore:
        // A cancelled call: start-up must not rest on the launch screen, so a
        // resolution that showed nothing else ends on the retryable error screen.
        if (!preserving && m_phase.kind == AppPhase::Kind::resolvingTenant)
            setPhase(AppPhase::error(disposition.text().isEmpty() ? QStringLiteral("The workspace could not be opened.")
                                                                  : disposition.text()));
        break;
    case TovelRequestDisposition::Kind::retryWhenConnected:
        setBackendSession(TovelBackendSessionState::none);
        if (!preserving)
            setPhase(AppPhase::of(AppPhase::Kind::recovering));
        setSessionGate(TovelSessionGate::recovering);
        break;
    case TovelRequestDisposition::Kind::signInRequired:
        co_await handleTerminalLoss();
        break;
    }
}

// Reads the access answer, then rules out screens in a fixed order: upgrade, missing access,
// welcome photo, onboarding. What passes them all opens the cache and becomes the ready phase,
// after which modules and logo load. Each wait before that phase is followed by a staleness check.
QCoro::Task<void> AppState::resolveAccess(std::optional<TenantContext> preserving, bool animated)
{
    auto guard = LifetimeGuard(this);
    const qint64 token = advanceGeneration();
    // The guard is tested first because reading m_accessGeneration needs a living object. If the
    // token is 5 and another resolution or a terminal loss advances the counter meanwhile, the two
    // differ and this run ends without a trace.
    const auto stale = [&] { return !guard || m_accessGeneration != token; };
    setBackendSession(hasSession() ? TovelBackendSessionState::active : TovelBackendSessionState::none);
    // The read is sent before the phase's screen is built and laid out: the
    // task runs to its request at once, and is awaited below.
    QCoro::Task<TovelAccessContext> reading = m_tenant.resolveAccess(m_clientVersion, m_clientBuild);
    if (!preserving && !animated)
        setPhase(AppPhase::of(AppPhase::Kind::resolvingTenant));

    std::optional<TovelAccessContext> answer;
    std::exception_ptr failure;
    try {
        answer = co_await std::move(reading);
    } catch (...) {
        // C++ does not allow co_await inside a catch handler, so the exception is stored and dealt
        // with after the block.
        failure = std::current_exception();
    }
    if (stale())
        co_return;
    if (failure) {
        co_await applyResolutionFailure(failure, preserving.has_value());
        co_return;
    }
    const TovelAccessContext access = *answer;

    const std::optional<AuthSession> session = m_auth.currentSession();
    // The session can end while the access read is out, even though the read itself succeeded.
    if (!session) {
        co_await handleTerminalLoss();
        co_return;
    }
    const QUuid userId = session->user.id;
    const std::optional<QString> email =
        session->user.email.isEmpty() ? std::nullopt : std::optional<QString>(session->user.email);

    // Comes before the access check, so a client that is too old sees the upgrade screen even when
    // the same answer also denies access.
    if (access.upgradeRequired.value_or(false)) {
        setSessionGate(TovelSessionGate::open);
        setPhase(AppPhase::upgradeRequired(access.minSupportedVersion.value_or(QStringLiteral("0.0.0")),
                                           access.minSupportedBuild.value_or(0)));
        co_return;
    }
    if (!access.tovelAccessGranted) {
        setSessionGate(TovelSessionGate::open);
        setPhase(AppPhase::noTovelAccess(access.tovelTenantEnabled ? operatorWithoutAccessText()
                                                                   : tenantWithoutAccessText()));
        co_return;
    }
    const QString displayName = operatorDisplayName(access.operatorName, email);

    bool needsWelcome = false;
    try {
        needsWelcome = co_await m_tenant.needsWelcomePhoto(access.tenantId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (stale())
        co_return;
    if (failure) {
        co_await applyResolutionFailure(failure, preserving.has_value());
        co_return;
    }
    // The welcome read was a second wait. If someone else is signed in by now, the answer and the
    // name belong to the earlier user and must not be shown.
    if (sessionUserId() != userId)
        co_return;

    TenantContext context = TenantContext::fromAccess(access, displayName);
    // Tested before onboarding, so a workspace that lacks both shows the welcome photo first. The
    // backend session is narrowed to that step instead of being fully active.
    if (needsWelcome) {
        setSessionGate(TovelSessionGate::open);
        setBackendSession(TovelBackendSessionState::welcomePhotoOnly);
        m_navigation.setModuleAvailability(std::nullopt);
        setPhase(AppPhase::welcomePhoto(std::move(context), userId));
        co_return;
    }
    if (!access.onboardingCompleted) {
        setSessionGate(TovelSessionGate::open);
        if (access.operatorRole == QLatin1String(kOwnerRole))
            setPhase(AppPhase::onboarding(access.tenantId));
        else
            setPhase(AppPhase::noTovelAccess(ownerStillSettingUpText()));
        co_return;
    }

    // Must be worked out before m_workspaceUserId is assigned below, or the user would match every
    // time. Same user and same tenant gives true; same user with another tenant, or no preserved
    // context as at start-up, gives false.
    const bool sameWorkspace = m_workspaceUserId == userId && preserving && preserving->tenantId == access.tenantId;
    if (!(preserving && sameWorkspace && !m_workspaceIdentity.isEmpty()))
        setWorkspaceIdentity(uuidText(userId) + QLatin1Char('-') + uuidText(access.tenantId));
    // Still uses the earlier user id and the tenant of the store open until now, so it has to
    // precede both the assignment below and openStore().
    if (!sameWorkspace)
        invalidateEditorialDesks();
    m_workspaceUserId = userId;
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(access.isReadOnly);
    CacheContainerProvider *provider = nullptr;
    // The cache is made on first use and that can throw. Here it ends on the error screen, before
    // the gate opens or a ready phase is published.
    try {
        provider = &cache();
    } catch (const std::exception &error) {
        // Without a private data folder nothing of the workspace can be kept.
        diagnostic(u"App", QStringLiteral("the data folder cannot be used"));
        setPhase(AppPhase::error(QStringLiteral("The data folder cannot be used: ") + QString::fromUtf8(error.what())));
        co_return;
    }
    provider->directorySession = this;
    provider->openStore(access.tenantId);
    setSessionGate(TovelSessionGate::open);
    setBackendSession(TovelBackendSessionState::active);
    if (!sameWorkspace) {
        m_navigation.clearAvailability(false);
    }
    // The logo's address (a row, then often a signed address) is not needed
    // to draw the workspace: it is read beside the module answer and shown
    // when it arrives; the same workspace keeps the one it showed meanwhile.
    if (preserving && preserving->tenantId == access.tenantId)
        context.tenantLogoUrl = preserving->tenantLogoUrl;
    // Written before the phase, because listeners to the phase signal may read it while the phase
    // is being set.
    m_lastReadyAnimated = animated;
    setPhase(AppPhase::ready(std::move(context)));
    // Its own parameters, no captures: the frame outlives this statement.
    // Members through `self`, after the lifetime and generation checks.
    const auto loadLogo = [](QPointer<AppState> self, qint64 generation, QUuid user,
                             QUuid tenant) -> QCoro::Task<void> {
        // A logo that cannot be read leaves the workspace without one.
        std::optional<QString> logo;
        // Using self unchecked is fine here: the task starts inside the call that creates it,
        // while the object is alive. After the wait it has to be checked.
        try {
            logo = co_await self->m_tenant.tenantLogoURL(tenant);
        } catch (...) {
            logo.reset();
        }
        if (!self || self->m_accessGeneration != generation || self->sessionUserId() != user)
            co_return;
        // The context is read afresh instead of being captured at the start. A standing check can
        // replace it during the wait without advancing the generation, and its newer role or
        // read-only state must survive.
        const TenantContext *shown = self->m_phase.readyContext();
        if (!shown || shown->tenantId != tenant || shown->tenantLogoUrl == logo)
            co_return;
        TenantContext withLogo = *shown;
        withLogo.tenantLogoUrl = std::move(logo);
        self->m_lastReadyAnimated = false;
        self->setPhase(AppPhase::ready(std::move(withLogo)));
    };
    // The logo read is already running when the module read begins, so the two overlap. The final
    // await touches just this local task and no member, and so holds even if the object has gone
    // meanwhile.
    QCoro::Task<void> logo = loadLogo(QPointer<AppState>(this), token, userId, access.tenantId);
    co_await loadModuleAvailability();
    co_await std::move(logo);
}

QCoro::Task<void> AppState::checkStandingAccess()
{
    const TenantContext *readyContext = liveReadyContext();
    if (!readyContext)
        co_return;
    // A copy, because the pointer leads into the current phase, which can be replaced during the
    // wait.
    const TenantContext kept = *readyContext;
    const qint64 generation = m_accessGeneration;
    const quint64 read = ++m_accessReadsSent;
    auto guard = LifetimeGuard(this);

    std::optional<TovelAccessContext> answer;
    try {
        answer = co_await m_tenant.resolveAccess(m_clientVersion, m_clientBuild);
    } catch (...) {
        // A failed pass is silent; the next one tries again.
    }
    if (!guard || !answer)
        co_return;
    // The generation alone is not enough: a restore that ends in recovering closes the gate
    // without advancing it.
    if (m_accessGeneration != generation || m_sessionGate != TovelSessionGate::open
        || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        co_return;
    // An answer about another workspace says nothing about this one's access.
    if (!answer->tovelAccessGranted || answer->tenantId != kept.tenantId) {
        // Nothing is preserved, so the workspace leaves the screen and a full resolution with its
        // own read decides what replaces it.
        co_await resolveAccess(std::nullopt, false);
        co_return;
    }
    // Example: reads 3 and 4 are out and 4 answers first, so the taken number is 4. When 3
    // arrives, 3 < 4 and its older facts are dropped.
    if (read < m_accessReadTaken)
        co_return;
    m_accessReadTaken = read;
    TenantContext updated = kept;
    // The name too: one saved here or elsewhere shows at the next pass.
    updated.operatorName = operatorShownName(answer->operatorName);
    updated.operatorRole = answer->operatorRole;
    updated.isReadOnly = answer->isReadOnly;
    updated.minSupportedBuild = answer->minSupportedBuild;
    updated.minSupportedVersion = answer->minSupportedVersion;
    updated.pendingMinSupportedVersion = answer->pendingMinSupportedVersion;
    updated.pendingMinSupportedBuild = answer->pendingMinSupportedBuild;
    updated.pendingEffectiveAt = answer->pendingEffectiveAt;
    updated.upgradeWarning = answer->upgradeWarning;
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(answer->isReadOnly);
    // An unchanged context sets no phase and so sends no signal to the views. The module
    // availability is read again below in both cases.
    if (updated != kept) {
        m_lastReadyAnimated = false;
        setPhase(AppPhase::ready(std::move(updated)));
    }
    co_await loadModuleAvailability();
}

// Passes the service's task straight on, with no generation or lifetime check; a caller that waits
// on it has to make its own.
QCoro::Task<TovelAccessContext> AppState::readAccess() const
{
    return m_tenant.resolveAccess(m_clientVersion, m_clientBuild);
}

// Follows the same rule as resolveAccess(), with an empty email passed as none, so a name put
// through here compares equal to the one already in the context.
QString AppState::operatorShownName(const QString &name) const
{
    const std::optional<AuthSession> &session = m_auth.currentSession();
    const std::optional<QString> email = session && !session->user.email.isEmpty()
                                             ? std::optional<QString>(session->user.email)
                                             : std::nullopt;
    return operatorDisplayName(name, email);
}

void AppState::adoptOperatorName(const QString &name)
{
    const TenantContext *readyContext = liveReadyContext();
    if (!readyContext)
        return;
    TenantContext updated = *readyContext;
    updated.operatorName = operatorShownName(name);
    // A name that comes out the same, for example after saving it unedited, does not publish the
    // phase again.
    if (updated == *readyContext)
        return;
    m_lastReadyAnimated = false;
    setPhase(AppPhase::ready(std::move(updated)));
}

// Removes the saved desks of the user in m_workspaceUserId from the store now open, so callers run
// it before changing either. With no user, cache, tenant or store it does nothing.
void AppState::invalidateEditorialDesks()
{
    if (!m_workspaceUserId)
        return;
    // No cache made yet: nothing was saved.
    if (!m_cache)
        return;
    CacheContainerProvider &provider = *m_cache;
    if (!provider.tenantId() || !provider.store())
        return;
    try {
        provider.store()->removeEditorialDesks(*provider.tenantId(), *m_workspaceUserId);
    } catch (const std::exception &error) {
        // A failed removal is only logged, so that the sign-in loss or workspace change that
        // called this still runs to its end.
        diagnostic(u"Editorial Desk", QStringLiteral("Could not invalidate saved issues: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace orvo
