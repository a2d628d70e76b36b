// The Settings store: the organisation profile every page reads, and its brand addresses.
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

// --- profile ---

void SettingsState::applyProfile(const TenantProfile &fetched)
{
    // Copied before the new profile replaces it: the comparisons below need the former values to
    // tell what changed and what the user has typed.
    const std::optional<TenantProfile> old = m_profile;
    m_profile = fetched;
    // Records read for another domain (a colleague saved or removed it) are
    // not this one's: the page reads them again when it shows them.
    if ((!m_dnsRecords.isEmpty() || m_dmarcCheck)
        && (lowerOrEmpty(fetched.senderDomain) != m_dnsRecordsDomain || !fetched.resendDomainId
            || fetched.resendDomainId->isEmpty())) {
        // m_dnsRecordsDomain is kept in lower case, which is why the fetched domain is lowered for
        // the comparison. A profile without a registered domain drops the records too, even if the
        // domain's name is unchanged.
        m_dnsRecords.clear();
        m_dmarcCheck.reset();
    }
    // A new registration, or the first profile, makes a DNS read still out worthless.
    // forgetDnsRead moves the run number on, so loadDnsRecords throws that answer away.
    if (!old || old->resendDomainId != fetched.resendDomainId)
        forgetDnsRead();
    m_editedDisplayName = fetched.displayName.value_or(QString());
    if (!old) {
        m_editedEmailHandle = fetched.emailHandle.value_or(QString());
        m_editedContactEmail = fetched.contactEmail.value_or(QString());
    } else {
        // The field follows the profile only while it still holds the old value. With "studio"
        // stored, "studio " counts as untouched and takes the new handle, while "studio2" is the
        // user's text and stays.
        if (m_editedEmailHandle.trimmed() == old->emailHandle.value_or(QString()).trimmed())
            m_editedEmailHandle = fetched.emailHandle.value_or(QString());
        // An open editor's address is the operator's: it may equal the old
        // one only because they left it so, and its save sends it.
        if (!m_isEditingEmailSender
            && m_editedContactEmail.trimmed().toLower() == old->contactEmail.value_or(QString()).trimmed().toLower())
            m_editedContactEmail = fetched.contactEmail.value_or(QString());
    }
    emit changed();
}

// Shows the profile and signed addresses from the cache until a fetch answers; a profile already
// held is never replaced by it. m_tenantId must be set, which loadProfile tests first, since the
// comparison of ids dereferences it.
void SettingsState::restoreCachedProfile()
{
    CacheStore *cache = cacheFor(m_tenantId);
    if (m_profile || !cache)
        return;
    for (const QJsonObject &row : cache->cachedTenantProfiles()) {
        std::optional<TenantProfile> cached;
        try {
            cached = TenantProfile::fromJson(row);
        } catch (const std::exception &) {
            // One unreadable row is passed over, so a later row can still match.
            continue;
        }
        // Only the workspace's own profile.
        if (cached->id != *m_tenantId)
            continue;
        applyProfile(*cached);
        // A slot without a path is left as it is. A slot with a path but no cached address is set
        // to none and waits for refreshBrandImageURLs.
        const auto restore = [&](BrandSlot slot, const std::optional<QString> &path, const QString &key) {
            if (!path || path->isEmpty())
                return;
            const std::optional<CachedSignedURL> url = cache->signedURL(key);
            setSignedUrl(slot, url ? std::optional(url->url) : std::nullopt);
        };
        // The mark's key joins path and change time, such as "m.png|T1". A new picture under the
        // same path gives "m.png|T2" and so does not pick up the old picture's address.
        restore(BrandSlot::mark, cached->logoUrl, brandMarkCacheKey(*cached));
        restore(BrandSlot::wordmark, cached->logoWordmarkUrl, cached->logoWordmarkUrl.value_or(QString()));
        restore(BrandSlot::wordmarkDark, cached->logoWordmarkDarkUrl, cached->logoWordmarkDarkUrl.value_or(QString()));
        // Lets the cached profile count as loaded, so that loadProfile can skip the fetch while
        // the cache is not stale.
        m_hasLoadedProfile = true;
        emit changed();
        return;
    }
}

void SettingsState::setSignedUrl(BrandSlot slot, std::optional<QString> url)
{
    switch (slot) {
    case BrandSlot::mark:
        m_logoSignedUrl = std::move(url);
        break;
    case BrandSlot::wordmark:
        m_wordmarkSignedUrl = std::move(url);
        break;
    case BrandSlot::wordmarkDark:
        m_wordmarkDarkSignedUrl = std::move(url);
        break;
    }
    emit changed();
}

