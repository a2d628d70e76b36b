// Keeping the open workspace valid: the standing watch, re-validation on
// activation and retry, classified failures and the workspace refresh.
#include "appstate/AppState.h"

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"

namespace orvo {

void AppState::startStandingWatch()
{
    QPointer<AppState> weak(this);
    m_standingWatch.start([weak]() -> QCoro::Task<void> {
        if (weak)
            return weak->checkStandingAccess();
        return []() -> QCoro::Task<void> { co_return; }();
    });
}

QCoro::Task<void> AppState::retryConnection()
{
    if (m_phase.isReady())
        co_await revalidateSession();
    else
        co_await bootstrap();
}

QCoro::Task<void> AppState::revalidateSession()
{
    if (m_phase.kind == AppPhase::Kind::unauthenticated || m_phase.kind == AppPhase::Kind::signingOut
        || m_sessionGate == TovelSessionGate::signInRequired)
        co_return;
    auto guard = LifetimeGuard(this);
    const qint64 generation = m_accessGeneration;
    const SessionRestoreOutcome outcome = co_await m_auth.revalidate();
    if (!guard || m_accessGeneration != generation)
        co_return;
    if (m_phase.isReady() && outcome == SessionRestoreOutcome::restored && m_sessionGate == TovelSessionGate::open) {
        co_await checkStandingAccess();
        co_return;
    }
    co_await applyRestoreOutcome(outcome, m_phase.isReady());
}

QCoro::Task<void> AppState::activate()
{
    // Callers arriving while a re-validation runs join it. The run and its
    // task are built before the co_await: GCC 12 may destroy a lambda
    // temporary of a co_await expression twice.
    QPointer<AppState> weak(this);
    m_activationRunning = true;
    std::function<QCoro::Task<void>()> revalidation = [weak]() -> QCoro::Task<void> {
        if (weak)
            return weak->revalidateSession();
        return []() -> QCoro::Task<void> { co_return; }();
    };
    QCoro::Task<void> flight = m_activation.run(std::move(revalidation));
    co_await std::move(flight);
    if (weak)
        weak->m_activationRunning = false;
}

QCoro::Task<void> AppState::handle(TovelRequestDisposition disposition)
{
    if (m_phase.kind == AppPhase::Kind::signingOut)
        co_return;
    switch (disposition.kind()) {
    case TovelRequestDisposition::Kind::accessDenied:
    case TovelRequestDisposition::Kind::show:
    case TovelRequestDisposition::Kind::ignore:
        break;
    case TovelRequestDisposition::Kind::signInRequired:
        co_await handleTerminalLoss();
        break;
    case TovelRequestDisposition::Kind::retryWhenConnected:
        if (m_sessionGate != TovelSessionGate::open)
            break;
        if (!m_phase.isReady())
            setPhase(AppPhase::of(AppPhase::Kind::recovering));
        setSessionGate(TovelSessionGate::recovering);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        break;
    }
}

TovelWorkspaceStamp AppState::currentStamp() const
{
    TovelWorkspaceStamp stamp;
    stamp.generation = m_accessGeneration;
    stamp.userId = sessionUserId();
    if (const TenantContext *context = m_phase.readyContext())
        stamp.tenantId = context->tenantId;
    stamp.phaseReady = m_phase.isReady();
    return stamp;
}

bool AppState::isCurrentStamp(const TovelWorkspaceStamp &stamp) const
{
    return stamp.matches(currentStamp());
}

QCoro::Task<void> AppState::refreshWorkspaceContext()
{
    const TenantContext *readyContext = liveReadyContext();
    if (!readyContext)
        co_return;
    const TenantContext kept = *readyContext;
    TovelWorkspaceStamp stamp;
    stamp.generation = m_accessGeneration;
    stamp.userId = sessionUserId();
    stamp.tenantId = kept.tenantId;
    stamp.phaseReady = true;
    const quint64 read = ++m_accessReadsSent;
    auto guard = LifetimeGuard(this);

    std::optional<TovelAccessContext> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_tenant.resolveAccess(m_clientVersion, m_clientBuild);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        const TovelRequestDisposition disposition(TovelRequestFacts::fromError(failure, hasSession()));
        if (disposition.kind() == TovelRequestDisposition::Kind::retryWhenConnected)
            co_await handle(disposition);
        else if (disposition.kind() == TovelRequestDisposition::Kind::signInRequired
                 && m_phase.kind != AppPhase::Kind::signingOut)
            co_await handleTerminalLoss();
        co_return;
    }
    if (!isCurrentStamp(stamp))
        co_return;
    // An answer about another workspace must not change this one: the full
    // access decision sorts it out.
    if (answer->tenantId != kept.tenantId) {
        co_await resolveAccess(std::nullopt, false);
        co_return;
    }

    std::optional<QString> logo;
    try {
        logo = co_await m_tenant.tenantLogoURL(kept.tenantId);
    } catch (...) {
        logo.reset();
    }
    if (!guard || !isCurrentStamp(stamp) || read < m_contextReadTaken)
        co_return;
    m_contextReadTaken = read;

    const std::optional<AuthSession> &session = m_auth.currentSession();
    const std::optional<QString> email = session && !session->user.email.isEmpty()
                                             ? std::optional<QString>(session->user.email)
                                             : std::nullopt;
    TenantContext context = TenantContext::fromAccess(*answer, operatorDisplayName(answer->operatorName, email));
    context.tenantId = kept.tenantId;
    context.tenantLogoUrl = logo;
    if (read < m_accessReadTaken) {
        // A standing check sent after this read has answered: the access it
        // took stands; the workspace's name and logo, which it does not
        // read, are this read's.
        TenantContext now = *m_phase.readyContext();
        now.tenantName = context.tenantName;
        now.tenantLogoUrl = context.tenantLogoUrl;
        context = std::move(now);
    } else {
        m_accessReadTaken = read;
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(answer->isReadOnly);
    }
    m_lastReadyAnimated = false;
    setPhase(AppPhase::ready(std::move(context)));
}

} // namespace orvo
