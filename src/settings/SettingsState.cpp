/*
 * Keeps what the settings pages show and carries out their changes: profile, sender, sending
 * domain, artwork, team, devices and the client version. adoptContext sets the workspace and role;
 * the loads then fill the fields and emit changed(). A change is packed into a Write, with the
 * request, usually a confirm that reads the result back, and a key, and is run through a WriteSlot
 * by runWrite. Code that resumes after a co_await first tests its QPointer, because the object may
 * be gone, and the loads also compare a counter so that an overtaken reply is dropped. Forced
 * profile reloads follow applied changes to the sender, domain and artwork, so the page ends up
 * showing the server's row.
 */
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

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

namespace {

// The comparison is exact and case-sensitive: "owner" and "admin" pass, "Owner" or an empty role
// does not. adoptContext stores the answer in m_canManageSettings, which gates the team load, the
// device list, invitations and the list actions.
bool isManagerRole(const QString &role)
{
    return role == QLatin1String("owner") || role == QLatin1String("admin");
}

// Spaces and tabs at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text)
{
    // Unlike QString::trimmed(), this leaves line breaks and whatever they shield: "\t Ann \n"
    // becomes "Ann \n", because the last character is not blank and the second loop stops at once.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    // The bound is start, not 0. For text that is all blanks the first loop has already moved
    // start to the end, so this loop does nothing and the result is an empty string.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Makes an absent column and an empty one compare equal, and ignores case. The sending-domain
// comparisons rely on both: an empty reply-to field matches a row that has no reply-to address.
QString lowerOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString()).toLower();
}

// A console line of the brand area; never a path or address, only what failed.
void brandLine(const QString &line)
{
    // The flush makes the line appear at once even when stdout is a pipe or a file, where it would
    // otherwise wait in the buffer.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString managersOnlyText()
{
    return QStringLiteral("Only owners and admins can change the team and its devices.");
}

QString describe(const std::exception_ptr &failure)
{
    return errorDescription(failure);
}

// The request did not complete (no network, a dropped connection, a time-out).
bool isConnectionFailure(const std::exception_ptr &failure)
{
    // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null,
    // since rethrowing a null one is undefined; loadTeam calls this only after it has seen a
    // failure.
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        return true;
    } catch (...) {
    }
    // Whatever is not a TransportError counts as an answer, the service's own refusals included.
    // loadTeam then clears the members instead of keeping them on show.
    return false;
}

// The update stamp is part of the key, so a mark replaced under the same path does not find the
// address cached for the old image. Path "a/mark.png" with stamp "7" gives "a/mark.png|7"; without
// a stamp the key is the bare path. Saving and restoring must both use this function or the entry
// is not found.
QString brandMarkCacheKey(const TenantProfile &profile)
{
    const QString path = profile.logoUrl.value_or(QString());
    if (profile.logoUpdatedAt && !profile.logoUpdatedAt->isEmpty())
        return path + QLatin1Char('|') + *profile.logoUpdatedAt;
    return path;
}

// Gives the position in m_uploading, from 0 to 2. The dark wordmark leaves the switch and takes
// the final return, so a new slot needs its own case and a larger array, or it would share the
// dark wordmark's flag.
int slotIndex(BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark:
        return 0;
    case BrandSlot::wordmark:
        return 1;
    case BrandSlot::wordmarkDark:
        break;
    }
    return 2;
}

// Answers the row's stored path, not a signed address. No profile and an absent column both give
// nullopt, which uploadArtwork takes as "no previous image" and the removal check as "already
// gone".
std::optional<QString> slotPath(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return std::nullopt;
    switch (slot) {
    case BrandSlot::mark:
        return profile->logoUrl;
    case BrandSlot::wordmark:
        return profile->logoWordmarkUrl;
    case BrandSlot::wordmarkDark:
        break;
    }
    return profile->logoWordmarkDarkUrl;
}

// A check that reads a list back and asks whether the change is in it.
template <typename Row>
std::function<QCoro::Task<bool>(CancelToken)> listHolds(std::function<QCoro::Task<QList<Row>>(CancelToken)> read,
                                                        std::function<bool(const Row &)> shows, bool wanted)
{
    // This lambda is itself a coroutine, and its captures live in the closure, not in the
    // coroutine frame. The std::function that holds it must therefore stay alive until the task it
    // returned has finished.
    return [read, shows, wanted](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QList<Row>> reading = read(std::move(token));
        const QList<Row> rows = co_await std::move(reading);
        // With wanted true, some row must match; with wanted false, no row may. An empty list
        // therefore confirms a removal (false == false) and denies an invitation (false == true).
        co_return std::any_of(rows.begin(), rows.end(), shows) == wanted;
    };
}

} // namespace

// Creates a slot for each write kind up front, so that slot() and writable() can look one up
// without creating it. The loop counts through the enumerators from operatorName to deviceAction,
// so they must stay consecutive; a kind placed after deviceAction would have no slot, and at()
// would throw std::out_of_range.
SettingsState::SettingsState(QObject *parent, std::shared_ptr<SettingsProfileClient> profileOverride)
    : WorkspaceStore(parent)
    , m_profileOverride(std::move(profileOverride))
{
    for (int kind = int(WriteKind::operatorName); kind <= int(WriteKind::deviceAction); ++kind)
        m_slots.emplace(WriteKind(kind), std::make_unique<WriteSlot>());
}

SettingsState::~SettingsState() = default;

const WriteSlot &SettingsState::slot(WriteKind kind) const
{
    return *m_slots.at(kind);
}

WriteSlot &SettingsState::writable(WriteKind kind)
{
    return *m_slots.at(kind);
}

// Builds the client at the first call and keeps it, so whether an AppState exists matters at that
// moment and not later. Coroutines mostly copy the result into a local, so that their requests do
// not reach back through this object after a wait.
SettingsService &SettingsState::service()
{
    if (!m_service) {
        AppState *app = appState();
        m_service = std::make_unique<SettingsService>(app ? app->tenant().supabase()
                                                          : SupabaseManager::shared().client().http());
    }
    return *m_service;
}

// The replacement serves the profile read and the address signing of a page load. The checks in
// reloadedProfileMatches and the signing right after an upload go through service() instead.
SettingsProfileClient &SettingsState::profileClient()
{
    if (m_profileOverride)
        return *m_profileOverride;
    return service();
}

// Answers null unless the open cache belongs to the tenant asked for, so that one workspace's rows
// are not read into or written over another's. Callers treat null as "no cache" and carry on,
// which is why they ask again after a wait instead of trusting an earlier pointer.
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

// An applied outcome gives nullopt, so assigning the result to an error field sets the message on
// a failure and clears it on success.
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
    // Raising the number makes a loadTeam still waiting for its answer fail isTeamReplyCurrent, so
    // it cannot refill the lists just cleared.
    ++m_teamRequest;
    m_teamLoadState = TeamLoadState{};
}

