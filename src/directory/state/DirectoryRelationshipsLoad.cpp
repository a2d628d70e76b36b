/*
 * Loads the organisations and the person representations and keeps both in step with the version
 * of the server's relationship checkpoint. loadOrganisations() binds the store to the current
 * access, joins or starts one run of readOrganisations(), and that run fetches the checkpoint, may
 * adopt a saved copy, refreshes the relationship store and writes its snapshot to disk.
 * representation() relies on the version found there, then answers from memory, a running read or
 * a new fetch. m_relationshipVersion ties disk copies to the checkpoint, and a generation number
 * lets a read that was overtaken discard its answer. After a suspension the code checks again that
 * the store and the access are still the ones it began with.
 */
#include "directory/DirectoryState.h"

#include "backend/TovelSessionPausedError.h"
#include "directory/DirectoryErrors.h"
#include "directory/state/DirectoryStateDetail.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"

#include <QJsonDocument>

namespace orvo {

namespace directory_relationships_detail {

// Tells a backend without the checkpoint procedure from a checkpoint call that failed. Only the
// first lets loading go on without a version.
bool isMissingCheckpoint(const std::exception_ptr &error)
{
    // The call names one procedure: the service's "no such function" code
    // is about it, whatever words its message uses.
    const auto backend = failedWith<PostgrestError>(error);
    return backend && backend->code() == QLatin1String("PGRST202");
}

QString organisationsKey(const DirectoryAccess &access)
{
    return DirectoryState::scopeKey(access, QStringLiteral("organisations"));
}

} // namespace directory_relationships_detail

using namespace directory_relationships_detail;

// Builds the relationship store on first use and hands out the same one afterwards. The result is
// null while no factory is set, so callers test it before use.
DirectoryRelationshipStore *DirectoryState::organisations()
{
    if (!m_organisations && m_relationshipFactory)
        m_organisations = m_relationshipFactory(relationshipClient());
    return m_organisations.get();
}

// Cancels the running person reads and empties both maps. The raised generation covers a read
// whose answer arrives despite the cancel: readRepresentation() compares the number it started
// with and throws instead of keeping the answer.
void DirectoryState::invalidateRepresentations()
{
    for (const DirectoryRepresentationReads::Read &read : std::as_const(m_representationReads.reads))
        read.run.cancel();
    m_representationReads.reads.clear();
    m_representationReads.kept.clear();
    ++m_representationReads.generation;
    emit representationGenerationChanged();
    emit changed();
}

void DirectoryState::clearRelationshipVersions()
{
    // With no version known there is nothing tied to one. Returning here keeps repeated loads
    // without a checkpoint from discarding the representations and raising the generation each
    // time.
    if (!m_relationshipVersion)
        return;
    m_relationshipVersion.reset();
    m_loadedOrganisationVersion.reset();
    invalidateRepresentations();
}

// Returns an empty optional when the backend lacks the procedure, and throws for any other
// failure, including an answer that cannot be parsed. Callers must keep the two apart: the first
// clears the versions, the second ends the load as failed.
QCoro::Task<std::optional<RelationshipCheckpoint>> DirectoryState::fetchRelationshipCheckpoint()
{
    const std::shared_ptr<EditorialClient> client = relationshipClient();
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> call =
            client->rpcData(QString::fromLatin1(kRelationshipCheckpointProcedure), EditorialJSON::Object());
        const QByteArray body = co_await std::move(call);
        co_return RelationshipCheckpoint::fromJson(JsonReader::fromValue(parseJson(body)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (isMissingCheckpoint(failure))
        co_return std::nullopt;
    std::rethrow_exception(failure);
}

// Gives writeScope() a way to ask the server for its version when the disk holds a newer copy. The
// function holds the store weakly and throws CancelledError once it is gone.
std::function<QCoro::Task<qint64>()> DirectoryState::relationshipVersionSource()
{
    QPointer<DirectoryState> self(this);
    return [self]() -> QCoro::Task<qint64> {
        // The pointer is passed as a parameter, not captured, because a coroutine's parameters are
        // copied into its frame. A captured one would belong to the lambda, which may be destroyed
        // while the request is still running.
        return [](QPointer<DirectoryState> store) -> QCoro::Task<qint64> {
            if (!store)
                throw CancelledError();
            QCoro::Task<std::optional<RelationshipCheckpoint>> asking = store->fetchRelationshipCheckpoint();
            const std::optional<RelationshipCheckpoint> checkpoint = co_await std::move(asking);
            // Without a checkpoint no version can be compared, so the caller is told that the data
            // changed and the write is given up.
            if (!checkpoint)
                throw DirectoryWalkError(DirectoryWalkError::Case::changed);
            co_return checkpoint->version;
        }(self);
    };
}

// Runs at most one organisation read at a time, and a forced call also joins a running one.
// Binding comes first because it may reset everything, including the running read, when the access
// has changed.
QCoro::Task<void> DirectoryState::loadOrganisations(bool force)
{
    auto guard = LifetimeGuard(this);
    bindToCurrentAccess();
    const Access access = currentAccess();
    // An injected client may read without an access. After a refusal m_diskReadAllowed is false,
    // and neither client loads until the store is bound to another access.
    if ((!access && !m_relationshipSDK) || !m_diskReadAllowed)
        co_return;
    if (m_organisationRead) {
        const DirectoryRun<void> running = *m_organisationRead;
        QCoro::Task<void> waiting = running.wait();
        co_await std::move(waiting);
        co_return;
    }
    DirectoryRelationshipStore *store = organisations();
    if (store && store->isBusy())
        co_return;
    // An unforced call leaves a denied store alone and skips a recent read. If kFreshSeconds were
    // 60, a check 59,999 ms old would still count and one 60,000 ms old would not.
    if (!force) {
        if (store && store->phase() == RelationshipLoad::denied)
            co_return;
        // Fresh only while the store still holds what was read: the
        // workspace's relationship store is shared, and another host may
        // have reset it.
        if (m_organisationsChecked && m_organisationsChecked->msecsTo(now()) < kFreshSeconds * 1000
            && (!store || store->phase() == RelationshipLoad::loaded))
            co_return;
    }
    QPointer<DirectoryState> self(this);
    const DirectoryRun<void> run = DirectoryRun<void>::start(
        [self, access](CancelToken token) { return readOrganisations(self, access, std::move(token)); });
    // A run may end before start() returns. It is remembered only while unfinished, since later
    // calls would otherwise join a run that is over.
    if (!run.finished())
        m_organisationRead = run;
    QCoro::Task<void> waiting = run.wait();
    co_await std::move(waiting);
    if (!guard)
        co_return;
    // A reset during the wait may have cleared this run or let another take its place. The
    // comparison keeps this call from dropping a run it did not start.
    if (currentAccess() == access && m_organisationRead && m_organisationRead->sameRun(run))
        m_organisationRead.reset();
}

// Sorts a failure in order: one from an old access or a cancelled run is dropped, a refused access
// resets the whole Directory, and anything else is reported to the relationship store as a failed
// refresh.
void DirectoryState::organisationFailure(std::exception_ptr error, const Access &access, const CancelToken &token)
{
    if (!stillCurrent(access, token) || handleAccessDenied(error, access))
        return;
    if (DirectoryRelationshipStore *store = organisations())
        store->reportRefreshFailure();
}

// The body of one run. It holds the store through a weak pointer, so the pointer is tested after a
// suspension before members are touched. The time of the last check is set on success only, which
// lets the next unforced load retry after a failure.
QCoro::Task<void> DirectoryState::readOrganisations(QPointer<DirectoryState> self, Access access, CancelToken token)
{
    if (!self)
        co_return;
    std::optional<RelationshipCheckpoint> checkpoint;
    if (access) {
        std::exception_ptr failure;
        try {
            QCoro::Task<std::optional<RelationshipCheckpoint>> asking = self->fetchRelationshipCheckpoint();
            checkpoint = co_await std::move(asking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            self->organisationFailure(failure, access, token);
            co_return;
        }
    }
    // No checkpoint means no version, so the steps below neither adopt a saved copy nor write one.
    // The organisations are still refreshed from the server.
    if (!checkpoint) {
        self->clearRelationshipVersions();
    } else {
        if (!self->stillCurrent(access, token))
            co_return;
        // The checkpoint names the workspace and actor it was made for. One for a different pair
        // must not set the version under which this access's copies are stored.
        if (checkpoint->tenant != access->tenant || checkpoint->actor != access->actor)
            co_return;
        DirectoryRelationshipStore *store = self->organisations();
        // If version 7 is loaded and the checkpoint says 7, only the time of the check is renewed.
        // With 8 the representations are invalidated and the read goes on. Data shown from a saved
        // copy does not count as loaded here, so it is still refreshed.
        if (self->m_loadedOrganisationVersion == checkpoint->version && store
            && store->phase() == RelationshipLoad::loaded && !store->showingSaved()) {
            self->m_organisationsChecked = self->now();
            co_return;
        }
        if (self->m_relationshipVersion != checkpoint->version) {
            self->m_relationshipVersion = checkpoint->version;
            self->invalidateRepresentations();
        }
    }

    DirectoryRelationshipStore *store = self->organisations();
    // A saved copy fills a store that holds no data yet. It must carry the checkpoint's version,
    // and its own contents must name the same tenant and actor. The refresh below follows even
    // when the copy is adopted.
    if (self->m_diskReadAllowed && store && !store->dataAccess()) {
        try {
            CacheStore *cache = self->guardedCacheStore(access);
            const std::optional<CachedDirectoryScope> copy =
                cache && access ? directory_state_detail::readableScope(*cache, organisationsKey(*access)) : std::nullopt;
            if (copy && checkpoint && copy->version == checkpoint->version) {
                const QJsonObject workspace = JsonNode(parseJson(copy->payload), QString()).toObject();
                const RelationshipWorkspaceAccess expected{access->tenant.value_or(QUuid()), access->actor.value_or(QUuid())};
                if (store->snapshotAccess(workspace) == expected)
                    store->adoptSnapshot(workspace, true);
            }
        } catch (...) {
            self->organisationFailure(std::current_exception(), access, token);
            co_return;
        }
    }

    if (!self->stillCurrent(access, token))
        co_return;
    if (store) {
        // A receipt read already under way is awaited in place of a second refresh.
        if (store->hasReceiptRead()) {
            QCoro::Task<void> receipt = store->waitForReceiptRead();
            co_await std::move(receipt);
        } else {
            QCoro::Task<void> refreshing = store->refresh();
            co_await std::move(refreshing);
        }
        if (!self || !self->stillCurrent(access, token))
            co_return;
    }
    store = self->organisations();
    if (!store)
        co_return;
    // A denial found by the store's own refresh, not by the checkpoint call. The versions and
    // representations go, and so do this tenant's and actor's copies on disk, so that a later
    // start cannot show them.
    if (store->phase() == RelationshipLoad::denied) {
        if (!access)
            co_return;
        self->m_relationshipVersion.reset();
        self->m_loadedOrganisationVersion.reset();
        self->invalidateRepresentations();
        try {
            if (CacheStore *cache = self->guardedCacheStore(access))
                cache->removeDirectoryScopes(access->tenant.value_or(QUuid()), access->actor.value_or(QUuid()));
        } catch (...) {
            self->organisationFailure(std::current_exception(), access, token);
        }
        co_return;
    }
    if (store->phase() != RelationshipLoad::loaded)
        co_return;
    const std::optional<RelationshipWorkspaceAccess> shown = store->dataAccess();
    if (!shown)
        co_return;
    // The relationship store is shared and may hold data read for another identity. It is emptied
    // before such data could be written under this access's key.
    if (access && (shown->tenantId != access->tenant || shown->actorId != access->actor)) {
        store->reset();
        co_return;
    }
    std::exception_ptr failure;
    try {
        if (access && self->m_diskReadAllowed && self->m_relationshipVersion && self->guardedCacheStore(access)) {
            const std::optional<QJsonObject> snapshot = store->storableSnapshot();
            if (snapshot) {
                const QByteArray payload = QJsonDocument(*snapshot).toJson(QJsonDocument::Compact);
                QCoro::Task<void> writing = self->writeScope(access, organisationsKey(*access), *self->m_relationshipVersion,
                                                             payload, self->relationshipVersionSource());
                co_await std::move(writing);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->organisationFailure(failure, access, token);
        co_return;
    }
    // Set last, so the shortcut for an unchanged version applies only after the snapshot step has
    // gone through. Without a checkpoint both versions are empty and the shortcut does not match.
    self->m_loadedOrganisationVersion = self->m_relationshipVersion;
    self->m_organisationsChecked = self->now();
}

// --- person representations ---

QString DirectoryState::representationKey(const EditorialIdentity &identity)
{
    // An absent part becomes a dash, which keeps the positions fixed. A contact alone gives
    // "representation/<contact id>/-/-", a member alone "representation/-/<member id>/-", so the
    // two cannot meet.
    const auto idPart = [](const std::optional<QUuid> &id) { return id ? uuidText(*id) : QStringLiteral("-"); };
    return QStringLiteral("representation/") + idPart(identity.contactId) + QLatin1Char('/') + idPart(identity.memberId)
           + QLatin1Char('/') + identity.relationship.value_or(QStringLiteral("-"));
}

// A forced read replaces the entry under the same key. If read A is replaced by B and A's caller
// finishes first, the ids differ and B's entry stays.
void DirectoryState::finishPersonRead(const QString &key, const QUuid &id)
{
    const auto found = m_representationReads.reads.constFind(key);
    if (found != m_representationReads.reads.cend() && found->id == id)
        m_representationReads.reads.remove(key);
}

// Throws TovelSessionPausedError when the access is missing, has changed or is denied, and
// CancelledError when the store is gone. The organisations are loaded first if no version is
// known, or when forced.
QCoro::Task<PersonRepresentation> DirectoryState::representation(EditorialIdentity identity, bool force)
{
    auto guard = LifetimeGuard(this);
    const Access access = currentAccess();
    if (!access && !m_relationshipSDK)
        throw TovelSessionPausedError();
    const QString key = representationKey(identity);
    if (access && (force || !m_relationshipVersion)) {
        QCoro::Task<void> loading = loadOrganisations(force);
        co_await std::move(loading);
        if (!guard)
            throw CancelledError();
    }
    if (currentAccess() != access)
        throw TovelSessionPausedError();
    DirectoryRelationshipStore *store = organisations();
    if ((store && store->phase() == RelationshipLoad::denied) || !m_diskReadAllowed)
        throw TovelSessionPausedError();
    // Taken after the organisation load, which may itself raise the generation. Taken earlier, the
    // new read would count as overtaken from the start.
    const qint64 generation = m_representationReads.generation;
    if (access && m_owner == access && !force) {
        const auto kept = m_representationReads.kept.constFind(key);
        if (kept != m_representationReads.kept.cend() && kept->second.msecsTo(now()) < kFreshSeconds * 1000)
            co_return kept->first;
    }
    if (const auto running = m_representationReads.reads.constFind(key); running != m_representationReads.reads.cend()) {
        if (!force) {
            // The run is copied before the wait because the map may change during it and
            // invalidate the iterator.
            const DirectoryRun<PersonRepresentation> joined = running->run;
            QCoro::Task<PersonRepresentation> waiting = joined.wait();
            PersonRepresentation joinedResult = co_await std::move(waiting);
            co_return joinedResult;
        }
        running->run.cancel();
    }
    const QUuid id = QUuid::createUuid();
    QPointer<DirectoryState> self(this);
    const DirectoryRun<PersonRepresentation> run = DirectoryRun<PersonRepresentation>::start(
        [self, identity, access, generation, key](CancelToken token) {
            return readRepresentation(self, identity, access, generation, key, std::move(token));
        });
    m_representationReads.reads.insert(key, DirectoryRepresentationReads::Read{id, run});
    std::optional<PersonRepresentation> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<PersonRepresentation> waiting = run.wait();
        result = co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard)
        finishPersonRead(key, id);
    if (failure)
        std::rethrow_exception(failure);
    co_return *result;
}

// Fetches one person and keeps the answer in memory and, when a version is known, on disk. The
// generation and key come from the caller, so the answer is judged by the state in which it was
// requested.
QCoro::Task<PersonRepresentation> DirectoryState::readRepresentation(QPointer<DirectoryState> self,
                                                                     EditorialIdentity identity, Access access,
                                                                     qint64 generation, QString key, CancelToken token)
{
    if (!self)
        throw CancelledError();
    const std::shared_ptr<EditorialClient> client = self->relationshipClient();
    std::optional<PersonRepresentation> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<PersonRepresentation> fetching = PersonRepresentation::fetch(identity.payload(), client, token);
        answer = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // Decided once, right after the answer: no lambda may live in a coroutine
    // frame (the unity build refuses a frame field of a type without linkage).
    const bool stale =
        !self || !self->stillCurrent(access, token) || self->m_representationReads.generation != generation;
    if (failure) {
        // An overtaken read passes its failure on without touching what newer reads have kept.
        if (stale)
            std::rethrow_exception(failure);
        // A refusal here concerns one person, so that person's kept answer and disk copy are
        // removed and the rest of the Directory stays, unlike in handleAccessDenied().
        if (directory_state_detail::isBackendCode(failure, u"42501")) {
            self->m_representationReads.kept.remove(key);
            if (access) {
                if (CacheStore *cache = self->guardedCacheStore(access))
                    cache->removeDirectoryScope(scopeKey(*access, key));
            }
        }
        std::rethrow_exception(failure);
    }
    if (stale)
        throw CancelledError();
    if (access && self->m_owner != access)
        co_return *answer;
    if (self->m_diskReadAllowed) {
        // Kept in memory before the disk write. If saving fails, the caller still receives the
        // answer and the book shows a message.
        self->m_representationReads.kept.insert(key, {*answer, self->now()});
        if (self->m_relationshipVersion) {
            std::exception_ptr saving;
            try {
                if (self->guardedCacheStore(access) && access) {
                    const QByteArray payload = QJsonDocument(answer->storable().toJson()).toJson(QJsonDocument::Compact);
                    QCoro::Task<void> writing = self->writeScope(access, scopeKey(*access, key), *self->m_relationshipVersion,
                                                                 payload, self->relationshipVersionSource());
                    co_await std::move(writing);
                }
            } catch (...) {
                saving = std::current_exception();
            }
            if (saving && self && self->stillCurrent(access, token)) {
                self->m_book.error = QString::fromLatin1(kRepresentationNotSavedText);
                emit self->changed();
            }
        }
    }
    co_return *answer;
}

// Answers at once, without asking the server. A recent answer is returned whole, and an older one
// in the reduced form that is also written to disk. A disk copy counts only if its version equals
// the known one, so before the first checkpoint there is none.
std::optional<PersonRepresentation> DirectoryState::cachedRepresentation(const EditorialIdentity &identity)
{
    const Access access = currentAccess();
    if (!access || m_owner != access || !m_diskReadAllowed)
        return std::nullopt;
    const QString key = representationKey(identity);
    if (const auto kept = m_representationReads.kept.constFind(key); kept != m_representationReads.kept.cend()) {
        if (kept->second.msecsTo(now()) < kFreshSeconds * 1000)
            return kept->first;
        return kept->first.storable();
    }
    try {
        CacheStore *cache = guardedCacheStore(access);
        if (!cache)
            return std::nullopt;
        const std::optional<CachedDirectoryScope> copy = cache->directoryScope(scopeKey(*access, key));
        if (!copy || !m_relationshipVersion || *m_relationshipVersion != copy->version)
            return std::nullopt;
        return PersonRepresentation::read(EditorialReader(parseJson(copy->payload)));
    } catch (...) {
        // A copy that cannot be reached or parsed counts as no copy.
        return std::nullopt;
    }
}

} // namespace orvo
