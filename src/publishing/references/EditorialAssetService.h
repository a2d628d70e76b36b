#pragma once

#include "platform/async/CancelToken.h"
#include "publishing/references/EditorialAssetRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace orvo {

struct EditorialAssetSession;

// The one client of the asset-files function, bound to one actor, tenant and
// Story at a time. Before a request it proves the signed-in user is the
// binding's actor; after the answer it proves the binding still holds, so an
// answer for an earlier Story, workspace or operator is never applied.
//
// Failures: EditorialAssetFailure with a code (its status the answer's HTTP
// status; kNoAnswer when no answer came: offline or timed out, never lost
// access), GuardRefusalError and CancelledError unchanged, JsonError for an
// answer that does not read. A list whose answer comes after a later list was
// asked for fails with "list_superseded": the caller reads again.
class EditorialAssetService
{
public:
    static constexpr int kNoAnswer = -1;
    // Downloads never take more than this, whatever a version claims.
    static constexpr qint64 kMaxDownloadBytes = 10 * 1024 * 1024;

    explicit EditorialAssetService(std::unique_ptr<EditorialAssetSession> session);
    ~EditorialAssetService();
    EditorialAssetService(const EditorialAssetService &) = delete;
    EditorialAssetService &operator=(const EditorialAssetService &) = delete;

    // Nothing happens for the bound context; another one resets first.
    void bind(const EditorialAssetContext &context);
    void reset();

    const std::optional<EditorialAssetContext> &context() const;
    // The session's own network manager, every request goes through.
    QNetworkAccessManager *network() const;
    // From the last accepted list; empty and none after a reset.
    const QList<EditorialAssetFolder> &folders() const;
    const std::optional<QDateTime> &serverNow() const;

    QCoro::Task<QList<EditorialAssetReference>> listReferences(bool includeDetached);
    QCoro::Task<QByteArray> versionBytes(QUuid referenceId, EditorialAssetVersion version);
    QCoro::Task<EditorialAssetOperation> prepareUpload(EditorialAssetUpload upload);
    QCoro::Task<EditorialAssetOperation> uploadBytes(EditorialAssetUpload upload, QByteArray bytes);
    QCoro::Task<EditorialAssetReceipt> commitUpload(EditorialAssetUpload upload);
    QCoro::Task<EditorialAssetOperation> operationStatus(EditorialAssetUpload upload);
    QCoro::Task<EditorialAssetReceipt> performAction(EditorialAssetAction action, QUuid operationId);
    QCoro::Task<EditorialAssetReceipt> organise(EditorialAssetOrganisation organisation, QUuid operationId);

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

// Lower-case hexadecimal SHA-256 of the bytes.
QString assetDigest(const QByteArray &bytes);

} // namespace orvo