// Takes over a new workspace context and discards what no longer belongs to it. A role change
// inside the same workspace resets the team area alone; a change of workspace also drops the
// profile, edits, artwork addresses, domain and devices. It starts no loading itself.
void SettingsState::adoptContext(const TenantContext &context)
{
    m_context = context;
    // A page the role may not see falls back to the Account page.
    if (!canOpenSettings(context, m_subarea))
        m_subarea = SettingsSubarea::account;
    const bool manager = isManagerRole(context.operatorRole);
    // This and the role test below compare with the values of the previous context, so
    // m_canManageSettings and m_tenantId must be assigned after them. Assigned first, no change
    // would be noticed and the old data would stay.
    const bool newWorkspace = m_tenantId != context.tenantId;
    if (newWorkspace || manager != m_canManageSettings)
        resetTeam();
    m_canManageSettings = manager;
    if (newWorkspace) {
        // A profile load still under way finds its generation outdated and returns without
        // touching a field, its loading flag included. That is why m_profileLoading is cleared
        // here by hand.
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
        m_domainRemovedAwaitingClear = false;
        // Ends a running verify loop: it sees another run number and leaves without clearing the
        // flag, so the flag is cleared here. The device counter and m_varrowLoading below work the
        // same way for loadVarrowDevices.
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

// --- profile ---

void SettingsState::applyProfile(const TenantProfile &fetched)
{
    // The old profile is kept for the comparison below, which must tell what the user typed from
    // what the last load put in the fields.
    const std::optional<TenantProfile> old = m_profile;
    m_profile = fetched;
    m_editedDisplayName = fetched.displayName.value_or(QString());
    if (!old) {
        m_editedEmailHandle = fetched.emailHandle.value_or(QString());
        m_editedContactEmail = fetched.contactEmail.value_or(QString());
    } else {
        // A field is refreshed only while it still shows the old stored value. With "news" stored,
        // a field reading "news " takes the fetched handle, while "offers" is the user's edit and
        // stays. The contact address is compared the same way but without regard to case.
        if (m_editedEmailHandle.trimmed() == old->emailHandle.value_or(QString()).trimmed())
            m_editedEmailHandle = fetched.emailHandle.value_or(QString());
        if (m_editedContactEmail.trimmed().toLower() == old->contactEmail.value_or(QString()).trimmed().toLower())
            m_editedContactEmail = fetched.contactEmail.value_or(QString());
    }
    emit changed();
}

// Shows the last stored profile before the network answers. It does nothing once a profile is
// held, so it cannot put older data over fetched data. A non-null cache also proves that
// m_tenantId is set, which the comparison in the loop depends on.
void SettingsState::restoreCachedProfile()
{
    CacheStore *cache = cacheFor(m_tenantId);
    if (m_profile || !cache)
        return;
    for (const QJsonObject &row : cache->cachedTenantProfiles()) {
        std::optional<TenantProfile> cached;
        // A row that cannot be read is skipped, so one bad row does not hide a good one after it.
        try {
            cached = TenantProfile::fromJson(row);
        } catch (const std::exception &) {
            continue;
        }
        // Only the workspace's own profile.
        if (cached->id != *m_tenantId)
            continue;
        applyProfile(*cached);
        // The keys passed in must be those refreshBrandImageURLs saves under: path and stamp for
        // the mark, the bare path for both wordmarks. A slot without a path is left alone, and a
        // cache miss clears its address until the next signing.
        const auto restore = [&](BrandSlot slot, const std::optional<QString> &path, const QString &key) {
            if (!path || path->isEmpty())
                return;
            const std::optional<CachedSignedURL> url = cache->signedURL(key);
            setSignedUrl(slot, url ? std::optional(url->url) : std::nullopt);
        };
        restore(BrandSlot::mark, cached->logoUrl, brandMarkCacheKey(*cached));
        restore(BrandSlot::wordmark, cached->logoWordmarkUrl, cached->logoWordmarkUrl.value_or(QString()));
        restore(BrandSlot::wordmarkDark, cached->logoWordmarkDarkUrl, cached->logoWordmarkDarkUrl.value_or(QString()));
        // Counts the cached copy as loaded, which lets an unforced loadProfile stop without a
        // request while the cache is not stale.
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

// Loads the profile in stages: the cached copy, the row from the server, the cache update, the
// signed artwork addresses and then the onProfileFetched hook. Several loads may overlap, and the
// one started last wins. With force set, a fresh cache does not stop the request.
QCoro::Task<void> SettingsState::loadProfile(bool force)
{
    if (!m_tenantId)
        co_return;
    QPointer<SettingsState> self(this);
    const QUuid tenant = *m_tenantId;
    restoreCachedProfile();
    // Must come after restoreCachedProfile, which may just have set m_hasLoadedProfile. Without a
    // cache for this tenant freshness cannot be judged, so the profile is fetched.
    if (!force && m_hasLoadedProfile) {
        CacheStore *cache = cacheFor(m_tenantId);
        if (cache && !cache->isStale(CacheSyncEntity::tenantProfile, QDateTime::currentDateTimeUtc()))
            co_return;
    }
    // Takes the newest number. A load that resumes with a lower one leaves everything, the loading
    // flag included, to the load that overtook it.
    const qint64 generation = ++m_profileGeneration;
    // The loading state is shown only when there is nothing else to show; with a profile on the
    // page the refresh runs quietly.
    if (!m_profile) {
        m_profileLoading = true;
        m_profileError.reset();
        emit changed();
    }
    std::optional<TenantProfile> fetched;
    std::exception_ptr failure;
    // The exception is stored instead of handled in place, so that the test for an overtaken load
    // below covers success and failure alike. An old load's error must not appear over newer data.
    try {
        QCoro::Task<TenantProfile> fetching = profileClient().fetchProfile(tenant, CancelToken());
        fetched = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_profileGeneration != generation)
        co_return;
    if (failure) {
        // The profile already shown stays. m_profileRefreshFailed tells the two cases apart: true
        // means an older profile is on the page, false means there is only the error.
        if (m_tenantId == tenant) {
            m_profileError = describe(failure);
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
    applyProfile(*fetched);
    // The row is cached before the artwork is signed, so a failed signing does not cost the stored
    // profile. The cache is looked up again because the wait may have outlasted the earlier one.
    if (CacheStore *cache = cacheFor(m_tenantId)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        cache->replaceTenantProfiles(CacheStore::tenantProfileRows(fetched->toJson(), now), now);
    }
    QCoro::Task<void> signing = refreshBrandImageURLs(*fetched, generation, tenant);
    co_await std::move(signing);
    if (!self)
        co_return;
    // Signing has waited several times, so the load must prove once more that it is current before
    // it marks the profile loaded and calls the hook.
    if (m_profileGeneration == generation && m_tenantId == tenant) {
        m_hasLoadedProfile = true;
        m_profileRefreshFailed = false;
        m_profileError.reset();
        emit changed();
        // The hook is awaited while m_profileLoading still has its value from the start, so a
        // first load counts as loading until the hook is done. The hook may itself start another
        // load, hence the generation test after it.
        if (onProfileFetched) {
            QCoro::Task<void> hook = onProfileFetched();
            co_await std::move(hook);
            if (!self)
                co_return;
        }
    }
    if (m_profileGeneration == generation) {
        m_profileLoading = false;
        emit changed();
    }
}

// Signs the three artwork paths one after another and stores the addresses. The profile is passed
// by value because m_profile may be replaced during the waits, and paths and keys must come from
// the same row.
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
    // The order matters: self is tested first, so the members are not read once the object is
    // gone. The test is repeated after each signing, as that is where a newer load or another
    // workspace can step in.
    const auto current = [&] { return self && m_profileGeneration == generation && m_tenantId == tenant; };
    for (const auto &entry : entries) {
        // No path means no image, so an address left from an earlier profile is removed. For the
        // light wordmark an earlier signing failure is forgotten too, since there is nothing left
        // to fail.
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
        // The failure is caught per image, so one path that cannot be signed does not keep the
        // others from being shown.
        try {
            QCoro::Task<QString> signing = profileClient().signedAssetURL(*entry.path, CancelToken());
            url = co_await std::move(signing);
        } catch (...) {
            failed = true;
        }
        if (!current())
            co_return;
        if (url && !entry.key.isEmpty()) {
            if (CacheStore *cache = cacheFor(m_tenantId))
                cache->saveSignedURL(entry.key, *url, QDateTime::currentDateTimeUtc());
        }
        // After a failure url is empty, so this also clears an address restored from the cache.
        // The failure is recorded for the light wordmark alone, in m_wordmarkArtworkFailed.
        setSignedUrl(entry.slot, url);
        if (entry.slot == BrandSlot::wordmark) {
            m_wordmarkArtworkFailed = failed;
            emit changed();
        }
    }
}

// Serves the writes' confirm steps: it reads the row again and puts the question to that fresh
// copy, leaving m_profile as it is. Without a workspace it throws instead of answering false,
// because no row was read that could deny the change.
QCoro::Task<bool> SettingsState::reloadedProfileMatches(std::function<bool(const TenantProfile &)> test,
                                                         CancelToken token)
{
    if (!m_tenantId)
        throw SettingsServiceError(QStringLiteral("No workspace is open."));
    QCoro::Task<TenantProfile> reading = service().fetchProfile(*m_tenantId, std::move(token));
    const TenantProfile profile = co_await std::move(reading);
    co_return test(profile);
}

// --- operator name and e-mail sender ---

QCoro::Task<bool> SettingsState::saveOperatorName()
{
    // Blank input ends here with false and no message. The trimmed name is what is sent, compared
    // in the confirm step and adopted, so the three cannot differ by a blank.
    const QString name = trimSpacesAndTabs(m_editedOperatorName);
    if (name.isEmpty())
        co_return false;
    QPointer<SettingsState> self(this);
    m_operatorNameError.reset();
    AppState *app = appState();
    const TenantService tenant = app ? app->tenant() : TenantService(SupabaseManager::shared().client().http());
    // The confirm step may run after the console has gone, so it holds a QPointer. The request
    // itself needs no such guard, as it works on its own copy of the TenantService.
    QPointer<AppState> console = app;
    Write<void> write;
    write.call = [tenant, name](CancelToken) { return tenant.updateOperatorName(name); };
    // A lost answer: the access answer names the operator as the server stores them.
    write.confirm = [console, name](CancelToken) -> QCoro::Task<bool> {
        if (!console)
            throw SettingsServiceError(QStringLiteral("The console closed."));
        QCoro::Task<TovelAccessContext> reading = console->readAccess();
        const TovelAccessContext access = co_await std::move(reading);
        co_return trimSpacesAndTabs(access.operatorName) == name;
    };
    // The key carries the new name as well as the action, so saving "Ann" and then "Bo" are two
    // different writes and not a repeat of one.
    write.key = QStringLiteral("operator-name:") + name;
    write.refusedText = QStringLiteral("Failed to update operator name");
    QCoro::Task<WriteResult<void>> running = runWrite(writable(WriteKind::operatorName), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    // The page and the operator chip read the workspace's context.
    if (result.outcome.isApplied() && console)
        console->adoptOperatorName(name);
    // The error text and the edit mode change only for a result that landed, while an applied name
    // was adopted above in either case.
    if (result.landed) {
        m_operatorNameError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingOperatorName = false;
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// Saves the sender handle and contact address. The handle is lower-cased, the contact keeps its
// case: " News\t" is sent as "news". Server-side rules can still refuse either; the refusal
// appears in m_emailSenderError.
QCoro::Task<bool> SettingsState::saveEmailSender()
{
    QPointer<SettingsState> self(this);
    m_emailSenderError.reset();
    const QString handle = trimSpacesAndTabs(m_editedEmailHandle).toLower();
    const QString contact = trimSpacesAndTabs(m_editedContactEmail);
    SettingsService settings = service();
    Write<EmailSenderResult> write;
    write.call = [settings, handle, contact](CancelToken token) {
        return settings.updateEmailSender(handle, contact, std::move(token));
    };
    write.confirm = [self, handle, contact](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [handle, contact](const TenantProfile &p) {
                // Compares with exactly the text that was sent, so an absent column equals an
                // emptied field, but a contact stored with other capitals does not count as this
                // change.
                return p.emailHandle.value_or(QString()) == handle && p.contactEmail.value_or(QString()) == contact;
            },
            std::move(token));
    };
    write.key = QStringLiteral("sender:") + handle + QLatin1Char('/') + contact;
    write.refusedText = QStringLiteral("Failed to update email sender");
    // The reload belongs to the write, so the page gets the stored handle and address from the
    // server's row and not from the form.
    write.after = [self](std::optional<EmailSenderResult>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reloading = self->loadProfile(true);
        co_await std::move(reloading);
    };
    QCoro::Task<WriteResult<EmailSenderResult>> running = runWrite(writable(WriteKind::emailSender), std::move(write));
    const WriteResult<EmailSenderResult> result = co_await std::move(running);
    if (self && result.landed) {
        m_emailSenderError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingEmailSender = false;
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// --- sending domain ---

void SettingsState::stopVerifyPolling()
{
    // Clearing the flag is all it takes: verifySendingDomain looks at it after its next wait. A
    // status request already under way still finishes and may update the records.
    m_isVerifyPolling = false;
    emit changed();
}

// Expects lower-case text, which saveSendingDomain supplies. "mail.example.org" passes;
// "localhost" has one label, "example.org." ends in an empty label, and "a-.org" has a label
// ending in a hyphen, so these three fail.
bool SettingsState::isDomainSyntax(const QString &domain)
{
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // A label has 1 to 63 characters: one letter or digit, then optionally up to 61 more with
    // hyphens allowed and a closing letter or digit (1 + 61 + 1 = 63).
    static const QRegularExpression label(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"));
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !digits.match(labels.last()).hasMatch();
}

bool SettingsState::isAddressOnDomain(const QString &address, const QString &domain)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || address.indexOf(QLatin1Char('@')) != at)
        return false;
    return address.mid(at + 1).toLower() == domain.toLower();
}

QCoro::Task<bool> SettingsState::saveSendingDomain()
{
    QPointer<SettingsState> self(this);
    m_sendingDomainError.reset();
    const QString domain = trimSpacesAndTabs(m_editedSenderDomain).toLower();
    const QString sender = trimSpacesAndTabs(m_editedSenderEmail).toLower();
    const QString replyTo = trimSpacesAndTabs(m_editedReplyTo).toLower();
    // Checked before anything is sent: the domain's syntax and the sender on it.
    if (!isDomainSyntax(domain)) {
        m_sendingDomainError = QStringLiteral("Enter a domain such as mail.example.org.");
        emit changed();
        co_return false;
    }
    if (!isAddressOnDomain(sender, domain)) {
        m_sendingDomainError = QStringLiteral("The sender address must be on ") + domain + QLatin1Char('.');
        emit changed();
        co_return false;
    }
    emit changed();
    // Compares the form with the loaded row, absent values counting as empty. When nothing differs
    // the save is skipped and the domain is simply registered again, which gives the user a way to
    // repeat a registration that failed after a successful save.
    const bool unchanged = domain == lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt)
                           && sender == lowerOrEmpty(m_profile ? m_profile->senderEmail : std::nullopt)
                           && replyTo == lowerOrEmpty(m_profile ? m_profile->replyToEmail : std::nullopt);
    if (unchanged) {
        m_isEditingSendingDomain = false;
        emit changed();
        QCoro::Task<void> registering = registerSendingDomain();
        co_await std::move(registering);
        co_return true;
    }
    SettingsService settings = service();
    Write<SenderDomainUpdateResult> write;
    write.call = [settings, domain, sender, replyTo](CancelToken token) {
        return settings.updateSenderDomain(domain, sender, replyTo, std::move(token));
    };
    write.confirm = [self, domain, sender, replyTo](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [domain, sender, replyTo](const TenantProfile &p) {
                return lowerOrEmpty(p.senderDomain) == domain && lowerOrEmpty(p.senderEmail) == sender
                       && lowerOrEmpty(p.replyToEmail) == replyTo;
            },
            std::move(token));
    };
    // All three values are in the key, so changing the reply-to address alone already makes a
    // different write.
    write.key = QStringLiteral("domain:") + domain + QLatin1Char('/') + sender + QLatin1Char('/') + replyTo;
    write.refusedText = QStringLiteral("Failed to save sending domain");
    write.after = [self](std::optional<SenderDomainUpdateResult>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reloading = self->loadProfile(true);
        co_await std::move(reloading);
    };
    QCoro::Task<WriteResult<SenderDomainUpdateResult>> running = runWrite(writable(WriteKind::sendingDomain), std::move(write));
    const WriteResult<SenderDomainUpdateResult> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (result.landed) {
        m_sendingDomainError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingSendingDomain = false;
        emit changed();
    }
    if (!result.outcome.isApplied())
        co_return false;
    // Registration follows only an applied save, since it acts on the workspace's stored domain
    // and not on one passed in. The true below reports the save; a failed registration shows in
    // m_sendingDomainError.
    QCoro::Task<void> registering = registerSendingDomain();
    co_await std::move(registering);
    co_return true;
}

// Runs one action of the domain function, then shows its records and reloads the profile. It
// returns no result: callers read the WriteKind::domainAction slot or m_sendingDomainError. No
// confirm step is set for these actions.
QCoro::Task<void> SettingsState::runDomainAction(QString action, QString failure, bool keepDmarc, bool clearsDmarc)
{
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    m_domainActionInProgress = true;
    m_sendingDomainError.reset();
    emit changed();
    SettingsService settings = service();
    Write<SendingDomainResponse> write;
    write.call = [settings, action](CancelToken token) { return settings.sendingDomainAction(action, token); };
    write.refusedText = failure;
    QCoro::Task<WriteResult<SendingDomainResponse>> running = runWrite(writable(WriteKind::domainAction), std::move(write));
    const WriteResult<SendingDomainResponse> result = co_await std::move(running);
    // The user may have switched workspace during the request; the records in this answer would
    // then belong to another workspace's domain and are dropped.
    if (!self || m_tenantId != tenant)
        co_return;
    if (result.landed && !result.outcome.isApplied())
        m_sendingDomainError = result.outcome.message();
    if (result.landed && result.answer) {
        // The list is replaced, not merged: an answer without records empties it.
        m_dnsRecords = result.answer->records.value_or(QList<SendingDomainRecord>());
        // clearsDmarc takes over whatever the answer holds, even nothing, so after a registration
        // no older DMARC result stays. With keepDmarc the earlier result is left alone, as status
        // and verify ask for. With neither flag a result is taken only if the answer has one.
        if (clearsDmarc)
            m_dmarcCheck = result.answer->dmarc;
        else if (!keepDmarc && result.answer->dmarc)
            m_dmarcCheck = result.answer->dmarc;
        emit changed();
        QCoro::Task<void> reloading = loadProfile(true);
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    // Cleared after the reload, so the action counts as running until the page has the new domain
    // status.
    m_domainActionInProgress = false;
    emit changed();
}

QCoro::Task<void> SettingsState::registerSendingDomain()
{
    return runDomainAction(QStringLiteral("register"), QStringLiteral("Domain registration failed"), false, true);
}

QCoro::Task<void> SettingsState::checkSendingDomainStatus()
{
    return runDomainAction(QStringLiteral("status"), QStringLiteral("Status check failed"), true, false);
}

// Asks for verification and, while the reloaded profile still says "pending", checks the status at
// intervals. The loop ends when the status changes, after six checks, on stopVerifyPolling, or
// when another run or workspace takes over.
QCoro::Task<void> SettingsState::verifySendingDomain()
{
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    QCoro::Task<void> verifying =
        runDomainAction(QStringLiteral("verify"), QStringLiteral("Verification failed"), true, false);
    co_await std::move(verifying);
    // runDomainAction returns nothing, so its result is read from the slot. Polling after a
    // refused verification would have nothing to wait for.
    if (!self || m_tenantId != tenant || !slot(WriteKind::domainAction).outcome()
        || !slot(WriteKind::domainAction).outcome()->isApplied())
        co_return;
    // Reads m_profile, so its answer is only as new as the last loadProfile. That is why both uses
    // come after a forced reload.
    const auto pending = [this] {
        return m_profile && m_profile->domainStatus && *m_profile->domainStatus == QLatin1String("pending");
    };
    if (!pending())
        co_return;
    // A second verification takes a higher number, and the older loop then leaves at its next
    // test, so two loops do not poll side by side.
    const qint64 run = ++m_pollRun;
    m_isVerifyPolling = true;
    emit changed();
    SettingsService settings = service();
    for (int poll = 0;; ++poll) {
        QCoro::Task<void> waiting = QCoro::sleepFor(m_pollInterval);
        co_await std::move(waiting);
        // Stopped (the flag cleared, another workspace, another run): no more checks.
        if (!self || !m_isVerifyPolling || m_pollRun != run || m_tenantId != tenant)
            break;
        std::optional<SendingDomainResponse> answer;
        try {
            QCoro::Task<SendingDomainResponse> checking = settings.sendingDomainAction(QStringLiteral("status"),
                                                                                         CancelToken());
            answer = co_await std::move(checking);
        } catch (...) {
            // A failed poll counts and says nothing.
        }
        if (!self || m_pollRun != run || m_tenantId != tenant)
            break;
        // An answer without success is treated like a failed poll: the records stay, no reload is
        // made, and the loop goes on to its next wait.
        if (answer && answer->success) {
            m_dnsRecords = answer->records.value_or(QList<SendingDomainRecord>());
            emit changed();
            QCoro::Task<void> reloading = loadProfile(true);
            co_await std::move(reloading);
            if (!self)
                co_return;
            if (!pending())
                break;
        }
        // poll starts at 0 and is tested after the check, so the checks numbered 0 to 5 run, six
        // in all, each after one m_pollInterval. Failed checks count too, which bounds the loop
        // when the network is down.
        if (poll >= 5)
            break;
    }
    // Only the latest run may clear the flag. An overtaken run that did so would stop its
    // successor, which watches the same flag.
    if (self && m_pollRun == run) {
        m_isVerifyPolling = false;
        emit changed();
    }
}

// Clears the stored domain by saving three empty values. The confirm step looks at the sender
// domain alone. It neither reloads nor resets the page's records; removeSendingDomain does that
// after it.
QCoro::Task<bool> SettingsState::clearDomainConfig()
{
    QPointer<SettingsState> self(this);
    SettingsService settings = service();
    Write<SenderDomainUpdateResult> write;
    write.call = [settings](CancelToken token) {
        return settings.updateSenderDomain(QString(), QString(), QString(), std::move(token));
    };
    write.confirm = [self](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [](const TenantProfile &p) { return lowerOrEmpty(p.senderDomain).isEmpty(); }, std::move(token));
    };
    write.key = QStringLiteral("domain-clear");
    write.refusedText = QStringLiteral("Failed to clear domain config");
    QCoro::Task<WriteResult<SenderDomainUpdateResult>> running = runWrite(writable(WriteKind::domainClear), std::move(write));
    const WriteResult<SenderDomainUpdateResult> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (result.landed && !result.outcome.isApplied())
        m_sendingDomainError = result.outcome.message();
    co_return result.outcome.isApplied();
}

// Removes the domain in two steps: first the registration through the domain function, then the
// values on the row. If the second step fails, m_domainRemovedAwaitingClear remembers that the
// first is done, and the next attempt goes straight to clearing.
QCoro::Task<bool> SettingsState::removeSendingDomain()
{
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    m_domainActionInProgress = true;
    m_sendingDomainError.reset();
    emit changed();
    if (!m_domainRemovedAwaitingClear) {
        SettingsService settings = service();
        Write<SendingDomainResponse> write;
        write.call = [settings](CancelToken token) {
            return settings.sendingDomainAction(QStringLiteral("remove"), std::move(token));
        };
        write.confirm = [self](CancelToken token) -> QCoro::Task<bool> {
            if (!self)
                throw SettingsServiceError(QStringLiteral("The settings closed."));
            // An absent or empty domain id on the row shows that the removal went through although
            // its answer was lost.
            return self->reloadedProfileMatches(
                [](const TenantProfile &p) { return !p.resendDomainId || p.resendDomainId->isEmpty(); },
                std::move(token));
        };
        write.key = QStringLiteral("domain-remove");
        write.refusedText = QStringLiteral("Failed to remove domain");
        QCoro::Task<WriteResult<SendingDomainResponse>> running = runWrite(writable(WriteKind::domainRemove), std::move(write));
        const WriteResult<SendingDomainResponse> result = co_await std::move(running);
        if (!self)
            co_return false;
        if (m_tenantId != tenant)
            co_return false;
        if (!result.outcome.isApplied()) {
            if (result.landed)
                m_sendingDomainError = result.outcome.message();
            m_domainActionInProgress = false;
            emit changed();
            co_return false;
        }
        m_domainRemovedAwaitingClear = true;
    }
    QCoro::Task<bool> clearing = clearDomainConfig();
    const bool cleared = co_await std::move(clearing);
    if (!self)
        co_return cleared;
    if (m_tenantId != tenant)
        co_return false;
    // The flag m_domainRemovedAwaitingClear stays set on this path, so repeating the removal does
    // not ask for an already removed domain again.
    if (!cleared) {
        m_domainActionInProgress = false;
        emit changed();
        co_return false;
    }
    // Both steps are done: the marker is reset so that a domain registered later gets the full
    // removal again, and the records and DMARC result of the old domain leave the page before the
    // reload.
    m_domainRemovedAwaitingClear = false;
    m_dnsRecords.clear();
    m_dmarcCheck.reset();
    emit changed();
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return true;
    m_domainActionInProgress = false;
    emit changed();
    co_return true;
}

// Fills in records and the DMARC result when the page has none. It does nothing when records are
// held or no domain is registered, and it works outside the write slots: failures leave no message
// and no busy flag is set.
QCoro::Task<void> SettingsState::loadDnsRecords()
{
    if (!m_dnsRecords.isEmpty())
        co_return;
    if (!m_profile || !m_profile->resendDomainId || m_profile->resendDomainId->isEmpty())
        co_return;
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    SettingsService settings = service();
    try {
        QCoro::Task<SendingDomainResponse> asking = settings.sendingDomainAction(QStringLiteral("status"), CancelToken());
        const SendingDomainResponse answer = co_await std::move(asking);
        if (!self || m_tenantId != tenant)
            co_return;
        if (answer.success) {
            m_dnsRecords = answer.records.value_or(QList<SendingDomainRecord>());
            emit changed();
        }
    } catch (...) {
        // If the status request fails, the DMARC request is not tried either. An answer without
        // success, by contrast, leaves the records empty and goes on to it.
        co_return;
    }
    // A result obtained earlier, for instance with the registration, is kept and not asked for
    // again.
    if (m_dmarcCheck)
        co_return;
    try {
        QCoro::Task<SendingDomainResponse> asking =
            settings.sendingDomainAction(QStringLiteral("dmarc_check"), CancelToken());
        const SendingDomainResponse answer = co_await std::move(asking);
        if (!self || m_tenantId != tenant)
            co_return;
        if (answer.success) {
            m_dmarcCheck = answer.dmarc;
            emit changed();
        }
    } catch (...) {
    }
}

QString SettingsState::dnsInstructionsText(QDate today) const
{
    return dnsInstructions(m_profile, m_dnsRecords, m_dmarcCheck, today, m_supportAddress);
}

// --- brand artwork ---

bool SettingsState::isUploading(BrandSlot slot) const
{
    return m_uploading[slotIndex(slot)];
}

void SettingsState::setUploading(BrandSlot slot, bool uploading)
{
    m_uploading[slotIndex(slot)] = uploading;
    emit changed();
}

std::optional<QString> SettingsState::brandActionError(BrandSlot slot) const
{
    const auto found = m_brandActionError.constFind(brandSlotWireValue(slot));
    return found == m_brandActionError.cend() ? std::nullopt : std::optional(*found);
}

void SettingsState::setBrandActionError(BrandSlot slot, std::optional<QString> message)
{
    const QString key = brandSlotWireValue(slot);
    // A message replaces the slot's earlier one; nullopt removes it. If there was none to remove,
    // the function returns before changed() and spares the page an update.
    if (message)
        m_brandActionError.insert(key, *message);
    else if (!m_brandActionError.remove(key))
        return;
    emit changed();
}

// Asks the backend to prepare a stored image and records the result per slot in
// m_brandProcessingError. Nothing is thrown or returned: uploadArtwork and setInkOverride look in
// that map to decide their own answer.
QCoro::Task<void> SettingsState::analyseBrandArtwork(BrandSlot slot)
{
    QPointer<SettingsState> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> analysing = service().analyseBrandAsset(slot, CancelToken());
        co_await std::move(analysing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    const QString key = brandSlotWireValue(slot);
    if (!failure) {
        m_brandProcessingError.remove(key);
        emit changed();
        co_return;
    }
    AppState *app = appState();
    const TovelRequestDisposition disposition(
        TovelRequestFacts::fromError(failure, app ? app->hasSignedInSession() : false));
    // An expired sign-in needs more than a message on the slot, so it is also passed to
    // onSessionTrouble if a handler is set. The slot's message is stored in either case.
    if (disposition.kind() == TovelRequestDisposition::Kind::signInRequired && onSessionTrouble)
        onSessionTrouble(TovelRequestDisposition::signInRequired());
    m_brandProcessingError.insert(key, QStringLiteral("The image was saved, but it could not be prepared."));
    emit changed();
}

// Uploads an image, signs its new path, has it prepared and reloads the profile. The slot stays
// marked as uploading through all of these steps. True means stored and prepared; an image that
// was saved but not prepared gives false.
QCoro::Task<bool> SettingsState::uploadArtwork(BrandSlot slot, QByteArray data, QByteArray contentType)
{
    if (!m_tenantId)
        co_return false;
    QPointer<SettingsState> self(this);
    const QUuid tenant = *m_tenantId;
    // Read before the write starts, because it serves twice: the service removes this old image,
    // and the confirm step recognises the new one by its different path.
    const std::optional<QString> previous = slotPath(m_profile, slot);
    m_brandActionError.remove(brandSlotWireValue(slot));
    setUploading(slot, true);
    m_profileError.reset();
    SettingsService settings = service();
    Write<QString> write;
    write.call = [settings, slot, tenant, data, contentType, previous](CancelToken token) {
        return settings.uploadArtwork(slot, tenant, data, contentType, previous, std::move(token));
    };
    // Lost answers: the row naming another path than before is the new image.
    write.confirm = [self, slot, previous](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [slot, previous](const TenantProfile &p) {
                const std::optional<QString> now = slotPath(p, slot);
                // With "a/1.png" before, a row now naming "a/2.png" shows the upload was recorded,
                // and one still naming "a/1.png" shows it was not. Without a previous image, a
                // non-empty path is enough.
                return now && !now->isEmpty() && now != previous;
            },
            std::move(token));
    };
    write.key = QStringLiteral("artwork:") + brandSlotWireValue(slot) + QLatin1Char(':') + previous.value_or(QString());
    // Each artwork slot has its own write kind, so an upload of the mark and one of a wordmark do
    // not share a WriteSlot.
    const WriteKind kind = slot == BrandSlot::mark       ? WriteKind::markUpload
                       : slot == BrandSlot::wordmark ? WriteKind::wordmarkUpload
                                                     : WriteKind::wordmarkDarkUpload;
    QCoro::Task<WriteResult<QString>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<QString> result = co_await std::move(running);
    if (!self)
        co_return false;
    const char *tag = slot == BrandSlot::mark ? "[Logo] Upload failed: "
                      : slot == BrandSlot::wordmark ? "[Wordmark] Upload failed: "
                                                    : "[Wordmark] Dark-surface upload failed: ";
    if (!result.outcome.isApplied()) {
        brandLine(QString::fromLatin1(tag) + result.outcome.message());
        // The slot's own error is set for any unapplied outcome, the page-wide m_profileError only
        // for one that landed.
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        setUploading(slot, false);
        co_return false;
    }
    // The image went to the workspace that was open at the start. Showing or preparing it now
    // would concern the other workspace, so only the busy flag is released.
    if (m_tenantId != tenant) {
        setUploading(slot, false);
        co_return false;
    }
    // An applied write can come without an answer, so the path may be unknown. The reload below
    // then finds it on the row. When it is known, signing it here shows the new image before
    // preparation has finished.
    if (result.answer) {
        std::optional<QString> url;
        try {
            QCoro::Task<QString> signing = settings.signedAssetURL(*result.answer, CancelToken());
            url = co_await std::move(signing);
        } catch (...) {
        }
        if (!self)
            co_return false;
        setSignedUrl(slot, url);
    }
    // Preparation comes before the reload, so that the reload reads the row as it stands after
    // preparation.
    QCoro::Task<void> analysing = analyseBrandArtwork(slot);
    co_await std::move(analysing);
    if (!self)
        co_return false;
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return false;
    setUploading(slot, false);
    co_return !m_brandProcessingError.contains(brandSlotWireValue(slot));
}

QCoro::Task<bool> SettingsState::removeWordmark(BrandSlot slot)
{
    if (slot == BrandSlot::mark)
        co_return false; // the mark has no removal
    QPointer<SettingsState> self(this);
    m_brandActionError.remove(brandSlotWireValue(slot));
    setUploading(slot, true);
    m_profileError.reset();
    SettingsService settings = service();
    Write<void> write;
    write.call = [settings, slot](CancelToken token) { return settings.removeWordmark(slot, std::move(token)); };
    write.confirm = [self, slot](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        // Either an absent or an empty path counts as removed, the same reading that
        // refreshBrandImageURLs gives a slot without an image.
        return self->reloadedProfileMatches(
            [slot](const TenantProfile &p) {
                const std::optional<QString> path = slotPath(p, slot);
                return !path || path->isEmpty();
            },
            std::move(token));
    };
    write.key = QStringLiteral("artwork-removal:") + brandSlotWireValue(slot);
    const WriteKind kind = slot == BrandSlot::wordmark ? WriteKind::wordmarkRemoval : WriteKind::wordmarkDarkRemoval;
    QCoro::Task<WriteResult<void>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (!result.outcome.isApplied()) {
        brandLine(QString::fromLatin1(slot == BrandSlot::wordmark ? "[Wordmark] Remove failed: "
                                                                   : "[Wordmark] Dark-surface remove failed: ")
                  + result.outcome.message());
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        setUploading(slot, false);
        co_return false;
    }
    // The image disappears at once and does not wait for the reload, which would clear the address
    // too but may fail.
    setSignedUrl(slot, std::nullopt);
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return true;
    setUploading(slot, false);
    co_return true;
}

// Sets or, with nullopt, clears the ink choice of a slot. No confirm step is given, so there is no
// read that could settle a lost answer. For the mark the image is prepared again afterwards; for
// the wordmarks the new setting is just reloaded.
QCoro::Task<bool> SettingsState::setInkOverride(BrandSlot slot, std::optional<InkPolarity> ink)
{
    QPointer<SettingsState> self(this);
    m_profileError.reset();
    m_brandActionError.remove(brandSlotWireValue(slot));
    // The busy flag is used for the mark alone, because only its change is followed by a
    // preparation. Every later exit with the object alive must release it under the same
    // condition.
    if (slot == BrandSlot::mark)
        setUploading(slot, true);
    SettingsService settings = service();
    Write<void> write;
    write.call = [settings, slot, ink](CancelToken token) { return settings.setLogoInk(slot, ink, std::move(token)); };
    QCoro::Task<WriteResult<void>> running = runWrite(writable(WriteKind::ink), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (!result.outcome.isApplied()) {
        brandLine(QStringLiteral("[Brand] Ink override failed for ") + brandSlotWireValue(slot) + QStringLiteral(": ")
                  + result.outcome.message());
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        if (slot == BrandSlot::mark)
            setUploading(slot, false);
        emit changed();
        co_return false;
    }
    if (slot == BrandSlot::mark) {
        QCoro::Task<void> analysing = analyseBrandArtwork(slot);
        co_await std::move(analysing);
        if (!self)
            co_return false;
    }
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return false;
    if (slot == BrandSlot::mark)
        setUploading(slot, false);
    co_return !m_brandProcessingError.contains(brandSlotWireValue(slot));
}

// --- team ---

bool SettingsState::isTeamReplyCurrent(qint64 request, const QUuid &user) const
{
    // A reply counts if no newer load or reset has started, the backend session is active, and the
    // same user is still signed in. Otherwise one user's team could appear for the next. Without
    // an AppState there is no user to compare, and the first two tests decide.
    if (request != m_teamRequest)
        return false;
    if (ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        return false;
    AppState *app = appState();
    if (!app)
        return true;
    const std::optional<AuthSession> &session = app->auth().currentSession();
    return session && session->user.id == user;
}

QCoro::Task<void> SettingsState::loadTeam()
{
    // Leaves quietly for roles that may not manage the team, so the lists stay as resetTeam left
    // them.
    if (!m_canManageSettings || !m_tenantId)
        co_return;
    AppState *app = appState();
    QUuid user;
    if (app) {
        const std::optional<AuthSession> &session = app->auth().currentSession();
        if (!session)
            co_return;
        user = session->user.id;
    }
    QPointer<SettingsState> self(this);
    const qint64 request = ++m_teamRequest;
    const std::optional<QUuid> tenant = m_tenantId;
    CacheStore *cache = cacheFor(tenant);
    // Only an earlier failure is reset. A loaded list keeps its state, so refreshing it does not
    // make the page go blank.
    if (m_teamLoadState.kind == TeamLoadState::Kind::failed) {
        m_teamLoadState = TeamLoadState{};
        emit changed();
    }
    SettingsService settings = service();
    // QCoro tasks start running when they are created, so both requests are under way before the
    // first co_await and the load takes about as long as the slower one.
    QCoro::Task<QList<TeamMember>> members = settings.listTeamMembers(CancelToken());
    QCoro::Task<QList<TeamInvite>> invites = settings.listTeamInvites(CancelToken());
    QList<TeamMember> gotMembers;
    QList<TeamInvite> gotInvites;
    std::exception_ptr failure;
    try {
        gotMembers = co_await std::move(members);
    } catch (...) {
        failure = std::current_exception();
    }
    // The invitations are awaited even if the members failed. The first failure is the one
    // reported, and the invitations are kept only if both reads succeeded, so the page does not
    // mix new and old lists.
    try {
        QList<TeamInvite> read = co_await std::move(invites);
        if (!failure)
            gotInvites = std::move(read);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self || !isTeamReplyCurrent(request, user))
        co_return;
    // The pointer from before the wait is used only if cacheFor still gives the same one, since
    // the cache may have been closed or changed to another tenant meanwhile.
    const bool cacheStill = cache && cacheFor(tenant) == cache;
    if (!failure) {
        m_teamMembers = gotMembers;
        m_teamInvites = gotInvites;
        m_teamLoadState = TeamLoadState{TeamLoadState::Kind::loaded, {}};
        emit changed();
        if (cacheStill) {
            QList<QJsonObject> rows;
            for (const TeamMember &member : gotMembers)
                rows.append(wire::encode(member));
            const QDateTime now = QDateTime::currentDateTimeUtc();
            cache->replaceTeamMembers(CacheStore::teamMemberRows(rows, now), now);
        }
        co_return;
    }
    // Without a connection the members on show remain, or the cached ones are loaded if there are
    // none. After any other failure, such as a refusal, the list is cleared, because this user may
    // no longer be entitled to it.
    if (isConnectionFailure(failure)) {
        if (m_teamMembers.isEmpty() && cacheStill) {
            for (const QJsonObject &row : cache->cachedTeamMembers()) {
                try {
                    m_teamMembers.append(readSettingsRecord<TeamMember>(row));
                } catch (const std::exception &) {
                }
            }
        }
    } else {
        m_teamMembers.clear();
    }
    // Invitations have no cached copy, so they are cleared after either kind of failure.
    m_teamInvites.clear();
    m_teamLoadState = TeamLoadState{TeamLoadState::Kind::failed, describe(failure)};
    emit changed();
}

QString SettingsState::trimmedInviteText(const QString &text)
{
    return trimSpacesAndTabs(text);
}

bool SettingsState::inviteEmailLooksValid(const QString &text)
{
    const QString email = trimSpacesAndTabs(text);
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0 || email.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : email) {
        if (c.isSpace())
            return false;
    }
    const QString domain = email.mid(at + 1);
    const qsizetype dot = domain.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < domain.size() - 1 && !domain.startsWith(QLatin1Char('.'))
           && !domain.contains(QStringLiteral(".."));
}

QCoro::Task<bool> SettingsState::inviteTeamMember()
{
    const QString email = trimSpacesAndTabs(m_inviteEmail).toLower();
    const QString name = trimSpacesAndTabs(m_inviteName);
    // These cases return without a message; the invalid address and the role below do set one.
    if (inviteInProgress() || email.isEmpty() || name.isEmpty())
        co_return false;
    // Never sent: the form says what is wrong with the address.
    if (!inviteEmailLooksValid(email)) {
        m_actionError = QString::fromLatin1(kInviteEmailInvalidText);
        emit changed();
        co_return false;
    }
    if (!m_canManageSettings) {
        m_actionError = managersOnlyText();
        emit changed();
        co_return false;
    }
    QPointer<SettingsState> self(this);
    m_actionError.reset();
    const QString role = m_inviteRole;
    QStringList modules;
    // An administrator's invitation is sent with an empty module list, whatever is ticked in the
    // form. For other roles the modules are sorted, so the order sent does not depend on how
    // m_inviteModules stores them.
    if (role != QLatin1String("admin")) {
        modules = QStringList(m_inviteModules.begin(), m_inviteModules.end());
        std::sort(modules.begin(), modules.end());
    }
    SettingsService settings = service();
    Write<QUuid> write;
    write.call = [settings, email, name, role, modules](CancelToken token) {
        return settings.inviteTeamMember(email, name, role, modules, std::move(token));
    };
    // A lost answer is settled by looking for an open invitation to this address. The row's
    // address is lower-cased because email already is; a closed invitation to the same person does
    // not count.
    write.confirm = listHolds<TeamInvite>([settings](CancelToken token) { return settings.listTeamInvites(std::move(token)); },
                                  [email](const TeamInvite &row) { return row.email && row.email->toLower() == email && row.isOpen(); }, true);
    write.key = QStringLiteral("invite:") + email;
    // The form is emptied and the success text set before the reload, so the page reacts at once
    // and a slow team read does not hold it up.
    write.after = [self, email](std::optional<QUuid>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        self->m_inviteEmail.clear();
        self->m_inviteName.clear();
        self->m_showInviteSheet = false;
        self->m_actionSuccess = QStringLiteral("Invitation created for ") + email;
        emit self->changed();
        QCoro::Task<void> reloading = self->loadTeam();
        co_await std::move(reloading);
    };
    QCoro::Task<WriteResult<QUuid>> running = runWrite(writable(WriteKind::invite), std::move(write));
    const WriteResult<QUuid> result = co_await std::move(running);
    // Only failures are handled here; success has its text from the after step. The form keeps its
    // contents, so the user can correct them and send again.
    if (self && result.landed && !result.outcome.isApplied()) {
        m_actionError = result.outcome.message();
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// Common path of the team and device actions: role check, write, reload of the affected list,
// error text. With clearsError false an earlier m_actionError stays during the action; resending
// and renaming pass true and start with it cleared.
QCoro::Task<bool> SettingsState::listAction(WriteKind kind, QString key,
                                             std::function<QCoro::Task<void>(CancelToken)> call,
                                             std::function<QCoro::Task<bool>(CancelToken)> confirm, bool clearsError)
{
    // The console's own refusal, as definite as the server's.
    if (!m_canManageSettings) {
        m_actionError = managersOnlyText();
        emit changed();
        co_return false;
    }
    QPointer<SettingsState> self(this);
    if (clearsError)
        m_actionError.reset();
    Write<void> write;
    write.call = std::move(call);
    write.confirm = std::move(confirm);
    write.key = std::move(key);
    // The list is read again before the action ends.
    write.after = [self, kind](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        // The kind decides which list is read again, so a device action must be passed as
        // deviceAction, or the team would be reloaded and the device list would keep its old rows.
        QCoro::Task<void> reloading = kind == WriteKind::deviceAction ? self->loadVarrowDevices() : self->loadTeam();
        co_await std::move(reloading);
    };
    QCoro::Task<WriteResult<void>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (self && result.landed) {
        if (!result.outcome.isApplied())
            m_actionError = result.outcome.message();
        emit changed();
    }
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> SettingsState::revokeTeamInvite(QString inviteId)
{
    SettingsService settings = service();
    // Confirmed when no open invitation has this id. A row that is still listed but closed
    // therefore counts as revoked, and so does one that has gone.
    return listAction(WriteKind::teamAction,
        QStringLiteral("revoke:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.revokeTeamInvite(inviteId, std::move(token)); },
        listHolds<TeamInvite>([settings](CancelToken token) { return settings.listTeamInvites(std::move(token)); },
                                  [inviteId](const TeamInvite &row) { return row.id == inviteId && row.isOpen(); }, false),
        false);
}

QCoro::Task<bool> SettingsState::deleteTeamInvite(QString inviteId)
{
    SettingsService settings = service();
    // Stricter than the revocation: a row with this id that is closed but still listed means the
    // deletion did not happen.
    return listAction(WriteKind::teamAction,
        QStringLiteral("delete:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.deleteTeamInvite(inviteId, std::move(token)); },
        listHolds<TeamInvite>([settings](CancelToken token) { return settings.listTeamInvites(std::move(token)); },
                                  [inviteId](const TeamInvite &row) { return row.id == inviteId; }, false),
        false);
}

QCoro::Task<bool> SettingsState::resendTeamInvite(QString inviteId)
{
    // No read tells whether the mail went: a lost answer stays unclear.
    SettingsService settings = service();
    return listAction(WriteKind::teamAction,
        QStringLiteral("resend:") + inviteId,
        [settings, inviteId](CancelToken token) { return settings.resendTeamInvite(inviteId, std::move(token)); },
        [](CancelToken) -> QCoro::Task<bool> {
            throw SettingsServiceError(QStringLiteral("Whether the invitation was sent cannot be checked."));
            // Not reached, but needed: the co_return makes this lambda a coroutine. The exception
            // is then held in the task and comes out at co_await; without it, the throw would
            // leave the call itself.
            co_return false;
        },
        true);
}

QCoro::Task<bool> SettingsState::removeTeamMember(QString userId)
{
    SettingsService settings = service();
    // Confirmed when no member row carries this user id. The ids are compared as text, so userId
    // must be spelled as the list gives it.
    return listAction(WriteKind::teamAction,
        QStringLiteral("remove-member:") + userId,
        [settings, userId](CancelToken token) { return settings.removeTeamMember(userId, std::move(token)); },
        listHolds<TeamMember>([settings](CancelToken token) { return settings.listTeamMembers(std::move(token)); },
                                  [userId](const TeamMember &row) { return row.userId == userId; }, false),
        false);
}

// --- devices ---

QCoro::Task<void> SettingsState::loadVarrowDevices()
{
    // Loads devices, counts and the pairing token. Managers get all three; other roles get the
    // token alone and have the rest cleared. A newer call or another workspace makes this one drop
    // its results.
    QPointer<SettingsState> self(this);
    const qint64 request = ++m_deviceRequest;
    const std::optional<QUuid> tenant = m_tenantId;
    m_varrowLoading = true;
    m_varrowError.reset();
    emit changed();
    const auto current = [&] { return self && m_deviceRequest == request && m_tenantId == tenant; };
    SettingsService settings = service();
    std::exception_ptr failure;
    if (m_canManageSettings) {
        // Both requests start here and run side by side; the waits below only collect them. Each
        // has its own try block, so a failed list does not leave the count unread.
        QCoro::Task<QList<VarrowDevice>> listing = settings.listVarrowDevices(kDeviceLimit, CancelToken());
        QCoro::Task<VarrowDeviceCounts> counting = settings.varrowDeviceCount(CancelToken());
        std::optional<QList<VarrowDevice>> devices;
        std::optional<VarrowDeviceCounts> counts;
        try {
            devices = co_await std::move(listing);
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            counts = co_await std::move(counting);
        } catch (...) {
            if (!failure && current())
                failure = std::current_exception();
        }
        if (!current())
            co_return;
        // A list that arrived is shown even if the count failed. The count is taken only when
        // neither read failed, so it does not stand beside an outdated list.
        if (devices)
            m_varrowDevices = *devices;
        if (!failure && counts)
            m_varrowCounts = *counts;
    } else {
        m_varrowDevices.clear();
        m_varrowCounts.reset();
    }
    // The token is not asked for after a failure, so m_varrowError names the first problem. The
    // earlier token stays in that case; a successful read without a token clears it.
    if (!failure && tenant) {
        try {
            QCoro::Task<std::optional<QString>> reading = settings.fetchPairingToken(*tenant, CancelToken());
            std::optional<QString> token = co_await std::move(reading);
            if (!current())
                co_return;
            m_qrToken = std::move(token);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Needed again because a failed token read lands here without having passed the test inside
    // the try block; an outdated call must not set the error or end the newer one's loading state.
    if (!current())
        co_return;
    if (failure)
        m_varrowError = describe(failure);
    m_varrowLoading = false;
    emit changed();
}

QCoro::Task<bool> SettingsState::revokeVarrowDevice(QString deviceId)
{
    SettingsService settings = service();
    // Confirmed when no row has this id without a revocation time. A revoked device may stay in
    // the list, which is the difference from removal, where the row itself must be gone.
    return listAction(WriteKind::deviceAction,
        QStringLiteral("revoke-device:") + deviceId,
        [settings, deviceId](CancelToken token) { return settings.revokeVarrowDevice(deviceId, std::move(token)); },
        listHolds<VarrowDevice>([settings](CancelToken token) { return settings.listVarrowDevices(kDeviceLimit, std::move(token)); },
                                  [deviceId](const VarrowDevice &row) { return row.deviceId == deviceId && !row.revokedAt; }, false),
        false);
}

QCoro::Task<bool> SettingsState::removeVarrowDevice(QString deviceId)
{
    SettingsService settings = service();
    return listAction(WriteKind::deviceAction,
        QStringLiteral("remove-device:") + deviceId,
        [settings, deviceId](CancelToken token) { return settings.removeVarrowDevice(deviceId, std::move(token)); },
        listHolds<VarrowDevice>([settings](CancelToken token) { return settings.listVarrowDevices(kDeviceLimit, std::move(token)); },
                                  [deviceId](const VarrowDevice &row) { return row.deviceId == deviceId; }, false),
        false);
}

QCoro::Task<bool> SettingsState::renameVarrowDevice(QString deviceId, QString name)
{
    SettingsService settings = service();
    // The new name is in the key, so two renames of one device to different names are different
    // writes. Here the confirm step wants a match: the device must be listed under exactly this
    // name.
    return listAction(WriteKind::deviceAction,
        QStringLiteral("rename-device:") + deviceId + QLatin1Char(':') + name,
        [settings, deviceId, name](CancelToken token) {
            return settings.renameVarrowDevice(deviceId, name, std::move(token));
        },
        listHolds<VarrowDevice>([settings](CancelToken token) { return settings.listVarrowDevices(kDeviceLimit, std::move(token)); },
                                  [deviceId, name](const VarrowDevice &row) { return row.deviceId == deviceId && row.displayName == name; }, true),
        true);
}

// --- release and version gate ---

QCoro::Task<void> SettingsState::checkForUpdate()
{
    QPointer<SettingsState> self(this);
    m_updateChecking = true;
    m_updateError.reset();
    emit changed();
    std::optional<TovelRelease> release;
    std::exception_ptr failure;
    try {
        // The manifest is read through service(), whose copy of the client works on its own. The
        // failure is stored, so the updating flag below is released on both paths.
        QCoro::Task<TovelRelease> reading = service().fetchLatestRelease(CancelToken());
        release = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A failed check leaves the last known release and m_hasCheckedUpdate as they were; only a
        // manifest that was read counts as a check.
        m_updateError = describe(failure);
    } else {
        m_latestRelease = release;
        m_hasCheckedUpdate = true;
    }
    m_updateChecking = false;
    emit changed();
}

// Sets version and build together, replacing those of the running client in both version tests
// below.
void SettingsState::setClientVersion(QString version, qint64 build)
{
    m_clientVersion = std::move(version);
    m_clientBuild = build;
}

bool SettingsState::isBelowMinimumVersion() const
{
    // Without a minimum from the server nothing is too old, and without a context no minimum is
    // known yet.
    if (!m_context || (!m_context->minSupportedBuild && !m_context->minSupportedVersion))
        return false;
    const QString version = m_clientVersion.value_or(clientVersion());
    // Whether a version was set decides for the build too, so both come from the same source and a
    // set version is not paired with the running client's build.
    const qint64 build = m_clientVersion ? m_clientBuild : clientBuild();
    // A limit that is not given becomes the lowest value. With only a minimum build of 40, the
    // comparison is made against version "0.0.0" and build 40.
    return isClientOlderThan(version, build, m_context->minSupportedVersion.value_or(QStringLiteral("0.0.0")),
                             m_context->minSupportedBuild.value_or(0));
}

bool SettingsState::showsUpgradeWarning() const
{
    if (!m_context)
        return false;
    // The server's own flag is enough by itself; the comparison below is made when it is absent or
    // false.
    if (m_context->upgradeWarning.value_or(false))
        return true;
    // An announced minimum counts only when version, build and effective time are all present. The
    // time is tested for presence alone, so the warning can appear before the new minimum applies.
    if (!m_context->pendingMinSupportedVersion || !m_context->pendingMinSupportedBuild || !m_context->pendingEffectiveAt)
        return false;
    const QString version = m_clientVersion.value_or(clientVersion());
    const qint64 build = m_clientVersion ? m_clientBuild : clientBuild();
    return isClientOlderThan(version, build, *m_context->pendingMinSupportedVersion, *m_context->pendingMinSupportedBuild);
}

} // namespace orvo
