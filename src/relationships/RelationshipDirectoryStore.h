#pragma once

#include "directory/DirectoryRelationships.h"

#include <memory>

namespace orvo {

class TovelRelationshipState;

// The workspace's relationship store as the Directory sees it: organisations,
// brands and the people linked to them, kept in the Directory's read cache in
// their reduced form. The store is the workspace session's one, which the
// editorial desk uses too; it outlives this view of it.
class RelationshipDirectoryStore final : public DirectoryRelationshipStore
{
public:
    explicit RelationshipDirectoryStore(TovelRelationshipState &store);
    ~RelationshipDirectoryStore() override;

    TovelRelationshipState &store() const noexcept { return *m_store; }

    RelationshipLoad phase() const override;
    std::optional<RelationshipWorkspaceAccess> dataAccess() const override;
    std::optional<qint64> dataGeneration() const override;
    bool showingSaved() const override;
    bool isBusy() const override;
    bool hasReceiptRead() const override;
    QCoro::Task<void> waitForReceiptRead() override;
    QCoro::Task<void> refresh() override;
    void reset() override;
    bool adoptSnapshot(const QJsonObject &workspace, bool saved) override;
    void reportRefreshFailure() override;
    std::optional<QJsonObject> storableSnapshot() const override;
    std::optional<RelationshipWorkspaceAccess> snapshotAccess(const QJsonObject &workspace) const override;

private:
    TovelRelationshipState *m_store;
};

// The factory the Directory reaches the workspace's relationship store with.
DirectoryRelationshipFactory relationshipDirectoryFactory(TovelRelationshipState &store);

} // namespace orvo
