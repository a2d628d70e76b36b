/*
 * Holds the Directory's shared state: selection, contacts table, access and cached scopes.
 * bindToCurrentAccess() compares the access the data was read for with the current one and empties
 * everything when they differ, so data of one access is not shown under another. The setters of
 * the contacts table mark one or both of its cache levels as outdated, and unifiedContacts()
 * rebuilds what is missing on the next read. Disk copies go through guardedCacheStore() and
 * writeScope(), which refuse a changed access or an outdated version. A store built with its own
 * client has no access and uses no disk.
 */
#include "directory/DirectoryState.h"
#include "directory/DirectoryImportProgress.h"

#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionPausedError.h"
#include "cache/CacheContainerProvider.h"
#include "directory/DirectoryErrors.h"
#include "directory/LegacyContactsService.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/json/WireRecord.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialService.h"

#include <algorithm>
#include <utility>

namespace orvo {

QString rawValue(DirectorySubarea subarea)
{
    switch (subarea) {
    case DirectorySubarea::contacts:
        return QStringLiteral("Contacts");
    case DirectorySubarea::groups:
        return QStringLiteral("Groups");
    case DirectorySubarea::invites:
        return QStringLiteral("Invites");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

// Compares with the texts of rawValue(), so the two directions cannot drift apart. The match is
// exact: "Groups" is found, "groups" is not. A new subarea must be added to this list as well as
// to the switch.
std::optional<DirectorySubarea> directorySubareaFromRawValue(const QString &raw)
{
    for (const DirectorySubarea subarea : {DirectorySubarea::contacts, DirectorySubarea::groups, DirectorySubarea::invites}) {
        if (rawValue(subarea) == raw)
            return subarea;
    }
    return std::nullopt;
}

ORVO_WIRE_DEFINE_DECODING(RelationshipCheckpoint)

DirectoryState::DirectoryState(QObject *parent)
    : DirectoryState(std::nullopt, parent)
{
}

// A client given here switches the store to a mode without access: currentAccess() stays empty and
// guardedCacheStore() returns null, while requests go through that client.
DirectoryState::DirectoryState(std::optional<BackendHttp> client, QObject *parent)
    : WorkspaceStore(parent)
    , m_relationshipSDK(client)
    , m_import(std::make_unique<DirectoryImportProgress>())
{
}

std::optional<BackendHttp> DirectoryState::backendClient() const
{
    // The application's client is the one of the application state the store
    // serves (the process-wide one without it).
    if (m_relationshipSDK)
        return m_relationshipSDK;
    if (AppState *state = appState())
        return state->tenant().supabase();
    return std::nullopt;
}

namespace directory_state_service_detail {

// Throws when awaited, not when the service is built, so a service can be created with nobody
// signed in.
QCoro::Task<QUuid> signedInUser(std::optional<QUuid> user)
{
    if (!user)
        throw AuthSessionMissingError();
    co_return *user;
}

} // namespace directory_state_service_detail

// The user is read when the service is built and copied into the callback. A service kept across a
// change of user would go on naming the earlier one, so it is built anew on each call.
DirectoryService DirectoryState::service() const
{
    // The invitation mail names the operator of the workspace the store serves.
    std::optional<QUuid> user;
    if (AppState *state = appState()) {
        if (const std::optional<AuthSession> &session = state->auth().currentSession())
            user = session->user.id;
    }
    if (!m_relationshipSDK && appState())
        return DirectoryService(backendClient(), [user] { return directory_state_service_detail::signedInUser(user); });
    return DirectoryService(backendClient());
}

// Built once and shared from then on, so it keeps the backend client that was available at the
// first call.
std::shared_ptr<EditorialClient> DirectoryState::relationshipClient()
{
    if (!m_relationshipClient)
        m_relationshipClient = std::make_shared<EditorialService>(backendClient());
    return m_relationshipClient;
}

DirectoryState::~DirectoryState()
{
    // Running loads hold the store only weakly; cancelling ends their requests.
    for (const DirectoryRepresentationReads::Read &read : std::as_const(m_representationReads.reads))
        read.run.cancel();
    for (const auto *task : {&m_book.task, &m_groups.task, &m_members.task, &m_organisationRead}) {
        if (*task)
            (*task)->cancel();
    }
}

void DirectoryState::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void DirectoryState::setPortraitWarmUp(PortraitWarmUp warmUp)
{
    m_warmUp = std::move(warmUp);
}

void DirectoryState::setRelationshipFactory(DirectoryRelationshipFactory factory)
{
    m_relationshipFactory = std::move(factory);
}

// The one source of time for freshness checks and for the time stored with disk copies. A clock
// set through setClock() therefore governs both.
QDateTime DirectoryState::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

// The test made after a suspension: the run was not cancelled and the access is the one it started
// with. Either alone would miss a case, since the access can change before anyone cancels the run.
bool DirectoryState::stillCurrent(const Access &access, const CancelToken &token) const
{
    return !token.isCancelled() && currentAccess() == access;
}

// Without a tenant the service gets the null UUID. Callers that write must test the access
// themselves, as storeImportedPhoto() does.
LegacyContactsService DirectoryState::legacyService(const Access &access) const
{
    return LegacyContactsService(access && access->tenant ? *access->tenant : QUuid(), backendClient());
}

// --- navigation and selection ---

void DirectoryState::setSubarea(DirectorySubarea subarea)
{
    // The old value is kept because the selection is cleared only on a real change. Choosing the
    // current subarea again leaves the selected row alone.
    const DirectorySubarea old = m_subarea;
    m_subarea = subarea;
    emit changed();
    if (old != subarea)
        setSelection(std::nullopt);
}

void DirectoryState::setSelection(std::optional<DirectorySelection> selection)
{
    m_selection = std::move(selection);
    emit changed();
    syncInspectorWithSelection();
    // Pressing the row of a contact still to be read reads it again.
    if (m_selection && m_selection->kind == DirectorySelection::Kind::legacyContact) {
        // An id that is not a UUID parses to the null one and is skipped. The read runs on its
        // own; nothing here waits for it.
        const QUuid id = QUuid::fromString(m_selection->legacyContactId);
        if (!id.isNull() && legacyContactDetailMissed(id))
            QCoro::connect(refreshLegacyContactDetail(id, false), this, [] {});
    }
}

// The inspector is open exactly when something is selected, as of this call.
// setInspectorPresented() may close it and leave the selection; selecting the same row again then
// opens it.
void DirectoryState::syncInspectorWithSelection()
{
    const bool present = m_selection.has_value();
    if (m_inspectorPresented == present)
        return;
    m_inspectorPresented = present;
    emit inspectorPresentedChanged();
    emit changed();
}

void DirectoryState::setInspectorPresented(bool presented)
{
    if (m_inspectorPresented == presented)
        return;
    m_inspectorPresented = presented;
    emit inspectorPresentedChanged();
    emit changed();
}

// A selected invite that is missing from the new list is deselected, which also closes the
// inspector. Selections of other kinds are not touched.
void DirectoryState::setInvites(QList<MemberInvite> invites)
{
    m_invites = std::move(invites);
    emit changed();
    if (m_selection && m_selection->kind == DirectorySelection::Kind::invite) {
        const QString id = m_selection->inviteId;
        const bool listed = std::any_of(m_invites.cbegin(), m_invites.cend(),
                                        [&id](const MemberInvite &invite) { return invite.inviteId == id; });
        if (!listed)
            setSelection(std::nullopt);
    }
}

// --- the contacts table ---

void DirectoryState::dropUnifiedContacts(bool baseToo)
{
    // The table has two cache levels: the sorted index and the filtered rows made from it.
    // Dropping the index must drop the rows too, so the rows go in both cases.
    if (baseToo) {
        // Its rows share the book they were built from: let a replaced
        // book go now rather than when the next table is built.
        m_contactIndex = ContactSearchIndex();
        m_contactIndexValid = false;
    }
    m_cachedUnifiedContacts.reset();
    emit unifiedContactsInputsChanged();
}

// The connections are an input of the index, so both levels are dropped. The same holds for the
// legacy contacts, the avatar addresses, the opportunities and the contact filter.
void DirectoryState::setConnections(QList<DirectoryMember> connections)
{
    m_book.rows.connections = std::move(connections);
    dropUnifiedContacts(true);
    emit connectionsChanged();
    emit changed();
}

void DirectoryState::setLegacyContacts(QList<LegacyContact> legacy)
{
    m_book.rows.legacy = std::move(legacy);
    dropUnifiedContacts(true);
    emit legacyContactsChanged();
    emit changed();
}

void DirectoryState::setLegacyAvatarUrls(QHash<QUuid, QString> urls)
{
    m_legacyAvatarUrls = std::move(urls);
    dropUnifiedContacts(true);
    emit changed();
}

void DirectoryState::setOpportunityMap(QHash<QString, OpportunityResult> map)
{
    m_opportunityMap = std::move(map);
    dropUnifiedContacts(true);
    emit changed();
}

void DirectoryState::setContactFilter(ContactFilter filter)
{
    m_contactFilter = filter;
    dropUnifiedContacts(true);
    emit changed();
}

// Search and city act on the finished index, so only the filtered rows are dropped and the sort is
// not repeated.
void DirectoryState::setConnectionsSearch(QString search)
{
    m_connectionsSearch = std::move(search);
    dropUnifiedContacts(false);
    emit changed();
}

void DirectoryState::setConnectionsCityFilter(QString city)
{
    m_connectionsCityFilter = std::move(city);
    dropUnifiedContacts(false);
    emit changed();
}

void DirectoryState::setGroupsSearch(QString search)
{
    m_groupsSearch = std::move(search);
    emit changed();
}

void DirectoryState::rebuildContactBase()
{
    // These five values are the inputs of the index. A setter for any of them must call
    // dropUnifiedContacts(true), or the table keeps showing rows built from the old value.
    m_contactIndex.build(
        {m_book.rows.connections, m_book.rows.legacy, m_contactFilter, m_legacyAvatarUrls, m_opportunityMap});
    m_contactIndexValid = true;
}

// The returned reference points into the cache and ends with the next dropUnifiedContacts().
// Callers that change an input or suspend must copy the rows or ask again.
const ContactRows &DirectoryState::unifiedContacts()
{
    if (!m_cachedUnifiedContacts) {
        // The sorted rows are kept across search and city changes: filtering
        // keeps their order, so a keystroke only filters.
        if (!m_contactIndexValid)
            rebuildContactBase();
        m_cachedUnifiedContacts = m_contactIndex.filtered(m_connectionsSearch, m_connectionsCityFilter);
    }
    return *m_cachedUnifiedContacts;
}

QList<GroupMemberRow> DirectoryState::selectedMembers(const QString &groupId) const
{
    // The rows belong to the group they were loaded for. Another group's id gives an empty list,
    // not the wrong people.
    return m_groupMembersGroupId == groupId ? m_members.rows : QList<GroupMemberRow>();
}

// --- access ---

std::optional<DirectoryAccess> DirectoryState::currentAccess() const
{
    // An injected client has no workspace identity, so there is no access to compare or to store
    // copies under.
    if (m_relationshipSDK)
        return std::nullopt;
    AppState *state = appState();
    // Any condition that fails gives an empty access: the session gate is open, the backend
    // session is active and the Directory may be opened by this user.
    if (!state || state->sessionGate() != TovelSessionGate::open
        || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active
        || !state->canOpen(TovelDestination::moduleOnly(TovelModule::directory)))
        return std::nullopt;
    const TenantContext *context = state->phase().readyContext();
    const std::optional<QUuid> &user = state->workspaceUserId();
    if (!context || !user)
        return std::nullopt;
    const std::optional<AuthSession> &session = state->auth().currentSession();
    // During a change of account the workspace and the session can name different users. No access
    // is given until they agree.
    if (!session || session->user.id != *user)
        return std::nullopt;
    return DirectoryAccess{*user, context->tenantId, state->accessGeneration()};
}

void DirectoryState::bindToCurrentAccess()
{
    // A session that recovers comes back as the same access: what the book
    // shows stays (reads wait meanwhile), and the access that returns decides.
    if (appState() && appState()->sessionGate() == TovelSessionGate::recovering)
        return;
    const std::optional<DirectoryAccess> access = currentAccess();
    // The same access keeps everything, including a refusal: m_diskReadAllowed stays false until a
    // different access is bound.
    if (m_owner == access)
        return;
    // The relationship store is the session's: on the first bind, what another
    // screen read into it for this very access stays; any other access empties it.
    const DirectoryRelationshipStore *shared = m_owner ? nullptr : organisations();
    // The tenant, the actor and the generation must all match. Data read by the same person under
    // an earlier generation is emptied with the rest.
    const bool sharedIsCurrent = shared && access && access->tenant && access->actor
        && shared->dataAccess() == RelationshipWorkspaceAccess{*access->tenant, *access->actor}
        && shared->dataGeneration() == access->generation;
    // The session's return after its access went: nothing else reads the
    // book again for a Directory left meanwhile.
    const bool regained = !m_owner && access && m_accessLost;
    // Remembers that an access was lost until one returns. Going from A to none sets it; going
    // from none back to A clears it and starts the prefetch. On the very first bind it is still
    // false, so no prefetch starts.
    m_accessLost = m_owner && !access ? true : m_accessLost && !regained;
    // Must run before m_owner is replaced, because resetAll() reads the old owner to decide
    // whether record details are to be forgotten.
    resetAll(sharedIsCurrent);
    m_diskReadAllowed = true;
    m_owner = access;
    if (regained)
        QCoro::connect(prefetch(false), this, [] {});
}

// Null means that this store works without a disk cache. Every other obstacle throws: no access,
// an access that has changed, or a cache opened for another tenant. Callers must handle both.
CacheStore *DirectoryState::guardedCacheStore(const std::optional<DirectoryAccess> &access) const
{
    if (!access) {
        if (m_relationshipSDK)
            return nullptr;
        throw TovelSessionPausedError();
    }
    if (currentAccess() != access)
        throw CancelledError();
    // The application state exists here: the access is not empty and equals the current one, which
    // cannot be had without it.
    CacheContainerProvider &provider = appState()->cache();
    if (provider.tenantId() == access->tenant && provider.store())
        return provider.store();
    throw DirectoryWalkError(DirectoryWalkError::Case::localStore);
}

QString DirectoryState::scopeKey(const DirectoryAccess &access, const QString &part)
{
    return CacheStore::directoryScopePrefix(access.tenant.value_or(QUuid()), access.actor.value_or(QUuid())) + part;
}

namespace {

QString versionedScopePart(const QString &part)
{
    // The record version is part of the key. With version 3 the book is stored as "book@r3"; after
    // a change to 4 that copy is no longer found and the data is read again.
    return part + QStringLiteral("@r") + QString::number(DirectoryState::kCachedRecordsVersion);
}

} // namespace

QString DirectoryState::bookScopePart()
{
    return versionedScopePart(QStringLiteral("book"));
}

QString DirectoryState::groupsScopePart()
{
    return versionedScopePart(QStringLiteral("groups"));
}

QString DirectoryState::membersScopePart(const QString &groupId)
{
    // Lower case makes two spellings of one group id share a copy.
    return versionedScopePart(QStringLiteral("members/") + groupId.toLower());
}

// Cancels the running loads before emptying what they fill, so that a late answer meets a
// cancelled token. The selection and the search texts are left as they are.
void DirectoryState::resetAll(bool keepSharedRelationships)
{
    if (m_organisationRead)
        m_organisationRead->cancel();
    m_organisationRead.reset();
    DirectoryRelationshipStore *store = organisations();
    if (store && !keepSharedRelationships)
        store->reset();
    m_organisationsChecked.reset();
    m_loadedOrganisationVersion.reset();
    m_relationshipVersion.reset();
    invalidateRepresentations();
    if (m_owner)
        forgetRecordDetails();
    for (const auto *task : {&m_book.task, &m_groups.task, &m_members.task}) {
        if (*task)
            (*task)->cancel();
    }
    m_book.task.reset();
    m_groups.task.reset();
    ++m_groupMembersRequest;
    m_book.rows = {};
    m_groups.rows.clear();
    m_members.rows.clear();
    m_groupMembersGroupId.reset();
    m_opportunityMap.clear();
    m_legacyAvatarUrls.clear();
    m_avatarUrlCache.clear();
    m_book.forget();
    m_groups.forget();
    m_members.forget();
    m_legacyPhase = CacheScopePhase::neverDownloaded;
    dropUnifiedContacts(true);
    // The list signals follow once the lists are empty, so a handler that reads them sees no rows
    // of the old access.
    emit connectionsChanged();
    emit legacyContactsChanged();
    emit groupsChanged();
    emit groupMembersChanged();
    emit everythingForgotten();
    emit changed();
}

// Returns true only for the backend's refusal code, and then has dealt with it fully. The disk
// copies are removed first; if that fails, the reset still happens and the message says that the
// local copy remains.
bool DirectoryState::handleAccessDenied(std::exception_ptr error, std::optional<DirectoryAccess> access)
{
    if (!directory_state_detail::isBackendCode(error, u"42501"))
        return false;
    QString message = QString::fromLatin1(kAccessDeniedText);
    if (access) {
        try {
            if (CacheStore *store = guardedCacheStore(access))
                store->removeDirectoryScopes(access->tenant.value_or(QUuid()), access->actor.value_or(QUuid()));
        } catch (...) {
            message += QString::fromLatin1(kLocalCopyNotClearedText);
        }
    }
    resetAll();
    // Set after the reset, together with the phases and messages, since the reset calls forget()
    // on the same three parts. Loads stay blocked until another access is bound.
    m_diskReadAllowed = false;
    m_book.phase = CacheScopePhase::failed;
    m_legacyPhase = CacheScopePhase::failed;
    m_groups.phase = CacheScopePhase::failed;
    m_members.phase = CacheScopePhase::failed;
    m_book.error = message;
    m_groups.error = message;
    m_members.error = message;
    emit changed();
    return true;
}

// True means that the caller has nothing left to do: the failure belongs to an old run or was a
// refusal handled here. On false the caller must report it.
bool DirectoryState::settleFailure(std::exception_ptr error, const Access &access, const CancelToken &token)
{
    if (currentAccess() != access || token.isCancelled())
        return true;
    return handleAccessDenied(error, access);
}

// --- cached scopes ---

std::function<QCoro::Task<qint64>()> DirectoryState::directoryVersionSource(CancelToken token) const
{
    const DirectoryService directoryService = service();
    return [service = directoryService, token]() { return directory_state_detail::checkpointVersion(service, token); };
}

// Writes one scope without letting an older answer replace a newer copy. It throws when the access
// changes or the answer proves outdated, so returning normally means the copy was written or the
// store has no cache.
QCoro::Task<void> DirectoryState::writeScope(Access access, QString key, qint64 version, QByteArray payload,
                                             std::function<QCoro::Task<qint64>()> serverVersion)
{
    auto guard = LifetimeGuard(this);
    CacheStore *store = guardedCacheStore(access);
    if (!store)
        co_return;
    // Read before the write, because its version is needed below to judge the server's answer.
    const std::optional<CachedDirectoryScope> stored = directory_state_detail::readableScope(*store, key);
    CacheStore::ScopeWrite written = CacheStore::ScopeWrite::olderVersion;
    try {
        written = store->writeDirectoryScope(key, version, payload, now());
    } catch (...) {
        // A damaged file is built again by the cache: the copy goes into the new one.
        if (!directory_state_detail::isDamagedCache(std::current_exception()))
            throw;
        written = store->writeDirectoryScope(key, version, payload, now());
    }
    if (written == CacheStore::ScopeWrite::written)
        co_return;
    // The copy on disk is newer than what was just read. Either another pass
    // read the Directory after this one (this answer is stale), or the
    // server's version went down (its data was reset): only the server knows.
    QCoro::Task<qint64> asking = serverVersion();
    const qint64 server = co_await std::move(asking);
    if (!guard || currentAccess() != access)
        throw CancelledError();
    // Say the disk holds 9 and 4 was just read. If the server now says 4, its version went down
    // and the copy is replaced. If it says 9, the answer was stale; if 5, the data moved on
    // meanwhile. Both of these throw.
    if (!stored || server >= stored->version || server != version)
        throw DirectoryWalkError(DirectoryWalkError::Case::changed);
    // Fetched again because the cache may have changed during the request.
    CacheStore *current = guardedCacheStore(access);
    if (!current)
        co_return;
    // The newer copy has to go first, or the cache would turn the lower version down again.
    current->removeDirectoryScope(key);
    if (current->writeDirectoryScope(key, version, payload, now()) != CacheStore::ScopeWrite::written)
        throw DirectoryWalkError(DirectoryWalkError::Case::changed);
}

} // namespace orvo
