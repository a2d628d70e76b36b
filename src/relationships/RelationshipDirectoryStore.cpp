/*
 * Presents the workspace session's relationship store through the interface the Directory uses.
 * Most calls pass straight to that store, with its load phases, access and results turned into the
 * Directory's own types. Snapshots make a round trip: storableSnapshot writes a reduced JSON copy,
 * snapshotAccess tells whose it is, and adoptSnapshot parses it and hands it to the store. The
 * adapter does not own the store and holds no data of its own.
 */
#include "relationships/RelationshipDirectoryStore.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

RelationshipDirectoryStore::RelationshipDirectoryStore(TovelRelationshipState &store)
    : m_store(&store)
{
}

RelationshipDirectoryStore::~RelationshipDirectoryStore() = default;

RelationshipLoad RelationshipDirectoryStore::phase() const
{
    switch (m_store->phase()) {
    case EditorialLoad::idle:
        return RelationshipLoad::idle;
    case EditorialLoad::loading:
        return RelationshipLoad::loading;
    case EditorialLoad::loaded:
        return RelationshipLoad::loaded;
    case EditorialLoad::failed:
        return RelationshipLoad::failed;
    case EditorialLoad::denied:
        return RelationshipLoad::denied;
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when one is added.
    return RelationshipLoad::idle;
}

std::optional<RelationshipWorkspaceAccess> RelationshipDirectoryStore::dataAccess() const
{
    const auto &data = m_store->data();
    if (!data)
        return std::nullopt;
    return RelationshipWorkspaceAccess{data->access.tenantId, data->access.actorId};
}

std::optional<qint64> RelationshipDirectoryStore::dataGeneration() const
{
    // A generation means nothing without the data it numbers, so it is withheld until there is
    // some.
    return m_store->data() ? m_store->dataGeneration() : std::nullopt;
}

bool RelationshipDirectoryStore::showingSaved() const
{
    return m_store->showingSaved();
}

bool RelationshipDirectoryStore::isBusy() const
{
    return m_store->isBusy();
}

bool RelationshipDirectoryStore::hasReceiptRead() const
{
    return m_store->hasReceiptRead();
}

QCoro::Task<void> RelationshipDirectoryStore::waitForReceiptRead()
{
    // The store's bool result is dropped; callers here await just the end of the read.
    QCoro::Task<bool> waiting = m_store->waitForReceiptRead();
    co_await std::move(waiting);
}

QCoro::Task<void> RelationshipDirectoryStore::refresh()
{
    QCoro::Task<bool> reading = m_store->refresh();
    co_await std::move(reading);
}

void RelationshipDirectoryStore::reset()
{
    m_store->reset();
}

bool RelationshipDirectoryStore::adoptSnapshot(const QJsonObject &workspace, bool saved)
{
    std::optional<TovelRelationshipWorkspace> copy;
    try {
        copy = TovelRelationshipWorkspace::fromSavedCopy(workspace);
    } catch (const JsonError &) {
        // A copy that no longer reads is passed over; the read follows.
        return false;
    }
    return m_store->adoptWorkspace(std::move(*copy), saved);
}

void RelationshipDirectoryStore::reportRefreshFailure()
{
    m_store->markRefreshFailed();
}

std::optional<QJsonObject> RelationshipDirectoryStore::storableSnapshot() const
{
    const auto &data = m_store->data();
    if (!data)
        return std::nullopt;
    return data->directoryCopy().toSavedCopy();
}

std::optional<RelationshipWorkspaceAccess> RelationshipDirectoryStore::snapshotAccess(const QJsonObject &workspace) const
{
    try {
        // Parses the access member alone, so a copy's tenant and actor can be checked without
        // decoding its lists.
        const TovelRelationshipAccess access =
            TovelRelationshipAccess::fromJson(JsonReader(workspace).field(u"access").toReader());
        return RelationshipWorkspaceAccess{access.tenantId, access.actorId};
    } catch (const JsonError &) {
        return std::nullopt;
    }
}

DirectoryRelationshipFactory relationshipDirectoryFactory(TovelRelationshipState &store)
{
    // A QPointer turns null when the store is destroyed, so a factory called after that returns
    // null instead of touching it. The client argument goes unused because the store already
    // exists.
    QPointer<TovelRelationshipState> shared(&store);
    return [shared](std::shared_ptr<EditorialClient>) -> std::unique_ptr<DirectoryRelationshipStore> {
        if (!shared)
            return nullptr;
        return std::make_unique<RelationshipDirectoryStore>(*shared);
    };
}

} // namespace orvo
