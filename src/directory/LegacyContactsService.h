#pragma once

#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/records/LegacyContactDietary.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The image types a contact photo may have; anything else is refused.
enum class ContactPhotoType { jpeg, png, webp };
// The type the bytes declare by their signature, if it is one of the three.
std::optional<ContactPhotoType> detectContactPhotoType(const QByteArray &bytes);

// The photo bytes are not a JPEG, PNG or WebP image.
class ContactPhotoTypeError : public BackendError
{
public:
    ContactPhotoTypeError();
};

// The stateless client of the legacy contact procedures, the dietary
// preferences of a contact and contact photos. It is bound to the workspace
// it serves: photo paths are built from that tenant, never from caller text.
// Each operation picks its client when it starts (the injected one, else the
// process-wide one) and may outlive the service.
//
// Unless stated otherwise an operation throws the backend client's errors,
// JsonError naming the key of an answer of the wrong shape, and
// DirectoryWriteRefusedError when a write answers false.
class LegacyContactsService final
{
public:
    static constexpr char kDetectOpportunitiesProcedure[] = "orvo_tovel_detect_opportunities";
    static constexpr char kCheckImportDuplicatesProcedure[] = "orvo_tovel_check_import_duplicates";
    static constexpr char kGetProcedure[] = "orvo_tovel_get_legacy_contact";
    static constexpr char kCreateProcedure[] = "orvo_tovel_create_legacy_contact";
    static constexpr char kUpdateProcedure[] = "orvo_tovel_update_legacy_contact";
    static constexpr char kArchiveProcedure[] = "orvo_tovel_archive_legacy_contact";
    static constexpr char kDeleteProcedure[] = "orvo_tovel_delete_legacy_contact";
    static constexpr char kCheckDuplicateProcedure[] = "orvo_tovel_check_legacy_contact_duplicate";
    static constexpr char kCheckSovereignEmailProcedure[] = "orvo_tovel_check_sovereign_email";
    static constexpr char kLinkProcedure[] = "orvo_tovel_link_legacy_to_member";
    static constexpr char kUnlinkProcedure[] = "orvo_tovel_unlink_legacy_from_member";
    static constexpr char kFindMemberMatchesProcedure[] = "orvo_tovel_find_member_matches";
    static constexpr char kLegacyForMemberProcedure[] = "orvo_tovel_get_legacy_for_member";
    static constexpr char kEnrichMemberProcedure[] = "orvo_tovel_enrich_member";
    static constexpr char kBulkCreateProcedure[] = "orvo_tovel_bulk_create_legacy_contacts";
    static constexpr char kReadDietaryProcedure[] = "orvo_tovel_read_legacy_contact_dietary";
    static constexpr char kSaveDietaryProcedure[] = "orvo_tovel_save_legacy_contact_dietary";
    static constexpr char kSetAvatarProcedure[] = "orvo_tovel_set_legacy_contact_avatar";
    static constexpr char kListProcedure[] = "orvo_tovel_list_legacy_contacts";
    static constexpr char kPhotoBucket[] = "orvo-tenant-logos";

    explicit LegacyContactsService(QUuid tenant, std::optional<BackendHttp> injectedClient = std::nullopt);

    const QUuid &tenant() const noexcept { return m_tenant; }

