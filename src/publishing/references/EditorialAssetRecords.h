/*
 * Describes what is sent to and received from the asset service: versions of a file, the
 * references that point at them, folders, uploads, actions and their receipts. Each record keeps
 * one field list, wireFields, that pairs a wire key with a member, and its declared JSON functions
 * are defined from that list in the source file. Requests carry an operation id next to their
 * input, and the revision a change expects travels with it. The upload, action and organisation
 * records are also stored inside the journal's pending change, so altering their keys affects
 * saved changes as well as requests. Failures are raised as one exception type that carries a
 * code.
 */
#pragma once

// The records the asset-files function and the console exchange, in the
// declarative wire form (platform/json/WireRecord.h). Wire keys are
// snake_case as sent; the context, which only the journal keeps, uses its
// field names. Timestamps stay the text that was sent.

#include "platform/backend/BackendError.h"
#include "platform/json/WireField.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// A failure of the creative references, named by a short code; the code alone
// decides the operator's text (assetErrorMessage). `status` is the HTTP status
// of the answer that carried it; 0 for the console's own checks.
class EditorialAssetFailure : public BackendError
{
public:
    // The operator's text is fixed at construction from the code, so a failure needs its final
    // code from the start. Leave `status` out for a check made before any request.
    explicit EditorialAssetFailure(QString code, int status = 0);
    const QString &code() const noexcept { return m_code; }
    int status() const noexcept { return m_status; }

private:
    QString m_code;
    int m_status = 0;
};

// The operator's text for a failure code; never empty.
QString assetErrorMessage(const QString &code);

// The code of a failure when it is an EditorialAssetFailure; none otherwise.
std::optional<QString> assetFailureCode(const std::exception_ptr &failure);

// Actor, tenant and Story a collection and its pending changes belong to.
struct EditorialAssetContext
{
    // The journal builds its key from these ids and compares the whole context again when it reads
    // a change back, so a copy stored under the wrong key is refused.
    QUuid actorId;
    QUuid tenantId;
    QUuid storyId;
    bool operator==(const EditorialAssetContext &) const = default;
    // The three ids, upper case, joined by ":": the journal's account.
    QString account() const;

    static EditorialAssetContext fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetContext>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"actorId", &R::actorId), field(u"tenantId", &R::tenantId),
                          field(u"storyId", &R::storyId)};
    }
};

// One stored version of a file, with the hash, type and size of its content. A reference holds its
// selected version and its earlier ones as whole records of this type, not as ids.
struct EditorialAssetVersion
{
    QUuid id;
    qint64 sequence = 0;
    QString sha256;
    // Each measure may be missing on its own, so check the one you need; one being present says
    // nothing of the others.
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> pages;
    QUuid assetId;
    QString originalName;
    QString contentType;
    qint64 byteSize = 0;
    // May be missing, unlike createdAt beside it, so a version need not name who made it.
    std::optional<QUuid> createdBy;
    QString createdAt;
    bool operator==(const EditorialAssetVersion &) const = default;

    static EditorialAssetVersion fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetVersion>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id),
                          field(u"sequence", &R::sequence),
                          field(u"sha256", &R::sha256),
                          field(u"width", &R::width),
                          field(u"height", &R::height),
                          field(u"pages", &R::pages),
                          field(u"asset_id", &R::assetId),
                          field(u"original_name", &R::originalName),
                          field(u"content_type", &R::contentType),
                          field(u"byte_size", &R::byteSize),
                          field(u"created_by", &R::createdBy),
                          field(u"created_at", &R::createdAt)};
    }
};

// The place of an asset in a Story's collection. Its `id` names the reference and `assetId` the
// asset behind it; actions and uploads address the reference by its id.
struct EditorialAssetReference
{
    QUuid id;
    // The number a change can send back as its expectedRevision. It belongs to the reference and
    // is separate from the `sequence` of its versions.
    qint64 revision = 0;
    QUuid storyId;
    QUuid assetId;
    std::optional<QString> detachedAt;
    std::optional<QString> revokedAt;
    // May be missing, and isActive does not look at it, so check it before use even on an active
    // reference.
    std::optional<EditorialAssetVersion> selectedVersion;
    QList<EditorialAssetVersion> previousVersions;
    // None when the reference names no folder.
    std::optional<QUuid> folderId;
    std::optional<QString> recoveryUntil;
    bool operator==(const EditorialAssetReference &) const = default;
    // Only the presence of the two timestamps counts, not the time they hold. A reference with
    // either one is inactive, and recoveryUntil plays no part in the answer.
    bool isActive() const { return !detachedAt && !revokedAt; }

