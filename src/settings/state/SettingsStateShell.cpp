// The Settings store: its slots, services, cache and the workspace it serves.
#include "settings/SettingsState.h"

#include "appstate/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ErrorDescription.h"
#include "backend/OnboardingBrandService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestFacts.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "settings/DnsInstructions.h"
#include "settings/state/SettingsStateHelpers.h"

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// Keeps what the Settings pages share: one write slot per kind of write, a service built on first
// use, and the workspace and role the pages were filled for. Writes borrow a slot by kind, while
// reads go through the service and may use the cache only when it belongs to the same workspace. A
// new context passes through adoptContext, which compares it with the stored tenant and role
// before replacing them. A changed workspace drops profile, domain, device and team state, and a
// changed manager right drops the team state alone.
SettingsState::SettingsState(QObject *parent, std::shared_ptr<SettingsProfileClient> profileOverride)
    : WorkspaceStore(parent)
    , m_profileOverride(std::move(profileOverride))
{
    // The loop casts through the integers, so the kinds must run without gaps from operatorName to
    // deviceAction. A kind outside that range gets no slot, and the at() lookups throw
    // std::out_of_range for it.
    for (int kind = int(WriteKind::operatorName); kind <= int(WriteKind::deviceAction); ++kind)
        m_slots.emplace(WriteKind(kind), std::make_unique<WriteSlot>());
}

SettingsState::~SettingsState() = default;

const WriteSlot &SettingsState::slot(WriteKind kind) const
{
    return *m_slots.at(kind);
}

// Each slot sits behind its own unique_ptr, so the reference handed to runWrite stays good while
// the write is suspended, as long as the store lives.
WriteSlot &SettingsState::writable(WriteKind kind)
{
    return *m_slots.at(kind);
}

QCoro::Task<bool> SettingsState::joined(QString key, std::function<QCoro::Task<bool>()> run)
{
    return m_pressed.run(std::move(key), std::move(run));
}

SettingsService &SettingsState::service()
{
    // Which client to use is decided once, on the first call. Without an AppState the shared
    // manager's client serves instead.
    if (!m_service) {
        AppState *app = appState();
        m_service = std::make_unique<SettingsService>(app ? app->tenant().supabase()
                                                          : SupabaseManager::shared().client().http());
    }
    return *m_service;
}

SettingsProfileClient &SettingsState::profileClient()
{
    if (m_profileOverride)
        return *m_profileOverride;
    return service();
}

// Gives null unless the provider is on exactly the tenant asked for, so one workspace's rows are
// not read or stored under another. A caller that waits must ask again afterwards, as loadTeam
// does.
CacheStore *SettingsState::cacheFor(const std::optional<QUuid> &tenant) const
{
    AppState *app = appState();
    if (!app || !tenant)
        return nullptr;
    CacheContainerProvider &provider = app->cache();
    if (provider.tenantId() != tenant)
        return nullptr;
    return provider.store();
}

std::optional<QString> SettingsState::failureText(const WriteOutcome &outcome)
{
    if (outcome.isApplied())
        return std::nullopt;
    return outcome.message();
}

// --- page and role ---

void SettingsState::resetTeam()
{
    m_showInviteSheet = false;
    m_inviteName.clear();
    m_inviteEmail.clear();
    m_inviteRole = QStringLiteral("operator");
    m_inviteModules.clear();
    m_teamMembers.clear();
    m_teamInvites.clear();
    m_invitesOpenBeforeUnclear.clear();
    // Moves the number on so a loadTeam still waiting fails isTeamReplyCurrent and cannot refill
    // the lists just emptied.
    ++m_teamRequest;
    m_teamLoadState = TeamLoadState{};
}

void SettingsState::adoptContext(const TenantContext &context)
{
    m_context = context;
    // A page the role may not see falls back to the Account page.
    if (!canOpenSettings(context, m_subarea))
        m_subarea = SettingsSubarea::account;
    const bool manager = isManagerRole(context.operatorRole);
    // Both comparisons need the old values, so m_canManageSettings and m_tenantId are overwritten
    // only after them.
    const bool newWorkspace = m_tenantId != context.tenantId;
    if (newWorkspace || manager != m_canManageSettings)
        resetTeam();
    m_canManageSettings = manager;
    if (newWorkspace) {
        ++m_profileGeneration;
        m_profile.reset();
        m_profileError.reset();
        m_profileRefreshFailed = false;
        m_profileLoading = false;
        m_hasLoadedProfile = false;
        m_editedEmailHandle.clear();
        m_editedContactEmail.clear();
        m_editedSenderDomain.clear();
        m_editedSenderEmail.clear();
        m_editedReplyTo.clear();
        m_isEditingEmailSender = false;
        m_isEditingSendingDomain = false;
        m_isEditingOperatorName = false;
        m_logoSignedUrl.reset();
        m_wordmarkSignedUrl.reset();
        m_wordmarkDarkSignedUrl.reset();
        m_wordmarkArtworkFailed = false;
        // Nothing of the other workspace's domain, devices or pairing stays.
        m_dnsRecords.clear();
        m_dmarcCheck.reset();
        forgetDnsRead();
        m_domainRemovedAwaitingClear.reset();
        ++m_pollRun;
        m_isVerifyPolling = false;
        ++m_deviceRequest;
        m_varrowDevices.clear();
        m_varrowCounts.reset();
        m_varrowLoading = false;
        m_varrowError.reset();
        m_qrToken.reset();
    }
    m_tenantId = context.tenantId;
    emit changed();
}

} // namespace orvo