    // An empty list answers an empty list without a request; a long one is
    // asked in parts the service answers whole, under its row cap.
    QCoro::Task<QList<OpportunityResult>> detectOpportunities(QStringList emails, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<ImportDuplicateResult>> checkImportDuplicates(QStringList emails,
                                                                    CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<LegacyContact>> getLegacyContact(QUuid contactId, CancelToken token = CancelToken()) const;
    // LegacyContactError::createFailed for an empty answer.
    QCoro::Task<LegacyContactCreateResult> createLegacyContact(LegacyCreateParams params,
                                                               CancelToken token = CancelToken()) const;
    QCoro::Task<void> updateLegacyContact(LegacyUpdateParams params, CancelToken token = CancelToken()) const;
    // `archive` false restores the contact.
    QCoro::Task<void> archiveLegacyContact(QUuid contactId, bool archive, CancelToken token = CancelToken()) const;
    QCoro::Task<void> deleteLegacyContact(QUuid contactId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyContactDuplicate>> checkLegacyContactDuplicate(QString email,
                                                                          CancelToken token = CancelToken()) const;
    // An empty answer is a not-blocked check.
    QCoro::Task<SovereignEmailCheck> checkSovereignEmail(QString email, CancelToken token = CancelToken()) const;
    QCoro::Task<void> linkLegacyToMember(QUuid contactId, QUuid memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> unlinkLegacyFromMember(QUuid contactId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<MemberMatch>> findMemberMatches(QString email, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<LegacyForMember>> getLegacyForMember(QUuid memberId, CancelToken token = CancelToken()) const;
    // LegacyContactError::createFailed for an empty answer.
    QCoro::Task<LegacyContactCreateResult> enrichMember(EnrichMemberParams params, CancelToken token = CancelToken()) const;
    // The rows are written out and the answer read on a helper thread: a
    // file of many thousand rows never holds up the calling thread.
    QCoro::Task<BulkCreateResult> bulkCreateLegacyContacts(QList<BulkCreateRow> rows, std::optional<QString> filename,
                                                           CancelToken token = CancelToken()) const;
    // Empty search text left out; the limit is capped at 500.
    QCoro::Task<QList<LegacyContact>> listLegacyContacts(std::optional<QString> query, bool archived, qint64 limit,
                                                         CancelToken token = CancelToken()) const;

    // The first row when it is well formed; LegacyContactError::notFound otherwise.
    QCoro::Task<LegacyContactDietary> readLegacyContactDietary(QUuid contactId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyContactDietaryStamp>> saveLegacyContactDietary(
        QUuid contactId, QString mode, QStringList selections, std::optional<QString> note,
        std::optional<QString> expectedUpdatedAt, CancelToken token = CancelToken()) const;

    // --- photos ---
    // The address to show for a stored photo value: an https address as it
    // is, a path in the photo bucket signed for an hour. Any other address
    // (plain http, no host) gives none.
    QCoro::Task<std::optional<QString>> avatarURL(QString stored, CancelToken token = CancelToken()) const;
    // Stores the photo at tenants/<tenant>/contacts/<contact>.<jpg|png|webp>
    // (the extension from the bytes' own type) and records that path on the
    // contact; answers the path. ContactPhotoTypeError, with nothing sent,
    // for other bytes.
    QCoro::Task<QString> uploadAvatar(QUuid contactId, QByteArray bytes, CancelToken token = CancelToken()) const;
    // The same over the photo the contact holds now (`current`): when that is
    // the path the new one would take, the new one goes beside it
    // (<contact>-b.<ext>, and back), so a refused reference never leaves the
    // contact's picture overwritten.
    QCoro::Task<QString> replaceAvatar(QUuid contactId, QByteArray bytes, std::optional<QString> current,
                                       CancelToken token = CancelToken()) const;
    // The picture stored at a photo path of the bucket.
    QCoro::Task<QByteArray> downloadAvatar(QString path, CancelToken token = CancelToken()) const;
    // Where replaceAvatar stores these bytes; none when they are no photo.
    std::optional<QString> replacementAvatarPath(const QUuid &contactId, const QByteArray &bytes,
                                                 const std::optional<QString> &current) const;
    // Clears the contact's photo, then deletes the stored object only when
    // the value is one of this contact's own photo paths in this workspace
    // (the bucket also holds the workspace's logos); a failed deletion is
    // ignored.
    QCoro::Task<void> removeAvatar(QUuid contactId, std::optional<QString> stored, CancelToken token = CancelToken()) const;

    // The photo path of a contact of this workspace with that extension.
    QString avatarPath(const QUuid &contactId, const QString &extension) const;

private:
    // The second photo path of a contact, which a replace takes when the
    // first holds the picture shown.
    QString avatarPathBeside(const QUuid &contactId, const QString &extension) const;

    BackendHttp client() const;

    QUuid m_tenant;
    std::optional<BackendHttp> m_injectedClient;
};

} // namespace orvo
