#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The asset-files function of the Stories' creative references over the
// storage service: a Story's references, versions and folders, upload
// operations (prepare, bytes, commit, status), reference actions and folder
// operations. Every change is one operation under the caller's id: the same id
// answers its first result and is applied once. Ids are lower case in what is
// kept; the answers carry them so. Kept across restarts.
//
// Codes (in {"error": code}): 401 without a user, 403 for another workspace's
// Story, 404 "asset_not_found", 409 "stale_revision", "asset_operation_closed"
// (expired or past its state), "asset_folder_duplicate", 422
// "asset_folder_name", "asset_input_rejected", 410 "asset_folder_unavailable".
class AssetFilesStandIn
{
public:
    static constexpr char kFunctionName[] = "orvo-asset-files";
    static constexpr char kBucket[] = "orvo-reference-files";
    static constexpr char kKeptAreaName[] = "asset-files";

    explicit AssetFilesStandIn(QUuid tenant);
    // Another workspace's records start blank (procedure_kit::areaOfWorkspace).
    static std::shared_ptr<AssetFilesStandIn> blankFor(const AssetFilesStandIn &home, const QUuid &workspace);

    static void install(LocalBackend &backend, const std::shared_ptr<AssetFilesStandIn> &assets);

    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // A reference made directly (the demo): its bytes go into storage.
    QJsonObject addReference(LocalBackend &backend, const QString &storyId, const QString &name,
                             const QString &contentType, const QByteArray &bytes,
                             const QString &folderId = {});
    QJsonObject addFolder(const QString &storyId, const QString &name);
    void detach(const QString &storyId, const QString &referenceId, qint64 recoveryDays);

    // How many times the change under an operation id was applied (tests).
    int appliedCount(const QString &operationId) const;

    const QUuid &tenant() const noexcept { return m_tenant; }

    // Per lower-case Story id: "references" and "folders" arrays.
    QHash<QString, QJsonObject> stories;
    // Upload operations and every applied change's receipt, by lower-case id.
    QHash<QString, QJsonObject> operations;
    QHash<QString, QJsonObject> receipts;
    QHash<QString, int> applied;
    // Operations expire this long after preparing.
    qint64 operationSeconds = 3600;

private:
    QUuid m_tenant;
};

} // namespace orvo::localbackend
