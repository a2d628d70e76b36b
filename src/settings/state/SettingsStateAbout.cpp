// The Settings store's about page: the release check and the version gate.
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

// --- release and version gate ---

QCoro::Task<void> SettingsState::checkForUpdate()
{
    // The store can be destroyed while the request is out, so no member may be touched after the
    // await until this pointer is checked.
    QPointer<SettingsState> self(this);
    m_updateChecking = true;
    m_updateError.reset();
    emit changed();
    std::optional<TovelRelease> release;
    // Keeping the exception lets success and failure share the one check of self before members
    // are written.
    std::exception_ptr failure;
    try {
        QCoro::Task<TovelRelease> reading = service().fetchLatestRelease(CancelToken());
        release = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A failed check leaves the release found earlier, and the flag that a check succeeded, as
        // they were.
        m_updateError = describe(failure);
    } else {
        m_latestRelease = release;
        m_hasCheckedUpdate = true;
    }
    m_updateChecking = false;
    emit changed();
}

void SettingsState::setClientVersion(QString version, qint64 build)
{
    // The two are set as a pair: the version checks below use m_clientBuild only while
    // m_clientVersion holds a value, and otherwise take both from the running client.
    m_clientVersion = std::move(version);
    m_clientBuild = build;
}

bool SettingsState::isBelowMinimumVersion() const
{
    // With no context loaded, or one that sets neither limit, the client counts as recent enough.
    if (!m_context || (!m_context->minSupportedBuild && !m_context->minSupportedVersion))
        return false;
    const QString version = m_clientVersion.value_or(clientVersion());
    const qint64 build = m_clientVersion ? m_clientBuild : clientBuild();
    // A limit that is not set falls back to the lowest value. With a minimum build of 120 and no
    // minimum version, the comparison is made against "0.0.0" and 120.
    return isClientOlderThan(version, build, m_context->minSupportedVersion.value_or(QStringLiteral("0.0.0")),
                             m_context->minSupportedBuild.value_or(0));
}

bool SettingsState::showsUpgradeWarning() const
{
    if (!m_context)
        return false;
    // The context's own flag is enough by itself; the pending limits are looked at only when it is
    // false or absent.
    if (m_context->upgradeWarning.value_or(false))
        return true;
    // An announced limit counts only when version, build and date are all present. The date is not
    // compared with the current time here.
    if (!m_context->pendingMinSupportedVersion || !m_context->pendingMinSupportedBuild || !m_context->pendingEffectiveAt)
        return false;
    const QString version = m_clientVersion.value_or(clientVersion());
    const qint64 build = m_clientVersion ? m_clientBuild : clientBuild();
    return isClientOlderThan(version, build, *m_context->pendingMinSupportedVersion, *m_context->pendingMinSupportedBuild);
}

} // namespace orvo
