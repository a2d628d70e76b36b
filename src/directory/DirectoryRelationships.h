#pragma once

#include <QJsonObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;

// The load phase of the relationship store.
enum class RelationshipLoad { idle, loading, loaded, failed, denied };

// The workspace and operator a relationship workspace was read for.
struct RelationshipWorkspaceAccess
{
    QUuid tenantId;
    QUuid actorId;
    bool operator==(const RelationshipWorkspaceAccess &) const = default;
};

// What the Directory needs of the relationship store it owns and keeps
// current (organisations, brands, associations). The store itself belongs to
// the relationship area, which implements this; the workspace travels here as
// its own JSON so the Directory never depends on its records.
class DirectoryRelationshipStore
{
public:
    virtual ~DirectoryRelationshipStore() = default;

    virtual RelationshipLoad phase() const = 0;
    // The access of the workspace shown, or none while the store holds none.
    virtual std::optional<RelationshipWorkspaceAccess> dataAccess() const = 0;
    // The access generation that workspace was read under; none when the
    // store cannot tell (then it is never taken as read for the current one).
    virtual std::optional<qint64> dataGeneration() const { return std::nullopt; }
    // True while the workspace shown is a saved copy.
    virtual bool showingSaved() const = 0;
    // A write in flight, a preserved edit pending or recovery blocked.
    virtual bool isBusy() const = 0;
    // True while an operation receipt is being read; waitForReceiptRead()
    // then ends with it (it never throws).
    virtual bool hasReceiptRead() const = 0;
    virtual QCoro::Task<void> waitForReceiptRead() = 0;

    // Reloads the workspace and publishes phase and data; never throws.
    virtual QCoro::Task<void> refresh() = 0;
    virtual void reset() = 0;
    // Shows a workspace (a saved copy when `saved`); false when the store
    // was bound to another scope and reset itself instead.
    virtual bool adoptSnapshot(const QJsonObject &workspace, bool saved) = 0;
    virtual void reportRefreshFailure() = 0;

    // The workspace shown, reduced for the disk copy; none without one.
    virtual std::optional<QJsonObject> storableSnapshot() const = 0;
    // The access a saved workspace names, or none when it names none.
    virtual std::optional<RelationshipWorkspaceAccess> snapshotAccess(const QJsonObject &workspace) const = 0;
};

// Makes the relationship store over the Directory's editorial client.
using DirectoryRelationshipFactory =
    std::function<std::unique_ptr<DirectoryRelationshipStore>(std::shared_ptr<EditorialClient> client)>;

} // namespace orvo