    static EditorialAssetReference fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetReference>
    static auto wireFields()
    {
        using wire::field;
        // The keys are the names the service uses, and the member pointers tie them to fields
        // whatever order those are declared in. A new member left out here is still compared by ==
        // but is neither read nor written.
        return std::tuple{field(u"id", &R::id),
                          field(u"revision", &R::revision),
                          field(u"story_id", &R::storyId),
                          field(u"asset_id", &R::assetId),
                          field(u"detached_at", &R::detachedAt),
                          field(u"revoked_at", &R::revokedAt),
                          field(u"selected_version", &R::selectedVersion),
                          field(u"previous_versions", &R::previousVersions),
                          field(u"folder_id", &R::folderId),
                          field(u"recovery_until", &R::recoveryUntil)};
    }
};

// A folder as the list reports it. References point to it by id through their folderId; the folder
// itself holds only the number of its items, not the items.
struct EditorialAssetFolder
{
    QUuid id;
    QString name;
    // Counts the folder's own changes, apart from the revisions of the references in it.
    qint64 revision = 0;
    qint64 itemCount = 0;
    bool operator==(const EditorialAssetFolder &) const = default;

    static EditorialAssetFolder fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetFolder>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"name", &R::name), field(u"revision", &R::revision),
                          field(u"item_count", &R::itemCount)};
    }
};

// The answer of the reference list.
struct EditorialAssetList
{
    // Starts false, which tells a list built empty in the console from an answer that was loaded
    // and holds no references.
    bool loaded = false;
    QList<EditorialAssetReference> references;
    QUuid tenantId;
    QUuid storyId;
    // Text, unlike the whole-number revisions of references and folders, so it can be compared for
    // equality but not counted up.
    QString accessRevision;
    // No list at all is kept apart from an empty one: none means the answer gave no folders, while
    // an empty list means it gave zero of them.
    std::optional<QList<EditorialAssetFolder>> folders;
    std::optional<QString> serverNow;

    static EditorialAssetList fromJson(const JsonReader &reader);
    template <typename R = EditorialAssetList>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"loaded", &R::loaded),
                          field(u"references", &R::references),
                          field(u"tenant_id", &R::tenantId),
                          field(u"story_id", &R::storyId),
                          field(u"access_revision", &R::accessRevision),
                          field(u"folders", &R::folders),
                          field(u"server_now", &R::serverNow)};
    }
};

// What an upload says of its file before the bytes are sent. The operation id is not part of it;
// EditorialAssetUpload adds that.
struct EditorialAssetUploadInput
{
    // An upload attaches unless the caller sets another intent.
    QString intent = QStringLiteral("attach");
    QString sha256;
    // Must be the Story of the context the upload is journalled under; a saved change whose upload
    // names another Story is refused when it is read back.
    QUuid storyId;
    QString originalName;
    QString contentType;
    qint64 byteSize = 0;
    // These two name an existing reference and the revision it was seen at; both stay empty when
    // the upload has none to name.
    std::optional<QUuid> referenceId;
    std::optional<qint64> expectedRevision;
    bool operator==(const EditorialAssetUploadInput &) const = default;

    static EditorialAssetUploadInput fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetUploadInput>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"intent", &R::intent),
                          field(u"sha256", &R::sha256),
                          field(u"story_id", &R::storyId),
                          field(u"original_name", &R::originalName),
                          field(u"content_type", &R::contentType),
                          field(u"byte_size", &R::byteSize),
                          field(u"reference_id", &R::referenceId),
                          field(u"expected_revision", &R::expectedRevision)};
    }
};

// An upload input bound to its operation id. Two uploads of the same file under different ids are
// not equal, since == compares both members.
struct EditorialAssetUpload
{
    QUuid operationId;
    EditorialAssetUploadInput input;
    bool operator==(const EditorialAssetUpload &) const = default;

    static EditorialAssetUpload fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetUpload>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"operation_id", &R::operationId), field(u"input", &R::input)};
    }
};

// What an operation led to. Only the operation id is a plain field; check each of the others
// before use, as they may be missing.
struct EditorialAssetReceipt
{
    std::optional<QString> state;
    std::optional<qint64> revision;
    QUuid operationId;
    std::optional<QUuid> referenceId;
    std::optional<QUuid> assetId;
    std::optional<QUuid> versionId;
    std::optional<QUuid> folderId;
    bool operator==(const EditorialAssetReceipt &) const = default;

    static EditorialAssetReceipt fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetReceipt>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"state", &R::state),
                          field(u"revision", &R::revision),
                          field(u"operation_id", &R::operationId),
                          field(u"reference_id", &R::referenceId),
                          field(u"asset_id", &R::assetId),
                          field(u"version_id", &R::versionId),
                          field(u"folder_id", &R::folderId)};
    }
};