// Shows the cached profile first, then fetches, applies and caches the new one, and signs the
// brand addresses last. Without force a loaded profile with a fresh cache ends the call early; the
// writes pass true because they have just changed the row.
QCoro::Task<void> SettingsState::loadProfile(bool force)
{
    if (!m_tenantId)
        co_return;
    QPointer<SettingsState> self(this);
    const QUuid tenant = *m_tenantId;
    restoreCachedProfile();
    if (!force && m_hasLoadedProfile) {
        CacheStore *cache = cacheFor(m_tenantId);
        if (cache && !cache->isStale(CacheSyncEntity::tenantProfile, QDateTime::currentDateTimeUtc()))
            co_return;
    }
    // Each fetch takes a number and only the newest may store its result. If fetch 4 is out when
    // another call takes 5, the return of 4 ends without touching the profile, the error or the
    // loading flag, which are then 5's to settle.
    const qint64 generation = ++m_profileGeneration;
    // Counts this read for as long as the coroutine's frame lives, so every co_return and every
    // exception gives the count back. The QPointer covers a store destroyed in between. Copying is
    // forbidden because a copy would take one off twice.
    struct Reading
    {
        QPointer<SettingsState> store;
        explicit Reading(SettingsState *s)
            : store(s)
        {
            ++store->m_profileReads;
        }
        ~Reading()
        {
            if (store)
                --store->m_profileReads;
        }
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;
    };
    const Reading reading(this);
    // The loading state appears only when there is nothing to show; a refresh over a held profile
    // runs quietly.
    if (!m_profile) {
        m_profileLoading = true;
        m_profileError.reset();
        emit changed();
    }
    std::optional<TenantProfile> fetched;
    std::exception_ptr failure;
    try {
        QCoro::Task<TenantProfile> fetching = profileClient().fetchProfile(tenant, CancelToken());
        fetched = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is tested first, since reading the generation goes through the store.
    if (!self || m_profileGeneration != generation)
        co_return;
    if (failure) {
        if (m_tenantId == tenant) {
            m_profileError = describe(failure);
            // True only when an older profile is still on show; with none, the error text alone
            // describes the failure.
            m_profileRefreshFailed = m_profile.has_value();
        }
        m_profileLoading = false;
        emit changed();
        co_return;
    }
    if (m_tenantId != tenant) {
        m_profileLoading = false;
        emit changed();
        co_return;
    }
    // Applied and cached before the signing, so the page has its texts without waiting for three
    // addresses, and a failed signing does not cost the cached row.
    applyProfile(*fetched);
    if (CacheStore *cache = cacheFor(m_tenantId)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        cache->replaceTenantProfiles(CacheStore::tenantProfileRows(fetched->toJson(), now), now);
    }
    QCoro::Task<void> signing = refreshBrandImageURLs(*fetched, generation, tenant);
    co_await std::move(signing);
    if (!self)
        co_return;
    // The signing waited, so a newer read or another workspace may have taken over; only the
    // current read may report success.
    if (m_profileGeneration == generation && m_tenantId == tenant) {
        m_hasLoadedProfile = true;
        m_profileRefreshFailed = false;
        m_profileError.reset();
        emit changed();
        if (onProfileFetched) {
            QCoro::Task<void> hook = onProfileFetched();
            co_await std::move(hook);
            if (!self)
                co_return;
        }
    }
    // Tested again because the hook waited too; a newer read now owns the loading flag.
    if (m_profileGeneration == generation) {
        m_profileLoading = false;
        emit changed();
    }
}

// The parameters are taken by value so that they live in the coroutine's frame across the waits.
// The slots are signed one after another, and a failure in one does not keep the next from its
// turn.
QCoro::Task<void> SettingsState::refreshBrandImageURLs(TenantProfile fetched, qint64 generation, QUuid tenant)
{
    QPointer<SettingsState> self(this);
    const struct
    {
        BrandSlot slot;
        std::optional<QString> path;
        QString key;
    } entries[] = {
        {BrandSlot::mark, fetched.logoUrl, brandMarkCacheKey(fetched)},
        {BrandSlot::wordmark, fetched.logoWordmarkUrl, fetched.logoWordmarkUrl.value_or(QString())},
        {BrandSlot::wordmarkDark, fetched.logoWordmarkDarkUrl, fetched.logoWordmarkDarkUrl.value_or(QString())},
    };
    const auto current = [&] { return self && m_profileGeneration == generation && m_tenantId == tenant; };
    for (const auto &entry : entries) {
        if (!entry.path || entry.path->isEmpty()) {
            if (!current())
                co_return;
            setSignedUrl(entry.slot, std::nullopt);
            if (entry.slot == BrandSlot::wordmark)
                m_wordmarkArtworkFailed = false;
            continue;
        }
        std::optional<QString> url;
        bool failed = false;
        try {
            QCoro::Task<QString> signing = profileClient().signedAssetURL(*entry.path, CancelToken());
            url = co_await std::move(signing);
        } catch (...) {
            failed = true;
        }
        if (!current())
            co_return;
        // Stored under the same keys that restoreCachedProfile looks up. The two lists of keys
        // have to stay alike, or a cached address is never found again.
        if (url && !entry.key.isEmpty()) {
            if (CacheStore *cache = cacheFor(m_tenantId))
                cache->saveSignedURL(entry.key, *url, QDateTime::currentDateTimeUtc());
        }
        // After a failed signing url is empty, so the slot's former address is taken away and not
        // kept.
        setSignedUrl(entry.slot, url);
        if (entry.slot == BrandSlot::wordmark) {
            m_wordmarkArtworkFailed = failed;
            emit changed();
        }
    }
}

// Reads the row afresh for a write's confirm and leaves the held profile and the cache alone. A
// missing workspace or a failed fetch comes out as an exception, so false always means that the
// row was read and does not pass the test.
QCoro::Task<bool> SettingsState::reloadedProfileMatches(std::function<bool(const TenantProfile &)> test,
                                                         CancelToken token)
{
    if (!m_tenantId)
        throw SettingsServiceError(QStringLiteral("No workspace is open."));
    QCoro::Task<TenantProfile> reading = service().fetchProfile(*m_tenantId, std::move(token));
    const TenantProfile profile = co_await std::move(reading);
    co_return test(profile);
}

} // namespace orvo
