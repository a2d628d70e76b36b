#pragma once

#include "publishing/references/EditorialAssetRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class KeychainStore;

// Where a chosen file can be found again in a later run: its absolute path,
// size and SHA-256. Travels as Base64 of its own JSON.
struct EditorialFileBookmark
{
    QByteArray bytes;
    bool operator==(const EditorialFileBookmark &) const = default;
};

// A further file of an attach, waiting behind the pending change.
struct EditorialQueuedReference
{
    EditorialAssetUpload upload;
    EditorialFileBookmark bookmark;
    std::optional<QUuid> folderId;
    QUuid placementOperationId;
    bool operator==(const EditorialQueuedReference &) const = default;

    static EditorialQueuedReference fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialQueuedReference>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"upload", &R::upload), field(u"bookmark", &R::bookmark),
                          field(u"folderId", &R::folderId), field(u"placementOperationId", &R::placementOperationId)};
    }
};

// The one unfinished change of a Story's collection, journalled before the
// first request: exactly one of upload, action and organisation.
struct EditorialAssetPending
{
    EditorialAssetContext context;
    QUuid operationId;
    std::optional<EditorialAssetUpload> upload;
    std::optional<EditorialAssetAction> action;
    std::optional<EditorialFileBookmark> bookmark;
    bool cancelling = false;
    QUuid cancelId;
    std::optional<EditorialAssetOrganisation> organisation;
    std::optional<QUuid> folderId;
    std::optional<QUuid> placementOperationId;
    std::optional<QList<EditorialQueuedReference>> remaining;
    std::optional<QList<QString>> reports;
    std::optional<QList<QString>> problems;
    bool operator==(const EditorialAssetPending &) const = default;

    static EditorialAssetPending fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetPending>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"context", &R::context),
                          field(u"operationId", &R::operationId),
                          field(u"upload", &R::upload),
                          field(u"action", &R::action),
                          field(u"bookmark", &R::bookmark),
                          field(u"cancelling", &R::cancelling),
                          field(u"cancelId", &R::cancelId),
                          field(u"organisation", &R::organisation),
                          field(u"folderId", &R::folderId),
                          field(u"placementOperationId", &R::placementOperationId),
                          field(u"remaining", &R::remaining),
                          field(u"reports", &R::reports),
                          field(u"problems", &R::problems)};
    }
};

// The keychain item of each context's unfinished change, through the
// editorial journal's service and the context's assets key. Failures of the
// keychain are EditorialAssetFailure "journal"; bytes that do not read as a
// pending change throw JsonError.
class EditorialAssetJournal
{
public:
    explicit EditorialAssetJournal(KeychainStore &keychain);

    static QString keyOf(const EditorialAssetContext &context);

    QCoro::Task<std::optional<EditorialAssetPending>> read(EditorialAssetContext context);
    QCoro::Task<void> save(EditorialAssetPending pending);
    // An item already gone counts as removed.
    QCoro::Task<void> remove(EditorialAssetContext context);

private:
    KeychainStore *m_keychain;
};

} // namespace orvo