// A server upload operation as it stands.
struct EditorialAssetOperation
{
    // Plain text here, so it must be present to be useful, while the state within the receipt may
    // be missing. The two are separate fields and nothing in this record keeps them equal.
    QString state;
    // None when the answer carries no receipt; the ids below are then still there to name the
    // reference, asset and version concerned.
    std::optional<EditorialAssetReceipt> receipt;
    std::optional<QString> error;
    QUuid operationId;
    QUuid referenceId;
    QUuid assetId;
    QUuid versionId;
    QString expiresAt;

    static EditorialAssetOperation fromJson(const JsonReader &reader);
    template <typename R = EditorialAssetOperation>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"state", &R::state),
                          field(u"receipt", &R::receipt),
                          field(u"error", &R::error),
                          field(u"operation_id", &R::operationId),
                          field(u"reference_id", &R::referenceId),
                          field(u"asset_id", &R::assetId),
                          field(u"version_id", &R::versionId),
                          field(u"expires_at", &R::expiresAt)};
    }
};

// Each kind needs its row in the word table of the source file. Without one, assetActionWord
// returns an empty string and the kind cannot be read back.
enum class EditorialAssetActionKind { detach, recover, revoke, restoreAccess, selectVersion, cancelUpload, attachExisting };
enum class EditorialAssetOrganisationKind { create, rename, remove, move };

QString assetActionWord(EditorialAssetActionKind kind);
// None for a word outside the table, so a caller decides what an unknown action means.
std::optional<EditorialAssetActionKind> assetActionKind(const QString &word);
QString assetOrganisationWord(EditorialAssetOrganisationKind kind);
std::optional<EditorialAssetOrganisationKind> assetOrganisationKind(const QString &word);

// One record serves all seven kinds, so the ids that only some of them need are optional. The type
// does not check that the ids fit the kind; whoever fills it in must.
struct EditorialAssetAction
{
    // An action left at its default is a detach, so set the kind explicitly for anything else.
    EditorialAssetActionKind action = EditorialAssetActionKind::detach;
    QUuid storyId;
    std::optional<QUuid> referenceId;
    // The revision of the reference as the operator last saw it, taken from
    // EditorialAssetReference::revision.
    std::optional<qint64> expectedRevision;
    std::optional<QUuid> versionId;
    std::optional<QUuid> uploadOperationId;
    // The source ids are kept apart from storyId and referenceId above. The journal checks storyId
    // alone against its context, so a source in another Story does not make a saved action
    // foreign.
    std::optional<QUuid> sourceStoryId;
    std::optional<QUuid> sourceReferenceId;
    bool operator==(const EditorialAssetAction &) const = default;

    static EditorialAssetAction fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetAction>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"action", &R::action),
                          field(u"story_id", &R::storyId),
                          field(u"reference_id", &R::referenceId),
                          field(u"expected_revision", &R::expectedRevision),
                          field(u"version_id", &R::versionId),
                          field(u"upload_operation_id", &R::uploadOperationId),
                          field(u"source_story_id", &R::sourceStoryId),
                          field(u"source_reference_id", &R::sourceReferenceId)};
    }
};

// A change to the folders, or the move of a reference between them. As with actions, one record
// covers every kind and does not check that the filled fields suit it.
struct EditorialAssetOrganisation
{
    EditorialAssetOrganisationKind action = EditorialAssetOrganisationKind::create;
    // Optional because not every kind names a folder; a removal or a move has no new name to give.
    std::optional<QString> name;
    QUuid storyId;
    std::optional<QUuid> folderId;
    std::optional<QUuid> referenceId;
    // A single revision field, though both folders and references carry revisions of their own;
    // `action` tells which of the two is being changed.
    std::optional<qint64> expectedRevision;
    bool operator==(const EditorialAssetOrganisation &) const = default;

    static EditorialAssetOrganisation fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    template <typename R = EditorialAssetOrganisation>
    static auto wireFields()
    {
        using wire::field;
        // `action` travels as a word such as "folder_rename", not as the enumerator's number, so
        // reordering the enum leaves saved changes readable while changing a word does not.
        return std::tuple{field(u"action", &R::action),
                          field(u"name", &R::name),
                          field(u"story_id", &R::storyId),
                          field(u"folder_id", &R::folderId),
                          field(u"reference_id", &R::referenceId),
                          field(u"expected_revision", &R::expectedRevision)};
    }
};

// The body of the actions and organisation requests.
QJsonObject assetEnvelope(const QUuid &operationId, const QJsonObject &input);

} // namespace orvo
