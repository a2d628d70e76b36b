// Sign-out, the sign-in link, and the steps that carry the operator from a
// gate screen into the workspace.
#include "appstate/AppState.h"

#include "backend/AuthService.h"
#include "backend/ErrorDescription.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "cache/CacheContainerProvider.h"
#include "platform/async/LifetimeGuard.h"

namespace orvo {

QCoro::Task<void> AppState::signOut()
{
    if (m_phase.kind == AppPhase::Kind::signingOut)
        co_return;
    auto guard = LifetimeGuard(this);
    // Nothing of the workspace stays live while the backend is told.
    setPhase(AppPhase::of(AppPhase::Kind::signingOut));
    advanceGeneration();
    m_navigation.clearAvailability(false);
    stopLiveWork();
    setSessionGate(TovelSessionGate::open);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    invalidateEditorialDesks();
    if (m_cache)
        m_cache->close();

    co_await m_auth.signOut();
    if (!guard)
        co_return;

    m_navigation.setSelectedModule(TovelModule::overview);
    m_workspaceUserId.reset();
    setWorkspaceIdentity(QString());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    setPhase(AppPhase::of(AppPhase::Kind::unauthenticated));
}

QCoro::Task<void> AppState::handleOpenURL(QUrl url)
{
    if (url.scheme() != QLatin1String("zazazidor"))
        co_return;
    auto guard = LifetimeGuard(this);
    std::exception_ptr failure;

    if (m_phase.readyContext() && m_sessionGate == TovelSessionGate::signInRequired) {
        // The shell waits behind its sign-in overlay; a failed link leaves it so.
        try {
            co_await m_auth.signIn(url);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!guard || failure || !m_phase.readyContext())
            co_return;
        std::optional<TenantContext> keep = *m_phase.readyContext();
        co_await resolveAccess(std::move(keep), false);
        co_return;
    }

    setPhase(AppPhase::of(AppPhase::Kind::authenticating));
    try {
        co_await m_auth.signIn(url);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        setPhase(AppPhase::error(QStringLiteral("Authentication failed: ") + errorDescription(failure)));
        co_return;
    }
    co_await resolveAccess(std::nullopt, false);
}

QCoro::Task<void> AppState::completeOnboarding(QString displayName, std::optional<QString> operatorName,
                                               std::optional<QString> logoUrl)
{
    auto guard = LifetimeGuard(this);
    std::exception_ptr failure;
    try {
        co_await m_tenant.completeOnboarding(displayName, operatorName, logoUrl);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        setPhase(AppPhase::error(QStringLiteral("Onboarding failed: ") + errorDescription(failure)));
        co_return;
    }
    co_await resolveAccess(std::nullopt, false);
}

QCoro::Task<std::optional<QString>> AppState::redeemInvite(QString code)
{
    auto guard = LifetimeGuard(this);
    std::optional<QString> email;
    if (const auto &session = m_auth.currentSession(); session && !session->user.email.isEmpty())
        email = session->user.email;
    const TenantService::InviteRedemption result = co_await m_tenant.redeemInvite(code, email);
    if (!guard)
        co_return std::nullopt;
    if (!result.first) {
        const std::optional<QString> message =
            result.second.isEmpty() ? std::nullopt : std::optional<QString>(result.second);
        co_return message;
    }
    co_await resolveAccess(std::nullopt, false);
    co_return std::nullopt;
}

QCoro::Task<void> AppState::completeWelcomePhoto(QUuid tenant, QUuid actor)
{
    if (m_phase.kind != AppPhase::Kind::welcomePhoto || !m_phase.context)
        co_return;
    if (m_phase.context->tenantId != tenant || m_phase.id != actor || sessionUserId() != actor)
        co_return;
    co_await resolveAccess(std::nullopt, true);
}

} // namespace orvo
