#pragma once

#include "publishing/references/EditorialAssetRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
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

class EditorialJournal;

// The keychain item of each context's unfinished change, kept by the
// editorial journal under the context's assets key and listed in the
// operator's assets index, so that a sign-out finds the changes of Stories
// not open and its erase takes turns behind a write still out. Failures of
// the keychain are EditorialAssetFailure "journal"; bytes that do not read as
// a pending change throw JsonError.
class EditorialAssetJournal
{
public:
    // The store must outlive the journal and every call in flight.
    explicit EditorialAssetJournal(KeychainStore &keychain);
    ~EditorialAssetJournal();
    EditorialAssetJournal(const EditorialAssetJournal &) = delete;
    EditorialAssetJournal &operator=(const EditorialAssetJournal &) = delete;

    static QString keyOf(const EditorialAssetContext &context);

    QCoro::Task<std::optional<EditorialAssetPending>> read(EditorialAssetContext context);
    QCoro::Task<void> save(EditorialAssetPending pending);
    // An item already gone counts as removed.
    QCoro::Task<void> remove(EditorialAssetContext context);

    // The keychain its calls go to.
    KeychainStore &keychain() const;

private:
    // Shared with its calls in flight, which may end after the owner has gone.
    std::shared_ptr<EditorialJournal> m_journal;
    std::shared_ptr<QList<QString>> m_listed; // the keys this journal has listed
};

} // namespace orvo
